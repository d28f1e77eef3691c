#include "bitmap/cabecera.h"

#include "bitmap/entrada.h"
#include "bitmap/limites.h"

namespace teselas {

namespace {
int32_t le32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
}  // namespace

MedidasBMP medidasCabecera(const uint8_t* d) {
    const int64_t campoAlto = le32(d + 22);
    return {le32(d + 18), campoAlto < 0 ? -campoAlto : campoAlto, campoAlto < 0};
}

CabeceraBMP analizaCabecera(const uint8_t* d, size_t n) {
    CabeceraBMP c;
    if (n < kBytesCabecera || d[0] != 0x42 || d[1] != 0x4D) {
        c.estado = EstadoCabecera::NoEsBMP;
        return c;
    }
    if (d[28] != 1) {
        c.estado = EstadoCabecera::NoMonocromo;
        return c;
    }
    const auto [ancho, alto, deArribaAbajo] = medidasCabecera(d);
    if (ancho <= 0) c.estado = EstadoCabecera::AnchoNoValido;
    else if (alto == 0) c.estado = EstadoCabecera::AltoCero;
    else if (!cabeEnMemoria(ancho, alto)) c.estado = EstadoCabecera::DemasiadoGrande;
    else {
        c.estado = EstadoCabecera::Correcta;
        c.ancho = static_cast<int32_t>(ancho);
        c.alto = static_cast<int32_t>(alto);
        c.deArribaAbajo = deArribaAbajo;
    }
    return c;
}

CabeceraBMP leeCabecera(ArchivoEntrada& entrada) {
    uint8_t bytes[kBytesCabecera] = {};
    const int64_t n = entrada.lee(0, bytes, sizeof bytes);
    if (n < 0) return {};
    return analizaCabecera(bytes, static_cast<size_t>(n));
}

CabeceraBMP leeCabecera(const std::string& ruta) {
    ArchivoEntrada entrada = ArchivoEntrada::abre(ruta);
    if (!entrada.abierta()) return {};
    return leeCabecera(entrada);
}

const char* textoCabecera(EstadoCabecera estado) {
    switch (estado) {
        case EstadoCabecera::NoEsBMP: return kMensajeNoEsBMP;
        case EstadoCabecera::NoMonocromo: return kMensajeNoMonocromo;
        case EstadoCabecera::AnchoNoValido: return kMensajeAnchoNoValido;
        case EstadoCabecera::AltoCero: return kMensajeAltoCero;
        case EstadoCabecera::DemasiadoGrande: return kMensajeDemasiadoGrande;
        case EstadoCabecera::Correcta:
        case EstadoCabecera::Ilegible: break;
    }
    return nullptr;
}

int64_t longitudMaxima(int64_t ancho, int64_t alto) {
    return (alto / 8) * (ancho / 8) - 1;
}

}  // namespace teselas
