// Palettes and colour maps: the game's extra shade tables built from the base one, the VESA form of
// the palette, the fades of the whole palette and the players' colour flashes.
#pragma once

#include <cstdint>

struct PLAYER;

struct COLOR_MAP {
    std::uint8_t FromRange, ToRange, FromColor, ToColor;
};

extern std::uint8_t tempbuf[256];
extern std::uint8_t DefaultPalette[8192];
extern const COLOR_MAP PlayerColorMap[15];
extern std::uint8_t palette_data[768], opalette_data[768];
extern std::uint8_t ppalette[8][768];

void MapColors(std::int16_t palnum, COLOR_MAP map, std::int16_t create);
void InitPalette();
void SetPaletteToVESA(const std::uint8_t* pal);
void set_pal(const std::uint8_t* pal);
void GetPaletteFromVESA(std::uint8_t* pal);

void FadeIn(std::uint8_t colour, std::int32_t delay);
void FadeOut(std::uint8_t colour, std::int32_t delay);
void SetFadeAmt(PLAYER* pp, std::int16_t amount, std::uint8_t colour);
void DoPaletteFlash(PLAYER* pp);
void ResetPalette(PLAYER* pp);
void Fade_Timer(std::int32_t units);
