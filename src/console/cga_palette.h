#pragma once

#include <array>
#include <cstdint>

namespace zorb {

// The 16 text colours as the PC's colour text mode shows them, 0xRRGGBB by colour number. Every
// front end that draws colours itself (24-bit terminal colours, the window's pixels) uses these.
inline constexpr std::array<std::uint32_t, 16> kCgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace zorb
