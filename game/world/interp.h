// Drawing interpolation of 32-bit map values that movers change from tic to tic.
#pragma once

#include <cstdint>

#define MAXINTERPOLATIONS 1024
extern std::int32_t numinterpolations, startofdynamicinterpolations;
extern std::int32_t oldipos[MAXINTERPOLATIONS];
extern std::int32_t bakipos[MAXINTERPOLATIONS];
extern std::int32_t* curipos[MAXINTERPOLATIONS];

void setinterpolation(std::int32_t* posptr);
void stopinterpolation(std::int32_t* posptr);
void updateinterpolations();
void dointerpolations(std::int32_t smoothratio);
void restoreinterpolations();
// Empties the registry (at each level start: nothing of the last level's map stays registered).
void clearinterpolations();
