// The hornet. Stand-in until the kind lands: SetupHornet leaves the map sprite as it is.
#include "game/actors/hornet.h"

int SetupHornet(std::int16_t) {
    return 0;
}
