// Rooms over rooms: the queries the whole game calls in place of the engine's, which also see
// through the see-through planes (picture 2356), continue through warps and apply height adjustments.
#pragma once

#include "engine/build.h"

#include <cstdint>

// Adjustments of parallaxed ceilings and floors without a marker of their own (z units).
extern std::int32_t PlaxCeilGlobZadjust, PlaxFloorGlobZadjust;

void COVERupdatesector(std::int32_t x, std::int32_t y, std::int16_t* sectnum);
std::int16_t COVERinsertsprite(std::int16_t sectnum, std::int16_t stat);
void updatesectorz(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t* sectnum);
int setsprite(std::int16_t spritenum, std::int32_t newx, std::int32_t newy, std::int32_t newz);
int OLDsetsprite(std::int16_t spritenum, std::int32_t newx, std::int32_t newy, std::int32_t newz);

bool FAF_Sector(std::int16_t sectnum);
void SetWallWarpHitscan(std::int16_t sectnum);
void ResetWallWarpHitscan(std::int16_t sectnum);

void FAFhitscan(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum, std::int32_t xvect,
                std::int32_t yvect, std::int32_t zvect, std::int16_t* hitsect, std::int16_t* hitwall,
                std::int16_t* hitsprite, std::int32_t* hitx, std::int32_t* hity, std::int32_t* hitz,
                std::uint32_t clipmask);
bool FAFcansee(std::int32_t xs, std::int32_t ys, std::int32_t zs, std::int16_t sects, std::int32_t xe,
               std::int32_t ye, std::int32_t ze, std::int16_t secte);
void FAFgetzrange(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum, std::int32_t* hiz,
                  std::int32_t* ceilhit, std::int32_t* loz, std::int32_t* florhit, std::int32_t clipdist,
                  std::uint32_t clipmask);
void FAFgetzrangepoint(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum,
                       std::int32_t* hiz, std::int32_t* ceilhit, std::int32_t* loz, std::int32_t* florhit);

// True when an adjustment of a see-through plane was applied. A hit of -1 leaves that side alone.
bool SectorZadjust(std::int32_t ceilhit, std::int32_t* hiz, std::int32_t florhit, std::int32_t* loz);
std::int32_t GetZadjustment(std::int16_t sectnum, std::int16_t hitag);
void WaterAdjust(std::int32_t florhit, std::int32_t* loz);

// ---- Drawing support (rooms_draw.cpp)
// The two stacked sectors the last full search found, tried first by the next.
extern std::int16_t GlobStackSect[2];
// Level start: the placeholder pictures 341 (see-through) and 342 (blank) of the marked sectors.
// A stack with a level marker but no reference marker, or with more planes than one pass can move,
// refuses the level.
void SetupMirrorTiles();
// Draws the room beyond a see-through plane this eye sees, if any; the planes moved for it go back
// before it returns.
void DrawOverlapRoom(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang, std::int32_t horiz,
                     std::int16_t sectnum);
std::int16_t ViewSectorInScene(std::int16_t cursectnum, std::int16_t level);
bool PicInView(std::int16_t tile_num, bool reset);
bool FindCeilingView(std::int16_t match, std::int32_t* x, std::int32_t* y, std::int32_t z,
                     std::int16_t* sectnum);
bool FindFloorView(std::int16_t match, std::int32_t* x, std::int32_t* y, std::int32_t z,
                   std::int16_t* sectnum);
void GetUpperLowerSector(std::int16_t match, std::int32_t x, std::int32_t y, std::int16_t* upper,
                         std::int16_t* lower);
