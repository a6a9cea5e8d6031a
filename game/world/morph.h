// Sector-object scaling and morphing, and the objects' match events.
#pragma once

#include <cstdint>

void DoSectorObjectSetScale(std::int16_t match);
void DoSOevent(std::int16_t match, std::int16_t state);
void SOBJ_AlignFloorToPoint(std::int16_t sop_num, std::int32_t x, std::int32_t y, std::int32_t z);
void SOBJ_AlignCeilingToPoint(std::int16_t sop_num, std::int32_t x, std::int32_t y, std::int32_t z);
