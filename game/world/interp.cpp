// The 32-bit interpolation registry.
#include "game/world/interp.h"

// Smooths drawing by lending blended values to registered 32-bit variables. updateinterpolations
// records the values before movers change them; dointerpolations saves the current ones and writes
// the blend; restoreinterpolations must put them back before game logic reads them. The arrays are
// parallel, with numinterpolations live entries.
std::int32_t numinterpolations, startofdynamicinterpolations;
std::int32_t oldipos[MAXINTERPOLATIONS];
std::int32_t bakipos[MAXINTERPOLATIONS];
std::int32_t* curipos[MAXINTERPOLATIONS];

void setinterpolation(std::int32_t* posptr) {
    if (numinterpolations >= MAXINTERPOLATIONS) return;
    for (std::int32_t i = numinterpolations - 1; i >= 0; i--)
        if (curipos[i] == posptr) return;
    curipos[numinterpolations] = posptr;
    oldipos[numinterpolations] = *posptr;
    numinterpolations++;
}

void stopinterpolation(std::int32_t* posptr) {
    // The last entry fills the hole, so order is not kept. Entries below
    // startofdynamicinterpolations are never removed here.
    for (std::int32_t i = numinterpolations - 1; i >= startofdynamicinterpolations; i--)
        if (curipos[i] == posptr) {
            numinterpolations--;
            oldipos[i] = oldipos[numinterpolations];
            bakipos[i] = bakipos[numinterpolations];
            curipos[i] = curipos[numinterpolations];
        }
}

void updateinterpolations() {
    for (std::int32_t i = 0; i < numinterpolations; i++)
        oldipos[i] = *curipos[i];
}

void dointerpolations(std::int32_t smoothratio) {
    std::int32_t odelta = 0, ndelta = 0;
    for (std::int32_t i = numinterpolations - 1; i >= 0; i--) {
        bakipos[i] = *curipos[i];
        std::int32_t delta = bakipos[i] - oldipos[i];
        // Equal neighbouring deltas reuse the product. A delta of 100 at ratio 32768 gives 50.
        if (delta != odelta)
            ndelta = static_cast<std::int32_t>((static_cast<std::int64_t>(delta) * smoothratio) >> 16);
        odelta = delta;
        *curipos[i] = oldipos[i] + ndelta;
    }
}

void restoreinterpolations() {
    for (std::int32_t i = numinterpolations - 1; i >= 0; i--)
        *curipos[i] = bakipos[i];
}

void clearinterpolations() {
    numinterpolations = startofdynamicinterpolations = 0;
}
