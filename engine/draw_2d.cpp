// 2D drawing on the screen: lines in 1/4096 pixels and text in the engine's two small fonts.
#include "engine/render.h"

#include <algorithm>
#include <array>

namespace {

// 3x5 glyphs for ' ' to '~': one octal digit per row, top first; 4 is the left pixel.
constexpr std::array<const char*, 95> glyphs{
    "00000", "22202", "55000", "57575", "36736", "51245", "25253", "22000", "12221", "42224", "05250",
    "02720", "00024", "00700", "00002", "11244", "75557", "26227", "71747", "71717", "55711", "74717",
    "74757", "71111", "75757", "75717", "02020", "02024", "12421", "07070", "42124", "71202", "75747",
    "25755", "65656", "34443", "65556", "74647", "74644", "34553", "55755", "72227", "11157", "55655",
    "44447", "57755", "65555", "25552", "65644", "25573", "65655", "34216", "72222", "55557", "55552",
    "55775", "55255", "55222", "71247", "64446", "44211", "31113", "25000", "00007", "42000", "25755",
    "65656", "34443", "65556", "74647", "74644", "34553", "55755", "72227", "11157", "55655", "44447",
    "57755", "65555", "25552", "65644", "25573", "65655", "34216", "72222", "55557", "55552", "55775",
    "55255", "55222", "71247", "32623", "22222", "62326", "03600"};

bool glyph_pixel(char ch, int gx, int gy) {
    if (ch < ' ' || ch > '~') return false;
    int row = glyphs[ch - ' '][gy] - '0';
    return (row >> (2 - gx)) & 1;
}

void plot(std::int32_t x, std::int32_t y, std::uint8_t col) {
    if (x >= 0 && y >= 0 && x < xdim && y < ydim)
        frameplace[static_cast<std::ptrdiff_t>(y) * bytesperline + x] = col;
}

// Liang-Barsky: narrows [t0, t1] (of 65536) to the part of the line with lo <= p + t q <= hi.
bool clip_axis(std::int64_t p, std::int64_t q, std::int64_t lo, std::int64_t hi, std::int64_t* t0,
               std::int64_t* t1) {
    if (q == 0) return p >= lo && p <= hi;
    std::int64_t a = (lo - p) * 65536 / q, b = (hi - p) * 65536 / q;
    if (a > b) std::swap(a, b);
    *t0 = std::max(*t0, a);
    *t1 = std::min(*t1, b);
    return *t0 <= *t1;
}

} // namespace

void drawline256(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t col) {
    engine::ensure_frame();
    std::int64_t dx = static_cast<std::int64_t>(x2) - x1, dy = static_cast<std::int64_t>(y2) - y1;
    std::int64_t t0 = 0, t1 = 65536;
    if (!clip_axis(x1, dx, static_cast<std::int64_t>(windowx1) << 12,
                   (static_cast<std::int64_t>(windowx2 + 1) << 12) - 1, &t0, &t1) ||
        !clip_axis(y1, dy, static_cast<std::int64_t>(windowy1) << 12,
                   (static_cast<std::int64_t>(windowy2 + 1) << 12) - 1, &t0, &t1))
        return;
    std::int64_t sx = x1 + dx * t0 / 65536, sy = y1 + dy * t0 / 65536;
    std::int64_t ex = x1 + dx * t1 / 65536, ey = y1 + dy * t1 / 65536;
    // One pixel per step along the longer axis, from the pixel of the start to that of the end.
    bool xmajor = std::abs(ex - sx) >= std::abs(ey - sy);
    std::int64_t a0 = (xmajor ? sx : sy) >> 12, a1 = (xmajor ? ex : ey) >> 12;
    std::int64_t steps = std::abs(a1 - a0), dir = a1 >= a0 ? 1 : -1;
    for (std::int64_t i = 0; i <= steps; ++i) {
        std::int64_t minor =
            xmajor ? (steps ? sy + (ey - sy) * i / steps : sy) : (steps ? sx + (ex - sx) * i / steps : sx);
        std::int64_t px = xmajor ? a0 + i * dir : minor >> 12, py = xmajor ? minor >> 12 : a0 + i * dir;
        if (px >= windowx1 && px <= windowx2 && py >= windowy1 && py <= windowy2)
            plot(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py), col);
    }
}

// fontsize 0: 8x8 cells (the glyphs doubled across and stretched to 7 rows); 1: 4x6 cells.
void printext256(std::int32_t xpos, std::int32_t ypos, std::int16_t col, std::int16_t backcol,
                 const char* name, std::uint8_t fontsize) {
    engine::ensure_frame();
    if (name == nullptr) return;
    bool small = fontsize != 0;
    std::int32_t cw = small ? 4 : 8, ch = small ? 6 : 8;
    for (std::int32_t i = 0; name[i] != 0; ++i) {
        std::int32_t cx = xpos + i * cw;
        for (std::int32_t y = 0; y < ch; ++y)
            for (std::int32_t x = 0; x < cw; ++x) {
                std::int32_t gx = small ? x : x / 2, gy = small ? y : y * 5 / 7;
                bool on = gx < 3 && (small ? y < 5 : y < 7) && glyph_pixel(name[i], gx, gy);
                if (on)
                    plot(cx + x, ypos + y, static_cast<std::uint8_t>(col));
                else if (backcol >= 0)
                    plot(cx + x, ypos + y, static_cast<std::uint8_t>(backcol));
            }
    }
}
