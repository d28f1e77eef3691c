#include "drivers/decodificacion.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "bitmap/imagen.h"
#include "bitmap/limites.h"
#include "bitmap/matriz.h"
#include "bitmap/memoria.h"
#include "codec/alfabeto.h"
#include "codec/mosaico.h"
#include "codec/simbolo.h"

namespace teselas {

namespace {

enum class Paso { Sigue, Terminador, SinSimbolo };

// One tile of the walk, full (n = 8) or cut short by a matrix smaller than the image
// (never from a file read). Everything it changes is a local of the caller, so that
// the character stores through `escribe` do not make the compiler reload them.
inline Paso leeUno(uint64_t palabra, int32_t n, int32_t& lugar, int64_t& danados, char*& escribe) {
    if (uint8_t sano; n == 8 && leeUnSimbolo(palabra, sano)) {
        lugar = sano;
    } else {
        const LecturaSimbolo l = leeSimbolo(palabra, n);
        if (!l.sano) ++danados;
        if (!l.simbolo) return Paso::SinSimbolo;
        lugar = l.lugar(lugar);
        if (lugar == kSinLugar) return Paso::Sigue;  // no column read yet: no character
    }
    if (lugar == kLugarTerminador) return Paso::Terminador;
    *escribe++ = static_cast<char>(lugar);
    return Paso::Sigue;
}

// Where the walk stands between two stretches of bands.
struct EstadoLectura {
    int32_t lugar = kSinLugar;  // carried from tile to tile
    int64_t danados = 0;
    char* escribe = nullptr;
    Paso paso = Paso::Sigue;
};

// Bands 0..bandas-1 of `matriz`, which are the image's bands primera.. . With kAvx2
// (the processor has it) sound tiles are read thirty-two at a time.
template <bool kAvx2>
inline void leeBandasCon(const MatrizPixeles& matriz, int32_t bandas, int32_t columnasLeidas, int32_t primera,
                         AvisoProgreso& aviso, EstadoLectura& estado) {
    // Locals in the loop: see leeUno.
    int32_t lugar = estado.lugar;
    int64_t danados = estado.danados;
    char* escribe = estado.escribe;
    Paso paso = estado.paso;

    const size_t bytesFila = static_cast<size_t>(matriz.columnas());
    const bool directo = matriz.filas() >= 8 * bandas && matriz.columnas() >= columnasLeidas;
    Mosaico mosaico;
    for (int32_t b = 0; b < bandas; ++b) {
        // After the terminator the tiles are not examined: only the progress goes on.
        if (paso == Paso::Sigue) {
            const int32_t r0 = 8 * b;
            if (directo && r0 + 8 <= matriz.cerosDesde()) {
                const uint8_t* origen = matriz.fila(r0);
                for (int32_t c = 0; paso == Paso::Sigue && c < columnasLeidas;) {
                    // Sound tiles in a run as wide as the target reads them, then the
                    // tile that stopped the run one by one, with the rest of its group of
                    // eight and further groups while they end damaged: a noisy stretch
                    // does not try the wide readers at every tile.
                    const int32_t n = leeSimbolosSanos<kAvx2>(origen + c, bytesFila, columnasLeidas - c,
                                                              kLugarTerminador, reinterpret_cast<uint8_t*>(escribe));
                    if (n > 0) {
                        escribe += n;
                        c += n;
                        lugar = static_cast<uint8_t>(escribe[-1]);
                    }
                    auto uno = [&](uint64_t palabra) {
                        const int64_t antes = danados;
                        paso = leeUno(palabra, 8, lugar, danados, escribe);
                        return danados == antes;
                    };
                    for (bool sano = false; paso == Paso::Sigue && c < columnasLeidas && (c % 8 != 0 || !sano);) {
                        if (c % 8 == 0 && c + 8 <= columnasLeidas) {
                            // A whole group: eight row words transposed into its tile words.
                            uint64_t w[8];
                            for (int32_t f = 0; f < 8; ++f) std::memcpy(&w[f], origen + f * bytesFila + c, 8);
                            traspone8x8(w);
                            for (int32_t i = 0; paso == Paso::Sigue && i < 8; ++i, ++c) sano = uno(w[i]);
                        } else {
                            sano = uno(leePalabra(origen + c++, bytesFila));
                        }
                    }
                }
            } else {
                for (int32_t c = 0; paso == Paso::Sigue && c < columnasLeidas; ++c) {
                    vaciaMosaico(mosaico);
                    cortaMosaico(matriz, r0, c, mosaico);
                    paso = leeUno(palabraDe(mosaico), mosaico.n, lugar, danados, escribe);
                }
            }
            if (paso == Paso::SinSimbolo) break;
        }
        aviso.banda(primera + b);
    }
    estado = {lugar, danados, escribe, paso};
}

// The same walk for processors with a popcount instruction: a damaged tile's
// background is a count of its bits, and the compiler turns the portable count into
// that one instruction here.
__attribute__((target("popcnt"), flatten)) void leeBandasConPopcnt(const MatrizPixeles& matriz, int32_t bandas,
                                                                   int32_t columnasLeidas, int32_t primera,
                                                                   AvisoProgreso& aviso, EstadoLectura& estado) {
    leeBandasCon<false>(matriz, bandas, columnasLeidas, primera, aviso, estado);
}

// And for those with AVX2 as well (which all have popcount).
__attribute__((target("avx2,popcnt"), flatten)) void leeBandasConAvx2(const MatrizPixeles& matriz, int32_t bandas,
                                                                      int32_t columnasLeidas, int32_t primera,
                                                                      AvisoProgreso& aviso, EstadoLectura& estado) {
    leeBandasCon<true>(matriz, bandas, columnasLeidas, primera, aviso, estado);
}

void leeBandas(const MatrizPixeles& matriz, int32_t bandas, int32_t columnasLeidas, int32_t primera,
               AvisoProgreso& aviso, EstadoLectura& estado) {
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        leeBandasConAvx2(matriz, bandas, columnasLeidas, primera, aviso, estado);
    else if (__builtin_cpu_supports("popcnt"))
        leeBandasConPopcnt(matriz, bandas, columnasLeidas, primera, aviso, estado);
    else leeBandasCon<false>(matriz, bandas, columnasLeidas, primera, aviso, estado);
}

// Room for one place per full tile.
Bloque sitioParaLugares(int32_t ancho, int32_t alto) {
    return Bloque(
        std::max<size_t>(1, static_cast<size_t>(std::max(alto / 8, 0)) * static_cast<size_t>(std::max(ancho / 8, 0))));
}

void cierra(LecturaMosaicos& r, const EstadoLectura& estado) {
    r.error = estado.paso == Paso::SinSimbolo ? ErrorOrden::SinMensaje : ErrorOrden::Ninguno;
    r.terminador = estado.paso == Paso::Terminador;
    r.danados = estado.danados;
    r.cuantos = static_cast<size_t>(estado.escribe - r.datos.datos());
}

}  // namespace

LecturaMosaicos leeMosaicos(const MatrizPixeles& matriz, int32_t ancho, int32_t alto, const Progreso& progreso) {
    LecturaMosaicos r;
    r.datos = sitioParaLugares(ancho, alto);
    EstadoLectura estado;
    estado.escribe = r.datos.datos();
    AvisoProgreso aviso(progreso, alto / 8);
    leeBandas(matriz, alto / 8, ancho / 8, 0, aviso, estado);
    cierra(r, estado);
    return r;
}

LecturaMosaicos leeMosaicos(ImagenAbierta imagen, int32_t ancho, int32_t alto, const Progreso& progreso) {
    return leeMosaicosDe(imagen, ancho, alto, progreso);
}

LecturaMosaicos leeMosaicosDe(ImagenAbierta& imagen, int32_t ancho, int32_t alto, const Progreso& progreso) {
    LecturaMosaicos r;
    r.datos = sitioParaLugares(ancho, alto);
    EstadoLectura estado;
    estado.escribe = r.datos.datos();
    const int32_t bandas = alto / 8;
    AvisoProgreso aviso(progreso, bandas);
    // A stretch at a time, read into one small matrix and walked at once, while it is
    // still in this core's cache: the picture is never held whole, and at most one
    // stretch past the terminator is read. 128 KiB, as cat reads: every page of it is
    // a fresh page to fault in and zero, which a small picture's decode feels, and a
    // larger stretch saved nothing in reads (measured from 64 to 248 KiB).
    constexpr int64_t kBytesTramo = int64_t{128} << 10;
    const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
    const int32_t porTramo = bandasPorTramo(columnas, bandas, kBytesTramo);
    MatrizPixeles tramo(8 * porTramo, columnas, MatrizPixeles::SinIniciar{});
    int32_t b = 0;
    for (; b < bandas && estado.paso == Paso::Sigue; b += porTramo) {
        const int32_t n = std::min(porTramo, bandas - b);
        if (const ErrorBitmap e = leeFilasBMP(tramo, int64_t{8} * b, 8 * n, columnas, imagen);
            e != ErrorBitmap::Ninguno) {
            r.error = e == ErrorBitmap::DemasiadoGrande ? ErrorOrden::DemasiadoGrande : ErrorOrden::NoSeLeeBase;
            return r;
        }
        leeBandas(tramo, n, ancho / 8, b, aviso, estado);
    }
    // Past the terminator nothing more is read; the progress still reaches its end.
    if (estado.paso == Paso::Terminador)
        for (; b < bandas; ++b) aviso.banda(b);
    cierra(r, estado);
    return r;
}

ResultadoDecodificacion textoDeLectura(const LecturaMosaicos& leidos) {
    ResultadoDecodificacion r;
    r.error = leidos.error;
    r.terminador = leidos.terminador;
    r.danados = leidos.danados;
    if (r.error != ErrorOrden::Ninguno) return r;
    try {
        r.mensaje = textoDeLugares(leidos.lugares());
    } catch (const std::bad_alloc&) {
        r = {};
        r.error = ErrorOrden::DemasiadoGrande;
    }
    return r;
}

ResultadoDecodificacion decodificaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto,
                                         const Progreso& progreso) {
    return textoDeLectura(leeMosaicos(matriz, ancho, alto, progreso));
}

