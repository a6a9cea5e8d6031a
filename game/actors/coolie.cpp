// The coolie. Stand-in until the kind lands: SetupCoolie leaves the map sprite as it is.
#include "game/actors/coolie.h"

int SetupCoolie(std::int16_t) {
    return 0;
}
