// Making game sprites, and the physics every kind shares: jumps and falls, floor keeping and
// swimming, the knock-back slide, floor damage and crushing, the common death, the death flight and
// bodies in liquid. One pass of an actor stands for 6 clock units.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"

#include "game/actors/ai.h"
#include "game/actors/bunny.h"
#include "game/actors/hornet.h"
#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/vator.h"

#include <cstdlib>

// Creates sprites with their USER records and carries actors through jumps, falls, slides,
// swimming and death. The state is split between sprite[n] and User[n], and the UF_ bits in Flags
// say which vertical step applies. DoActorDie picks a death from the killer's ID and in many cases
// throws the body; DoActorDeathMove then flies it, with DoActorJump handing over to
// DoActorBeginFall, and DoActorFall to DoActorStopFall. z grows downward, so a negative jump_speed
// rises, and hiz and loz must already hold the ceiling and floor limits when these steps run.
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
    sp->yvel = 0;
    sp->filler = 0;
    return SpriteNum;
}

namespace {

constexpr std::int16_t DIGI_NINJACUT = 430, DIGI_ACTORBODYFALL1 = 73, DIGI_ACTORHITGROUND = 74;
constexpr std::int16_t ID_NINJA = 4096, ID_RIPPER = 1580, ID_RIPPER2 = 4320;

// The table is scaled by 2^14 and the shift takes that out again: vel 100 with a table value of
// 8192 gives 100 * 8192 >> 14 = 50. The + 512 is a quarter turn, which makes a cosine of the sine.
std::int32_t CosStep(std::int32_t vel, std::int16_t ang) {
    return vel * sintable[(ang + 512) & 2047] >> 14;
}
std::int32_t SinStep(std::int32_t vel, std::int16_t ang) {
    return vel * sintable[ang & 2047] >> 14;
}

// Gravity for one pass: with jump_grav 8 and 6 clock units the speed grows by 48, so -350 becomes
// -302.
void AddJumpSpeed(USER* u) {
    u->jump_speed = static_cast<std::int16_t>(u->jump_speed + u->jump_grav * ACTORMOVETICS);
}

// A dying body may land upside down.
void MaybeFlip(spritetype* sp) {
    if (RandomRange(1000) > 500) sp->cstat |= 0x8;
}

// The angle away from the dying actor's target.
void FaceAwayFromTarget(spritetype* sp, const USER* u) {
    if (!u->tgt_sp) return;
    sp->ang = static_cast<std::int16_t>((getangle(u->tgt_sp->x - sp->x, u->tgt_sp->y - sp->y) + 1024) & 2047);
}

// The speed must be set before the jump begins, since DoActorBeginJump leaves it alone. On a dead
// actor with an action set the jump also switches to the DeathJump group, replacing the state its
// caller has just set.
void Thrown(std::int16_t SpriteNum, std::int32_t xvel, std::int32_t jump_speed) {
    sprite[SpriteNum].xvel = static_cast<std::int16_t>(xvel);
    User[SpriteNum]->jump_speed = static_cast<std::int16_t>(jump_speed);
    DoActorBeginJump(SpriteNum);
}

void DieByBullet(std::int16_t SpriteNum, bool pellet) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    MaybeFlip(sp);
    ChangeState(SpriteNum, u->StateEnd);
    u->RotNum = 0;
    bool ripper = u->ID == ID_RIPPER || u->ID == ID_RIPPER2;
    if (!pellet && ripper)
        Thrown(SpriteNum, sp->xvel * 2, -100 - RandomRange(250));
    else if (!pellet)
        Thrown(SpriteNum, 0, -10 - RandomRange(25));
    else if (ripper) {
        // Drawn into a local first because C++ leaves the order of evaluating arguments open; two
        // RandomRange calls in one argument list could take their numbers in either order.
        std::int32_t xvel = 75 + RandomRange(100);
        Thrown(SpriteNum, xvel, -100 - RandomRange(150));
    } else {
        std::int32_t xvel = 100 + RandomRange(200);
        Thrown(SpriteNum, xvel, -100 - RandomRange(250));
    }
    u->ActorActionFunc = nullptr;
    FaceAwayFromTarget(sp, u);
}

