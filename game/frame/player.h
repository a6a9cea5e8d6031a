// The per-tic step that moves the whole world, and its two companions.
#pragma once

#include <cstdint>

extern std::int32_t FinishTimer;
extern std::int32_t dimensionmode; // 3 the 3-D view; 5 and 6 the overhead maps
struct PLAYER;
extern PLAYER* GlobPlayerP;

void domovethings();
void MultiPlayLimits();
void PauseMultiPlay();
