// Lights: marker sprites that shade their sector, switched by match and animated while on.
#pragma once

#include "engine/build.h"

#include <cstdint>

// Light kinds (the marker's clipdist).
enum : std::uint8_t { LIGHT_CONSTANT, LIGHT_FLICKER, LIGHT_PULSE, LIGHT_FLICKER_ON, LIGHT_FADE_TO_ON };

// Light extra bits.
constexpr std::uint16_t LIGHTF_ON = 0x40, LIGHTF_NO_FLOOR = 0x80, LIGHTF_NO_CEILING = 0x100,
                        LIGHTF_NO_WALLS = 0x200, LIGHTF_NEXT_WALLS = 0x400, LIGHTF_NO_PALETTE = 0x800,
                        LIGHTF_NEGATE = 0x2000, LIGHTF_MATCHED = 0x4000, LIGHTF_DARKER = 0x8000;

void SectorLightShade(spritetype* sp, short intensity);
void DiffuseLighting(spritetype* sp);
void DoLightingMatch(std::int16_t match, std::int16_t state);
void InitLighting();
void DoLighting();