// Killed by a ninja or a player's body: a ninja struck with a weapon is sliced.
void DieByNinja(std::int16_t SpriteNum, std::int16_t weapon) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const USER* wu = User[weapon];
    if (u->ID != ID_NINJA) {
        MaybeFlip(sp);
        ChangeState(SpriteNum, u->StateEnd);
        // With no upward speed the first jump step already gets a positive speed from gravity, so
        // the body drops at once.
        Thrown(SpriteNum, 0, 0);
    } else if (wu->WeaponNum != 0) {
        InitPlasmaFountain(&sprite[weapon], sp);
        InitPlasmaFountain(&sprite[weapon], sp);
        PlaySound(DIGI_NINJACUT, &sp->x, &sp->y, &sp->z, V3DF_NONE);
        // A sliced ninja is not thrown: no jump starts, and the sliced state stays in force.
        ChangeState(SpriteNum, &s_NinjaDieSliced.s[0][0]);
    } else {
        if (RandomRange(1000) > 500) InitPlasmaFountain(&sprite[weapon], sp);
        ChangeState(SpriteNum, u->StateEnd);
        std::int32_t xvel = 200 + RandomRange(200);
        Thrown(SpriteNum, xvel, -200 - RandomRange(250));
    }
    u->RotNum = 0;
    u->ActorActionFunc = nullptr;
    // The body faces the way the killer faces, and DoActorDeathMove drives it along that angle.
    sp->ang = sprite[weapon].ang;
}

void DieByOther(std::int16_t SpriteNum, std::int16_t weapon) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // These two IDs only change state: they get no throw, no flip and no new angle, and keep their
    // action function.
    if (u->ID == 817 || u->ID == 820) {
        ChangeState(SpriteNum, u->StateEnd);
        return;
    }
    if (RandomRange(1000) > 700) InitPlasmaFountain(&sprite[weapon], sp);
    MaybeFlip(sp);
    ChangeState(SpriteNum, u->StateEnd);
    u->RotNum = 0;
    u->ActorActionFunc = nullptr;
    std::int32_t xvel = 300 + RandomRange(400);
    Thrown(SpriteNum, xvel, -300 - RandomRange(350));
    sp->ang = sprite[weapon].ang;
}

} // namespace

// weapon is the killer's sprite number, or a negative code for a death without one. The negative
// codes return early, so such a body keeps its ID, while a death by a sprite ends with ID 0.
int DoActorDie(std::int16_t SpriteNum, std::int16_t weapon) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    change_sprite_stat(SpriteNum, STAT_DEAD_ACTOR);
    // Must be set before a throw, because DoActorBeginJump and DoActorBeginFall read it to choose
    // the death groups. The jump bits are cleared next, so a body flies only if its death starts a
    // new jump.
    u->Flags |= UF_DEAD;
    u->Flags &= ~(UF_JUMPING | UF_FALLING);
    u->floor_dist = 10240;
    sp->extra |= 0x2000;
    sp->cstat |= 0x4100;
    if (weapon < 0) {
        if (weapon == WPN_FLOOR_DAMAGE || weapon == WPN_CRUSHED) {
            ChangeState(SpriteNum, u->StateEnd);
            u->RotNum = 0;
        }
        return 0;
    }
    const USER* wu = weapon < MAXSPRITES ? User[weapon] : nullptr;
    // A killer without a USER record counts as ID 0 and takes the default branch.
    switch (wu ? wu->ID : 0) {
    case 1210:
    case 1367:
    case 1580:
    case 2049:
    case 3780:
    case 4277:
    case 4320:
        ChangeState(SpriteNum, u->StateEnd);
        u->RotNum = 0;
        break;
    // This killer sends the body backwards: the angle turns by half a circle and the speed
    // doubles, without a jump.
    case 1400:
        ChangeState(SpriteNum, u->StateEnd);
        u->RotNum = 0;
        sp->xvel = static_cast<std::int16_t>(sp->xvel * 2);
        u->ActorActionFunc = nullptr;
        sp->ang = static_cast<std::int16_t>((sp->ang + 1024) & 2047);
        break;
    case 2146:
    case 2147:
        DieByBullet(SpriteNum, wu->ID == 2147);
        break;
    case ID_NINJA:
        DieByNinja(SpriteNum, weapon);
        break;
    default:
        if (weapon < MAXSPRITES) DieByOther(SpriteNum, weapon);
        break;
    }
    // Takes back the flip that MaybeFlip may have set for these four kinds. It has to come before
    // the ID is cleared, as do the death functions above, which also choose by ID.
    if (u->ID == 1210 || u->ID == 1400 || u->ID == 4320 || u->ID == 5426) sp->cstat &= ~0x8;
    u->ID = 0;
    return 0;
}

