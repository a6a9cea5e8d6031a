// Sector-object scaling, morphing and match events. Stand-ins until sector objects land:
// DoSectorObjectSetScale, DoSOevent, SOBJ_AlignFloorToPoint and SOBJ_AlignCeilingToPoint do nothing.
#include "game/world/morph.h"

void DoSectorObjectSetScale(std::int16_t) {}
void DoSOevent(std::int16_t, std::int16_t) {}
void SOBJ_AlignFloorToPoint(std::int16_t, std::int32_t, std::int32_t, std::int32_t) {}
void SOBJ_AlignCeilingToPoint(std::int16_t, std::int32_t, std::int32_t, std::int32_t) {}
