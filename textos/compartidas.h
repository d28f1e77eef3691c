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

}  // namespace teselas::textos
