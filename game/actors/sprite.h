// The actors' services the game frame calls: sprite set-up from the map, the sprites' life cycle and
// the per-tic sprite pass.
#pragma once

#include "engine/build.h"

#include "game/actors/move.h"
#include "game/actors/user.h"

#include <cstdint>

struct PLAYER;

// Sprite extra bits: the lowest skill an actor appears at, deathmatch only, players and enemies
// (set by their own set-up), and decorations given a clip size.
constexpr std::int16_t SPRX_SKILL = 0x7, SPRX_MULTI_ONLY = 0x200, SPRX_PLAYER_OR_ENEMY = 0x800,
                       SPRX_BLOCK = 0x1000, SPRX_CLIP_SIZE = 0x2000;

// The stagger handed to enemies entering their lists; 0 at level start.
extern std::int16_t wait_active_check_offset;

// Joins map sections built apart onto their base markers.
void PreMapCombineFloors();
void SpriteSetup();
void SpriteSetupPost();
void SpriteControl();
// Moves a sprite to another status list and renews its record's list-class flags.
void change_sprite_stat(std::int16_t SpriteNum, std::int16_t stat);
// Removes a sprite and its game record and clears every reference to it.
void KillSprite(std::int16_t SpriteNum);
// The child's owner; an owner of -1 only clears the link.
void SetOwner(std::int16_t owner, std::int16_t child);
// The child record's attachment; both sprites have records.
void SetAttach(std::int16_t owner, std::int16_t child);

void SetEnemyActive(std::int16_t SpriteNum);
void SetEnemyInactive(std::int16_t SpriteNum);
// The wake-up test of a sleeping enemy against one player.
void AdjustActiveRange(PLAYER* pp, std::int16_t SpriteNum, std::int32_t dist);

// Sets up an actor picture; true when the sprite was one (set up, or removed).
bool ActorSpawn(spritetype* sp);
// True when the actor should appear now.
bool ActorTestSpawn(spritetype* sp);
// False for a deathmatch-only sprite outside deathmatch.
bool IconSpawn(spritetype* sp);
// The common item set-up.
void IconDefault(std::int16_t SpriteNum);
void SpawnItemsMatch(std::int16_t match);
