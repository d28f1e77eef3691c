#include "drivers/codificacion.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "bitmap/imagen.h"
#include "bitmap/matriz.h"
#include "bitmap/salida.h"
#include "codec/alfabeto.h"
#include "codec/mosaico.h"
#include "codec/simbolo.h"
#include "drivers/comprobaciones.h"

namespace teselas {

namespace {

// Where the walk stands between two stretches of rows.
struct EstadoCodificacion {
    size_t indice = 0;              // next character to write
    uint8_t lugar = kFueraDeTabla;  // the place carried from tile to tile; none yet
};

// Rows 0..alto-1 of the matrices are the image's rows from band `primera` on. With
// kAvx2 (the processor has it) the message goes in groups of thirty-two tiles.
template <bool kAvx2, class Fuente>
void recorre(const MatrizPixeles& entrada, MatrizPixeles& salida, int32_t ancho, int32_t alto, const Mensaje& mensaje,
             AvisoProgreso& aviso, int32_t primera, EstadoCodificacion& estado, Fuente& fuente,
             BloqueProteccion* bloque) {
    // The message's places, then the terminator's.
    const size_t total = mensaje.size() + 1;
    size_t indice = estado.indice;
    const int32_t bandas = alto / 8;
    const int32_t restoBanda = alto % 8;
    const int32_t restoColumna = ancho % 8;
    const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
    uint8_t lugar = estado.lugar;
    Mosaico mosaico;

    // A full-band tile of n rows, as a word: the next character while there is one,
    // then a fill.
    auto completo = [&](uint64_t filas, int32_t n) {
        if (indice >= total) {
            if (bloque == nullptr) return rellenaPalabra(filas, n, 8, 8, fuente);
            return palabraSimbolo(bloque->siguiente(), 8, colorDePalabra(filas, n));
        }
        const int16_t color = colorDePalabra(filas, n);
        const uint8_t siguiente = indice < mensaje.size() ? mensaje[indice] : kLugarTerminador;
        // A place outside the table leaves the code as it was, as codigo_Estatico does;
        // with none before it the tile gets no odd pixel, and decode stops there.
        if (siguiente < 64) lugar = siguiente;
        ++indice;
        return palabraSimbolo(lugar, 8, color);
    };
    // Row pointers are only safe when both matrices hold every full band; otherwise
    // each tile goes through the checked primitives.
    const int32_t llenas = restoColumna != 0 ? columnas - 1 : columnas;
    const bool directo = entrada.filas() >= 8 * bandas && salida.filas() >= 8 * bandas &&
                         entrada.columnas() >= columnas && salida.columnas() >= columnas;
    const size_t pasoEntrada = static_cast<size_t>(entrada.columnas());
    const size_t pasoSalida = static_cast<size_t>(salida.columnas());

    for (int32_t k = 0; k < bandas; ++k) {
        const int32_t r0 = 8 * k;
        if (directo) {
            // Tiles stay in registers from gather to scatter; eight at a time they are
            // read and written as eight row words and transposed.
            const uint8_t* origen = entrada.fila(r0);
            uint8_t* destino = salida.fila(r0);
            int32_t c = 0;
            if (indice < mensaje.size()) {
                // While the message lasts, its characters go in whole groups.
                const auto quedan = static_cast<int32_t>(std::min<size_t>(llenas, mensaje.size() - indice));
                c = escribeSimbolosEnBanda<kAvx2>(origen, pasoEntrada, destino, pasoSalida, quedan,
                                                  mensaje.lugares().data() + indice);
                if (c > 0) {
                    indice += static_cast<size_t>(c);
                    lugar = mensaje[indice - 1];
                }
            }
            for (; c + 8 <= llenas; c += 8) {
                uint64_t w[8];
                for (int32_t f = 0; f < 8; ++f) std::memcpy(&w[f], origen + f * pasoEntrada + c, 8);
                traspone8x8(w);
                for (auto& palabra : w) palabra = completo(palabra, 8);
                traspone8x8(w);
                for (int32_t f = 0; f < 8; ++f) std::memcpy(destino + f * pasoSalida + c, &w[f], 8);
            }
            for (; c < llenas; ++c)
                escribePalabra(destino + c, pasoSalida, completo(leePalabra(origen + c, pasoEntrada), 8));
        } else {
            for (int32_t c = 0; c < llenas; ++c) {
                cortaMosaico(entrada, r0, c, mosaico);
                const uint64_t palabra = completo(palabraDe(mosaico), mosaico.n);
                std::memcpy(mosaico.filas.data(), &palabra, 8);
                mosaico.n = 8;
                guardaMosaico(r0, c, salida, mosaico);
                vaciaMosaico(mosaico);
            }
        }
        if (llenas < columnas) {
            cortaMosaico(entrada, r0, llenas, mosaico);
            rellenaMosaicoCon(mosaico, 8, restoColumna, fuente);
            guardaMosaico(r0, llenas, salida, mosaico);
            vaciaMosaico(mosaico);
        }
        aviso.banda(primera + k);
    }

    if (restoBanda != 0) {
        const int32_t r0 = 8 * bandas;
        for (int32_t c = 0; c < columnas; ++c) {
            cortaMosaico(entrada, r0, c, mosaico);
            // The matrix may hold more rows than the image has left (a stretch of it).
            mosaico.n = std::min(mosaico.n, restoBanda);
            const int32_t anchoMosaico = (c == columnas - 1 && restoColumna != 0) ? restoColumna : 8;
            rellenaMosaicoCon(mosaico, restoBanda, anchoMosaico, fuente);
            guardaMosaico(r0, c, salida, mosaico);
            vaciaMosaico(mosaico);
        }
    }
    estado = {indice, lugar};
}

// The same walk for processors with a popcount instruction: a tile's colour is a
// count of its bits, and the compiler turns the portable count into that one
// instruction here. Chosen once per run.
template <class Fuente>
__attribute__((target("popcnt"), flatten)) void recorreConPopcnt(const MatrizPixeles& entrada, MatrizPixeles& salida,
                                                                 int32_t ancho, int32_t alto, const Mensaje& mensaje,
                                                                 AvisoProgreso& aviso, int32_t primera,
                                                                 EstadoCodificacion& estado, Fuente& fuente,
                                                                 BloqueProteccion* bloque) {
    recorre<false>(entrada, salida, ancho, alto, mensaje, aviso, primera, estado, fuente, bloque);
}

// And for those with AVX2 as well (which all have popcount).
template <class Fuente>
__attribute__((target("avx2,popcnt"), flatten)) void recorreConAvx2(const MatrizPixeles& entrada, MatrizPixeles& salida,
                                                                    int32_t ancho, int32_t alto, const Mensaje& mensaje,
                                                                    AvisoProgreso& aviso, int32_t primera,
                                                                    EstadoCodificacion& estado, Fuente& fuente,
                                                                    BloqueProteccion* bloque) {
    recorre<true>(entrada, salida, ancho, alto, mensaje, aviso, primera, estado, fuente, bloque);
}

template <class Fuente>
void recorreElegido(const MatrizPixeles& entrada, MatrizPixeles& salida, int32_t ancho, int32_t alto,
                    const Mensaje& mensaje, AvisoProgreso& aviso, int32_t primera, EstadoCodificacion& estado,
                    Fuente& fuente, BloqueProteccion* bloque) {
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        recorreConAvx2(entrada, salida, ancho, alto, mensaje, aviso, primera, estado, fuente, bloque);
    else if (__builtin_cpu_supports("popcnt"))
        recorreConPopcnt(entrada, salida, ancho, alto, mensaje, aviso, primera, estado, fuente, bloque);
    else recorre<false>(entrada, salida, ancho, alto, mensaje, aviso, primera, estado, fuente, bloque);
}

// One stretch of rows, with one dispatch on the source's kind instead of a virtual
// call per draw.
void codificaTramo(const MatrizPixeles& entrada, MatrizPixeles& salida, int32_t ancho, int32_t alto,
                   const Mensaje& mensaje, AvisoProgreso& aviso, int32_t primera, EstadoCodificacion& estado,
                   FuenteAleatoria& fuente, BloqueProteccion* bloque) {
    if (auto* reloj = dynamic_cast<FuenteReloj*>(&fuente))
        recorreElegido(entrada, salida, ancho, alto, mensaje, aviso, primera, estado, *reloj, bloque);
    else if (auto* semilla = dynamic_cast<FuenteSemilla*>(&fuente))
        recorreElegido(entrada, salida, ancho, alto, mensaje, aviso, primera, estado, *semilla, bloque);
    else recorreElegido(entrada, salida, ancho, alto, mensaje, aviso, primera, estado, fuente, bloque);
}

}  // namespace

void codificaMatriz(const MatrizPixeles& entrada, MatrizPixeles& salida, int32_t ancho, int32_t alto,
                    const Mensaje& mensaje, const Progreso& progreso, FuenteAleatoria& fuente,
                    BloqueProteccion* bloque) {
    AvisoProgreso aviso(progreso, alto / 8);
    EstadoCodificacion estado;
    codificaTramo(entrada, salida, ancho, alto, mensaje, aviso, 0, estado, fuente, bloque);
}

int32_t paridadPosible(int32_t ancho, int32_t alto, int64_t largo) {
    const auto plan = planProteccion(ancho, alto, largo);
    return plan ? plan->paridadMaxima : -1;
}

std::unique_ptr<BloqueProteccion> bloqueParaMensaje(int32_t ancho, int32_t alto, const Mensaje& mensaje, bool sellado,
                                                    FuenteAleatoria& fuente) {
    const auto& lugares = mensaje.lugares();
    // Only a message of table places other than the terminator's reads back as written.
    if (std::any_of(lugares.begin(), lugares.end(), [](uint8_t l) { return l >= 64 || l == kLugarTerminador; }))
        return nullptr;
    auto plan = planProteccion(ancho, alto, static_cast<int64_t>(mensaje.size()));
    if (!plan) return nullptr;
    Ficha ficha;
    fuente.remueve();
    ficha.sal = static_cast<uint32_t>(fuente.siguiente() * 16777216.0) & 0xFFFFFF;
    ficha.sellado = sellado;
    ficha.largo = static_cast<int64_t>(mensaje.size());
    ficha.ancho = ancho;
    ficha.alto = alto;
    const std::string_view vista(reinterpret_cast<const char*>(lugares.data()), lugares.size());
    return std::make_unique<BloqueProteccion>(std::move(*plan), ficha, vista);
}

namespace {
ErrorOrden errorDeEscritura(ErrorBitmap e) {
    switch (e) {
        case ErrorBitmap::Ninguno: break;
        case ErrorBitmap::NoSePuedeLeer: return ErrorOrden::NoSeLeeBase;
        case ErrorBitmap::DesplazamientoInvalido: return ErrorOrden::DesplazamientoInvalido;
        case ErrorBitmap::AreaIncompleta: return ErrorOrden::AreaIncompleta;
        case ErrorBitmap::OrigenCambiado: return ErrorOrden::BaseCambiada;
        case ErrorBitmap::NoSePuedeEscribir: return ErrorOrden::NoSeEscribeSalida;
        default: return ErrorOrden::NoSeLeeBase;  // the writer gives none of the others
    }
    return ErrorOrden::Ninguno;
}

}  // namespace

ResultadoCodificacion codificaMensaje(const PeticionCodificacion& p, ImagenAbierta imagen, const Progreso& progreso,
                                      FuenteAleatoria& fuente) {
    ResultadoCodificacion resultado;
    resultado.error =
        compruebaCodificacion(imagen.archivo.abierta() || !p.rutaEntrada.empty(), p.ancho, p.alto, p.mensaje);
    if (resultado.error != ErrorOrden::Ninguno) return resultado;
    return codificaTexto(p, std::move(imagen), p.mensaje, progreso, fuente);
}

ResultadoCodificacion codificaTexto(const PeticionCodificacion& p, ImagenAbierta imagen, const Mensaje& texto,
                                    const Progreso& progreso, FuenteAleatoria& fuente) {
    ResultadoCodificacion resultado;
    auto falla = [&](ErrorOrden e) {
        resultado.error = e;
        return resultado;
    };
    if (!cabeEnMemoria(p.ancho, p.alto)) return falla(ErrorOrden::DemasiadoGrande);
    ArchivoEntrada& entrada = imagen.archivo;
    if (entrada.estado() == ErrorBitmap::DemasiadoGrande) return falla(ErrorOrden::DemasiadoGrande);
    if (!entrada.abierta()) return falla(ErrorOrden::NoSeLeeBase);

    // The size the command was given must still be the file's.
    const CabeceraBMP& cabecera = imagen.cabecera;
    if (cabecera.estado == ErrorBitmap::NoSePuedeLeer) return falla(ErrorOrden::NoSeLeeBase);
    if (cabecera.estado != ErrorBitmap::Ninguno || cabecera.ancho != p.ancho || cabecera.alto != p.alto)
        return falla(ErrorOrden::BaseCambiada);
    const int64_t columnas = columnasDeBytes(p.ancho);
    // Refused before the walk: a few bytes claiming a huge area must not become a huge output.
    if (const ErrorBitmap e = compruebaOrigen(imagen, p.alto, columnas); e != ErrorBitmap::Ninguno)
        return falla(errorDeEscritura(e));

    try {
        // A stretch of about a megabyte of whole bands at a time, read, encoded and
        // written through two small matrices in turn (one is written while the other is
        // encoded): the picture is never held whole, and the disk writes the first
        // stretches while the walk does the next ones.
        const int32_t bandas = p.alto / 8;
        const int32_t filasPorTramo = 8 * bandasPorTramo(columnas, bandas);
        std::unique_ptr<BloqueProteccion> bloque;
        if (p.proteger) bloque = bloqueParaMensaje(p.ancho, p.alto, texto, p.sellado, fuente);
        resultado.protegido = bloque != nullptr;
        resultado.paridad = bloque ? bloque->plan().paridadMaxima : 0;
        MatrizPixeles tramos[2] = {
            MatrizPixeles(filasPorTramo, static_cast<int32_t>(columnas), MatrizPixeles::SinIniciar{}),
            MatrizPixeles(filasPorTramo, static_cast<int32_t>(columnas), MatrizPixeles::SinIniciar{})};
        int turno = 0;
        AvisoProgreso aviso(progreso, bandas);
        EstadoCodificacion estado;
        auto produce = [&](int64_t primera, int32_t n) -> Tramo {
            MatrizPixeles& tramo = tramos[turno];
            turno ^= 1;
            // Stretches start on a band: only the last one may end with the short bottom band.
            if (leeFilasBMP(tramo, primera, n, static_cast<int32_t>(columnas), imagen) != ErrorBitmap::Ninguno)
                return {nullptr, ErrorBitmap::NoSePuedeLeer};
            codificaTramo(tramo, tramo, p.ancho, n, texto, aviso, static_cast<int32_t>(primera / 8), estado, fuente,
                          bloque.get());
            return {&tramo};
        };
        const std::string destino =
            p.rutaSalida.empty() ? nombreSalida(p.rutaCompleta, {p.rutaEntrada, p.rutaCompleta}) : p.rutaSalida;
        const ResultadoEscritura escrita = escribeMatrizBMP(
            imagen, p.alto, static_cast<int32_t>(columnas), filasPorTramo, produce,
            p.descriptorSalida >= 0 ? DestinoSalida::abierto(p.descriptorSalida) : DestinoSalida(destino), p.confirma);
        resultado.causa = escrita.causa;
        if (escrita.error != ErrorBitmap::Ninguno) return falla(errorDeEscritura(escrita.error));
        resultado.rutaSalida = destino;
    } catch (const std::bad_alloc&) {
        return falla(ErrorOrden::DemasiadoGrande);
    }
    return resultado;
}

}  // namespace teselas
