// The 16-bit interpolation registry.
#include "game/world/interpsh.h"

// Lends blended values to registered 16-bit variables while a frame is drawn. The old values are
// recorded before a tic's movement, the current ones are saved when the blend is written, and
// restoring must follow drawing so that game logic sees true values. Three parallel arrays hold
// the entries.
std::int16_t short_numinterpolations, short_startofdynamicinterpolations;
std::int16_t short_oldipos[SHORT_MAXINTERPOLATIONS];
std::int16_t short_bakipos[SHORT_MAXINTERPOLATIONS];
std::int16_t* short_curipos[SHORT_MAXINTERPOLATIONS];

void short_setinterpolation(std::int16_t* posptr) {
    // A full registry ignores the request, so that value simply moves without blending.
    if (short_numinterpolations >= SHORT_MAXINTERPOLATIONS) return;
    for (int i = short_numinterpolations - 1; i >= 0; i--)
        if (short_curipos[i] == posptr) return;
    short_curipos[short_numinterpolations] = posptr;
    short_oldipos[short_numinterpolations] = *posptr;
    short_numinterpolations++;
}

void short_stopinterpolation(std::int16_t* posptr) {
    // Removal moves the last entry into the gap; entries below the dynamic start are left alone.
    for (int i = short_numinterpolations - 1; i >= short_startofdynamicinterpolations; i--)
        if (short_curipos[i] == posptr) {
            short_numinterpolations--;
            short_oldipos[i] = short_oldipos[short_numinterpolations];
            short_bakipos[i] = short_bakipos[short_numinterpolations];
            short_curipos[i] = short_curipos[short_numinterpolations];
        }
}

void short_updateinterpolations() {
    for (int i = 0; i < short_numinterpolations; i++)
        short_oldipos[i] = *short_curipos[i];
}

void short_dointerpolations(std::int32_t smoothratio) {
    std::int32_t odelta = 0, ndelta = 0;
    for (int i = short_numinterpolations - 1; i >= 0; i--) {
        short_bakipos[i] = *short_curipos[i];
        // The difference is taken in 32 bits, so it cannot overflow: from 100 to 60 at ratio 16384
        // it is -40, giving -10 and a drawn value of 90.
        std::int32_t delta = short_bakipos[i] - short_oldipos[i];
        if (delta != odelta)
            ndelta = static_cast<std::int32_t>((static_cast<std::int64_t>(delta) * smoothratio) >> 16);
        odelta = delta;
        *short_curipos[i] = static_cast<std::int16_t>(short_oldipos[i] + ndelta);
    }
}

void short_restoreinterpolations() {
    for (int i = short_numinterpolations - 1; i >= 0; i--)
        *short_curipos[i] = short_bakipos[i];
}

void short_clearinterpolations() {
    short_numinterpolations = short_startofdynamicinterpolations = 0;
}
