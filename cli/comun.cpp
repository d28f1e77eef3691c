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

int error(const std::string& texto) {
    std::cerr << textos::kPrefijo << texto << "\n";
    return kError;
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

std::string ajusta(const std::string& texto, size_t columnas) {
    std::string r, linea, palabra;
    size_t anchoLinea = 0, anchoPalabra = 0;
    auto cierraPalabra = [&] {
        if (palabra.empty()) return;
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
    return linea.empty() ? r : r + linea;
}

bool diceRuta(const std::string& ruta) {
    std::cout << ruta << "\n";
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

std::optional<std::string> unaImagen(const Argumentos& a, const char* ayuda, int& codigo) {
    if (a.posicionales.empty()) {
        codigo = uso(textos::kFaltaImagen, ayuda);
        return std::nullopt;
    }
    if (a.posicionales.size() > 1) {
        codigo = uso(textos::kSobraArgumento + a.posicionales[1], ayuda);
        return std::nullopt;
    }
    return a.posicionales[0];
}

ImagenAbierta abreEntrada(const std::string& argumento) {
    return argumento == "-" ? ImagenAbierta::deDescriptor(STDIN_FILENO) : ImagenAbierta::abre(argumento);
}

std::optional<CabeceraBMP> cabeceraValida(const ImagenAbierta& imagen, const std::string& nombre, int& codigo) {
    switch (imagen.archivo.estado()) {
        case ErrorBitmap::Ninguno: break;
        case ErrorBitmap::NoSePuedeAbrir: codigo = error(textos::kNoSeAbre + nombre); return std::nullopt;
        case ErrorBitmap::NoSePuedeLeer: codigo = error(textos::kNoSeLee + nombre); return std::nullopt;
        case ErrorBitmap::DemasiadoGrande:
            codigo = error(teselas::textos::kMensajeDemasiadoGrande);
            return std::nullopt;
        default: codigo = error(textos::kNoSeLee + nombre); return std::nullopt;
    }
    const CabeceraBMP& c = imagen.cabecera;
    if (c.estado == ErrorBitmap::Ninguno) return c;
    const std::string texto = teselas::textos::textoError(c.estado);
    codigo = error(texto.empty() ? textos::kNoSeLee + nombre : texto);
    return std::nullopt;
}

bool areaCompleta(const ImagenAbierta& imagen) {
    const CabeceraBMP& c = imagen.cabecera;
    return areaEnArchivo(c.desplazamiento, imagen.archivo.tamano(), c.alto, columnasDeBytes(c.ancho));
}

int64_t capacidad(const CabeceraBMP& c) {
    const int64_t n = longitudMaxima(c.ancho, c.alto);
    return n < 0 ? 0 : n;
}

int errorDeLectura(ErrorBitmap e) {
    return error(teselas::textos::textoError(e == ErrorBitmap::DemasiadoGrande ? ErrorOrden::DemasiadoGrande
                                                                               : ErrorOrden::NoSeLeeBase));
}

std::string camposJson(const CabeceraBMP& c) {
    return "\"ancho\": " + std::to_string(c.ancho) + ", \"alto\": " + std::to_string(c.alto) +
           ", \"capacidad\": " + std::to_string(capacidad(c)) +
           ", \"desplazamiento_pixeles\": " + std::to_string(c.desplazamiento) +
           ", \"tamano_cabecera\": " + std::to_string(c.tamanoInfo) +
           ", \"de_arriba_abajo\": " + (c.deArribaAbajo ? "true" : "false");
}

}  // namespace teselas::cli
