// Mirrors: the eye reflected in the mirror wall's line for a pass of its own, and that pass's
// picture turned left for right afterwards.
#include "engine/render.h"

#include <algorithm>

namespace engine {
bool mirror_pending = false;
} // namespace engine

void preparemirror(std::int32_t dax, std::int32_t day, std::int32_t /*daz*/, std::int16_t daang,
                   std::int32_t /*dahoriz*/, std::int16_t dawall, std::int16_t /*dasector*/,
                   std::int32_t* tposx, std::int32_t* tposy, std::int16_t* tang) {
    *tposx = dax;
    *tposy = day;
    *tang = daang;
    if (dawall < 0 || dawall >= numwalls) return;
    const walltype& w = wall[dawall];
    const walltype& w2 = wall[w.point2];
    std::int64_t dx = static_cast<std::int64_t>(w2.x) - w.x, dy = static_cast<std::int64_t>(w2.y) - w.y;
    std::int64_t len2 = dx * dx + dy * dy;
    if (len2 == 0) return;
    std::int64_t along =
        (static_cast<std::int64_t>(dax) - w.x) * dx + (static_cast<std::int64_t>(day) - w.y) * dy;
    std::int64_t fx = w.x + static_cast<std::int64_t>(static_cast<__int128>(along) * dx / len2);
    std::int64_t fy = w.y + static_cast<std::int64_t>(static_cast<__int128>(along) * dy / len2);
    *tposx = static_cast<std::int32_t>(2 * fx - dax);
    *tposy = static_cast<std::int32_t>(2 * fy - day);
    *tang = static_cast<std::int16_t>(
        (2 * getangle(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)) - daang) & 2047);
    engine::mirror_pending = true;
}

// The reflected pass drew the scene seen from behind the mirror; turning the window's rows
// around its centre makes it the reflection. The main pass then draws around it.
void completemirror() {
    if (!engine::mirror_pending) return;
    engine::mirror_pending = false;
    engine::ensure_frame();
    for (std::int32_t y = windowy1; y <= windowy2; ++y) {
        std::uint8_t* row = frameplace + static_cast<std::ptrdiff_t>(y) * bytesperline;
        std::reverse(row + windowx1, row + windowx2 + 1);
    }
}
