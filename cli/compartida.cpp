/*
 * Reads a picture that is not a 1-bit BMP as gray through the loaded conversion module, then
 * decodes or inspects the message in it. Both exported commands take the ImagenAbierta already
 * opened as a BMP and call leeGris first. A format the module does not know ends in the BMP
 * header's refusal. decodeCompartida writes the text before choosing its exit code, so a damaged
 * or unchecked text still reaches the user with kDanado. checkCompartida reports grid, terminator,
 * doubtful tiles and protection as text or JSON, and returns the same kind of result.
 */
#include "cli/compartida.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>

#include "cli/comun.h"
#include "cli/modulo_convert.h"
#include "cli/ordenes.h"
#include "cli/protegida.h"
#include "cli/textos.h"
#include "drivers/compartida.h"
#include "drivers/texto.h"
#include "textos/compartidas.h"
#include "textos/fallos.h"

namespace teselas::cli {

namespace {

// The picture as gray through the module, or the exit code of the failure told. A
// file in no picture format gets the BMP header's refusal, as before pictures were read.
std::optional<ImagenGris> leeGris(ImagenAbierta& entrada, const std::string& ruta, int& codigo) {
    std::string motivo;
    // Loading the module can fail; `motivo` then holds the one-line reason told here.
    const ModuloConvert* modulo = cargaModuloConvert(motivo);
    if (!modulo) {
        codigo = error(motivo);
        return std::nullopt;
    }
    // A pipe (standard input, a FIFO, `<(...)`): what the BMP check took from it goes
    // first, then the rest of the same stream. Standard input from a regular file was
    // read by position and is read again from its start.
    ArchivoEntrada& archivo = entrada.archivo;
    int fd = -1;
    std::string leidos;
    // For a stream, the bytes the BMP check already consumed cannot be read again, so they are
    // copied into `leidos` and handed over with the descriptor; fewer bytes back than tamano()
    // counts is a read failure.
    if (archivo.esFlujo()) {
        fd = archivo.descriptor();
        leidos.resize(static_cast<size_t>(archivo.tamano()));
        if (archivo.lee(0, leidos.data(), leidos.size()) < archivo.tamano()) {
            codigo = error(sobre(nombreImagen(ruta), noSeLee(textos::kNoSeLee, archivo.causa())));
            return std::nullopt;
        }
    } else if (ruta == "-") {
        fd = STDIN_FILENO;
        if (lseek(fd, 0, SEEK_SET) < 0) {
            codigo = error(sobre(nombreImagen(ruta), noSeLee(textos::kNoSeLee, causaLecturaDeErrno(errno))));
            return std::nullopt;
        }
    }
    // `fd` stays -1 for a named file that is not a stream, so the module opens the path itself.
    ImagenGris gris;
    switch (modulo->leeGris(ruta, fd, leidos, gris, motivo)) {
        case ErrorImporta::Ninguno: return gris;
        // cabeceraValida is called only for its refusal line and `codigo`; the header it returns
        // is dropped.
        case ErrorImporta::FormatoDesconocido: cabeceraValida(entrada, ruta, codigo); break;
        default: codigo = error(sobre(nombreImagen(ruta), motivo)); break;
    }
    return std::nullopt;
}

// The view borrows `g`'s pixels, so `g` must outlive it; in the commands the gray image lives
// until they return.
VistaGris vista(const ImagenGris& g) { return {g.gris.data(), g.ancho, g.alto}; }

// No protection found reads as no value, which the callers test as a plain bool.
std::optional<Proteccion> protegida(const VistaGris& gris) {
    Proteccion p = proteccionDe(verificaCompartida(gris));
    if (!p.hallada) return std::nullopt;
    return p;
}

// Two decimals, in a 32-byte buffer: 12.5 prints as "12.50".
std::string numero(double v) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.2f", v);
    return texto;
}

}  // namespace

bool esCompartida(const ImagenAbierta& imagen) {
    const ErrorBitmap e = imagen.cabecera.estado;
    // Only a header refused as not a BMP or not monochrome sends an open picture this way; every
    // other header state stays on the BMP path.
    return imagen.archivo.abierta() && (e == ErrorBitmap::NoEsBMP || e == ErrorBitmap::NoMonocromo);
}

int decodeCompartida(ImagenAbierta& entrada, const std::string& ruta, const Clave* clave, bool lf) {
    // `codigo` keeps kBien only if leeGris succeeds; otherwise it holds the exit code already
    // told.
    int codigo = kBien;
    const auto gris = leeGris(entrada, ruta, codigo);
    if (!gris) return codigo;
    const ResultadoCompartida r = decodificaCompartida(vista(*gris), clave);
    if (r.error == ErrorOrden::NecesitaClave) return error(textos::kNecesitaClave);
    if (r.error != ErrorOrden::Ninguno) return errorDeOrden(ruta, r.error);
    const std::string utf8 = aUtf8(lf ? saltosALf(r.mensaje) : r.mensaje);
    // The text goes out and is flushed before any verdict, so even a damaged or unchecked message
    // is delivered.
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    // Protected text: unconfirmed is kDanado; repaired tiles only add a warning and still give
    // kBien.
    if (r.protegida) {
        if (!r.confirmada) {
            error(teselas::textos::kNoConfirmado);
            return kDanado;
        }
        if (r.reparados > 0) error(teselas::textos::avisoReparados(r.reparados));
        return kBien;
    }
    // With a passphrase the tag vouches for every character, whatever the margins.
    if (clave != nullptr) return kBien;
    // Without a passphrase and without protection, the result is always kDanado, after the
    // doubtful-tile warning if there is one.
    if (r.dudosos > 0) error(teselas::textos::avisoDudosos(r.dudosos));
    // Without check data nothing tells this text from a misread one.
    error(teselas::textos::kSinComprobacion);
    return kDanado;
}

