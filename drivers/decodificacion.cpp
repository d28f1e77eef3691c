#include "bitmap/textos.h"
#include "drivers/decodificacion.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string_view>

#include "bitmap/imagen.h"
#include "bitmap/limites.h"
#include "bitmap/matriz.h"
#include "codec/alfabeto.h"
#include "codec/mosaico.h"
#include "codec/simbolo.h"
#include "drivers/textos.h"

namespace teselas {

namespace {

enum class Paso { Sigue, Terminador, SinSimbolo };

// One full tile of the walk. Everything it changes is a local of the caller, so that
// the character stores through `escribe` do not make the compiler reload them.
inline Paso leeMosaico(uint64_t palabra, int32_t& fila, int32_t& columna, int64_t& danados,
                       char*& escribe) {
    // A sound tile has a single bit that differs from the rest, and its index is the
    // place, upside down. With one odd pixel, the majority of the three lowest bits is
    // the background. The background is random from tile to tile: no branch may
    // depend on it.
    const uint64_t tres = palabra & 7;
    const uint64_t fondo = (0x0E8 >> tres) & 1;  // majority of three bits, from a table in a byte
    const uint64_t distinto = palabra ^ (uint64_t{0} - fondo);
    uint8_t lugar;
    if (distinto != 0 && (distinto & (distinto - 1)) == 0) {
        const int bit = std::countr_zero(distinto);
        fila = bit / 8 + 1;
        columna = 8 - (bit & 7);
        lugar = static_cast<uint8_t>(bit ^ 7);
    } else {
        const SimboloDePalabra s = leeSimboloDePalabra(palabra, fila, columna);
        ++danados;  // not valid, or the fast test above would have taken it
        if (!s.simbolo) return Paso::SinSimbolo;
        if (columna == 0) return Paso::Sigue;  // no column read yet: no character
        lugar = static_cast<uint8_t>((fila - 1) * 8 + (columna - 1));
    }
    if (lugar == kLugarTerminador) return Paso::Terminador;
    *escribe++ = static_cast<char>(lugar);
    return Paso::Sigue;
}

// The same for a tile cut short by a matrix smaller than the image (never from a
// file read).
Paso leeMosaicoCorto(const Mosaico& m, int32_t& fila, int32_t& columna, int64_t& danados,
                     char*& escribe) {
    const int unos = unosDe(m);
    if (unos != 1 && unos != 63) ++danados;
    if (!detectaSimbolo(m)) return Paso::SinSimbolo;
    traduce_Desde_BMP(m, fila, columna);
    const std::u32string leido = decodigo_Estatico(fila, columna);
    if (leido.empty()) return Paso::Sigue;
    const uint8_t lugar = lugarDe(leido[0]);
    if (lugar == kLugarTerminador) return Paso::Terminador;
    *escribe++ = static_cast<char>(lugar);
    return Paso::Sigue;
}

}  // namespace

namespace {

// After tiles read in a group, the code the next tile starts from: the last place's.
inline void sigueDesde(char lugar, int32_t& fila, int32_t& columna) {
    const auto l = static_cast<uint8_t>(lugar);
    fila = l / 8 + 1;
    columna = l % 8 + 1;
}

// Where the walk stands between two stretches of bands.
struct EstadoLectura {
    int32_t fila = 0, columna = 0;  // carried from tile to tile
    int64_t danados = 0;
    char* escribe = nullptr;
    Paso paso = Paso::Sigue;
};

// Bands 0..bandas-1 of `matriz`, which are the image's bands primera.. .
void leeBandas(const MatrizPixeles& matriz, int32_t bandas, int32_t columnasLeidas, int32_t primera,
               AvisoProgreso& aviso, EstadoLectura& estado) {
    // Locals in the loop: see leeMosaico.
    int32_t fila = estado.fila, columna = estado.columna;
    int64_t danados = estado.danados;
    char* escribe = estado.escribe;
    Paso paso = estado.paso;

    const size_t bytesFila = static_cast<size_t>(matriz.columnas());
    const bool directo = matriz.filas() >= 8 * bandas && matriz.columnas() >= columnasLeidas;
    Mosaico baldosa;
    for (int32_t b = 0; b < bandas; ++b) {
        // After the terminator the tiles are not examined: only the progress goes on.
        if (paso == Paso::Sigue) {
            const int32_t r0 = 8 * b;
            if (directo && r0 + 8 <= matriz.cerosDesde()) {
                const uint8_t* origen = matriz.fila(r0);
                int32_t c = 0;
#if defined(__SSE2__)
                // Sixteen sound tiles at once while they last, then eight, then one by one.
                while (c + 16 <= columnasLeidas &&
                       leeDieciseisSimbolos(origen + c, bytesFila, kLugarTerminador,
                                            reinterpret_cast<uint8_t*>(escribe))) {
                    escribe += 16;
                    c += 16;
                }
                if (c > 0) sigueDesde(escribe[-1], fila, columna);
#endif
                for (; paso == Paso::Sigue && c + 8 <= columnasLeidas; c += 8) {
                    uint64_t w[8];
                    for (int32_t f = 0; f < 8; ++f) std::memcpy(&w[f], origen + f * bytesFila + c, 8);
                    // Eight sound tiles without the terminator, the common case, at once.
                    if (uint64_t ocho; leeOchoSimbolos(w, ocho) && !tieneByte(ocho, kLugarTerminador)) {
                        std::memcpy(escribe, &ocho, 8);
                        escribe += 8;
                        sigueDesde(escribe[-1], fila, columna);
                        continue;
                    }
                    // Otherwise one by one: eight row words transposed into eight tile words.
                    traspone8x8(w);
                    for (int32_t i = 0; paso == Paso::Sigue && i < 8; ++i)
                        paso = leeMosaico(w[i], fila, columna, danados, escribe);
                }
                for (; paso == Paso::Sigue && c < columnasLeidas; ++c)
                    paso = leeMosaico(leePalabra(origen + c, bytesFila), fila, columna, danados, escribe);
            } else {
                for (int32_t c = 0; paso == Paso::Sigue && c < columnasLeidas; ++c) {
                    vaciaMosaico(baldosa);
                    cortaMosaico(matriz, r0, c, baldosa);
                    paso = baldosa.n == 8 ? leeMosaico(palabraDe(baldosa), fila, columna, danados, escribe)
                                          : leeMosaicoCorto(baldosa, fila, columna, danados, escribe);
                }
            }
            if (paso == Paso::SinSimbolo) break;
        }
        aviso.banda(primera + b);
    }
    estado = {fila, columna, danados, escribe, paso};
}

// Room for one place per full tile.
Bloque sitioParaLugares(int32_t ancho, int32_t alto) {
    return Bloque(std::max<size_t>(
        1, static_cast<size_t>(std::max(alto / 8, 0)) * static_cast<size_t>(std::max(ancho / 8, 0))));
}

void cierra(LecturaMosaicos& r, const EstadoLectura& estado) {
    r.error = estado.paso == Paso::SinSimbolo ? ErrorDecodificacion::SinMensaje : ErrorDecodificacion::Ninguno;
    r.terminador = estado.paso == Paso::Terminador;
    r.danados = estado.danados;
    r.cuantos = static_cast<size_t>(estado.escribe - r.datos.datos());
}

}  // namespace

LecturaMosaicos leeMosaicos(const MatrizPixeles& matriz, int32_t ancho, int32_t alto,
                            const Progreso& progreso) {
    LecturaMosaicos r;
    r.datos = sitioParaLugares(ancho, alto);
    EstadoLectura estado;
    estado.escribe = r.datos.datos();
    AvisoProgreso aviso(progreso, alto / 8);
    leeBandas(matriz, alto / 8, ancho / 8, 0, aviso, estado);
    cierra(r, estado);
    return r;
}

LecturaMosaicos leeMosaicos(ImagenAbierta imagen, int32_t ancho, int32_t alto,
                            const Progreso& progreso, ErrorBitmap& errorLectura) {
    errorLectura = ErrorBitmap::Ninguno;
    LecturaMosaicos r;
    r.datos = sitioParaLugares(ancho, alto);
    EstadoLectura estado;
    estado.escribe = r.datos.datos();
    const int32_t bandas = alto / 8;
    AvisoProgreso aviso(progreso, bandas);
    // A stretch of about a megabyte at a time, read into the same small matrix: the
    // walk finds it still in the cache, and the picture is never held whole.
    const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
    const int32_t porTramo = bandasPorTramo(columnas, bandas);
    MatrizPixeles tramo(8 * porTramo, columnas, MatrizPixeles::SinIniciar{});
    int32_t b = 0;
    for (; b < bandas && estado.paso == Paso::Sigue; b += porTramo) {
        const int32_t n = std::min(porTramo, bandas - b);
        errorLectura = leeFilasBMP(tramo, int64_t{8} * b, 8 * n, columnas, imagen);
        if (errorLectura != ErrorBitmap::Ninguno) return r;
        leeBandas(tramo, n, ancho / 8, b, aviso, estado);
    }
    // Past the terminator nothing more is read; the progress still reaches its end.
    if (estado.paso == Paso::Terminador)
        for (; b < bandas; ++b) aviso.banda(b);
    cierra(r, estado);
    return r;
}

namespace {

// The text of what a walk read, whole or in pieces.
ResultadoDecodificacion aResultado(const LecturaMosaicos& leidos, const SalidaTexto& salida) {
    ResultadoDecodificacion r;
    r.error = leidos.error;
    r.terminador = leidos.terminador;
    if (r.error != ErrorDecodificacion::Ninguno) return r;
    const std::string_view lugares = leidos.lugares();
    if (!salida) {
        r.mensaje = textoDeLugares(lugares);
        return r;
    }
    // One piece's room, reused: pieces come and go by the dozen for a long message.
    constexpr size_t kTrozo = 64 * 1024;
    std::u32string trozo;
    for (size_t i = 0; i < lugares.size(); i += kTrozo) {
        textoDeLugares(lugares.substr(i, kTrozo), trozo);
        salida(trozo);
    }
    return r;
}

}  // namespace

ResultadoDecodificacion decodificaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto,
                                         const Progreso& progreso, const SalidaTexto& salida) {
    return aResultado(leeMosaicos(matriz, ancho, alto, progreso), salida);
}

