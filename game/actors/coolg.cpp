// The coolie ghost. Its visibility runs a cycle of four phases for its whole life (normal, fading and
// shrinking, returning, visible); it keeps to its target's middle height and bobs about it.
// Rotations: the run and stand 4277, 4281, ... 4293; the fire 4297, 4300, ... 4309; the pain shows
// 4306 in every rotation; the birth and death groups have one rotation.
#include "game/actors/coolg.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/tags.h"
#include "game/world/track.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::int16_t ID_COOLG = 4277;
constexpr std::int16_t DIGI_CGAMBIENT = 83, DIGI_CGALERT = 81, DIGI_CGPAIN = 84, DIGI_CGSCREAM = 87,
                       DIGI_CGMATERIALIZE = 80, DIGI_CGTHIGHBONE = 82, DIGI_CGMAGIC = 85,
                       DIGI_CGMAGICHIT = 86, DIGI_VOID = 213;

constexpr std::array<std::int16_t, 5> run_starts = RotationStarts<5>(4277, 4);

} // namespace

// An entry gives the picture's offset from its rotation's start, the tics, the animator and the
// next entry. The third rotation starts at 4285, so its last entry shows 4288 and then returns to
// entry 0.
STATE_TABLE<5, 4> s_CoolgRun = ExpandStates<5, 4>(
    run_starts,
    {{{0, 40, DoCoolgMove, 1}, {1, 40, DoCoolgMove, 2}, {2, 40, DoCoolgMove, 3}, {3, 40, DoCoolgMove, 0}}},
    s_CoolgRun.s);
STATE_TABLE<5, 1> s_CoolgStand = ExpandStates<5, 1>(run_starts, {{{0, 40, DoCoolgMove, 0}}}, s_CoolgStand.s);
// The fire ends on the run's third picture: 4279 in the first rotation.
STATE_TABLE<5, 7> s_CoolgAttack = ExpandStates<5, 7>(RotationStarts<5>(4297, 3),
                                                     {{{0, 24, NullCoolg, 1},
                                                       {1, 24, NullCoolg, 2},
                                                       {2, 24, NullCoolg, 3},
                                                       {2, 0 | Q, InitCoolgFire, 4},
                                                       {2, 12, NullCoolg, 5},
                                                       {2, 0 | Q, InitActorDecide, 6},
                                                       {4279 - 4297, 12, DoCoolgMove, 6}}},
                                                     s_CoolgAttack.s);
// The entry leads to itself, so the table does not end the pain: DoCoolgPain does, once WaitTics
// has run out.
STATE_TABLE<5, 1> s_CoolgPain =
    ExpandStates<5, 1>(RotationStarts<5>(4306, 0), {{{0, 15, DoCoolgPain, 0}}}, s_CoolgPain.s);
// The last entry repeats because the fall may outlast the sequence; DoCoolgDeath switches to
// sg_CoolgDead when the body reaches the ground.
STATE_TABLE<1, 6> s_CoolgDie = ExpandStates<1, 6>({4307},
                                                  {{{0, 20, DoCoolgDeath, 1},
                                                    {1, 20, DoCoolgDeath, 2},
                                                    {2, 20, DoCoolgDeath, 3},
                                                    {3, 20, DoCoolgDeath, 4},
                                                    {4, 20, DoCoolgDeath, 5},
                                                    {5, 20, DoCoolgDeath, 5}}},
                                                  s_CoolgDie.s);
STATE_TABLE<1, 2> s_CoolgDead =
    ExpandStates<1, 2>({4312}, {{{0, 0 | Q, QueueFloorBlood, 1}, {0, 20, DoActorDebris, 1}}}, s_CoolgDead.s);
