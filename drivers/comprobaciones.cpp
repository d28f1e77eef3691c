/*
 * Pure capacity arithmetic and the ordered refusals for encoding and decoding. One character is
 * hidden per full 8 x 8 tile, and the terminator takes one more tile.
 */
#include "drivers/comprobaciones.h"

#include "codec/alfabeto.h"

namespace teselas {

// For example, 10 characters with 30 extra symbols need 64 * 40 + 64 = 2624 pixels.
int64_t pixelsNecesarios(int64_t longitud, int64_t extra) { return longitud > 0 ? 64 * (longitud + extra) + 64 : 0; }

int64_t mosaicosNecesarios(int64_t longitud) { return longitud > 0 ? longitud + 1 : 0; }

int64_t mosaicosCompletos(int64_t ancho, int64_t alto) {
    if (ancho < 8 || alto < 8) return 0;
    // Partial edge tiles are not counted; a 20 x 17 image gives 2 * 2 = 4 tiles.
    return (alto / 8) * (ancho / 8);
}

ErrorOrden compruebaCodificacion(const DatosCodificacion& d) {
    return compruebaCodificacion(d.hayImagen, d.ancho, d.alto, d.mensaje, d.simbolosExtra);
}

ErrorOrden compruebaCodificacion(bool hayImagen, int64_t ancho, int64_t alto, const Mensaje& mensaje,
                                 int64_t simbolosExtra) {
    if (const ErrorOrden e = compruebaImagenParaCodificar(hayImagen, ancho, alto); e != ErrorOrden::Ninguno) return e;
    // Counted in full tiles, not pixels: a message that passed on pixels alone
    // would be cut without its terminator.
    const auto longitud = static_cast<int64_t>(mensaje.size());
    // Here 3 characters with no extras need 4 tiles, which a 16 x 16 image just holds. An empty
    // message skips this test and is refused as MensajeVacio below.
    if (longitud > 0 && mosaicosNecesarios(longitud + simbolosExtra) > mosaicosCompletos(ancho, alto))
        return ErrorOrden::NoCabe;
    if (mensaje.empty()) return ErrorOrden::MensajeVacio;
    if (!verificaMensaje(mensaje)) return ErrorOrden::CaracterInvalido;
    return ErrorOrden::Ninguno;
}

ErrorOrden compruebaImagenParaCodificar(bool hayImagen, int64_t ancho, int64_t alto) {
    if (!hayImagen) return ErrorOrden::CodSinImagen;
    if (alto < 8 || ancho < 8) return ErrorOrden::CodTamanoMinimo;
    return ErrorOrden::Ninguno;
}

ErrorOrden compruebaDecodificacion(bool hayImagen, int64_t ancho, int64_t alto) {
    if (!hayImagen) return ErrorOrden::DecSinImagen;
    if (alto < 8 || ancho < 8) return ErrorOrden::DecTamanoMinimo;
    return ErrorOrden::Ninguno;
}

}  // namespace teselas
