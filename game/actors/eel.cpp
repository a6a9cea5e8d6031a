// The eel: its tables, set-up, height keeping inside the water with a small bob, the shock on touch and
// the death fall with its random flips. Rotations 1 to 4 of a group show the pictures that follow their
// own start picture; the attack ends on the rotation's own last attack picture, rotation 0 on 3783.
#include "game/actors/eel.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/weapons/weapon.h"
#include "game/world/track.h"

#include <cstdlib>

namespace {

// Drives the eel through state tables whose rows give a picture offset, a duration, an animator
// and the next row. SetupEel attaches them and starts the run group, where DoEelMove runs the
// current action and then DoEelMatchPlayerZ sets the height. Touching the target switches to the
// attack group, in which NullEel holds until InitActorDecide picks anew. DoEelDeath sinks the body
// and moves on to the dead group. The base height u->sz is kept apart from sp->z, so the bob does
// not build up in it.
constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::int16_t ID_EEL = 3780, PIC_SEE_THROUGH = 2356;
constexpr std::array<std::int16_t, 5> run_starts = {3780, 3783, 3786, 3789, 3792};
constexpr std::array<std::int16_t, 5> attack_starts = {3760, 3763, 3766, 3789, 3792};

// The attack holds on 3783 in rotation 0 and on its own last attack picture in the others.
constexpr STATE_TABLE<5, 7> EelAttack(STATE (*self)[7]) {
    // The shock comes after three pictures of 24 tics, 72 in all. Row 6 then loops with DoEelMove,
    // so the action picked by InitActorDecide gets to run.
    STATE_TABLE<5, 7> t = ExpandStates<5, 7>(attack_starts,
                                             {{{0, 24, NullEel, 1},
                                               {1, 24, NullEel, 2},
                                               {2, 24, NullEel, 3},
                                               {2, 0 | Q, InitEelFire, 4},
                                               {2, 12, NullEel, 5},
                                               {2, 0 | Q, InitActorDecide, 6},
                                               {2, 12, DoEelMove, 6}}},
                                             self);
    // Without this, rotation 0 would end on 3760 + 2 = 3762.
    t.s[0][6].Pic = 3783;
    return t;
}

} // namespace

// The table passes its own address so that next-row numbers can become pointers into it. Offsets
// 0, 1, 2, 1 swing back and forth: 3780, 3781, 3782, 3781.
STATE_TABLE<5, 4> s_EelRun = ExpandStates<5, 4>(
    run_starts,
    {{{0, 20, DoEelMove, 1}, {1, 20, DoEelMove, 2}, {2, 20, DoEelMove, 3}, {1, 20, DoEelMove, 0}}},
    s_EelRun.s);
STATE_TABLE<5, 1> s_EelStand = ExpandStates<5, 1>(run_starts, {{{0, 20, DoEelMove, 0}}}, s_EelStand.s);
STATE_TABLE<5, 7> s_EelAttack = EelAttack(s_EelAttack.s);
STATE_TABLE<1, 6> s_EelDie = ExpandStates<1, 6>({3795},
                                                {{{0, 20, DoEelDeath, 1},
                                                  {0, 20, DoEelDeath, 2},
                                                  {0, 20, DoEelDeath, 3},
                                                  {0, 20, DoEelDeath, 4},
                                                  {0, 20, DoEelDeath, 5},
                                                  {0, 20, DoEelDeath, 5}}},
                                                s_EelDie.s);
STATE_TABLE<1, 1> s_EelDead = ExpandStates<1, 1>({3795}, {{{0, 20, DoActorDebris, 0}}}, s_EelDead.s);

STATE_GROUP sg_EelRun = GroupOf(s_EelRun), sg_EelStand = GroupOf(s_EelStand),
            sg_EelAttack = GroupOf(s_EelAttack), sg_EelDie = GroupOf(s_EelDie),
            sg_EelDead = GroupOf(s_EelDead);