// With no animator, the newborn neither moves nor decides for its 200 tics. The last entry leads
// to itself, so DoCoolgBirth has to change the state, or it would be called again.
STATE_TABLE<1, 11> s_CoolgBirth = ExpandStates<1, 11>({4268},
                                                      {{{0, 20, nullptr, 1},
                                                        {1, 20, nullptr, 2},
                                                        {2, 20, nullptr, 3},
                                                        {3, 20, nullptr, 4},
                                                        {4, 20, nullptr, 5},
                                                        {5, 20, nullptr, 6},
                                                        {6, 20, nullptr, 7},
                                                        {7, 20, nullptr, 8},
                                                        {8, 20, nullptr, 9},
                                                        {8, 20, nullptr, 10},
                                                        {8, 0 | Q, DoCoolgBirth, 10}}},
                                                      s_CoolgBirth.s);

STATE_GROUP sg_CoolgRun = GroupOf(s_CoolgRun), sg_CoolgStand = GroupOf(s_CoolgStand),
            sg_CoolgAttack = GroupOf(s_CoolgAttack), sg_CoolgPain = GroupOf(s_CoolgPain),
            sg_CoolgDie = GroupOf(s_CoolgDie), sg_CoolgDead = GroupOf(s_CoolgDead),
            sg_CoolgBirth = GroupOf(s_CoolgBirth);

ACTOR_ACTION_SET CoolgActionSet = []() constexpr {
    ACTOR_ACTION_SET a{.Stand = &sg_CoolgStand,
                       .Run = &sg_CoolgRun,
                       .Pain = &sg_CoolgPain,
                       .Death1 = &sg_CoolgDie,
                       .Dead = &sg_CoolgDead};
    a.CloseAttack[0] = &sg_CoolgAttack;
    a.CloseAttackPercent[0] = 1024;
    a.Attack[0] = &sg_CoolgAttack;
    a.AttackPercent[0] = 1024;
    return a;
}
();

// The thresholds are cumulative and end at 1024: circling has a share of 50, moving closer 400 and
// attacking 574. A new entry has to keep the rising order.
DECISION CoolgBattle[] = {{50, InitCoolgCircle}, {450, InitActorMoveCloser}, {1024, InitActorAttack}};
DECISION CoolgOffense[] = {{449, InitActorMoveCloser}, {1024, InitActorAttack}};
DECISION CoolgBroadcast[] = {{1, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION CoolgSurprised[] = {{100, InitCoolgCircle}, {701, InitActorMoveCloser}, {1024, InitActorDecide}};
DECISION CoolgEvasive[] = {{20, InitCoolgCircle}, {1024, InitActorRunAway}};
DECISION CoolgLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION CoolgCloseRange[] = {{800, InitActorAttack}, {1024, InitActorReposition}};
DECISION CoolgTouchTarget[] = {{1024, InitActorAttack}};

PERSONALITY CoolgPersonality = {CoolgBattle,  CoolgOffense,    CoolgBroadcast,  CoolgSurprised,
                                CoolgEvasive, CoolgLostTarget, CoolgCloseRange, CoolgTouchTarget};

ATTRIBUTE CoolgAttrib = {{60, 80, 150, 190},
                         {3, 0, -2, -3},
                         {DIGI_CGAMBIENT, DIGI_CGALERT, 0, DIGI_CGPAIN, DIGI_CGSCREAM, DIGI_CGMATERIALIZE,
                          DIGI_CGTHIGHBONE, DIGI_CGMAGIC, DIGI_CGMAGICHIT, 0, 0}};

namespace {

// A newborn passes through here twice, in NewCoolg and in DoCoolgBirth, so it has its size and
// clearances during the birth too.
void CoolgCommon(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp->clipdist = 50;
    u->floor_dist = 4096;
    u->ceiling_dist = 5120;
    // sz is the centre of the bob, from which DoCoolgMatchPlayerZ derives sp->z; a stale value
    // would throw the ghost to another height on its first move.
    u->sz = sp->z;
    sp->xrepeat = sp->yrepeat = 42;
    sp->extra |= SPRX_PLAYER_OR_ENEMY;
}

// The ghost's tables, set up and flying.
void CoolgTables(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->Attrib = &CoolgAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    ChangeState(SpriteNum, &s_CoolgRun.s[0][0]);
    u->StateEnd = &s_CoolgDie.s[0][0];
    u->Rot = &sg_CoolgRun;
    EnemyDefaults(SpriteNum, &CoolgActionSet, &CoolgPersonality);
    u->Flags |= UF_ALT_ROTATION | UF_FLYING;
    CoolgCommon(SpriteNum);
}

// A slide adds to the other movement, while a track takes the place of the action function. The
// caller has to read User again, as the action may end the sprite.
void SlideOrAct(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
}

} // namespace

int SetupCoolg(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_COOLG, &s_CoolgRun.s[0][0]);
        u->Health = 65;
    }
    CoolgTables(SpriteNum);
    return 0;
}

