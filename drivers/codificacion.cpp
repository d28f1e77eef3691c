#include "drivers/codificacion.h"

#include <cstring>
#include <new>

#include "bitmap/matriz.h"
#include "bitmap/salida.h"
#include "codec/alfabeto.h"
#include "codec/mosaico.h"
#include "codec/simbolo.h"
#include "drivers/comprobaciones.h"
#include "drivers/mensajes.h"

namespace teselas {

namespace {

template <class Fuente>
void recorre(const MatrizPixeles& entrada, MatrizPixeles& salida, int32_t ancho, int32_t alto,
             const std::u32string& mensaje, const Progreso& progreso, Fuente& fuente) {
    const std::u32string texto = mensaje + kTerminador;
    size_t indice = 0;  // next character to write
    const int32_t bandas = alto / 8;
    const int32_t restoBanda = alto % 8;
    const int32_t restoColumna = ancho % 8;
    const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
    int32_t fila = 0, columna = 0;
    int ultimoPorcentaje = -1;
    Mosaico mosaico;

    // A full-band tile of n rows, as a word: the next character while there is one,
    // then a fill.
    auto completo = [&](uint64_t filas, int32_t n) {
        if (indice >= texto.size()) return rellenaPalabra(filas, n, 8, 8, fuente);
        const int16_t color = colorDePalabra(filas, n);
        codigo_Estatico(fila, columna, texto[indice]);
        ++indice;
        return palabraSimbolo(fila, columna, 8, color);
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
        const int porcentaje = porcentajeBanda(k, bandas);
        if (porcentaje != ultimoPorcentaje) {
            ultimoPorcentaje = porcentaje;
            if (progreso) progreso(porcentaje);
        }
    }

    if (restoBanda != 0) {
        const int32_t r0 = 8 * bandas;
        for (int32_t c = 0; c < columnas; ++c) {
            cortaMosaico(entrada, r0, c, mosaico);
            const int32_t anchoMosaico = (c == columnas - 1 && restoColumna != 0) ? restoColumna : 8;
            rellenaMosaicoCon(mosaico, restoBanda, anchoMosaico, fuente);
            guardaMosaico(r0, c, salida, mosaico);
            vaciaMosaico(mosaico);
        }
    }
}

}  // namespace

void codificaMatriz(const MatrizPixeles& entrada, MatrizPixeles& salida, int32_t ancho,
                    int32_t alto, const std::u32string& mensaje, const Progreso& progreso,
                    FuenteAleatoria& fuente) {
    // One dispatch per run on the source's kind, instead of a virtual call per draw.
    if (auto* reloj = dynamic_cast<FuenteReloj*>(&fuente))
        recorre(entrada, salida, ancho, alto, mensaje, progreso, *reloj);
    else if (auto* semilla = dynamic_cast<FuenteSemilla*>(&fuente))
        recorre(entrada, salida, ancho, alto, mensaje, progreso, *semilla);
    else
        recorre(entrada, salida, ancho, alto, mensaje, progreso, fuente);
}

ResultadoCodificacion codificaMensaje(const PeticionCodificacion& p, const Progreso& progreso,
                                      FuenteAleatoria& fuente) {
    ResultadoCodificacion resultado;
    DatosCodificacion datos{!p.rutaEntrada.empty(), p.ancho, p.alto, p.mensaje};
    if (compruebaCodificacion(datos) != RechazoCodificacion::Ninguno) {
        resultado.error = ErrorCodificacion::Rechazado;
        return resultado;
    }
    return codificaTexto(p, p.mensaje, progreso, fuente);
}

ResultadoCodificacion codificaTexto(const PeticionCodificacion& p, const std::u32string& texto,
                                    const Progreso& progreso, FuenteAleatoria& fuente) {
    ResultadoCodificacion resultado;
    if (!cabeEnMemoria(p.ancho, p.alto)) {
        resultado.error = ErrorCodificacion::DemasiadoGrande;
        return resultado;
    }
    try {
        const auto columnas = static_cast<int32_t>(columnasDeBytes(p.ancho));
        MatrizPixeles entrada(p.alto, columnas, MatrizPixeles::SinIniciar{});
        if (leeMatrizBMP(entrada, p.alto - 1, columnas - 1, p.rutaEntrada) != ErrorLectura::Ninguno) {
            resultado.error = ErrorCodificacion::NoSeLeeBase;
            return resultado;
        }
        // Every tile is read before it is written back to the same place, so one
        // matrix serves as input and output.
        codificaMatriz(entrada, entrada, p.ancho, p.alto, texto, progreso, fuente);

        const std::string destino =
            p.rutaSalida.empty() ? nombreSalida(p.rutaCompleta, {p.rutaEntrada, p.rutaCompleta})
                                 : p.rutaSalida;
        switch (escribeMatrizBMP(entrada, p.rutaCompleta, destino, &resultado.causa, p.confirma)) {
            case ErrorEscritura::Ninguno: resultado.rutaSalida = destino; break;
            case ErrorEscritura::OrigenIlegible: resultado.error = ErrorCodificacion::NoSeLeeBase; break;
            case ErrorEscritura::DesplazamientoInvalido:
                resultado.error = ErrorCodificacion::DesplazamientoInvalido;
                break;
            case ErrorEscritura::NoSePuedeEscribir:
                resultado.error = ErrorCodificacion::NoSeEscribeSalida;
                break;
        }
    } catch (const std::bad_alloc&) {
        resultado.error = ErrorCodificacion::DemasiadoGrande;
    }
    return resultado;
}

const char* textoError(ErrorCodificacion e) {
    switch (e) {
        case ErrorCodificacion::Rechazado: return textos::kCodSinMensaje;
        case ErrorCodificacion::DemasiadoGrande: return textos::kDemasiadoGrande;
        case ErrorCodificacion::NoSeLeeBase: return textos::kNoSeLeeBase;
        case ErrorCodificacion::DesplazamientoInvalido: return textos::kDesplazamientoInvalido;
        case ErrorCodificacion::NoSeEscribeSalida: return textos::kNoSeEscribeSalida;
        case ErrorCodificacion::Ninguno: break;
    }
    return nullptr;
}

std::string textoError(const ResultadoCodificacion& r) {
    const CausaEscritura causa = r.error == ErrorCodificacion::NoSeEscribeSalida ? r.causa : CausaEscritura::Ninguna;
    return textos::conCausa(textos::kNoSeEscribeSalidaPor, causa, textoError(r.error));
}

}  // namespace teselas
