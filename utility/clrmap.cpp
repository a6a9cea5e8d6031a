/*
 * Converts colours between RGB and other colour spaces, and builds byte tables that send palette
 * entries to their nearest match after a blend, a tint or a change of light. Entry turns palette
 * bytes into fractions, and the searches share Nearest, which counts positions from the start of a
 * range, so callers add the first entry back. The Calculate routines check their ranges and the
 * map's size, then fill the caller's map row by row from a temporary float palette; the Build
 * routines allocate what they return. The one shared result is egacolor, filled by
 * CMAP_FindEGAColors.
 */
#include "utility/clrmap.h"

#include "utility/util_lib.h"

#include <cmath>

// Palette indices by EGA colour number; all zero until CMAP_FindEGAColors has run.
std::uint8_t egacolor[16];

namespace {

constexpr double PaletteScale = 0.00390625; // 1/256: 255 gives 0.99609375
// Also covers CMAP_GetIntensity, which compares raw bytes; there black against white measures
// exactly this much, is not below it, and leaves position 0 as the answer.
constexpr double FarthestColor = 195075.0;  // 3 x 255 x 255: beaten by any entry
// At or below this saturation a colour counts as grey in both directions: RGB_TO_HSV gives it no
// hue and HSV_TO_RGB does not read the hue.
constexpr double GreySaturation = 0.035;
// The u' and v' of white under the matrix in RGB_TO_XYZ: its rows sum to X 0.950456, Y 1, Z
// 1.088804, so u' is 4X / (X + 15Y + 3Z) = 0.19784 and v' is 9Y over the same sum = 0.46834.
// Change the matrix and these must follow, or greys gain a tint.
constexpr double WhiteU = 0.197837857865288;
constexpr double WhiteV = 0.4683385450740464;

// The row number is the index CMAP_FindEGAColors writes in egacolor, so the order matters.
constexpr std::uint8_t egargb[16][3] = {
    {0, 0, 0},     {0, 0, 255},     {0, 255, 0},    {0, 255, 255},   {255, 0, 0},   {255, 0, 255},
    {171, 87, 0},  {171, 171, 171}, {87, 87, 87},   {87, 87, 255},   {87, 255, 87}, {87, 255, 255},
    {255, 87, 87}, {255, 87, 255},  {255, 255, 87}, {255, 255, 255},
};

COLOR Entry(const std::uint8_t* palette, std::int32_t i) {
    return {palette[i * 3] * PaletteScale, palette[i * 3 + 1] * PaletteScale,
            palette[i * 3 + 2] * PaletteScale};
}

// The squared distance; leaving out the root does not change which colour is nearest.
double Distance(const COLOR& a, const COLOR& b) {
    double dr = a.x - b.x, dg = a.y - b.y, db = a.z - b.z;
    return dr * dr + dg * dg + db * db;
}

// The nearest of `count` colours, by position; the lowest wins a tie.
template <class At> std::int32_t Nearest(const COLOR& target, std::int32_t count, At at) {
    // With a count of 0 the loop does not run and the answer is position 0, which callers turn
    // into their first entry.
    double best = FarthestColor;
    std::int32_t found = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        double d = Distance(target, at(i));
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

// The bytes widen to int before the sum, so 0 to 255 gives 256 rather than wrapping to 0.
std::int32_t Span(std::uint8_t first, std::uint8_t last) {
    return first <= last ? last - first + 1 : 0;
}

// Runs `body` with a float palette made for it, freed after.
template <class Body> void WithFloatPalette(const std::uint8_t* palette, Body body) {
    // Converting the palette once up front spares the table loops from redoing it for each
    // candidate of each search.
    COLOR* floatpalette = nullptr;
    CMAP_CreateFloatPalette(&floatpalette, palette);
    body(floatpalette);
    SafeFree(floatpalette);
}

} // namespace

void RGB_TO_HSV(const COLOR* rgb, COLOR* hsv) {
    double max = std::fmax(rgb->x, std::fmax(rgb->y, rgb->z));
    double min = std::fmin(rgb->x, std::fmin(rgb->y, rgb->z));
    hsv->z = max;
    hsv->y = max != 0.0 ? (max - min) / max : 0.0;
    // Has to come before the hue is worked out: a pure grey has max equal to min, and the
    // divisions by delta would be by zero.
    if (std::fabs(hsv->y) <= GreySaturation) {
        hsv->x = -1.0;
        return;
    }
    double delta = max - min;
    double h;
    if (rgb->x == max)
        h = (rgb->y - rgb->z) / delta;
    else if (rgb->y == max)
        h = 2.0 + (rgb->z - rgb->x) / delta;
    else
        h = 4.0 + (rgb->x - rgb->y) / delta;
    // The hue so far counts sixths of the circle. Red as the largest with more blue than green
    // comes out negative: (1, 0, 0.5) gives -0.5, then -30, then 330 degrees.
    h *= 60.0;
    if (h < 0.0) h += 360.0;
    hsv->x = h;
}

void HSV_TO_RGB(COLOR* hsv, COLOR* rgb) {
    double s = hsv->y, v = hsv->z;
    if (std::fabs(s) <= GreySaturation) {
        *rgb = {v, v, v};
        return;
    }
    // 360 is the same hue as 0, but would give sector 6 below, which no case handles.
    if (hsv->x == 360.0) hsv->x = 0.0;
    // Since the sector value stays in hsv, a second call needs the hue in degrees set again.
    hsv->x /= 60.0;
    double h = hsv->x;
    auto i = static_cast<std::int32_t>(h);
    // How far the hue lies into its sector. Hue 90 with s and v at 1 gives sector 1 and f 0.5, so
    // p is 0, q is 0.5 and the colour is (0.5, 1, 0).
    double f = h - i;
    double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    switch (i) {
    case 0:
        *rgb = {v, t, p};
        break;
    case 1:
        *rgb = {q, v, p};
        break;
    case 2:
        *rgb = {p, v, t};
        break;
    case 3:
        *rgb = {p, q, v};
        break;
    case 4:
        *rgb = {t, p, v};
        break;
    case 5:
        *rgb = {v, p, q};
        break;
    default:
        break; // a hue out of range leaves the colour as it was
    }
}

// Moves the colour step parts of steps - 1 towards full saturation and zero value. With steps 10
// and step 3, saturation 0.4 and value 0.9 become 0.6 and 0.6.
void GetDarkenedColor(COLOR* rgb, std::int32_t step, std::int32_t steps) {
    // One step or none would divide by zero or less below; the colour is left unchanged.
    if (steps < 2) return;
    COLOR hsv;
    RGB_TO_HSV(rgb, &hsv);
    double n = steps - 1;
    double dv = hsv.z / n;
    // Below this the colour is near enough to pure grey that raising its saturation would give it
    // a false hue, so it only loses value.
    if (hsv.y >= 0.0039) {
        double ds = (1.0 - hsv.y) / n;
        for (std::int32_t i = 0; i < step; ++i) {
            hsv.y += ds;
            hsv.z -= dv;
        }
        if (hsv.y > 1.0) hsv.y = 1.0;
    } else {
        hsv.x = -1.0;
        for (std::int32_t i = 0; i < step; ++i)
            hsv.z -= dv;
    }
    // Rounding in the repeated subtraction, or a step past steps - 1, can take the value below
    // zero.
    if (hsv.z < 0.0) hsv.z = 0.0;
    HSV_TO_RGB(&hsv, rgb);
}

// The right side is complete before out is written, so c and out may be the same colour; the
// matrix conversions below share this.
void RGB_TO_YIQ(const COLOR* c, COLOR* out) {
    *out = {0.2989 * c->x + 0.5866 * c->y + 0.1144 * c->z, 0.5959 * c->x - 0.2741 * c->y - 0.3218 * c->z,
            0.2113 * c->x - 0.5227 * c->y + 0.3113 * c->z};
}

// Nothing is clamped here, so a result can fall outside 0 to 1.
void YIQ_TO_RGB(const COLOR* c, COLOR* out) {
    *out = {c->x + 0.9562 * c->y + 0.621 * c->z, c->x - 0.2717 * c->y - 0.6485 * c->z,
            c->x - 1.1053 * c->y + 1.702 * c->z};
}

void RGB_TO_XYZ(const COLOR* c, COLOR* out) {
    *out = {0.412453 * c->x + 0.35758 * c->y + 0.180423 * c->z,
            0.212671 * c->x + 0.71516 * c->y + 0.072169 * c->z,
            0.019334 * c->x + 0.119193 * c->y + 0.950277 * c->z};
}

void XYZ_TO_RGB(const COLOR* c, COLOR* out) {
    *out = {3.240479 * c->x - 1.53715 * c->y - 0.498535 * c->z,
            -0.969256 * c->x + 1.875991 * c->y + 0.041556 * c->z,
            0.055648 * c->x - 0.204043 * c->y + 1.057311 * c->z};
    // Colours outside the RGB range come out negative and are cut to 0; components above 1 are
    // kept.
    out->x = std::fmax(out->x, 0.0);
    out->y = std::fmax(out->y, 0.0);
    out->z = std::fmax(out->z, 0.0);
}

void XYZ_TO_LUV(const COLOR* c, COLOR* out) {
    // Lightness runs from 0 to 100 for Y from 0 to 1, with a straight line near black: Y 0.125 has
    // cube root 0.5 and gives L 42.
    double L = c->y >= 0.008856 ? 116.0 * std::cbrt(c->y) - 16.0 : 903.3 * c->y;
    double d = c->x + 15.0 * c->y + 3.0 * c->z;
    // Black has no chromaticity, and its sum d would be a zero divisor.
    if (L <= 0.0 || d == 0.0) {
        *out = {0.0, 0.0, 0.0};
        return;
    }
    double u = 4.0 * c->x / d, v = 9.0 * c->y / d;
    *out = {L, 13.0 * L * (u - WhiteU), 13.0 * L * (v - WhiteV)};
}

// A v' this close to 0 stands for no real colour: X and Z are taken as 0 rather than divided out.
void LUV_TO_XYZ(COLOR* c, COLOR* out) {
    double L = c->x;
    // Without this, black would divide by 13 L just below.
    if (std::fabs(L) <= 0.0001) {
        *out = {0.0, 0.0, 0.0};
        return;
    }
    double Y = std::pow((L + 16.0) / 116.0, 3.0);
    double v = c->z / (13.0 * L) + WhiteV;
    double u = c->y / (13.0 * L) + WhiteU;
    if (std::fabs(v) < 0.0001) {
        *out = {0.0, Y, 0.0};
        return;
    }
    *out = {9.0 * Y * u / (4.0 * v), Y, Y * (12.0 - 3.0 * u - 20.0 * v) / (4.0 * v)};
}

void CMAP_CreateFloatPalette(COLOR** floatpalette, const std::uint8_t* palette) {
    *floatpalette = static_cast<COLOR*>(SafeMalloc(256 * sizeof(COLOR)));
    for (std::int32_t i = 0; i < 256; ++i)
        (*floatpalette)[i] = Entry(palette, i);
}

void CMAP_BuildYIQPalette(COLOR** yiqpalette, const std::uint8_t* palette, std::uint8_t first,
                          std::uint8_t last) {
    *yiqpalette = nullptr;
    // The count is also the allocation's length; slot 0 holds entry first, which is the layout
    // CMAP_GetBestYIQColor expects.
    std::int32_t count = Span(first, last);
    if (!count) return;
    *yiqpalette = static_cast<COLOR*>(SafeMalloc(count * static_cast<std::int32_t>(sizeof(COLOR))));
    for (std::int32_t i = 0; i < count; ++i) {
        COLOR rgb = Entry(palette, first + i);
        RGB_TO_YIQ(&rgb, &(*yiqpalette)[i]);
    }
}

std::int32_t CMAP_GetBestColor(const COLOR* rgb, const std::uint8_t* palette, std::uint8_t first,
                               std::uint8_t last) {
    return first +
           Nearest(*rgb, Span(first, last), [&](std::int32_t i) { return Entry(palette, first + i); });
}

std::int32_t CMAP_BestColor(double r, double g, double b, const std::uint8_t* palette, std::uint8_t first,
                            std::uint8_t last) {
    COLOR rgb{r, g, b};
    return CMAP_GetBestColor(&rgb, palette, first, last);
}

// Position 0 of floatpalette must be entry first, so a caller holding the full 256 colours passes
// its pointer plus first.
std::int32_t CMAP_GetBestColorFast(const COLOR* rgb, const COLOR* floatpalette, std::uint8_t first,
                                   std::uint8_t last) {
    return first + Nearest(*rgb, Span(first, last), [&](std::int32_t i) { return floatpalette[i]; });
}

std::int32_t CMAP_GetBestYIQColor(const COLOR* yiq, const COLOR* yiqpalette, std::uint8_t first,
                                  std::uint8_t last) {
    return first + Nearest(*yiq, Span(first, last), [&](std::int32_t i) { return yiqpalette[i]; });
}

std::int32_t CMAP_CalculateTranslucentMap(std::span<std::uint8_t> map, const std::uint8_t* palette,
                                          std::uint8_t level, std::uint8_t startcolor, std::uint8_t endcolor,
                                          std::uint8_t first, std::uint8_t last) {
    // One row of 256 bytes for each start-to-end colour: the byte for colours i and j is at (i -
    // startcolor) * 256 + j.
    std::int32_t size = Span(startcolor, endcolor) * 256;
    if (!size || !Span(first, last) || map.size() < static_cast<std::size_t>(size)) return 0;
    // The level is the share of the row's colour i: 64 mixes a quarter of i with three quarters of
    // j.
    double a = level / 256.0, b = 1.0 - a;
    WithFloatPalette(palette, [&](const COLOR* fp) {
        std::uint8_t* out = map.data();
        for (std::int32_t i = startcolor; i <= endcolor; ++i)
            for (std::int32_t j = 0; j < 256; ++j) {
                COLOR target{b * fp[j].x + a * fp[i].x, b * fp[j].y + a * fp[i].y, b * fp[j].z + a * fp[i].z};
                *out++ = static_cast<std::uint8_t>(CMAP_GetBestColorFast(&target, fp + first, first, last));
            }
    });
    return size;
}

std::int32_t CMAP_CalculateColorMap(std::span<std::uint8_t> map, const std::uint8_t* palette,
                                    std::int32_t levels, const COLOR* target, std::uint8_t amount,
                                    std::uint8_t startcolor, std::uint8_t endcolor, std::uint8_t first,
                                    std::uint8_t last, std::int32_t order) {
    std::int32_t row = Span(startcolor, endcolor);
    // Dividing the map's size by the row avoids overflow in levels * row. The earlier tests
    // matter: levels is no longer negative when cast, and row is not zero when divided by.
    if (levels < 2 || !row || !Span(first, last) || map.size() / row < static_cast<std::size_t>(levels))
        return 0;
    WithFloatPalette(palette, [&](const COLOR* fp) {
        std::uint8_t* out = map.data();
        for (std::int32_t n = 1; n <= levels; ++n) {
            // Order 1 starts at the plain palette and ends at the full amount; any other order
            // runs the opposite way.
            std::int32_t k = order == 1 ? levels + 1 - n : n;
            // With 5 levels and amount 255, k of 5, 4, 3, 2, 1 moves the colour 0, 0.25, 0.5, 0.75
            // and all of the way to the target.
            double move = (amount / 255.0) * (levels - k) / (levels - 1);
            for (std::int32_t i = startcolor; i <= endcolor; ++i) {
                COLOR c{fp[i].x + (target->x - fp[i].x) * move, fp[i].y + (target->y - fp[i].y) * move,
                        fp[i].z + (target->z - fp[i].z) * move};
                *out++ = static_cast<std::uint8_t>(CMAP_GetBestColorFast(&c, fp + first, first, last));
            }
        }
    });
    return levels * row;
}

std::int32_t CMAP_CalculateLightMap(std::span<std::uint8_t> map, const std::uint8_t* palette,
                                    std::int32_t levels, std::uint8_t startpercent, std::uint8_t endpercent,
                                    std::uint8_t startcolor, std::uint8_t endcolor, std::uint8_t first,
                                    std::uint8_t last) {
    std::int32_t row = Span(startcolor, endcolor);
    if (levels < 2 || !row || !Span(first, last) || map.size() / row < static_cast<std::size_t>(levels))
        return 0;
    WithFloatPalette(palette, [&](const COLOR* fp) {
        std::uint8_t* out = map.data();
        double factor = startpercent;
        // Both end percentages get a row, hence levels - 1; the step is negative when the light
        // falls. From 100 to 0 in 5 levels the rows are 100, 75, 50, 25 and 0.
        double step = (static_cast<double>(endpercent) - startpercent) / (levels - 1);
        for (std::int32_t n = 0; n < levels; ++n, factor += step)
            for (std::int32_t i = startcolor; i <= endcolor; ++i) {
                COLOR xyz, luv, rgb;
                RGB_TO_XYZ(&fp[i], &xyz);
                XYZ_TO_LUV(&xyz, &luv);
                // Only lightness is scaled, while u and v stay. Percentages above 100 brighten: L
                // 80 at 150 would be 120 and is held at 100, the lightness of white.
                luv.x = std::fmin(luv.x * factor * 0.01, 100.0);
                LUV_TO_XYZ(&luv, &xyz);
                XYZ_TO_RGB(&xyz, &rgb);
                *out++ = static_cast<std::uint8_t>(CMAP_GetBestColorFast(&rgb, fp + first, first, last));
            }
    });
    return levels * row;
}

void CMAP_BuildColorMap(std::uint8_t** map, const std::uint8_t* palette, std::int32_t levels,
                        std::uint8_t lighta, std::uint8_t lightb, std::uint8_t startcolor,
                        std::uint8_t endcolor, std::uint8_t first, std::uint8_t last, std::int32_t order) {
    *map = nullptr;
    std::int32_t row = Span(startcolor, endcolor);
    // The upper limit keeps levels * row within 32 bits: 65536 rows of at most 256 bytes make
    // 16777216.
    if (levels < 2 || levels > 65536 || !row || !Span(first, last)) return;
    std::int32_t size = levels * row;
    *map = static_cast<std::uint8_t*>(SafeMalloc(size));
    std::span<std::uint8_t> table(*map, static_cast<std::size_t>(size));
    // Order 1 runs the light from lighta to lightb; any other order swaps the two ends.
    if (order == 1)
        CMAP_CalculateLightMap(table, palette, levels, lighta, lightb, startcolor, endcolor, first, last);
    else
        CMAP_CalculateLightMap(table, palette, levels, lightb, lighta, startcolor, endcolor, first, last);
}

void CMAP_BuildMonochromeMap(std::uint8_t** map, const std::uint8_t* palette, double red, double green,
                             double blue, std::uint8_t startcolor, std::uint8_t endcolor, std::uint8_t first,
                             std::uint8_t last) {
    *map = nullptr;
    std::int32_t row = Span(startcolor, endcolor);
    if (!row || !Span(first, last)) return;
    *map = static_cast<std::uint8_t*>(SafeMalloc(row));
    // The counter is wider than a byte, so the loop can pass an endcolor of 255 and stop.
    for (std::int32_t i = startcolor; i <= endcolor; ++i) {
        const std::uint8_t* e = palette + i * 3;
        // The weights add up to 1, so a grey keeps its own brightness: 128 gives 0.5, and a tint
        // of (1, 0.5, 0) then looks for (0.5, 0.25, 0).
        double y = (0.299 * e[0] + 0.587 * e[1] + 0.114 * e[2]) / 256.0;
        COLOR target{y * red, y * green, y * blue};
        (*map)[i - startcolor] = static_cast<std::uint8_t>(CMAP_GetBestColor(&target, palette, first, last));
    }
}

// Finds where colour b falls on a ramp of count shades from colour a, at 0, down to black, at
// count - 1. With a at grey 200 and count 5 the shades are 200, 150, 100, 50 and 0, so grey 100
// answers 2.
std::int32_t CMAP_GetIntensity(std::uint8_t a, std::uint8_t b, const std::uint8_t* palette,
                               std::int32_t count) {
    if (count < 2) return 0;
    // Both colours stay in byte units, as they are compared only with each other.
    COLOR A{palette[a * 3] * 1.0, palette[a * 3 + 1] * 1.0, palette[a * 3 + 2] * 1.0};
    COLOR B{palette[b * 3] * 1.0, palette[b * 3 + 1] * 1.0, palette[b * 3 + 2] * 1.0};
    return Nearest(B, count, [&](std::int32_t i) {
        double scale = static_cast<double>(count - 1 - i) / (count - 1);
        return COLOR{A.x * scale, A.y * scale, A.z * scale};
    });
}

// Has to be called again when the palette changes. Dividing by 256 matches the scale of Entry, so
// a palette colour with the same bytes is an exact match.
void CMAP_FindEGAColors(const std::uint8_t* palette) {
    for (std::int32_t i = 0; i < 16; ++i)
        egacolor[i] = static_cast<std::uint8_t>(CMAP_BestColor(egargb[i][0] / 256.0, egargb[i][1] / 256.0,
                                                               egargb[i][2] / 256.0, palette, 0, 255));
}
