// Moving actors and missiles through the engine's collision with the game's rules: the clipping
// point above the feet, the record's z range, refused steps and drops, rooms over rooms, warps and
// skies; the touch tests; the animators of simple sliding and floor-bound objects.
#pragma once

#include "engine/build.h"

#include <cstdint>

// Clip masks of walking actors and of the z ranges of missiles and effects.
constexpr std::uint32_t CLIPMASK_ACTOR = 0x14001, CLIPMASK_MISSILE_ZRANGE = 0x10001;
// Hit code kind of the sky or of leaving the map.
constexpr std::int32_t HIT_PLAX_WALL = 0x2000;
// The tics one walking step stands for.
constexpr std::int32_t ACTORMOVETICS = 6;

// The z range the last move_sprite or missile z test found.
extern std::int32_t globhiz, globloz, globhihit, globlohit;

// A sprite's top and bottom: a centred sprite's picture y offset moves both.
std::int32_t SpriteTopZ(const spritetype& sp);
std::int32_t SpriteBottomZ(const spritetype& sp);

std::int32_t move_sprite(std::int16_t spritenum, std::int32_t xchange, std::int32_t ychange,
                         std::int32_t zchange, std::int32_t ceildist, std::int32_t flordist,
                         std::uint32_t cliptype, std::int32_t numtics);
// The walking step: true when the actor moved freely; a refused step leaves it exactly as it was.
bool move_actor(std::int16_t SpriteNum, std::int32_t xchange, std::int32_t ychange, std::int32_t zchange);
int pushmove_sprite(std::int16_t SpriteNum);
std::int32_t move_missile(std::int16_t spritenum, std::int32_t xchange, std::int32_t ychange,
                          std::int32_t zchange, std::int32_t ceildist, std::int32_t flordist,
                          std::uint32_t cliptype, std::int32_t numtics);
std::int32_t move_ground_missile(std::int16_t spritenum, std::int32_t xchange, std::int32_t ychange,
                                 std::int32_t zchange, std::int32_t ceildist, std::int32_t flordist,
                                 std::uint32_t cliptype, std::int32_t numtics);

void DoActorZrange(std::int16_t SpriteNum);
int DoActorGlobZ(std::int16_t SpriteNum);
int MissileZrange(std::int16_t SpriteNum);
int MissileWaterAdjust(std::int16_t SpriteNum);
// The z range of a point: its sector's planes and the blocking floor sprites covering it.
void getzrangepoint(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum, std::int32_t* ceilz,
                    std::int32_t* ceilhit, std::int32_t* florz, std::int32_t* florhit);

// True when the point has no floor within min_height of z.
bool ActorDrop(std::int16_t SpriteNum, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum,
               std::int16_t min_height);
bool DropAhead(std::int16_t SpriteNum, std::int16_t min_height);

bool SpriteOverlap(std::int16_t a, std::int16_t b);
bool SpriteOverlapZ(std::int16_t a, std::int16_t b, std::int32_t z_overlap);

void MissileWarpUpdatePos(std::int16_t SpriteNum, std::int16_t sectnum);
void ActorWarpUpdatePos(std::int16_t SpriteNum, std::int16_t sectnum);
void MissileWarpType(spritetype* sp, spritetype* sp_warp);
void ActorWarpType(spritetype* sp, spritetype* sp_warp);

int DoStayOnFloor(std::int16_t SpriteNum);
int DoGrating(std::int16_t SpriteNum);
int SpearOnFloor(std::int16_t SpriteNum);
int SpearOnCeiling(std::int16_t SpriteNum);