ResultadoDecodificacion decodificaMensaje(ImagenAbierta imagen, int32_t ancho, int32_t alto,
                                          const Progreso& progreso, const SalidaTexto& salida) {
    ResultadoDecodificacion resultado;
    auto falla = [&](ErrorDecodificacion e) {
        resultado.error = e;
        return resultado;
    };
    if (ancho < 0 || alto < 0 || !cabeEnMemoria(ancho, alto) ||
        imagen.archivo.estado() == ErrorBitmap::DemasiadoGrande)
        return falla(ErrorDecodificacion::DemasiadoGrande);
    if (!imagen.archivo.abierta()) return falla(ErrorDecodificacion::NoSeLeeBase);
    const CabeceraBMP& cabecera = imagen.cabecera;
    if (cabecera.estado == ErrorBitmap::NoSePuedeLeer) return falla(ErrorDecodificacion::NoSeLeeBase);
    if (cabecera.estado != ErrorBitmap::Ninguno || cabecera.ancho != ancho || cabecera.alto != alto)
        return falla(ErrorDecodificacion::BaseCambiada);
    try {
        ErrorBitmap errorLectura = ErrorBitmap::Ninguno;
        const LecturaMosaicos leidos = leeMosaicos(std::move(imagen), ancho, alto, progreso, errorLectura);
        switch (errorLectura) {
            case ErrorBitmap::Ninguno: break;
            case ErrorBitmap::DemasiadoGrande: return falla(ErrorDecodificacion::DemasiadoGrande);
            default: return falla(ErrorDecodificacion::NoSeLeeBase);
        }
        return aResultado(leidos, salida);
    } catch (const std::bad_alloc&) {
        return falla(ErrorDecodificacion::DemasiadoGrande);
    }
}

const char* textoError(ErrorDecodificacion e) {
    switch (e) {
        case ErrorDecodificacion::SinMensaje: return textos::kDecSinMensaje;
        case ErrorDecodificacion::DemasiadoGrande: return kMensajeDemasiadoGrande;
        case ErrorDecodificacion::NoSeLeeBase: return textos::kNoSeLeeBase;
        case ErrorDecodificacion::ClaveIncorrecta: return textos::kClaveIncorrecta;
        case ErrorDecodificacion::BaseCambiada: return textos::kBaseCambiada;
        case ErrorDecodificacion::Ninguno: break;
    }
    return nullptr;
}

}  // namespace teselas
