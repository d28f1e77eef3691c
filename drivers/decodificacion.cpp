#include "drivers/decodificacion.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string_view>

#include "bitmap/cabecera.h"
#include "bitmap/entrada.h"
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

LecturaMosaicos leeMosaicos(const MatrizPixeles& matriz, int32_t ancho, int32_t alto,
                            const Progreso& progreso) {
    LecturaMosaicos r;
    const int32_t bandas = alto / 8;
    const int32_t columnasLeidas = ancho / 8;  // full tiles only
    AvisoProgreso aviso(progreso, bandas);
    r.datos = Bloque(std::max<size_t>(
        1, static_cast<size_t>(std::max(bandas, 0)) * static_cast<size_t>(std::max(columnasLeidas, 0))));
    char* escribe = r.datos.datos();
    int32_t fila = 0, columna = 0;  // carried from tile to tile
    int64_t danados = 0;
    Paso paso = Paso::Sigue;

    const size_t bytesFila = static_cast<size_t>(matriz.columnas());
    const bool directo = matriz.filas() >= 8 * bandas && matriz.columnas() >= columnasLeidas;
    Mosaico baldosa;
    for (int32_t b = 0; b < bandas; ++b) {
        // After the terminator the tiles are not examined: only the progress goes on.
        if (paso == Paso::Sigue) {
            const int32_t r0 = 8 * b;
            if (directo && r0 + 8 <= matriz.cerosDesde()) {
                // Eight tiles at a time: eight row words transposed into eight tile words.
                const uint8_t* origen = matriz.fila(r0);
                int32_t c = 0;
                for (; paso == Paso::Sigue && c + 8 <= columnasLeidas; c += 8) {
                    uint64_t w[8];
                    for (int32_t f = 0; f < 8; ++f) std::memcpy(&w[f], origen + f * bytesFila + c, 8);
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
        aviso.banda(b);
    }
    r.error = paso == Paso::SinSimbolo ? ErrorDecodificacion::SinMensaje : ErrorDecodificacion::Ninguno;
    r.terminador = paso == Paso::Terminador;
    r.danados = danados;
    r.cuantos = static_cast<size_t>(escribe - r.datos.datos());
    return r;
}

ResultadoDecodificacion decodificaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto,
                                         const Progreso& progreso, const SalidaTexto& salida) {
    const LecturaMosaicos leidos = leeMosaicos(matriz, ancho, alto, progreso);
    ResultadoDecodificacion r;
    r.error = leidos.error;
    r.terminador = leidos.terminador;
    if (r.error != ErrorDecodificacion::Ninguno) return r;
    const std::string_view lugares = leidos.lugares();
    if (!salida) {
        r.mensaje = textoDeLugares(lugares);
        return r;
    }
    constexpr size_t kTrozo = 64 * 1024;
    for (size_t i = 0; i < lugares.size(); i += kTrozo) salida(textoDeLugares(lugares.substr(i, kTrozo)));
    return r;
}

ResultadoDecodificacion decodificaMensaje(const std::string& rutaEntrada, int32_t ancho,
                                          int32_t alto, const Progreso& progreso,
                                          const SalidaTexto& salida) {
    ArchivoEntrada entrada = ArchivoEntrada::abre(rutaEntrada);
    return decodificaMensaje(entrada, ancho, alto, progreso, salida);
}

ResultadoDecodificacion decodificaMensaje(ArchivoEntrada& entrada, int32_t ancho, int32_t alto,
                                          const Progreso& progreso, const SalidaTexto& salida) {
    ResultadoDecodificacion resultado;
    auto falla = [&](ErrorDecodificacion e) {
        resultado.error = e;
        return resultado;
    };
    if (ancho < 0 || alto < 0 || !cabeEnMemoria(ancho, alto) ||
        entrada.estado() == EstadoEntrada::DemasiadoGrande)
        return falla(ErrorDecodificacion::DemasiadoGrande);
    if (!entrada.abierta()) return falla(ErrorDecodificacion::NoSeLeeBase);
    const CabeceraBMP cabecera = leeCabecera(entrada);
    if (cabecera.estado == EstadoCabecera::Ilegible) return falla(ErrorDecodificacion::NoSeLeeBase);
    if (cabecera.estado != EstadoCabecera::Correcta || cabecera.ancho != ancho || cabecera.alto != alto)
        return falla(ErrorDecodificacion::BaseCambiada);
    const MatrizLeida leida = leeMatrizImagen(entrada, ancho, alto);
    switch (leida.error) {
        case ErrorLectura::Ninguno: break;
        case ErrorLectura::DemasiadoGrande: return falla(ErrorDecodificacion::DemasiadoGrande);
        case ErrorLectura::NoSePuedeAbrir:
        case ErrorLectura::NoSePuedeLeer: return falla(ErrorDecodificacion::NoSeLeeBase);
    }
    try {
        return decodificaMatriz(leida.matriz, ancho, alto, progreso, salida);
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
