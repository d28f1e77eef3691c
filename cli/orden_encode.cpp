#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>

#include "bitmap/entrada.h"
#include "bitmap/formatoSalida.h"
#include "bitmap/salida.h"
#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/pideClave.h"
#include "cli/salida_png.h"
#include "cli/textos.h"
#include "drivers/codificacion.h"
#include "drivers/comprobaciones.h"
#include "drivers/conClave.h"
#include "drivers/texto.h"
#include "textos/caracteres.h"
#include "textos/fallos.h"

namespace teselas::cli {

namespace {

constexpr int kSinProteccion = kSoloLarga + 2;

// Reads the message file into `lector` only as far as it needs: once the message is
// refused (a character that cannot be hidden, more than fits) the rest stays unread.
// False, with the cause, when the file cannot be opened or read.
bool leeMensaje(const std::string& ruta, LectorMensaje& lector, CausaLectura& causa) {
    const int fd = ruta == "-" ? dup(STDIN_FILENO) : open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        causa = causaLecturaDeErrno(errno);
        return false;
    }
    const std::unique_ptr<int, void (*)(int*)> cierra(new int(fd), [](int* p) {
        close(*p);
        delete p;
    });
    constexpr size_t kTrozo = 64 * 1024;
    const std::unique_ptr<char[]> trozo(new char[kTrozo]);
    for (;;) {
        const ssize_t n = read(fd, trozo.get(), kTrozo);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            causa = causaLecturaDeErrno(errno);
            return false;
        }
        if (n == 0) break;
        if (!lector.anade({trozo.get(), static_cast<size_t>(n)})) return true;
    }
    lector.termina();
    return true;
}

// Where the encoded image goes when the user gave no -o: beside the image, never
// onto a file named on the command line.
std::string salidaPorDefecto(const std::string& imagen, const std::optional<std::string>& archivo) {
    std::vector<std::string> evitar{imagen};
    if (archivo) evitar.push_back(*archivo);
    return nombreSalida(imagen, evitar);
}

std::string caracteres() { return textos::kCaracteresValidos + listaCaracteres() + "\n"; }

// Whether `destino` names the image being read: standard input's own file for "-".
bool esLaEntrada(const std::string& destino, const std::string& imagen) {
    if (imagen != "-") return mismoArchivo(destino, imagen);
    struct stat salida {
    }, entrada{};
    return stat(destino.c_str(), &salida) == 0 && fstat(STDIN_FILENO, &entrada) == 0 && S_ISREG(entrada.st_mode) &&
           salida.st_dev == entrada.st_dev && salida.st_ino == entrada.st_ino;
}

int encode(const Argumentos& a) {
    int codigo = kBien;
    const auto imagen = unaImagen(a, textos::kAyudaEncode, codigo);
    if (!imagen) return codigo;
    const std::optional<std::string> texto = a.valor('m');
    const std::optional<std::string> archivo = a.valor('f');
    const std::optional<std::string> salida = a.valor('o');
    if (texto.has_value() == archivo.has_value()) return uso(textos::kMensajeUnaVez, textos::kAyudaEncode);
    if (salida && salida->empty()) return uso(textos::kSalidaVacia, textos::kAyudaEncode);
    if (*imagen == "-" && !salida) return uso(textos::kEntradaSinSalida, textos::kAyudaEncode);
    if (*imagen == "-" && archivo == "-") return uso(textos::kDosEntradasEstandar, textos::kAyudaEncode);
    const auto origen = origenClave(a, textos::kAyudaEncode, codigo);
    if (!origen) return codigo;

    ImagenAbierta entrada = abreEntrada(*imagen);
    const auto c = cabeceraValida(entrada, *imagen, codigo);
    if (!c) return codigo;
    if (const ErrorOrden e = compruebaImagenParaCodificar(true, c->ancho, c->alto); e != ErrorOrden::Ninguno)
        return error(teselas::textos::textoError(e));
    // The message is checked as it is read: its first character that cannot be
    // hidden, or the first one that no longer fits, ends the reading.
    const int64_t extra = origen->activa() ? static_cast<int64_t>(kSimbolosClave) : 0;
    LectorMensaje lector(capacidad(*c) - extra, archivo.has_value(), static_cast<size_t>(extra));
    if (archivo) {
        CausaLectura causa = CausaLectura::Ninguna;
        if (!leeMensaje(*archivo, lector, causa))
            return error(sobre(nombreImagen(*archivo), noSeLee(textos::kNoSeLeeMensaje, causa)));
    } else {
        if (lector.anade(*texto)) lector.termina();
    }
    if (lector.rechazo() == ErrorOrden::CaracterInvalido)
        return error(explicaCaracterInvalido(lector.invalido(), lector.posicion()));
    if (lector.rechazo() != ErrorOrden::Ninguno) return error(teselas::textos::textoError(lector.rechazo()));
    Mensaje mensaje = std::move(lector.mensaje());
    if (const auto rechazo = compruebaCodificacion(true, c->ancho, c->alto, mensaje, extra);
        rechazo != ErrorOrden::Ninguno)
        return error(teselas::textos::textoError(rechazo));

    const std::string destino = salida.value_or(salidaPorDefecto(*imagen, archivo));
    const bool aSalidaEstandar = esSalidaEstandar(destino);
    if (!aSalidaEstandar && esLaEntrada(destino, *imagen)) return error(textos::kSalidaEsEntrada);
    std::optional<Clave> clave;
    if (origen->activa()) {
        std::string motivo;
        if (!(clave = obtenClave(*origen, /*confirma=*/true, motivo))) return error(motivo);
    }

    PeticionCodificacion peticion;
    peticion.proteger = !a.tiene(kSinProteccion);
    if (peticion.proteger) {
        const int32_t paridad = paridadPosible(c->ancho, c->alto, static_cast<int64_t>(mensaje.size()) + extra);
        if (paridad < 0) error(textos::kSinProteccionPosible);
        else if (paridad == 0) error(textos::kSinParidadPosible);
    }
    const bool png = !aSalidaEstandar && esRutaPng(destino);
    peticion.rutaEntrada = *imagen;
    peticion.rutaCompleta = *imagen;
    peticion.rutaSalida = destino;
    peticion.ancho = c->ancho;
    peticion.alto = c->alto;
    peticion.mensaje = std::move(mensaje);
    // The path is told before the file takes its name: a script that cannot learn
    // it must not find a new file either. Standard output may hold the image
    // itself: then nothing else goes there.
    if (png) return codificaEnPng(std::move(peticion), std::move(entrada), clave ? &*clave : nullptr, destino);
    bool dicho = true;
    if (!aSalidaEstandar) peticion.confirma = [&] { return dicho = diceRuta(destino); };
    const ResultadoCodificacion r =
        codificaMensajeConClave(std::move(peticion), std::move(entrada), clave ? &*clave : nullptr);
    if (!dicho) return kError;  // main tells that standard output failed
    if (r.error != ErrorOrden::Ninguno) return errorDeOrden(*imagen, r.error, r.causa);
    return kBien;
}

}  // namespace

Orden ordenEncode() {
    std::vector<Opcion> opciones{{"mensaje", 'm', true}, {"archivo", 'f', true}, {"salida", 'o', true}};
    for (const Opcion& o : opcionesClave()) opciones.push_back(o);
    opciones.push_back({"sin-proteccion", kSinProteccion, false});
    return {"encode", textos::kAyudaEncode, opciones, &encode, &caracteres};
}

}  // namespace teselas::cli