LecturaMosaicos leeMensajeOculto(ImagenAbierta imagen, int32_t ancho, int32_t alto, const Progreso& progreso) {
    LecturaMosaicos leidos;
    auto falla = [&](ErrorOrden e) {
        leidos.error = e;
        return std::move(leidos);
    };
    if (ancho < 0 || alto < 0 || !cabeEnMemoria(ancho, alto) || imagen.archivo.estado() == ErrorBitmap::DemasiadoGrande)
        return falla(ErrorOrden::DemasiadoGrande);
    if (!imagen.archivo.abierta()) return falla(ErrorOrden::NoSeLeeBase);
    const CabeceraBMP& cabecera = imagen.cabecera;
    if (cabecera.estado == ErrorBitmap::NoSePuedeLeer) return falla(ErrorOrden::NoSeLeeBase);
    if (cabecera.estado != ErrorBitmap::Ninguno || cabecera.ancho != ancho || cabecera.alto != alto)
        return falla(ErrorOrden::BaseCambiada);
    try {
        return leeMosaicos(std::move(imagen), ancho, alto, progreso);
    } catch (const std::bad_alloc&) {
        return falla(ErrorOrden::DemasiadoGrande);
    }
}

ResultadoDecodificacion decodificaMensaje(ImagenAbierta imagen, int32_t ancho, int32_t alto, const Progreso& progreso) {
    return textoDeLectura(leeMensajeOculto(std::move(imagen), ancho, alto, progreso));
}

}  // namespace teselas
