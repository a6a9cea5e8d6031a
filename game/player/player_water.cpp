// Climbing, flying, wading, diving and under water. Stand-ins until those modes land: DoPlayerWade
// walks and returns to running on dry ground; DoPlayerDive, DoPlayerFly and DoPlayerClimb fall back to
// running; DoPlayerBeginDiveNoWarp, DoPlayerBeginFly, DoPlayerStopDiveNoWarp, DoPlayerCurrent,
// PlayerOnLadder and PlayerCanDiveNoWarp start no climb or dive; DoPlayerDiveMeter and
// DoPlayerDivePalette draw nothing.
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
