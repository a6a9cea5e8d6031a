// The skull and betty mines. Stand-ins until the kinds land: SetupSkull, SetupBetty leave the map sprite as
// it is; DoSkullBeginDeath and DoBettyBeginDeath do nothing.
#include "game/actors/skull.h"

int SetupSkull(std::int16_t) {
    return 0;
}
int SetupBetty(std::int16_t) {
    return 0;
}
int DoSkullBeginDeath(std::int16_t) {
    return 0;
}
int DoBettyBeginDeath(std::int16_t) {
    return 0;
}
