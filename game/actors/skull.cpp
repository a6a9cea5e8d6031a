// The skull and betty mines. Stand-ins until the kinds land: SetupSkull, SetupBetty leave the map sprite as
// it is; DoSkullBeginDeath and DoBettyBeginDeath do nothing; the states s_SkullRing, sg_SkullRing,
// s_SkullWait, sg_SkullWait and s_SkullExplode hold the skull's picture; SkullAttrib is silent.
#include "game/actors/skull.h"

#include "game/actors/actor.h"
#include "game/actors/state.h"

STATE s_SkullRing[1] = {{820, 100, nullptr, &s_SkullRing[0], nullptr}};
STATE_GROUP sg_SkullRing = {{s_SkullRing, s_SkullRing, s_SkullRing, s_SkullRing, s_SkullRing}};
STATE s_SkullExplode[1] = {{820, 100, nullptr, &s_SkullExplode[0], nullptr}};
STATE s_SkullWait[1] = {{820, 100, nullptr, &s_SkullWait[0], nullptr}};
STATE_GROUP sg_SkullWait = {{s_SkullWait, s_SkullWait, s_SkullWait, s_SkullWait, s_SkullWait}};
ATTRIBUTE SkullAttrib = {};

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
