// Weak stand-ins for the services of pseams.h.
#include "game/player/pseams.h"

#include "game/frame/seams.h"
#include "game/player/player.h"

#define QX_SEAM __attribute__((weak))

// Until the water modes land, wading is walking: the move and the eye's height, and back to the run
// mode on dry ground.
QX_SEAM void DoPlayerWade(PLAYER* pp) {
    DoPlayerMove(pp);
    DoPlayerHeight(pp);
    if (!pp->WadeDepth) DoPlayerBeginRun(pp);
}
QX_SEAM void DoPlayerDive(PLAYER* pp) {
    DoPlayerBeginRun(pp);
}
QX_SEAM void DoPlayerFly(PLAYER* pp) {
    DoPlayerBeginRun(pp);
}
QX_SEAM void DoPlayerBeginWade(PLAYER* pp) {
    pp->friction = 50000;
    pp->floor_dist = 0x1c00;
    pp->ceiling_dist = 0x400;
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING | PLF_CRAWLING);
    pp->DoPlayerAction = DoPlayerWade;
}
QX_SEAM void DoPlayerBeginDiveNoWarp(PLAYER*) {}
QX_SEAM void DoPlayerBeginFly(PLAYER*) {}
// Nothing starts a climb while PlayerOnLadder answers false; a climb started anyway walks again.
QX_SEAM void DoPlayerClimb(PLAYER* pp) {
    DoPlayerBeginRun(pp);
}
QX_SEAM void DoPlayerStopDiveNoWarp(PLAYER*) {}
QX_SEAM void DoPlayerCurrent(PLAYER*) {}
QX_SEAM bool PlayerOnLadder(PLAYER*) {
    return false;
}
QX_SEAM bool PlayerCanDiveNoWarp(PLAYER*) {
    return false;
}
QX_SEAM void DoPlayerBeginOperate(PLAYER*) {}
QX_SEAM void DoPlayerBeginRemoteOperate(PLAYER*, std::int16_t) {}

// Health lives in the body's record, limited to MaxHealth when it rises.
QX_SEAM void PlayerUpdateHealth(PLAYER* pp, std::int16_t value) {
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    if (!u) return;
    std::int32_t h = u->Health + value;
    if (value > 0 && h > pp->MaxHealth) h = u->Health > pp->MaxHealth ? u->Health : pp->MaxHealth;
    u->Health = static_cast<std::int16_t>(h < 0 ? 0 : h);
}
QX_SEAM void PlayerUpdateArmor(PLAYER*, std::int16_t) {}
QX_SEAM void PlayerCheckDeath(PLAYER* pp, std::int16_t Weapon) {
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    if (u && u->Health <= 0 && !(pp->Flags & PLF_DEAD)) {
        pp->Flags |= PLF_DEAD;
        pp->Killer = Weapon;
    }
}
QX_SEAM void PlayerUpdatePanelInfo(PLAYER*) {}
QX_SEAM void QueueFootPrint(std::int16_t) {}
QX_SEAM int QueueFloorBlood(std::int16_t) {
    return 0;
}
QX_SEAM bool SpriteWarpToUnderwater(std::int16_t) {
    return false;
}

// Until the weapons' flash lands: one held state of a picture the sample art lacks, so nothing is drawn.
QX_SEAM STATE s_TeleportEffect[1] = {{6143, 100, nullptr, &s_TeleportEffect[0], nullptr}};

QX_SEAM void InitChops(PLAYER*) {}
QX_SEAM void ChopsSetRetract(PLAYER*) {}
QX_SEAM void PlayerUpdateWeapon(PLAYER*, int) {}
QX_SEAM void InventoryTimer(PLAYER*) {}
// No stars are thrown until the weapons land.
QX_SEAM bool DoPlayerGrabStar(PLAYER*) {
    return false;
}
QX_SEAM void DoPlayerDivePalette(PLAYER*) {}
QX_SEAM void DoPlayerNightVisionPalette(PLAYER*) {}