// The sprite it rises from lends its place, angle, shade and palette. EnemyDefaults and the health
// of 65 wait for DoCoolgBirth, at the end of the birth sequence.
int NewCoolg(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    const USER* u = User[SpriteNum];
    std::int16_t n = SpawnSprite(STAT_ENEMY, ID_COOLG, &s_CoolgBirth.s[0][0], sp->sectnum, sp->x, sp->y,
                                 sp->z, sp->ang, 50);
    spritetype* np = &sprite[n];
    USER* nu = User[n];
    ChangeState(n, &s_CoolgBirth.s[0][0]);
    nu->StateEnd = &s_CoolgDie.s[0][0];
    nu->Rot = &sg_CoolgRun;
    nu->spal = np->pal = u->spal;
    np->shade = sp->shade;
    nu->ActorActionSet = &CoolgActionSet;
    nu->Personality = &CoolgPersonality;
    nu->Attrib = &CoolgAttrib;
    CoolgCommon(n);
    // Counted once: here, and again by the birth's EnemyDefaults, which takes it back.
    ++TotalKillable;
    return 0;
}

int DoCoolgBirth(std::int16_t SpriteNum) {
    User[SpriteNum]->Health = 65;
    CoolgTables(SpriteNum);
    --TotalKillable;
    return 0;
}

// Moves sz towards the target, limits it, and derives sp->z from it. Z grows downwards, so adding
// to sz sinks the ghost. DoCoolgMove calls this after the action, so a height set by DoCoolgCircle
// passes the same limits.
int DoCoolgMatchPlayerZ(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // A ghost that no longer blocks is done for.
    if (!(sp->cstat & 0x1) || !(sp->cstat & 0x100)) {
        InitBloodSpray(SpriteNum, true, 105);
        InitBloodSpray(SpriteNum, true, 105);
        UpdateSinglePlayKills(SpriteNum);
        SetSuicide(SpriteNum);
    }
    // Drawn anew on each call, so at middling distances the ghost follows its target in some calls
    // and not in others; within 5120 it stays where it is.
    std::int32_t bound = 5120 + RandomRange(100) * 256;
    if (const spritetype* tp = u->tgt_sp) {
        // A target from -20000 to -4000 has its middle at -12000. A ghost at -40000 is 28000 too
        // high, so with a bound of 10240 it sinks by 1020 to -38980.
        std::int32_t middle = (SpriteTopZ(*tp) + SpriteBottomZ(*tp)) / 2;
        if (std::labs(middle - u->sz) > bound) u->sz += middle > u->sz ? 1020 : -1020;
    }
    std::int32_t floorz = u->loz;
    // Depth raises the floor used for the limits: a depth of 20 lifts it by 20 * 256 - 2048 =
    // 3072.
    if (u->lo_sectp)
        if (const SECT_USER* su = SectUser[u->lo_sectp - sector]; su && su->depth)
            floorz -= su->depth * 256 - 2048;
    // The first two limits keep a further 2048 free for the bob, the last two just the clearances,
    // for spaces too low for both. With the floor at 0 and the ceiling at -10000, sz becomes at
    // most -6144, is pushed down to -2832 by the ceiling, then lifted to -4096, which the last
    // limit of -4880 accepts. In a still lower space the ceiling wins, being last.
    u->sz = std::min(u->sz, floorz - u->floor_dist - (u->lo_sp ? 0 : 2048));
    u->sz = std::max(u->sz, u->hiz + u->ceiling_dist + (u->hi_sp ? 0 : 2048));
    u->sz = std::min(u->sz, floorz - u->floor_dist);
    u->sz = std::max(u->sz, u->hiz + u->ceiling_dist);
    // Counter is the bob's phase in the 2048 entries of sintable, so a full bob takes about 43
    // calls. The table peaks near 16384, and the shift brings that to about 2048 either way.
    u->Counter = static_cast<std::int16_t>((u->Counter + 48) & 2047);
    sp->z = u->sz + (sintable[u->Counter] * 2048 >> 14);
    // The centre is lowered along with the sprite, or the next call would bob from the old height.
    // With the ceiling at -30000, a z above -22832 becomes -20784.
    if (u->hiz + u->ceiling_dist + 2048 > sp->z) sp->z = u->sz = u->hiz + u->ceiling_dist + 4096;
    return 0;
}

