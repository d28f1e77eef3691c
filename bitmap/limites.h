#pragma once
#include <cstdint>

namespace teselas {

// The two pixel matrices of an encode run may take at most 1 GiB together, so one
// matrix (height x byte columns) at most 512 MiB. Larger images are refused.
inline constexpr uint64_t kMaxBytesMatriz = 512ull * 1024 * 1024;

// True when an image of this size fits under the memory cap.
bool cabeEnMemoria(int64_t ancho, int64_t alto);

}  // namespace teselas
