// Sector-object scaling and morphing, and the objects' match events.
#pragma once

#include <cstdint>

struct SECTOR_OBJECT;

int DoSectorObjectSetScale(std::int16_t match);
// State 1 on, 0 off, -1 toggle.
int DoSOevent(std::int16_t match, std::int16_t state);
void ScaleSectorObject(SECTOR_OBJECT* sop);
// The position of wall point k pushed out from the pivot during a dynamic refresh.
void ScalePoint(SECTOR_OBJECT* sop, int k, std::int32_t x, std::int32_t y, std::int32_t* ox,
                std::int32_t* oy);
void ScaleRandomPoint(SECTOR_OBJECT* sop, int k, std::int16_t ang, std::int32_t x, std::int32_t y,
                      std::int32_t* dx, std::int32_t* dy);
void MorphTornado(SECTOR_OBJECT* sop);
void MorphFloor(SECTOR_OBJECT* sop);
void SpikeFloor(SECTOR_OBJECT* sop);
void SOBJ_AlignFloorToPoint(SECTOR_OBJECT* sop, std::int32_t x, std::int32_t y, std::int32_t z);
void SOBJ_AlignCeilingToPoint(SECTOR_OBJECT* sop, std::int32_t x, std::int32_t y, std::int32_t z);
void SOBJ_AlignFloorCeilingToPoint(SECTOR_OBJECT* sop, std::int32_t x, std::int32_t y, std::int32_t z);