ACTOR_ACTION_SET EelActionSet = {.Stand = &sg_EelStand,
                                 .Run = &sg_EelRun,
                                 .Swim = &sg_EelRun,
                                 .Sit = &sg_EelStand,
                                 .Pain = &sg_EelStand,
                                 .Death1 = &sg_EelDie,
                                 .Dead = &sg_EelDead,
                                 .CloseAttack = {&sg_EelAttack},
                                 .CloseAttackPercent = {1024},
                                 .Attack = {&sg_EelAttack},
                                 .AttackPercent = {1024}};

// Bounds are running totals up to 1024, so a row's share is its gap to the row before: 649, then
// 650 - 649 = 1 for the noise, then 374.
DECISION EelBattle[] = {{649, InitActorMoveCloser}, {650, InitActorAlertNoise}, {1024, InitActorMoveCloser}};
DECISION EelOffense[] = {{649, InitActorMoveCloser}, {750, InitActorAlertNoise}, {1024, InitActorMoveCloser}};
DECISION EelBroadcast[] = {{3, InitActorAlertNoise}, {6, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION EelSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
DECISION EelEvasive[] = {{790, InitActorRunAway}, {1024, InitActorMoveCloser}};
DECISION EelLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION EelCloseRange[] = {{950, InitActorAttack}, {1024, InitActorReposition}};
DECISION EelTouchTarget[] = {{1024, InitActorAttack}};

PERSONALITY EelPersonality = {EelBattle,  EelOffense,    EelBroadcast,  EelSurprised,
                              EelEvasive, EelLostTarget, EelCloseRange, EelTouchTarget};

ATTRIBUTE EelAttrib = {{100, 110, 120, 130}, {3, 0, -2, -3}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// SetupEel calls this after EnemyDefaults, so these values stand whatever was set there. sz must
// start at the sprite's own height because DoEelMatchPlayerZ steers from it.
void EelCommon(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp->clipdist = 25;
    u->floor_dist = 4096;
    u->ceiling_dist = 5120;
    u->sz = sp->z;
    sp->xrepeat = 35;
    sp->yrepeat = 27;
    u->Radius = 400;
}

int SetupEel(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // With bit 0x1000 set and user data present, that data and its health are kept; otherwise new
    // data starts with 40 health.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_EEL, &s_EelRun.s[0][0]);
        u->Health = 40;
    }
    ChangeState(SpriteNum, &s_EelRun.s[0][0]);
    u->Attrib = &EelAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = &s_EelDie.s[0][0];
    u->Rot = &sg_EelRun;
    EnemyDefaults(SpriteNum, &EelActionSet, &EelPersonality);
    u->Flags |= UF_ALT_ROTATION | UF_FLYING;
    EelCommon(SpriteNum);
    u->zclip = 2048;
    u->Flags &= ~UF_FLOOR_SHADE;
    return 0;
}

int DoEelMatchPlayerZ(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sectortype* sec = &sector[sp->sectnum];
    // Under a see-through water surface the eel keeps below the surface.
    if (sec->ceilingpicnum == PIC_SEE_THROUGH || sec->floorpicnum == PIC_SEE_THROUGH) {
        // z grows downwards, so adding 4096 puts the limit below the surface. When hi_sectp is
        // set, this sector's limit replaces the old one; otherwise max keeps the lower of the two.
        if (u->hi_sectp) {
            u->hiz = sec->ceilingz + 4096;
            u->hi_sectp = sec;
        } else {
            u->hiz = std::max(u->hiz, sec->ceilingz + 4096);
        }
    }
    // The dead zone is drawn anew on each call and is at least 5120, so a step of 960 cannot
    // overshoot the aim. With a draw of 10 the bound is 7680; sz 10000 and aim 20000 lie 10000
    // apart, so sz becomes 10960.
    std::int32_t bound = 5120 + RandomRange(64) * 256;
    const spritetype* tp = u->tgt_sp;
    if (tp) {
        std::int32_t aim = SpriteBottomZ(*tp) - 2048;
        if (std::labs(aim - u->sz) > bound) u->sz += aim > u->sz ? 960 : -960;
    }
    std::int32_t loz = u->loz;
    if (u->lo_sectp) {
        const SECT_USER* su = SectUser[u->lo_sectp - sector];
        // Depth lifts the working floor, less 2048: depth 20 gives 5120 - 2048 = 3072. Only the
        // local copy changes.
        if (su && su->depth) loz -= su->depth * 256 - 2048;
    }
    // Over or under its own target the eel closes in on it.
    auto near_target = [&](const spritetype* s) { return Distance(s->x, s->y, sp->x, sp->y) <= 300; };
    if (u->lo_sp && u->lo_sp == tp) {
        if (!near_target(u->lo_sp)) u->sz = std::min(u->sz, loz - u->floor_dist);
    } else {
        // The extra 1024 is the reach of the bob, so its lowest point still keeps floor_dist.
        u->sz = std::min(u->sz, loz - u->floor_dist - 1024);
    }
    if (u->hi_sp && u->hi_sp == tp) {
        if (!near_target(u->hi_sp)) u->sz = std::max(u->sz, u->hiz + u->ceiling_dist);
    } else {
        u->sz = std::max(u->sz, u->hiz + u->ceiling_dist + 1024);
    }
    // These limits also hold for a near target, which skips the ones above. The ceiling comes last
    // and wins where the gap is too narrow for both.
    u->sz = std::min(u->sz, loz - u->floor_dist);
    u->sz = std::max(u->sz, u->hiz + u->ceiling_dist);
    u->Counter = static_cast<std::int16_t>((u->Counter + 60) & 2047);
    sp->z = u->sz + (sintable[u->Counter] * 1024 >> 14);
    // With the base 2048 below the limit, the top of a bob, 1024 higher, just fails this test, so
    // the correction does not set itself off again.
    if (u->hiz + u->ceiling_dist + 1024 > sp->z) sp->z = u->sz = u->hiz + u->ceiling_dist + 2048;
    return 0;
}

// Overlap is tested only in states that use this animator. The attack's wind-up runs NullEel, so a
// lasting touch cannot restart the shock halfway.
int DoEelMove(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    auto target = static_cast<std::int16_t>(u->tgt_sp ? u->tgt_sp - sprite : -1);
    if (target >= 0 && User[target] && SpriteOverlap(SpriteNum, target))
        NewStateGroup(SpriteNum, u->ActorActionSet->CloseAttack[0]);
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The track or action call may have removed the user data, which the height code reads without
    // a check.
    if (!User[SpriteNum]) return 1;
    DoEelMatchPlayerZ(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int NullEel(std::int16_t SpriteNum) {
    if (User[SpriteNum]->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    DoEelMatchPlayerZ(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int DoEelDeath(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The first pass drops the clearance to 0, so that the body can reach the floor, and begins
    // the fall; later passes continue it.
    if (u->Flags & UF_FALLING) {
        DoFall(SpriteNum);
    } else {
        DoFindGroundPoint(SpriteNum);
        u->floor_dist = 0;
        DoBeginFall(SpriteNum);
    }
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    // sintable peaks near 16384, hence the >> 14; adding 512, a quarter turn, gives the cosine.
    // The z step is 0 because the fall sets the height.
    u->ret = move_sprite(SpriteNum, sp->xvel * sintable[(sp->ang + 512) & 2047] >> 14,
                         sp->xvel * sintable[sp->ang & 2047] >> 14, 0, u->ceiling_dist, u->floor_dist,
                         0x41000040, ACTORMOVETICS);
    DoFindGroundPoint(SpriteNum);
    if (sp->z >= u->loz) {
        u->Flags &= ~(UF_FALLING | UF_SLIDING);
        if (RandomRange(1000) > 500) sp->cstat |= 0x4;
        if (RandomRange(1000) > 500) sp->cstat |= 0x8;
        NewStateGroup(SpriteNum, u->ActorActionSet->Dead);
    }
    return 0;
}

SYM_DATA(s_EelRun, s_EelStand, s_EelAttack, s_EelDie, s_EelDead, sg_EelRun, EelActionSet, EelBattle,
         EelOffense, EelBroadcast, EelSurprised, EelEvasive, EelLostTarget, EelCloseRange, EelTouchTarget,
         EelPersonality, EelAttrib, sg_EelStand, sg_EelAttack, sg_EelDie, sg_EelDead);
SYM_CODE(SetupEel, DoEelMatchPlayerZ, DoEelMove, NullEel, DoEelDeath);
