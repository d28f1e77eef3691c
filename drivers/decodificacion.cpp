#include "drivers/decodificacion.h"

#include <new>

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

// One walk over the tiles up to the terminator; each character read goes to
// `caracter`. Stops with SinMensaje at the first tile that shows no symbol.
template <class Caracter>
ResultadoDecodificacion recorre(const MatrizPixeles& matriz, int32_t ancho, int32_t alto,
                                const Progreso& progreso, Caracter&& caracter) {
    ResultadoDecodificacion resultado;
    const int32_t bandas = alto / 8;
    const int32_t restoColumna = ancho % 8;
    const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
    const int32_t columnasLeidas = restoColumna != 0 ? columnas - 1 : columnas;
    int32_t fila = 0, columna = 0;  // carried from tile to tile
    AvisoProgreso aviso(progreso, bandas);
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
            const std::u32string leido = decodigo_Estatico(fila, columna);
            if (leido.size() == 1 && leido[0] == kTerminador) resultado.terminador = true;
            else caracter(leido);
            vaciaMosaico(baldosa);
        }
        aviso.banda(b);
    }
    return resultado;
}

}  // namespace

ResultadoDecodificacion decodificaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto,
                                         const Progreso& progreso, const SalidaTexto& salida) {
    if (!salida) {
        std::u32string mensaje;
        ResultadoDecodificacion r =
            recorre(matriz, ancho, alto, progreso, [&](const std::u32string& c) { mensaje += c; });
        if (r.error == ErrorDecodificacion::Ninguno) r.mensaje = std::move(mensaje);
        return r;
    }
    // A first walk keeping nothing finds whether there is a message at all; only then
    // the second hands the text over, a piece at a time.
    const ResultadoDecodificacion prueba = recorre(matriz, ancho, alto, {}, [](const std::u32string&) {});
    if (prueba.error != ErrorDecodificacion::Ninguno) return prueba;
    constexpr size_t kTrozo = 64 * 1024;
    std::u32string trozo;
    trozo.reserve(kTrozo);
    ResultadoDecodificacion r = recorre(matriz, ancho, alto, progreso, [&](const std::u32string& c) {
        trozo += c;
        if (trozo.size() >= kTrozo) {
            salida(trozo);
            trozo.clear();
        }
    });
    if (!trozo.empty()) salida(trozo);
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
