// Driving sector objects. Stand-ins until driving lands: DoPlayerBeginOperate and
// DoPlayerBeginRemoteOperate take no object; DoPlayerStopOperate lets go of the object.
#include "game/player/player.h"
#include "game/frame/symutil.h"

void DoPlayerBeginOperate(PLAYER*) {}
void DoPlayerBeginRemoteOperate(PLAYER*, std::int16_t) {}
void DoPlayerStopOperate(PLAYER* pp) {
    pp->sop_control = nullptr;
}

SYM_CODE(DoPlayerStopOperate);
