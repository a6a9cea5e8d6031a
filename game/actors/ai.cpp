// Actor decisions. Stand-ins until the decisions land: DoActorPickClosePlayer takes the closest
// connected player without the sight test; DoActorMoveJump and DoActorDuck do nothing; InitActorDuck
// starts the duck group with its wait; DoActorSetSpeed keeps the speed; FindTrackToPlayer and
// FindTrackAwayFromPlayer find none.
#include "game/actors/ai.h"

#include "game/actors/actor.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/player/player.h"

int DoActorPickClosePlayer(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!u) return 0;
    const spritetype& sp = sprite[SpriteNum];
    u->tgt_sp = Player[0].SpriteP;
    std::int32_t nearest = 42000;
    for (std::int16_t pn = connecthead; pn >= 0; pn = connectpoint2[pn]) {
        const PLAYER& pp = Player[pn];
        std::int32_t d = Distance(sp.x, sp.y, pp.posx, pp.posy);
        if (d < nearest) {
            nearest = d;
            u->tgt_sp = pp.SpriteP;
        }
    }
    return 0;
}

int DoActorMoveJump(std::int16_t) {
    return 0;
}

int DoActorDuck(std::int16_t) {
    return 0;
}

int InitActorDuck(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->ActorActionSet && u->ActorActionSet->Duck) NewStateGroup(SpriteNum, u->ActorActionSet->Duck);
    u->ActorActionFunc = DoActorDuck;
    u->WaitTics = 190;
    return 0;
}

void DoActorSetSpeed(std::int16_t, std::int16_t) {}

std::int16_t FindTrackToPlayer(USER*) {
    return -1;
}

std::int16_t FindTrackAwayFromPlayer(USER*) {
    return -1;
}