// aux_value is the current phase and action_tics its remaining time. Phase 0 is solid, 1
// translucent while it shrinks and darkens, 2 invisible while it grows back, and 3 translucent
// again. The phase step comes first, then the action, and the height last.
int DoCoolgMove(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->action_tics -= ACTORMOVETICS;
    if (u->action_tics <= 0) {
        // The case is the phase that has just ended, and it sets the look and length of the next.
        // From phase 1, the ghost turns invisible and aux_value becomes 2.
        switch (u->aux_value) {
        case 1:
            PlaySound(DIGI_VOID, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
            sp->cstat |= 0x8000;
            sp->cstat &= ~0x2;
            u->action_tics = 120 * RandomRange(2) + 120;
            break;
        case 2:
            sp->cstat |= 0x2;
            sp->cstat &= ~0x8000;
            u->action_tics = 240;
            break;
        case 3:
            PlaySound(DIGI_VOID, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
            sp->cstat &= ~(0x8000 | 0x2);
            u->action_tics = 120 * RandomRange(3) + 240;
            break;
        default:
            u->aux_value = 0;
            sp->cstat |= 0x2;
            u->action_tics = 240;
            break;
        }
        u->aux_value = static_cast<std::int16_t>((u->aux_value + 1) & 3);
    }
    switch (u->aux_value) {
    case 1:
        // Just the width shrinks; yrepeat stays at 42. Size and shade move one step a call, and
        // hitag is 9998 once the shade has reached 127.
        if (sp->xrepeat > 4) --sp->xrepeat;
        if (sp->shade < 127) ++sp->shade;
        if (sp->shade > 126) {
            sp->shade = 127;
            sp->hitag = 9998;
        }
        break;
    case 2:
        if (sp->xrepeat < 42) ++sp->xrepeat;
        if (sp->shade > -10) --sp->shade;
        sp->hitag = 0;
        break;
    // Sets the exact values, however far the growth and brightening of phase 2 got.
    case 0:
        sp->xrepeat = 42;
        sp->shade = -10;
        sp->hitag = 0;
        break;
    default:
        break;
    }
    SlideOrAct(SpriteNum);
    // The action may have removed the sprite's User, and the calls below need one.
    if (!(u = User[SpriteNum])) return 1;
    if ((krand() & 1023) < 32 && !(sp->cstat & 0x8000)) InitCoolgDrip(SpriteNum);
    DoCoolgMatchPlayerZ(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// Keeps the ghost aloft during the fire and the pain without changing its phase. action_tics still
// runs down, so a phase that ends meanwhile gives way on the next DoCoolgMove.
int NullCoolg(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->action_tics -= ACTORMOVETICS;
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    DoCoolgMatchPlayerZ(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int DoCoolgPain(std::int16_t SpriteNum) {
    NullCoolg(SpriteNum);
    USER* u = User[SpriteNum];
    // DoCoolgMatchPlayerZ may just have marked the ghost for removal, so it must not start a new
    // action.
    if (u->Flags & UF_SUICIDE) return 0;
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) InitActorDecide(SpriteNum);
    return 0;
}

int InitCoolgCircle(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->ActorActionFunc = DoCoolgCircle;
    NewStateGroup(SpriteNum, u->ActorActionSet->Run);
    DoActorSetSpeed(SpriteNum, 3);
    sp->xvel = 400;
    // 400 / 3 gives a turn of 133 out of 2048 a call, about 23 degrees, so a circle takes some 15
    // calls. Half the ghosts turn the other way.
    u->Counter2 = static_cast<std::int16_t>(sp->xvel / 3);
    if ((krand() & 1023) < 512) u->Counter2 = static_cast<std::int16_t>(-u->Counter2);
    // A positive value climbs, as DoCoolgCircle subtracts it from sz; the range is 400 to 655.
    u->jump_speed = static_cast<std::int16_t>(400 + (krand() & 255));
    // Nearer the ceiling than the floor: climb down.
    if (std::labs(u->sz - u->hiz) < std::labs(u->sz - u->loz))
        u->jump_speed = static_cast<std::int16_t>(-u->jump_speed);
    u->WaitTics = static_cast<std::int16_t>(120 * (RandomRange(3) + 1));
    return DoCoolgCircle(SpriteNum);
}

int DoCoolgCircle(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp->ang = static_cast<std::int16_t>((sp->ang + u->Counter2) & 2047);
    if (!move_actor(SpriteNum, sp->xvel * sintable[(sp->ang + 512) & 2047] >> 14,
                    sp->xvel * sintable[sp->ang & 2047] >> 14, 0)) {
        InitActorReposition(SpriteNum);
        return 0;
    }
    // Changes the bob's centre, not sp->z. The ceiling is tested here because reaching it ends the
    // circling; the floor limit is left to DoCoolgMatchPlayerZ.
    u->sz -= ACTORMOVETICS * u->jump_speed;
    std::int32_t top = u->hiz + u->ceiling_dist + 2048;
    if (top > u->sz) {
        u->sz = top;
        InitActorReposition(SpriteNum);
    }
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics < 0) {
        InitActorReposition(SpriteNum);
        // Comes after the call, so it overrides a wait that InitActorReposition may have stored.
        u->WaitTics = 0;
    }
    return 0;
}

int DoCoolgDeath(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The ghost can die in any phase, so its full size, shade and visibility are restored for the
    // fall.
    sp->xrepeat = 42;
    sp->shade = -10;
    sp->cstat &= ~(0x8000 | 0x2);
    if (u->Flags & UF_FALLING)
        DoFall(SpriteNum);
    else {
        DoFindGroundPoint(SpriteNum);
        // The hovering clearance of 4096 has to go before the fall begins, or the body would come
        // to rest above the floor.
        u->floor_dist = 0;
        DoBeginFall(SpriteNum);
    }
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    u->ret = move_sprite(SpriteNum, sp->xvel * sintable[(sp->ang + 512) & 2047] >> 14,
                         sp->xvel * sintable[sp->ang & 2047] >> 14, 0, u->ceiling_dist, u->floor_dist,
                         CLIPMASK_MISSILE, ACTORMOVETICS);
    // The move may have carried the body over another floor, so the ground is looked up again
    // before the landing test.
    DoFindGroundPoint(SpriteNum);
    if (sp->z >= u->loz) {
        u->Flags &= ~(UF_FALLING | UF_SLIDING);
        sp->cstat &= ~0x8;
        NewStateGroup(SpriteNum, &sg_CoolgDead);
    }
    return 0;
}

SYM_DATA(s_CoolgRun, s_CoolgStand, s_CoolgAttack, s_CoolgPain, s_CoolgDie, s_CoolgDead, s_CoolgBirth,
         sg_CoolgRun, CoolgActionSet, CoolgBattle, CoolgOffense, CoolgBroadcast, CoolgSurprised, CoolgEvasive,
         CoolgLostTarget, CoolgCloseRange, CoolgTouchTarget, CoolgPersonality, CoolgAttrib, sg_CoolgStand,
         sg_CoolgAttack, sg_CoolgPain, sg_CoolgDie, sg_CoolgDead, sg_CoolgBirth);
SYM_CODE(SetupCoolg, NewCoolg, DoCoolgBirth, DoCoolgMatchPlayerZ, DoCoolgMove, NullCoolg, DoCoolgPain,
         InitCoolgCircle, DoCoolgCircle, DoCoolgDeath);
