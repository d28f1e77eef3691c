#include "cli/salida_png.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include "bitmap/temporal.h"
#include "cli/comun.h"
#include "cli/modulo_convert.h"
#include "cli/ordenes.h"
#include "drivers/conClave.h"
#include "textos/fallos.h"

namespace teselas::cli {

int codificaEnPng(PeticionCodificacion peticion, ImagenAbierta entrada, const Clave* clave,
                  const std::string& destino) {
    std::string motivo;
    const ModuloConvert* modulo = cargaModuloConvert(motivo);
    if (!modulo) return error(motivo);
    const mode_t modo = entrada.archivo.modo();
    // The engine's BMP goes to a file of our own beside the PNG, without a name where
    // the file system allows it: nothing of it outlives the command, however it ends.
    std::filesystem::path carpeta = std::filesystem::path(destino).parent_path();
    if (carpeta.empty()) carpeta = ".";
    const SalidaTemporal bmp(carpeta.string(), 0600, /*releida=*/true);
    if (!bmp.abierta()) return error(teselas::textos::textoError(ErrorOrden::NoSeEscribeSalida, causaDeErrno(errno)));
    peticion.descriptorSalida = bmp.descriptor();
    peticion.confirma = {};
    const ResultadoCodificacion r = codificaMensajeConClave(std::move(peticion), std::move(entrada), clave);
    if (r.error != ErrorOrden::Ninguno) return error(teselas::textos::textoError(r.error, r.causa));
    bool dicho = true;
    const ResultadoEscritura png = modulo->escribePng(ImagenAbierta::deDescriptor(bmp.descriptor()), destino, modo,
                                                      [&] { return dicho = diceRuta(destino); });
    if (!dicho) return kError;  // main tells that standard output failed
    if (png.error == ErrorBitmap::DemasiadoGrande)
        return error(teselas::textos::textoError(ErrorOrden::DemasiadoGrande));
    if (png.error != ErrorBitmap::Ninguno)
        return error(teselas::textos::textoError(ErrorOrden::NoSeEscribeSalida, png.causa));
    return kBien;
}

}  // namespace teselas::cli
