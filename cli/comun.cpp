/*
 * Helpers shared by the commands: error and usage lines on stderr that return the exit code to
 * pass on, an escaped form of every user-given name, word wrapping for help added at run time, and
 * opening and checking the image argument. Each message about a file goes through sobre and so
 * through nombreVisible. cabeceraValida, errorDeLectura and errorDeOrden turn the library's error
 * states into one sentence each, naming the image only when the failure is its file's.
 */
#include "cli/comun.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <new>

#include "bitmap/salida.h"
#include "cli/ordenes.h"
#include "cli/textos.h"
#include "drivers/decodificacion.h"
#include "textos/fallos.h"

namespace teselas::cli {

// Returning kError lets callers write `return error(...)`.
int error(const std::string& texto) {
    std::cerr << textos::kPrefijo << texto << "\n";
    return kError;
}

namespace {

// Length of the well-formed UTF-8 sequence starting at `i` that is not a C1 control
// character (U+0080..U+009F); 0 when there is none.
size_t caracterVisible(const std::string& s, size_t i) {
    // Past the end the lambda yields 0, which fails every continuation test, so a sequence cut off
    // at the end of the string gives 0.
    const auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned b = byte(i);
    size_t n = 0;
    unsigned minimo = 0x80, maximo = 0xBF;  // range of the second byte
    // Lead bytes C0, C1 and F5..FF, and any continuation byte found in lead position, start no
    // character and return 0.
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) n = 3;
    else if (b >= 0xF0 && b <= 0xF4) n = 4;
    else return 0;
    // Only the second byte's range is narrowed: C2 85 (U+0085) fails because 0x85 is below 0xA0,
    // so it is escaped as \xC2 and then \x85.
    if (b == 0xC2) minimo = 0xA0;       // U+0080..U+009F are controls
    else if (b == 0xE0) minimo = 0xA0;  // overlong
    else if (b == 0xED) maximo = 0x9F;  // surrogates
    else if (b == 0xF0) minimo = 0x90;  // overlong
    else if (b == 0xF4) maximo = 0x8F;  // past U+10FFFF
    if (byte(i + 1) < minimo || byte(i + 1) > maximo) return 0;
    // The third and fourth bytes need only the 10xxxxxx pattern.
    for (size_t k = 2; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string nombreVisible(const std::string& nombre) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string r;
    r.reserve(nombre.size());
    for (size_t i = 0; i < nombre.size();) {
        const auto b = static_cast<unsigned char>(nombre[i]);
        // Printable ASCII is copied as is, except the backslash, which is escaped so that a
        // literal "\n" in a name cannot pass for an escape.
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            r += static_cast<char>(b);
            ++i;
        } else if (const size_t n = b >= 0x80 ? caracterVisible(nombre, i) : 0) {
            r.append(nombre, i, n);
            i += n;
        } else {
            r += '\\';
            switch (b) {
                case '\\': r += '\\'; break;
                case '\n': r += 'n'; break;
                case '\t': r += 't'; break;
                case '\r': r += 'r'; break;
                // Any other byte becomes \xHH in upper-case hex: 0x1B gives "\x1B".
                default: r += {'x', kHex[b >> 4], kHex[b & 0xF]};
            }
            ++i;
        }
    }
    return r;
}

std::string nombreImagen(const std::string& argumento) {
    return argumento == "-" ? textos::kEntradaEstandar : argumento;
}

std::string sobre(const std::string& nombre, const std::string& texto) { return nombreVisible(nombre) + ": " + texto; }

std::string noSeLee(const char* frase, CausaLectura causa) {
    return std::string(frase) + teselas::textos::causaLectura(causa) + ".";
}

int uso(const std::string& texto, const char* ayuda) {
    std::cerr << textos::kPrefijo << texto << "\n\n" << ayuda;
    return kUso;
}

int opcionDesconocida(const std::string& texto, const char* orden) {
    std::cerr << textos::kPrefijo << texto << "\n"
              << textos::kVeaAyuda << (orden ? std::string(orden) + " " : "") << textos::kVeaAyudaFin << "\n";
    return kUso;
}

// Width counts characters, not bytes. A word wider than `columnas` is never split; it gets a line
// to itself.
std::string ajusta(const std::string& texto, size_t columnas) {
    std::string r, linea, palabra;
    size_t anchoLinea = 0, anchoPalabra = 0;
    auto cierraPalabra = [&] {
        if (palabra.empty()) return;
        // The `anchoLinea > 0` test keeps a long word from ever producing an empty line before it.
        if (anchoLinea > 0 && anchoLinea + 1 + anchoPalabra > columnas) {
            r += linea + "\n";
            linea.clear();
            anchoLinea = 0;
        }
        if (anchoLinea > 0) linea += ' ', ++anchoLinea;
        linea += palabra;
        anchoLinea += anchoPalabra;
        palabra.clear();
        anchoPalabra = 0;
    };
    for (const char c : texto) {
        if (c == ' ' || c == '\n') {
            cierraPalabra();
            if (c == '\n') {
                // Each newline in `texto` ends the line even when it is empty, so blank lines
                // survive.
                r += linea + "\n";
                linea.clear();
                anchoLinea = 0;
            }
            continue;
        }
        palabra += c;
        // UTF-8 continuation bytes do not start a character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++anchoPalabra;
    }
    cierraPalabra();
    // The last line is appended without a newline unless `texto` ended with one.
    return linea.empty() ? r : r + linea;
}

bool diceRuta(const std::string& ruta) {
    std::cout << ruta << "\n";
    // Flushing now catches a closed pipe or full disk before the file that takes this name is
    // made.
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

std::optional<std::string> unaImagen(const Argumentos& a, const char* ayuda, int& codigo) {
    // Exactly one positional argument is accepted; the second is named in the usage error.
    if (a.posicionales.empty()) {
        codigo = uso(textos::kFaltaImagen, ayuda);
        return std::nullopt;
    }
    if (a.posicionales.size() > 1) {
        codigo = uso(textos::kSobraArgumento + nombreVisible(a.posicionales[1]), ayuda);
        return std::nullopt;
    }
    return a.posicionales[0];
}

ImagenAbierta abreEntrada(const std::string& argumento) {
    return argumento == "-" ? ImagenAbierta::deDescriptor(STDIN_FILENO) : ImagenAbierta::abre(argumento);
}

std::optional<CabeceraBMP> cabeceraValida(const ImagenAbierta& imagen, const std::string& nombre, int& codigo) {
    const std::string quien = nombreImagen(nombre);
    const ArchivoEntrada& archivo = imagen.archivo;
    // A file too large is told with its own sentence before the open check.
    if (archivo.estado() == ErrorBitmap::DemasiadoGrande) {
        codigo = error(sobre(quien, teselas::textos::kMensajeDemasiadoGrande));
        return std::nullopt;
    }
    if (!archivo.abierta()) {
        codigo = error(sobre(quien, noSeLee(textos::kNoSeLee, archivo.causa())));
        return std::nullopt;
    }
    const CabeceraBMP& c = imagen.cabecera;
    if (c.estado == ErrorBitmap::Ninguno) return c;
    // textoError can be empty for a state with no sentence; the read cause is told then.
    const std::string texto = teselas::textos::textoError(c.estado);
    codigo = error(sobre(quien, texto.empty() ? noSeLee(textos::kNoSeLee, archivo.causa()) : texto));
    return std::nullopt;
}

bool areaCompleta(const ImagenAbierta& imagen) {
    const CabeceraBMP& c = imagen.cabecera;
    return areaEnArchivo(c.desplazamiento, imagen.archivo.tamano(), c.alto, columnasDeBytes(c.ancho));
}

int64_t capacidad(const CabeceraBMP& c) {
    // longitudMaxima can come back negative, which would mean no room; it is clamped to 0.
    const int64_t n = longitudMaxima(c.ancho, c.alto);
    return n < 0 ? 0 : n;
}

int errorDeLectura(const std::string& nombre, ErrorBitmap e) {
    // Any state other than DemasiadoGrande becomes NoSeLeeBase.
    return errorDeOrden(nombre,
                        e == ErrorBitmap::DemasiadoGrande ? ErrorOrden::DemasiadoGrande : ErrorOrden::NoSeLeeBase);
}

int errorDeOrden(const std::string& nombre, ErrorOrden e, CausaEscritura causa) {
    const std::string texto = teselas::textos::textoError(e, causa);
    // Only these failures of the image's own file get the name prefix; the rest are told bare.
    switch (e) {
        case ErrorOrden::NoSeLeeBase:
        case ErrorOrden::BaseCambiada:
        case ErrorOrden::DesplazamientoInvalido:
        case ErrorOrden::AreaIncompleta:
        case ErrorOrden::DemasiadoGrande: return error(sobre(nombreImagen(nombre), texto));
        default: return error(texto);
    }
}

std::string camposJson(const CabeceraBMP& c) {
    // A JSON fragment without braces, so check can append its own fields.
    return "\"ancho\": " + std::to_string(c.ancho) + ", \"alto\": " + std::to_string(c.alto) +
           ", \"capacidad\": " + std::to_string(capacidad(c)) +
           ", \"desplazamiento_pixeles\": " + std::to_string(c.desplazamiento) +
           ", \"tamano_cabecera\": " + std::to_string(c.tamanoInfo) +
           ", \"de_arriba_abajo\": " + (c.deArribaAbajo ? "true" : "false");
}

}  // namespace teselas::cli
