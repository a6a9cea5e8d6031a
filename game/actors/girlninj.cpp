// The girl ninja. Stand-in until the kind lands: SetupGirlNinja leaves the map sprite as it is.
#include "game/actors/girlninj.h"

int SetupGirlNinja(std::int16_t) {
    return 0;
}
