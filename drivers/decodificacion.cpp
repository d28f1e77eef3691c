#include "drivers/decodificacion.h"

#include <new>

#include "bitmap/limites.h"
#include "bitmap/matriz.h"
#include "codec/alfabeto.h"
#include "codec/mosaico.h"
#include "codec/simbolo.h"
#include "drivers/mensajes.h"

namespace teselas {

ResultadoDecodificacion decodificaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto,
                                         const Progreso& progreso) {
    ResultadoDecodificacion resultado;
    const int32_t bandas = alto / 8;
    const int32_t restoColumna = ancho % 8;
    const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
    const int32_t columnasLeidas = restoColumna != 0 ? columnas - 1 : columnas;
    int32_t fila = 0, columna = 0;  // carried from tile to tile
    int ultimoPorcentaje = -1;
    std::u32string mensaje;
    Mosaico baldosa;

    for (int32_t b = 0; b < bandas; ++b) {
        // After the terminator the tiles are not examined: only the progress goes on.
        for (int32_t k = 0; k < columnasLeidas && !resultado.terminador; ++k) {
            cortaMosaico(matriz, 8 * b, k, baldosa);
            if (!detectaSimbolo(baldosa)) {
                resultado.error = ErrorDecodificacion::SinMensaje;
                return resultado;
            }
            traduce_Desde_BMP(baldosa, fila, columna);
            const std::u32string caracter = decodigo_Estatico(fila, columna);
            if (caracter.size() == 1 && caracter[0] == kTerminador) resultado.terminador = true;
            else mensaje += caracter;
            vaciaMosaico(baldosa);
        }
        const int porcentaje = porcentajeBanda(b, bandas);
        if (porcentaje != ultimoPorcentaje) {
            ultimoPorcentaje = porcentaje;
            if (progreso) progreso(porcentaje);
        }
    }
    resultado.mensaje = std::move(mensaje);
    return resultado;
}

ResultadoDecodificacion decodificaMensaje(const std::string& rutaEntrada, int32_t ancho,
                                          int32_t alto, const Progreso& progreso) {
    ResultadoDecodificacion resultado;
    if (ancho < 0 || alto < 0 || !cabeEnMemoria(ancho, alto)) {
        resultado.error = ErrorDecodificacion::DemasiadoGrande;
        return resultado;
    }
    try {
        const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
        MatrizPixeles matriz(alto, columnas, MatrizPixeles::SinIniciar{});
        if (leeMatrizBMP(matriz, alto - 1, columnas - 1, rutaEntrada) != ErrorLectura::Ninguno) {
            resultado.error = ErrorDecodificacion::NoSeLeeBase;
            return resultado;
        }
        return decodificaMatriz(matriz, ancho, alto, progreso);
    } catch (const std::bad_alloc&) {
        resultado.error = ErrorDecodificacion::DemasiadoGrande;
        return resultado;
    }
}

const char* textoError(ErrorDecodificacion e) {
    switch (e) {
        case ErrorDecodificacion::SinMensaje: return textos::kDecSinMensaje;
        case ErrorDecodificacion::DemasiadoGrande: return textos::kDemasiadoGrande;
        case ErrorDecodificacion::NoSeLeeBase: return textos::kNoSeLeeBase;
        case ErrorDecodificacion::ClaveIncorrecta: return textos::kClaveIncorrecta;
        case ErrorDecodificacion::Ninguno: break;
    }
    return nullptr;
}

}  // namespace teselas
