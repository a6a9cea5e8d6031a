// The guardian. Stand-in until the kind lands: SetupGoro leaves the map sprite as it is.
#include "game/actors/goro.h"

int SetupGoro(std::int16_t) {
    return 0;
}