int checkCompartida(ImagenAbierta& entrada, const std::string& ruta, bool json) {
    int codigo = kBien;
    const auto gris = leeGris(entrada, ruta, codigo);
    if (!gris) return codigo;
    const LecturaCompartida l = leeCompartida(vista(*gris));
    const auto proteccion = protegida(vista(*gris));
    // A message exists when a terminator was found on the grid or protection was found.
    const bool mensaje = (l.hallada && l.terminador) || proteccion;
    // The protection's length wins over the count of tiles before the terminator; -1 means none.
    // It is shown 1-based, so a 5-character message reports its terminator at tile 6.
    const int64_t terminador = proteccion                  ? proteccion->ficha.largo
                               : l.hallada && l.terminador ? static_cast<int64_t>(l.lugares.size())
                                                           : -1;
    // As decode: only a text its check confirms is whole.
    const int resultado = !mensaje ? kNinguno : proteccion ? codigoProtegida(*proteccion) : kDanado;
    const Rejilla& r = l.rejilla;
    std::ostringstream dudosos;
    // Doubtful tiles are listed 1-based and comma-separated: indices {0, 3} become "1, 4".
    for (size_t i = 0; i < l.dudosos.size(); ++i) dudosos << (i ? ", " : "") << l.dudosos[i] + 1;
    if (json) {
        // The JSON is written by hand; "rejilla" is null when no grid was found.
        std::cout << "{\"ancho\": " << gris->ancho << ", \"alto\": " << gris->alto << ", \"rejilla\": ";
        if (!l.hallada) std::cout << "null";
        else
            std::cout << "{\"tesela_x\": " << numero(r.teselaX()) << ", \"tesela_y\": " << numero(r.teselaY())
                      << ", \"desplazamiento_x\": " << numero(l.origenX)
                      << ", \"desplazamiento_y\": " << numero(l.origenY) << ", \"mosaicos_por_banda\": " << l.columnas
                      << ", \"bandas\": " << l.bandas
                      << ", \"de_arriba_abajo\": " << (l.deArribaAbajo ? "true" : "false") << "}";
        std::cout << ", \"mosaico_terminador\": " << (terminador < 0 ? "null" : std::to_string(terminador + 1))
                  << ", \"mosaicos_dudosos\": " << l.dudosos.size() << ", \"dudosos\": [" << dudosos.str() << "], "
                  << proteccionJson(proteccion ? &*proteccion : nullptr, false) << ", \"resultado\": \""
                  << (resultado == kBien     ? "completo"
                      : resultado == kDanado ? "danado"
                                             : "ninguno")
                  << "\"}\n";
        return resultado;
    }
    // The plain-text report, whose lines follow the JSON fields.
    std::cout << textos::kAncho << gris->ancho << textos::kPixels << "\n"
              << textos::kAlto << gris->alto << textos::kPixels << "\n";
    if (!l.hallada) {
        std::cout << textos::kSinRejilla << "\n";
    } else {
        std::cout << textos::kRejilla << numero(r.teselaX()) << " x " << numero(r.teselaY())
                  << textos::kPixelsDesplazamiento << "(" << numero(l.origenX) << ", " << numero(l.origenY) << ")\n"
                  << textos::kMosaicosPorBanda << l.columnas << "\n"
                  << textos::kBandas << l.bandas << (l.deArribaAbajo ? textos::kDesdeArriba : textos::kDesdeAbajo)
                  << "\n";
        // The grid can be found with no terminator on it.
        if (terminador < 0) std::cout << textos::kTerminadorNo << "\n";
        else
            std::cout << textos::kTerminadorEn << terminador + 1 << textos::kMensajeDe << terminador
                      << textos::kCaracteres << "\n";
        std::cout << textos::kDudosos << l.dudosos.size() << (l.dudosos.empty() ? "" : " (" + dudosos.str() + ")")
                  << "\n";
    }
    // The protection section is printed whether or not protection was found.
    std::cout << proteccionTexto(proteccion ? &*proteccion : nullptr, false);
    std::cout << (resultado == kBien     ? textos::kResultadoCompleto
                  : resultado == kDanado ? textos::kResultadoDanado
                                         : textos::kResultadoNinguno)
              << "\n";
    return resultado;
}

}  // namespace teselas::cli
