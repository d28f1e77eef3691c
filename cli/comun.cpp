#include "cli/comun.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <new>

#include "bitmap/entrada.h"
#include "cli/ordenes.h"
#include "cli/textos.h"
#include "drivers/decodificacion.h"

namespace teselas::cli {

int error(const std::string& texto) {
    std::cerr << textos::kPrefijo << texto << "\n";
    return kError;
}

int uso(const std::string& texto, const char* ayuda) {
    std::cerr << textos::kPrefijo << texto << "\n\n" << ayuda;
    return kUso;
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

std::string rutaDeEntrada(const std::string& argumento) {
    return argumento == "-" ? "/dev/stdin" : argumento;
}

std::optional<CabeceraBMP> cabeceraValida(const std::string& ruta, int& codigo) {
    const CabeceraBMP c = leeCabecera(ruta);
    if (c.estado == EstadoCabecera::Correcta) return c;
    if (const char* texto = textoCabecera(c.estado)) codigo = error(texto);
    else codigo = error(textos::kNoSeAbre + ruta);
    return std::nullopt;
}

CamposCabecera camposCabecera(const std::string& ruta) {
    CamposCabecera r;
    const std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(ruta.c_str(), "rb"), &std::fclose);
    uint8_t b[26] = {};
    if (!f || std::fread(b, 1, sizeof b, f.get()) != sizeof b) return r;
    auto campo = [&](int i) {
        return static_cast<int32_t>(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | uint32_t{b[i + 3]} << 24);
    };
    r.desplazamiento = campo(10);
    r.tamanoCabecera = campo(14);
    r.deArribaAbajo = campo(22) < 0;
    return r;
}

int64_t capacidad(const CabeceraBMP& c) {
    const int64_t n = longitudMaxima(c.ancho, c.alto);
    return n < 0 ? 0 : n;
}

std::optional<MatrizPixeles> leeMatriz(const std::string& ruta, const CabeceraBMP& c, int& codigo) {
    ArchivoEntrada entrada = ArchivoEntrada::abre(ruta);
    MatrizLeida leida = leeMatrizImagen(entrada, c.ancho, c.alto);
    switch (leida.error) {
        case ErrorLectura::Ninguno: return std::move(leida.matriz);
        case ErrorLectura::DemasiadoGrande: codigo = error(textoError(ErrorDecodificacion::DemasiadoGrande)); break;
        case ErrorLectura::NoSePuedeAbrir:
        case ErrorLectura::NoSePuedeLeer: codigo = error(textoError(ErrorDecodificacion::NoSeLeeBase)); break;
    }
    return std::nullopt;
}

std::string camposJson(const std::string& ruta, const CabeceraBMP& c) {
    const CamposCabecera h = camposCabecera(ruta);
    return "\"ancho\": " + std::to_string(c.ancho) + ", \"alto\": " + std::to_string(c.alto) +
           ", \"capacidad\": " + std::to_string(capacidad(c)) +
           ", \"desplazamiento_pixeles\": " + std::to_string(h.desplazamiento) +
           ", \"tamano_cabecera\": " + std::to_string(h.tamanoCabecera) +
           ", \"de_arriba_abajo\": " + (h.deArribaAbajo ? "true" : "false");
}

}  // namespace teselas::cli