// Returns true when this call killed the actor, so the caller can stop handling it as a living
// one. An actor already without health is skipped, which keeps a death from being counted twice.
bool DoActorSectorDamage(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Health <= 0) return false;
    SECT_USER* su = sp->sectnum >= 0 && sp->sectnum < MAXSECTORS ? SectUser[sp->sectnum] : nullptr;
    // Flag 0x40 makes the damage apply at any height; otherwise the sprite's bottom must have
    // reached the floor.
    if (su && su->damage && ((su->flags & 0x40) || SpriteBottomZ(*sp) >= sector[sp->sectnum].floorz)) {
        // Each call takes 3 off the counter. From 60, twenty calls bring it to 0 and the
        // twenty-first takes it below, so health is lost once in 21 calls.
        u->DamageTics = static_cast<std::int16_t>(u->DamageTics - 3);
        if (u->DamageTics < 0) {
            u->DamageTics = 60;
            u->Health = static_cast<std::int16_t>(u->Health - su->damage);
            if (u->Health <= 0) {
                UpdateSinglePlayKills(SpriteNum);
                DoActorDie(SpriteNum, WPN_FLOOR_DAMAGE);
                return true;
            }
        }
    }
    // Crushed when the gap between ceiling and floor is under half the sprite's height: at height
    // 12000, a gap of 5999 kills and 6000 does not. Both limits must come from sectors, so
    // standing on or under a sprite does not count.
    if (u->lo_sectp && u->hi_sectp && std::labs(u->loz - u->hiz) < SpriteSizeZ(*sp) / 2) {
        u->Health = 0;
        // The result decides what follows: if pieces were made the sprite goes to SetSuicide,
        // otherwise it dies as a body.
        int pieces = SpawnShrap(SpriteNum, WPN_CRUSHED);
        UpdateSinglePlayKills(SpriteNum);
        if (pieces)
            SetSuicide(SpriteNum);
        else
            DoActorDie(SpriteNum, WPN_CRUSHED);
        return true;
    }
    return false;
}

