#include "drivers/codificacion.h"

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

    for (int32_t k = 0; k < bandas; ++k) {
        const int32_t r0 = 8 * k;
        for (int32_t c = 0; c < columnas; ++c) {
            cortaMosaico(entrada, r0, c, mosaico);
            if (c == columnas - 1 && restoColumna != 0) {
                rellenaMosaicoCon(mosaico, 8, restoColumna, fuente);
            } else if (indice >= texto.size()) {
                rellenaMosaicoCon(mosaico, 8, 8, fuente);
            } else {
                const int16_t color = colorDominante(mosaico);
                codigo_Estatico(fila, columna, texto[indice]);
                vaciaMosaico(mosaico);
                insertaSimbolo(fila, columna, 8, 8, color, mosaico);
                ++indice;
            }
            guardaMosaico(r0, c, salida, mosaico);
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
        codificaMatriz(entrada, entrada, p.ancho, p.alto, p.mensaje, progreso, fuente);

        const std::string destino =
            p.rutaSalida.empty() ? nombreSalida(p.rutaCompleta, {p.rutaEntrada, p.rutaCompleta})
                                 : p.rutaSalida;
        switch (escribeMatrizBMP(entrada, p.rutaCompleta, destino)) {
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

}  // namespace teselas
