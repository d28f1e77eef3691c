#pragma once
// The sentences of reading a shared picture, for both front ends.
#include <cstdint>
#include <string>

namespace teselas::textos {

// After the text read, when some tiles up to the terminator were not read clearly.
inline std::string avisoDudosos(int64_t dudosos) {
    return dudosos == 1 ? std::string(
                              "Hay 1 mosaico dudoso antes del final del mensaje: un carácter puede estar "
                              "cambiado.")
                        : "Hay " + std::to_string(dudosos) +
                              " mosaicos dudosos antes del final del mensaje: algunos caracteres pueden estar "
                              "cambiados.";
}

// After a text confirmed by its check, when tiles had to be repaired to get it.
inline std::string avisoReparados(int64_t reparados) {
    return reparados == 1 ? std::string("Mensaje comprobado: se ha reparado 1 mosaico.")
                          : "Mensaje comprobado: se han reparado " + std::to_string(reparados) + " mosaicos.";
}

// The picture carries check data, and the text read does not pass it.
inline constexpr const char* kNoConfirmado =
    "No se ha podido comprobar el mensaje: la imagen está demasiado dañada para repararla y lo mostrado puede "
    "tener caracteres cambiados.";

// A 1-bit BMP without check data whose tiles only read as a text once turned.
inline constexpr const char* kGiradaSinComprobacion =
    "La imagen parece girada o reflejada y no lleva datos de comprobación: lo mostrado se ha leído girándola y no "
    "se puede confirmar.";

// A picture without check data read any way but the format's own exact walk.
inline constexpr const char* kSinComprobacion =
    "La imagen no lleva datos de comprobación: no se puede confirmar que lo mostrado sea el mensaje.";

}  // namespace teselas::textos