int KeepActorOnFloor(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp->cstat &= ~0x8;
    // In the air the jump and fall steps own z, so it is left to them.
    if (u->Flags & (UF_JUMPING | UF_FALLING)) return 0;
    std::int32_t depth = 0;
    if (u->lo_sectp)
        if (const SECT_USER* su = SectUser[u->lo_sectp - sector]) depth = su->depth;
    const ACTOR_ACTION_SET* set = u->ActorActionSet;
    if ((sector[sp->sectnum].extra & 0x1) && depth > 35 && set && set->Swim) {
        // Starting to swim takes the Run or Swim group, but an actor already swimming may also
        // stand without sinking to the bottom. Another group, such as an attack, ends the swim and
        // puts the actor on the floor.
        bool swims = (u->Flags & UF_SWIMMING)
                         ? (u->Rot == set->Run || u->Rot == set->Swim || u->Rot == set->Stand)
                         : (u->Rot == set->Run || u->Rot == set->Swim);
        if (swims) {
            if (u->Rot == set->Run || !(u->Flags & UF_SWIMMING)) NewStateGroup(SpriteNum, set->Swim);
            // depth counts steps of 256 z units: a depth of 40 lifts the actor 40 * 256 = 10240
            // above the bottom.
            sp->z = u->loz - depth * 256;
            u->Flags |= UF_SWIMMING;
            sp->cstat |= 0x80;
        } else {
            u->Flags &= ~UF_SWIMMING;
            sp->cstat &= ~0x80;
            sp->z = u->loz;
        }
    } else {
        u->Flags &= ~UF_SWIMMING;
        sp->cstat &= ~0x80;
        // With UF_KEEP_LOZ the stored floor limit is used as it is; otherwise the floor is looked
        // up again at the actor's own point.
        if (u->Flags & UF_KEEP_LOZ)
            sp->z = u->loz;
        else {
            std::int32_t ceilz, ceilhit, florz, florhit;
            FAFgetzrangepoint(sp->x, sp->y, sp->z, sp->sectnum, &ceilz, &ceilhit, &florz, &florhit);
            sp->z = florz;
        }
    }
    u->oz = sp->z;
    return 0;
}

int DoActorBeginSlide(std::int16_t SpriteNum, std::int16_t ang, std::int16_t vel, std::int16_t dec) {
    USER* u = User[SpriteNum];
    u->slide_ang = ang;
    u->slide_vel = vel;
    u->slide_dec = dec;
    u->Flags |= UF_SLIDING;
    return 0;
}

// Moves first and slows down afterwards, so the first pass runs at full speed. A velocity of 100
// with slide_dec 5 loses 30 a pass: 70, 40, then 10, which is under 20 and ends the slide. That
// last pass still returns true; false means the move was blocked.
bool DoActorSlide(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!move_actor(SpriteNum, CosStep(u->slide_vel, u->slide_ang), SinStep(u->slide_vel, u->slide_ang), 0)) {
        u->Flags &= ~UF_SLIDING;
        return false;
    }
    u->slide_vel -= u->slide_dec * ACTORMOVETICS;
    if (u->slide_vel < 20) u->Flags &= ~UF_SLIDING;
    return true;
}

// Needs jump_speed set beforehand, negative to rise. It only prepares the jump: the first movement
// comes with the next DoActorJump.
int DoActorBeginJump(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->Flags |= UF_JUMPING;
    u->Flags &= ~UF_FALLING;
    u->jump_grav = 8;
    if (const ACTOR_ACTION_SET* set = u->ActorActionSet)
        NewStateGroup(SpriteNum, (u->Flags & UF_DEAD) ? set->DeathJump : set->Jump);
    // Cleared so that a fall group left from earlier does not override the normal one when this
    // jump turns into a fall.
    u->fall_group = nullptr;
    return 0;
}

int DoActorJump(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    AddJumpSpeed(u);
    // From -350 the speed runs -302, -254 and so on to -14 in seven passes, a climb of 1106 * 6 =
    // 6636 units. The eighth pass gives 34, and the fall begins.
    if (u->jump_speed <= 0) {
        sp->z += u->jump_speed * ACTORMOVETICS;
        // z is at the sprite's foot, so the tile's unscaled height is added to the ceiling limit;
        // a tile 64 high stops 16384 units below it. Hitting that limit reverses the speed, and
        // the body comes down as fast as it was going up.
        std::int32_t limit = u->hiz + (tilesizy[sp->picnum & (MAXTILES - 1)] << 8);
        if (sp->z >= limit) return 0;
        sp->z = limit;
        u->jump_speed = static_cast<std::int16_t>(-u->jump_speed);
    }
    DoActorBeginFall(SpriteNum);
    return 0;
}

