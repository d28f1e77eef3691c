#pragma once
#include <cstdint>

namespace teselas {

// One pixel matrix (height x byte columns) may take at most 512 MiB; larger images
// are refused before anything is allocated.
inline constexpr uint64_t kMaxBytesMatriz = 512ull * 1024 * 1024;

// True when an image of this size fits under the memory cap.
bool cabeEnMemoria(int64_t ancho, int64_t alto);

}  // namespace teselas
