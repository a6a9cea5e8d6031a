// Colour spaces and 8-bit colour tables for a 256-colour palette: nearest colours, darkened colours,
// translucency, tint, light and monochrome tables, and the palette's EGA colours. Worked in floating
// point; nothing here reaches the game's tic.
//
// A palette is 768 bytes, red, green, blue per entry (0-255); an entry meets the arithmetic as each
// byte x 1/256. A range of entries (first to last, start to end colour) with its first above its last,
// and a level, step or count below 2 where a routine divides by one less, is refused: nothing is
// written, and the searches answer first. The table builders write only within the map they are given.
#pragma once

#include <cstdint>
#include <span>

// Three components, read by context: (r, g, b) each 0 to 1; (h, s, v) with h in degrees, 0 to under
// 360 or -1.0 where there is no hue; (Y, I, Q); (X, Y, Z); (L, u, v).
struct COLOR {
    double x, y, z;
};

extern std::uint8_t egacolor[16];

void HSV_TO_RGB(COLOR* hsv, COLOR* rgb); // h 360.0 and the division by 60 are written back into hsv
void RGB_TO_HSV(const COLOR* rgb, COLOR* hsv);
void GetDarkenedColor(COLOR* rgb, std::int32_t step, std::int32_t steps);
void RGB_TO_YIQ(const COLOR* rgb, COLOR* yiq);
void YIQ_TO_RGB(const COLOR* yiq, COLOR* rgb);
void RGB_TO_XYZ(const COLOR* rgb, COLOR* xyz);
void XYZ_TO_RGB(const COLOR* xyz, COLOR* rgb);
void XYZ_TO_LUV(const COLOR* xyz, COLOR* luv);
void LUV_TO_XYZ(COLOR* luv, COLOR* xyz);

// The float palette (256 colours) and the YIQ palette (entries first to last) are allocated with
// SafeMalloc; the caller frees them. A refused range leaves the YIQ palette null.
void CMAP_CreateFloatPalette(COLOR** floatpalette, const std::uint8_t* palette);
void CMAP_BuildYIQPalette(COLOR** yiqpalette, const std::uint8_t* palette, std::uint8_t first,
                          std::uint8_t last);

// Nearest entries from first to last; the lowest index wins a tie. The fast and YIQ searches take
// their palette from entry first on.
std::int32_t CMAP_GetBestColor(const COLOR* rgb, const std::uint8_t* palette, std::uint8_t first,
                               std::uint8_t last);
std::int32_t CMAP_BestColor(double r, double g, double b, const std::uint8_t* palette, std::uint8_t first,
                            std::uint8_t last);
std::int32_t CMAP_GetBestColorFast(const COLOR* rgb, const COLOR* floatpalette, std::uint8_t first,
                                   std::uint8_t last);
std::int32_t CMAP_GetBestYIQColor(const COLOR* yiq, const COLOR* yiqpalette, std::uint8_t first,
                                  std::uint8_t last);

// The table builders answer the bytes written, 0 when refused or when the map is too small.
std::int32_t CMAP_CalculateTranslucentMap(std::span<std::uint8_t> map, const std::uint8_t* palette,
                                          std::uint8_t level, std::uint8_t startcolor, std::uint8_t endcolor,
                                          std::uint8_t first, std::uint8_t last);
std::int32_t CMAP_CalculateColorMap(std::span<std::uint8_t> map, const std::uint8_t* palette,
                                    std::int32_t levels, const COLOR* target, std::uint8_t amount,
                                    std::uint8_t startcolor, std::uint8_t endcolor, std::uint8_t first,
                                    std::uint8_t last, std::int32_t order);
std::int32_t CMAP_CalculateLightMap(std::span<std::uint8_t> map, const std::uint8_t* palette,
                                    std::int32_t levels, std::uint8_t startpercent, std::uint8_t endpercent,
                                    std::uint8_t startcolor, std::uint8_t endcolor, std::uint8_t first,
                                    std::uint8_t last);
// Allocate the map (SafeMalloc; the caller frees it); null when refused.
void CMAP_BuildColorMap(std::uint8_t** map, const std::uint8_t* palette, std::int32_t levels,
                        std::uint8_t lighta, std::uint8_t lightb, std::uint8_t startcolor,
                        std::uint8_t endcolor, std::uint8_t first, std::uint8_t last, std::int32_t order);
void CMAP_BuildMonochromeMap(std::uint8_t** map, const std::uint8_t* palette, double red, double green,
                             double blue, std::uint8_t startcolor, std::uint8_t endcolor, std::uint8_t first,
                             std::uint8_t last);

std::int32_t CMAP_GetIntensity(std::uint8_t a, std::uint8_t b, const std::uint8_t* palette,
                               std::int32_t count);
void CMAP_FindEGAColors(const std::uint8_t* palette);
