// Climbing, flying, wading, diving and under water. Stand-ins until those modes land: wading walks
// and returns to running on dry ground; diving, flying and climbing fall back to running; nothing
// starts a climb or a dive; the dive meter and tint draw nothing.
#include "game/player/player.h"

void DoPlayerWade(PLAYER* pp) {
    DoPlayerMove(pp);
    DoPlayerHeight(pp);
    if (!pp->WadeDepth) DoPlayerBeginRun(pp);
}
void DoPlayerDive(PLAYER* pp) {
    DoPlayerBeginRun(pp);
}
void DoPlayerFly(PLAYER* pp) {
    DoPlayerBeginRun(pp);
}
void DoPlayerBeginWade(PLAYER* pp) {
    pp->friction = 50000;
    pp->floor_dist = 0x1c00;
    pp->ceiling_dist = 0x400;
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING | PLF_CRAWLING);
    pp->DoPlayerAction = DoPlayerWade;
}
void DoPlayerBeginDiveNoWarp(PLAYER*) {}
void DoPlayerBeginFly(PLAYER*) {}
void DoPlayerClimb(PLAYER* pp) {
    DoPlayerBeginRun(pp);
}
void DoPlayerStopDiveNoWarp(PLAYER*) {}
void DoPlayerCurrent(PLAYER*) {}
bool PlayerOnLadder(PLAYER*) {
    return false;
}
bool PlayerCanDiveNoWarp(PLAYER*) {
    return false;
}
void DoPlayerDiveMeter(PLAYER*) {}
void DoPlayerDivePalette(PLAYER*) {}