int DoActorBeginFall(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->Flags |= UF_FALLING;
    u->Flags &= ~UF_JUMPING;
    u->jump_grav = 8;
    if (const ACTOR_ACTION_SET* set = u->ActorActionSet) {
        NewStateGroup(SpriteNum, (u->Flags & UF_DEAD) ? set->DeathFall : set->Fall);
        // A ripper dropping from a ceiling keeps its own group.
        if (u->fall_group) NewStateGroup(SpriteNum, u->fall_group);
    }
    // The first fall step belongs to the same pass, so gravity acts twice there: a speed of 34 at
    // the turn becomes 82 and moves the actor 492 units down.
    DoActorFall(SpriteNum);
    return 0;
}

int DoActorFall(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    AddJumpSpeed(u);
    sp->z += u->jump_speed * ACTORMOVETICS;
    if (sp->z > u->loz) DoActorStopFall(SpriteNum);
    return 0;
}

int DoActorStopFall(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp->z = u->loz;
    u->Flags &= ~(UF_JUMPING | UF_FALLING);
    sp->cstat &= ~0x8;
    // Landed on someone's head: hop off, roughly back the way it came.
    if (u->lo_sp && !(u->lo_sp->cstat & 0x20)) {
        // Half a turn plus 0 to 511, which is less than a quarter turn more.
        sp->ang = static_cast<std::int16_t>((sp->ang + 1024 + ((krand() & 0x1FFFF) >> 8)) & 2047);
        // This hop replaces the landing, so neither sound nor landing group follows, and a dead
        // body hops off in the same way.
        u->jump_speed = -350;
        DoActorBeginJump(SpriteNum);
        return 0;
    }
    const ACTOR_ACTION_SET* set = u->ActorActionSet;
    if (!set) return 0;
    if (u->Flags & UF_DEAD) {
        NewStateGroup(SpriteNum, set->Dead);
        PlaySound(DIGI_ACTORBODYFALL1, &sp->x, &sp->y, &sp->z, V3DF_NONE);
        return 0;
    }
    PlaySound(DIGI_ACTORHITGROUND, &sp->x, &sp->y, &sp->z, V3DF_NONE);
    NewStateGroup(SpriteNum, set->Run);
    // jump_speed still holds the landing speed here. From rest, 17 passes of 48 give 816, enough
    // for an actor on a track to sit down after the drop, replacing the Run group set just above.
    if (u->track >= 0 && u->jump_speed > 800 && set->Sit) {
        u->WaitTics = 80;
        NewStateGroup(SpriteNum, set->Sit);
    }
    return 0;
}

// The variant without state groups, for sprites that keep their own animation. Unlike
// DoActorBeginJump it takes the first step at once.
int DoBeginJump(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->Flags |= UF_JUMPING;
    u->Flags &= ~UF_FALLING;
    u->jump_grav = 8;
    DoJump(SpriteNum);
    return 0;
}

int DoJump(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    AddJumpSpeed(u);
    if (u->jump_speed <= 0) {
        sp->z += u->jump_speed * ACTORMOVETICS;
        std::int32_t limit = u->hiz + (tilesizy[sp->picnum & (MAXTILES - 1)] << 8);
        if (sp->z >= limit) return 0;
        sp->z = limit;
        u->jump_speed = static_cast<std::int16_t>(-u->jump_speed);
    }
    return DoBeginFall(SpriteNum);
}

int DoBeginFall(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->Flags |= UF_FALLING;
    u->Flags &= ~UF_JUMPING;
    u->jump_grav = 8;
    DoFall(SpriteNum);
    return 0;
}

int DoFall(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    AddJumpSpeed(u);
    sp->z += u->jump_speed * ACTORMOVETICS;
    // Stops floor_dist above the floor, where DoActorFall goes down to loz itself. Only the flag
    // is cleared; jump_speed keeps its last value until the next jump sets it.
    std::int32_t limit = u->loz - u->floor_dist;
    if (sp->z > limit) {
        sp->z = limit;
        u->Flags &= ~UF_FALLING;
    }
    return 0;
}

