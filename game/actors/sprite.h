// The actors' services the game frame calls: sprite set-up from the map, the per-tic sprite step and
// sprite removal; the point z range.
#pragma once

#include "engine/build.h"

#include "game/actors/user.h"

#include <cstdint>

void PreMapCombineFloors();
void SpriteSetup();
void SpriteSetupPost();
void SpriteControl();
// Removes a sprite and its game record.
void KillSprite(std::int16_t SpriteNum);
// Moves a sprite to another status list.
void change_sprite_stat(std::int16_t SpriteNum, std::int16_t stat);

// The z range of a point: its sector's planes and the blocking floor sprites covering it.
void getzrangepoint(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum, std::int32_t* ceilz,
                    std::int32_t* ceilhit, std::int32_t* florz, std::int32_t* florhit);

// Spawns the actor a spawn marker names; false when it spawned none.
bool ActorSpawn(spritetype* sp);
void SpawnItemsMatch(std::int16_t match);
int DoGrating(std::int16_t SpriteNum);

// ---- Stand-ins until the actors' movement lands: move_sprite (slides along walls and stays between
// floor and ceiling) and DoActorZrange.
std::int32_t move_sprite(std::int16_t spritenum, std::int32_t xchange, std::int32_t ychange,
                         std::int32_t zchange, std::int32_t ceildist, std::int32_t flordist,
                         std::uint32_t cliptype, std::int16_t numtics);
void DoActorZrange(std::int16_t SpriteNum);
