#pragma once
// A message as the tile places (0..63) of its characters, one byte each: what the
// encode walk writes, a quarter of the memory of the code points.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/memoria.h"

namespace teselas {

// The place kept for a character outside the table: no message with it is valid.
inline constexpr uint8_t kFueraDeTabla = 0xFF;

class Mensaje {
public:
    // A full image's message runs to millions of places.
    using Lugares = std::vector<uint8_t, AsignadorGrande<uint8_t>>;

    Mensaje() = default;
    // Each character by its place (lower-cased as the table needs).
    Mensaje(const std::u32string& texto);  // NOLINT: a text is a message
    Mensaje(const char32_t* texto);        // NOLINT
    explicit Mensaje(Lugares lugares) : lugares_(std::move(lugares)) {}

    void anade(uint8_t lugar) { lugares_.push_back(lugar); }
    void anade(const uint8_t* lugares, size_t n) { lugares_.insert(lugares_.end(), lugares, lugares + n); }
    void reserva(size_t n) { lugares_.reserve(n); }

    size_t size() const { return lugares_.size(); }
    bool empty() const { return lugares_.empty(); }
    uint8_t operator[](size_t i) const { return lugares_[i]; }
    const Lugares& lugares() const { return lugares_; }
    Lugares tomaLugares() && { return std::move(lugares_); }
    bool operator==(const Mensaje&) const = default;

private:
    Lugares lugares_;
};

}  // namespace teselas
