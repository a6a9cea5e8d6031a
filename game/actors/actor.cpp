// Making game sprites.
#include "game/actors/actor.h"

#include "game/frame/game.h"
#include "game/player/player.h"
#include "game/world/rooms.h"

std::int16_t SpawnSprite(std::int16_t stat, std::int16_t id, STATE* state, std::int16_t sectnum,
                         std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t ang, std::int32_t vel) {
    if (sectnum < 0 || sectnum >= MAXSECTORS)
        _Assert("sectnum >= 0 && sectnum < MAXSECTORS", __FILE__, __LINE__);
    std::int16_t SpriteNum = COVERinsertsprite(sectnum, stat);
    spritetype* sp = &sprite[SpriteNum];
    sp->pal = 0;
    sp->x = x, sp->y = y, sp->z = z;
    sp->cstat = 0;
    SpawnUser(SpriteNum, id, state);
    if (state) {
        sp->picnum = state->Pic;
        PicAnimOff(sp->picnum);
    }
    sp->shade = 0;
    sp->xrepeat = sp->yrepeat = 64;
    sp->zvel = 0;
    sp->owner = -1;
    sp->lotag = sp->hitag = sp->extra = 0;
    sp->xoffset = sp->yoffset = 0;
    sp->clipdist = 0;
    sp->ang = static_cast<std::int16_t>(ang & 2047);
    sp->xvel = static_cast<std::int16_t>(vel);
    return SpriteNum;
}

// ---- Stand-ins until the actors' decisions and movement land.

void DoActorPickClosePlayer(std::int16_t SpriteNum) {
    const spritetype& sp = sprite[SpriteNum];
    std::int32_t best = 0x7FFFFFFF;
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        const PLAYER& pl = Player[p];
        if (!pl.SpriteP) continue;
        std::int32_t d = Distance(sp.x, sp.y, pl.posx, pl.posy);
        if (d < best) best = d, User[SpriteNum]->tgt_sp = pl.SpriteP;
    }
}

void DoActorBeginJump(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->Flags = (u->Flags | UF_JUMPING) & ~UF_FALLING;
    if (u->ActorActionSet)
        NewStateGroup(SpriteNum,
                      (u->Flags & UF_DEAD) ? u->ActorActionSet->DeathJump : u->ActorActionSet->Jump);
}

int DoActorMoveJump(std::int16_t) {
    return 0;
}
int NinjaJumpActionFunc(std::int16_t) {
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

std::int16_t PickJumpSpeed(std::int16_t SpriteNum, std::int16_t pix_height) {
    USER* u = User[SpriteNum];
    u->jump_speed = -600;
    for (;;) {
        std::int32_t b = -u->jump_speed;
        if (b * (b / 48) * 6 / 512 > pix_height + 20) return u->jump_speed;
        u->jump_speed = static_cast<std::int16_t>(u->jump_speed - 100);
    }
}

void DoActorSetSpeed(std::int16_t, std::int16_t) {}

std::int16_t FindTrackToPlayer(USER*) {
    return -1;
}
std::int16_t FindTrackAwayFromPlayer(USER*) {
    return -1;
}
