// Making game sprites, and the generic actor physics.
// Stand-ins until the physics land: DoActorDebris leaves debris where it is; DoActorBeginJump sets
// the jump flag and starts the jump group.
#include "game/actors/actor.h"

#include "game/frame/game.h"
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

int DoActorDebris(std::int16_t) {
    return 0;
}

void DoActorBeginJump(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->Flags = (u->Flags | UF_JUMPING) & ~UF_FALLING;
    if (u->ActorActionSet)
        NewStateGroup(SpriteNum,
                      (u->Flags & UF_DEAD) ? u->ActorActionSet->DeathJump : u->ActorActionSet->Jump);
}
