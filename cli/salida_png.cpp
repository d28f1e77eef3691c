#include "cli/salida_png.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "cli/comun.h"
#include "cli/modulo_convert.h"
#include "cli/ordenes.h"
#include "drivers/conClave.h"
#include "textos/fallos.h"

namespace teselas::cli {

namespace {

// A new hidden file in the folder of `destino`, or "" when none can be made there.
std::string bmpOculto(const std::string& destino) {
    const size_t barra = destino.rfind('/');
    const std::string carpeta = barra == std::string::npos ? "." : destino.substr(0, barra == 0 ? 1 : barra);
    std::string plantilla = carpeta + "/.teselas-XXXXXX.bmp";
    std::vector<char> nombre(plantilla.begin(), plantilla.end());
    nombre.push_back('\0');
    const int fd = mkstemps(nombre.data(), 4);
    if (fd < 0) return {};
    close(fd);
    return nombre.data();
}

}  // namespace

int codificaEnPng(PeticionCodificacion peticion, ImagenAbierta entrada, const Clave* clave,
                  const std::string& destino) {
    std::string motivo;
    const ModuloConvert* modulo = cargaModuloConvert(motivo);
    if (!modulo) return error(motivo);
    const std::string bmp = bmpOculto(destino);
    if (bmp.empty()) return error(teselas::textos::textoError(ErrorOrden::NoSeEscribeSalida, causaDeErrno(errno)));
    struct Borra {
        const std::string& ruta;
        ~Borra() { unlink(ruta.c_str()); }
    } borra{bmp};
    peticion.rutaSalida = bmp;
    peticion.confirma = {};
    const ResultadoCodificacion r = codificaMensajeConClave(peticion, std::move(entrada), clave);
    if (r.error != ErrorOrden::Ninguno) return error(teselas::textos::textoError(r.error, r.causa));
    bool dicho = true;
    const ResultadoEscritura png = modulo->escribePng(bmp, destino, [&] { return dicho = diceRuta(destino); });
    if (!dicho) return kError;  // main tells that standard output failed
    if (png.error != ErrorBitmap::Ninguno)
        return error(teselas::textos::textoError(ErrorOrden::NoSeEscribeSalida, png.causa));
    return kBien;
}

}  // namespace teselas::cli
