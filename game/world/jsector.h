// Dressing of map sprites at level start.
#pragma once

#include <cstdint>

void JS_SpriteSetup();

struct PLAYER;
struct spritetype;

void JS_ProcessEchoSpot();
// The view adjustment of lock and camera sprites, called for each sprite the frame collects.
void JAnalyzeSprites(spritetype* tsp);
void UnlockKeyLock(std::int16_t key_num, std::int16_t hit_sprite);
void JS_DrawMirrors(PLAYER* pp, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang,
                    std::int32_t horiz);