int DoActorDeathMove(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_JUMPING)
        DoActorJump(SpriteNum);
    else if (u->Flags & UF_FALLING)
        DoActorFall(SpriteNum);
    sp->clipdist = 48;
    // The z change is 0 because the jump or fall step has already moved the body vertically.
    move_actor(SpriteNum, CosStep(sp->xvel, sp->ang), SinStep(sp->xvel, sp->ang), 0);
    DoFindGroundPoint(SpriteNum);
    return 0;
}

// Returns true when nothing was hit; the hit itself stays in u->ret.
bool move_debris(std::int16_t SpriteNum, std::int32_t xchange, std::int32_t ychange, std::int32_t zchange) {
    USER* u = User[SpriteNum];
    u->ret =
        move_sprite(SpriteNum, xchange, ychange, zchange, u->ceiling_dist, u->floor_dist, 0, ACTORMOVETICS);
    return u->ret == 0;
}

int DoDebrisCurrent(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const SECT_USER* su = SectUser[sp->sectnum];
    if (!su) return 0;
    std::int32_t s = su->speed >> 2;
    std::int32_t ret = move_sprite(SpriteNum, CosStep(s, su->ang), SinStep(s, su->ang), 0, u->ceiling_dist,
                                   u->floor_dist, 0, ACTORMOVETICS);
    // Blocked by something: one more try in a random direction keeps debris from sticking there.
    // The result of that try is ignored, since the next pass starts again with the current.
    if (ret) {
        auto ang = static_cast<std::int16_t>(su->ang + (krand() & 2047));
        move_sprite(SpriteNum, CosStep(s, ang), SinStep(s, ang), 0, u->ceiling_dist, u->floor_dist, 0,
                    ACTORMOVETICS);
    }
    sp->z = u->loz;
    return 0;
}

// Returns 1 after killing the sprite, which the caller must then leave alone, and 0 while the
// debris remains.
int DoActorDebris(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp->cstat &= ~0x101;
    // A killed body's identity is cleared by its death: a hornet's or bunny's is known by its attributes.
    if (u->ID == 800 || u->ID == 4550 || u->Attrib == &HornetAttrib || u->Attrib == &BunnyAttrib ||
        u->Attrib == &WhiteBunnyAttrib) {
        KillSprite(SpriteNum);
        return 1;
    }
    if (u->ID == 5426) {
        // Takes the limits straight from the sector's own slopes, because the lines below place
        // the sprite by loz.
        getzsofslope(sp->sectnum, sp->x, sp->y, &u->hiz, &u->loz);
        u->hi_sectp = u->lo_sectp = &sector[sp->sectnum];
        u->hi_sp = u->lo_sp = nullptr;
    }
    if (!(sector[sp->sectnum].extra & 0x1)) {
        sp->z = u->loz;
        return 0;
    }
    if (sector[sp->sectnum].extra & 0x8)
        DoDebrisCurrent(SpriteNum);
    else if (!move_debris(SpriteNum, CosStep(6, sp->ang), SinStep(6, sp->ang), 0))
        sp->ang = static_cast<std::int16_t>(krand() & 2047);
    const SECT_USER* su = SectUser[sp->sectnum];
    if (su && su->depth > 10) {
        // The mask keeps the index in the first half of the sine, where it is not negative, so the
        // body bobs up from loz by at most about 512 units and never dips below. Steps of 48
        // through 1024 make one bob in about 21 passes.
        u->WaitTics = static_cast<std::int16_t>((u->WaitTics + 48) & 1023);
        sp->z = u->loz - (sintable[u->WaitTics] >> 5);
    }
    return 0;
}

SYM_CODE(KeepActorOnFloor, DoActorBeginJump, DoActorJump, DoActorBeginFall, DoActorFall, DoActorStopFall,
         DoBeginJump, DoJump, DoBeginFall, DoFall, DoActorDeathMove, DoDebrisCurrent, DoActorDebris);
