// The hornet. Stand-ins until the kind lands: SetupHornet leaves the map sprite as it is; DoCheckSwarm
// searches nothing.
#include "game/actors/hornet.h"

int SetupHornet(std::int16_t) {
    return 0;
}
int DoCheckSwarm(std::int16_t) {
    return 0;
}
