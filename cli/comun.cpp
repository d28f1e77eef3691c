#include "cli/comun.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <new>

#include "bitmap/limites.h"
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

std::string rutaDeEntrada(const std::string& argumento) {
    return argumento == "-" ? "/dev/stdin" : argumento;
}

std::optional<CabeceraBMP> cabeceraValida(const std::string& ruta, int& codigo) {
    const CabeceraBMP c = leeCabecera(ruta);
    switch (c.estado) {
        case EstadoCabecera::Correcta:
            if (c.ancho > 0 && c.alto > 0) return c;
            codigo = error(textos::kAnchoOAltoCero);
            break;
        case EstadoCabecera::NoEsBMP: codigo = error(kMensajeNoEsBMP); break;
        case EstadoCabecera::NoMonocromo: codigo = error(kMensajeNoMonocromo); break;
        case EstadoCabecera::DesbordeAncho: codigo = error(textos::kAnchoIlegible); break;
        case EstadoCabecera::DesbordeAlto: codigo = error(textos::kAltoIlegible); break;
        case EstadoCabecera::Ilegible: codigo = error(textos::kNoSeAbre + ruta); break;
    }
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
    if (!cabeEnMemoria(c.ancho, c.alto)) {
        codigo = error(textoError(ErrorDecodificacion::DemasiadoGrande));
        return std::nullopt;
    }
    try {
        const auto columnas = static_cast<int32_t>(columnasDeBytes(c.ancho));
        MatrizPixeles matriz(c.alto, columnas, MatrizPixeles::SinIniciar{});
        if (leeMatrizBMP(matriz, c.alto - 1, columnas - 1, ruta) != ErrorLectura::Ninguno) {
            codigo = error(textoError(ErrorDecodificacion::NoSeLeeBase));
            return std::nullopt;
        }
        return matriz;
    } catch (const std::bad_alloc&) {
        codigo = error(textoError(ErrorDecodificacion::DemasiadoGrande));
        return std::nullopt;
    }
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
