// Drawing interpolation of 16-bit map values that movers change from tic to tic.
#pragma once

#include <cstdint>

#define SHORT_MAXINTERPOLATIONS 256
extern std::int16_t short_numinterpolations, short_startofdynamicinterpolations;
extern std::int16_t short_oldipos[SHORT_MAXINTERPOLATIONS];
extern std::int16_t short_bakipos[SHORT_MAXINTERPOLATIONS];
extern std::int16_t* short_curipos[SHORT_MAXINTERPOLATIONS];

void short_setinterpolation(std::int16_t* posptr);
void short_stopinterpolation(std::int16_t* posptr);
void short_updateinterpolations();
void short_dointerpolations(std::int32_t smoothratio);
void short_restoreinterpolations();
// Empties the registry (at each level start: nothing of the last level's map stays registered).
void short_clearinterpolations();
