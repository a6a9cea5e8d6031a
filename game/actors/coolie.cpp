// The coolie: it runs at its target and blows itself up within 1200 of it; its die sequence explodes,
// waits, and may raise its ghost over the remains.
// Rotations: the run and stand 1400, 1404, ... 1416; the charge and pain 1420, 1424, ... 1436; the
// death groups have one rotation.
#include "game/actors/coolie.h"
#include "game/frame/symutil.h"

#include "game/actors/coolg.h"
#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/track.h"

namespace {

constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::int16_t ID_COOLIE = 1400;
constexpr std::int16_t DIGI_COOLIEAMBIENT = 78, DIGI_COOLIEALERT = 77, DIGI_COOLIEPAIN = 79,
                       DIGI_CGMATERIALIZE = 80, DIGI_COOLIEEXPLODE = 75, DIGI_COOLIESCREAM = 76;

constexpr std::array<std::int16_t, 5> run_starts = RotationStarts<5>(1400, 4);
constexpr std::array<std::int16_t, 5> charge_starts = RotationStarts<5>(1420, 4);

// SpawnCoolieExp as a state animator.
int CoolieExp(std::int16_t SpriteNum) {
    SpawnCoolieExp(SpriteNum);
    return 0;
}

} // namespace

STATE_TABLE<5, 4> s_CoolieRun = ExpandStates<5, 4>(run_starts,
                                                   {{{0, 12, DoCoolieMove, 1},
                                                     {1, 12, DoCoolieMove, 2},
                                                     {2, 12, DoCoolieMove, 3},
                                                     {3, 12, DoCoolieMove, 0}}},
                                                   s_CoolieRun.s);
STATE_TABLE<5, 4> s_CoolieCharge = ExpandStates<5, 4>(charge_starts,
                                                      {{{0, 12, DoCoolieMove, 1},
                                                        {1, 12, DoCoolieMove, 2},
                                                        {2, 12, DoCoolieMove, 3},
                                                        {3, 12, DoCoolieMove, 0}}},
                                                      s_CoolieCharge.s);
// Standing uses DoCoolieMove like the run and the charge, so a coolie that stands still also blows
// up when its target comes near.
STATE_TABLE<5, 1> s_CoolieStand =
    ExpandStates<5, 1>(run_starts, {{{0, 12, DoCoolieMove, 0}}}, s_CoolieStand.s);
STATE_TABLE<5, 1> s_CooliePain =
    ExpandStates<5, 1>(charge_starts, {{{0, 60, CooliePain, 0}}}, s_CooliePain.s);
// The tenth state, entered by DoCoolieWaitBirth, lies on the remains; the blood falls at 1440.
STATE_TABLE<1, 13> s_CoolieDie = ExpandStates<1, 13>({4260},
                                                     {{{0, 30, NullCoolie, 1},
                                                       {0, 0 | Q, CoolieExp, 2},
                                                       {1, 30, NullCoolie, 3},
                                                       {2, 30, NullCoolie, 4},
                                                       {3, 30, NullCoolie, 5},
                                                       {4, 30, NullCoolie, 6},
                                                       {5, 30, NullCoolie, 7},
                                                       {6, 30, NullCoolie, 8},
                                                       {7, 30, DoCoolieWaitBirth, 8},
                                                       {7, 150, DoActorDebris, 10},
                                                       {7, 0 | Q, SpawnCoolg, 11},
                                                       {1440 - 4260, 0 | Q, QueueFloorBlood, 12},
                                                       {1440 - 4260, 30, DoActorDebris, 12}}},
                                                     s_CoolieDie.s);
STATE_TABLE<1, 1> s_CoolieDead = ExpandStates<1, 1>({4268}, {{{0, 30, DoActorDebris, 0}}}, s_CoolieDead.s);

STATE_GROUP sg_CoolieRun = GroupOf(s_CoolieRun), sg_CoolieCharge = GroupOf(s_CoolieCharge),
            sg_CoolieStand = GroupOf(s_CoolieStand), sg_CooliePain = GroupOf(s_CooliePain),
            sg_CoolieDie = GroupOf(s_CoolieDie), sg_CoolieDead = GroupOf(s_CoolieDead);

// The charge fills both attack slots. The decision tables below do not go through InitActorAttack:
// they start the charge with InitCoolieCharge, which also sets the speed and may scream.
ACTOR_ACTION_SET CoolieActionSet = []() constexpr {
    ACTOR_ACTION_SET a{.Stand = &sg_CoolieStand,
                       .Run = &sg_CoolieRun,
                       .Pain = &sg_CooliePain,
                       .Death1 = &sg_CoolieDie,
                       .Dead = &sg_CoolieDead};
    a.CloseAttack[0] = &sg_CoolieCharge;
    a.CloseAttackPercent[0] = 1024;
    a.Attack[0] = &sg_CoolieCharge;
    a.AttackPercent[0] = 1024;
    return a;
}
();

// Cumulative thresholds out of 1024: charging has 700, moving closer 290, the attack noise 10 and
// running away 24.
DECISION CoolieBattle[] = {{700, InitCoolieCharge},
                           {990, InitActorMoveCloser},
                           {1000, InitActorAttackNoise},
                           {1024, InitActorRunAway}};
DECISION CoolieOffense[] = {
    {700, InitCoolieCharge}, {1015, InitActorMoveCloser}, {1024, InitActorAttackNoise}};
DECISION CoolieBroadcast[] = {{16, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION CoolieSurprised[] = {
    {700, InitActorMoveCloser}, {703, InitActorAmbientNoise}, {1024, InitActorDecide}};
// The null entry takes 1014 of the 1024, so an evasive coolie seldom gets an action from this
// table.
DECISION CoolieEvasive[] = {{10, InitActorEvade}, {1024, nullptr}};
DECISION CoolieLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION CoolieCloseRange[] = {{400, InitCoolieCharge}, {1024, InitActorReposition}};

// The entries go by position. The close range table fills the last two places, so touching the
// target is decided like being close to it.
PERSONALITY CooliePersonality = {CoolieBattle,  CoolieOffense,    CoolieBroadcast,  CoolieSurprised,
                                 CoolieEvasive, CoolieLostTarget, CoolieCloseRange, CoolieCloseRange};

// The sounds go by position too: SpawnCoolg plays number 5, counted from 0, on the coolie's
// sprite, so the ghost's materialize sound has to stay there.
ATTRIBUTE CoolieAttrib = {{60, 80, 100, 200},
                          {3, 0, -2, -3},
                          {DIGI_COOLIEAMBIENT, DIGI_COOLIEALERT, DIGI_COOLIEALERT, DIGI_COOLIEPAIN, 0,
                           DIGI_CGMATERIALIZE, DIGI_COOLIEEXPLODE, 0, 0, 0, 0}};

int SetupCoolie(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // A sprite that has both the 0x1000 bit and a User keeps that User and its health; the state,
    // tables and size below are set again either way.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_COOLIE, &s_CoolieRun.s[0][0]);
        u->Health = 120;
    }
    ChangeState(SpriteNum, &s_CoolieRun.s[0][0]);
    u->Attrib = &CoolieAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = &s_CoolieDie.s[0][0];
    u->Rot = &sg_CoolieRun;
    EnemyDefaults(SpriteNum, &CoolieActionSet, &CooliePersonality);
    sp->xrepeat = sp->yrepeat = 42;
    u->Flags |= UF_ALT_ROTATION;
    return 0;
}

// Runs the slide, then the track or the action, and settles the coolie on the floor before it
// tests for damage and for the target. The distance is thus measured from where this call's
// movement ended. A result of 1 means that the User is gone.
int DoCoolieMove(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    if (!(u = User[SpriteNum])) return 1;
    KeepActorOnFloor(SpriteNum);
    // When the sector damage reports a result, the call ends here, so that death and the explosion
    // below do not both act on the coolie.
    if (DoActorSectorDamage(SpriteNum)) return 0;
    // Distance only: walls do not shield the target.
    if (const spritetype* tp = u->tgt_sp; tp && Distance(sp->x, sp->y, tp->x, tp->y) < 1200) {
        // The coolie dies by its own hand, so the kill is counted here, and it is passed as its
        // own killer. The blast is not immediate: the die sequence shows its first picture for 30
        // tics before it calls CoolieExp.
        UpdateSinglePlayKills(SpriteNum);
        DoActorDie(SpriteNum, SpriteNum);
    }
    return 0;
}

int NullCoolie(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    // With UF_Z_FREE set, the height is left alone; otherwise the floor would pull the coolie back
    // on each call.
    if (!(u->Flags & UF_Z_FREE)) KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int CooliePain(std::int16_t SpriteNum) {
    NullCoolie(SpriteNum);
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) InitActorDecide(SpriteNum);
    return 0;
}

int InitCoolieCharge(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // True for 951 to 1023, so about 7 in 100 charges begin with a scream.
    if ((krand() & 1023) > 950) PlaySound(DIGI_COOLIESCREAM, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
    DoActorSetSpeed(SpriteNum, 3);
    // The charge pictures are set after this call, so they replace whatever group it chose; in the
    // other order they could be lost. User is tested because starting the move may have removed
    // it.
    InitActorMoveCloser(SpriteNum);
    if (User[SpriteNum]) NewStateGroup(SpriteNum, &sg_CoolieCharge);
    return 0;
}

// The die sequence repeats its ninth entry, which calls this, until Counter has run out. The entry
// after it cannot be reached through the table, so the state is changed by hand: 150 tics on the
// remains, then SpawnCoolg. A Counter already at 0 or below goes on at the first call.
int DoCoolieWaitBirth(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->Counter = static_cast<std::int16_t>(u->Counter - ACTORMOVETICS);
    if (u->Counter <= 0) ChangeState(SpriteNum, &s_CoolieDie.s[0][9]);
    return 0;
}

// A roll of up to 700 out of 1000 raises the ghost, about 7 times in 10. The die sequence calls
// this once and goes on to the blood in either case, so the remains stay whether or not a ghost
// rises.
int SpawnCoolg(std::int16_t SpriteNum) {
    if (RandomRange(1000) > 700) return 0;
    NewCoolg(SpriteNum);
    PlaySpriteSound(SpriteNum, 5, V3DF_FOLLOW);
    return 0;
}

SYM_DATA(s_CoolieRun, s_CoolieCharge, s_CoolieStand, s_CooliePain, s_CoolieDie, s_CoolieDead, sg_CoolieRun,
         CoolieActionSet, CoolieBattle, CoolieOffense, CoolieBroadcast, CoolieSurprised, CoolieEvasive,
         CoolieLostTarget, CoolieCloseRange, CooliePersonality, CoolieAttrib, sg_CoolieCharge, sg_CoolieStand,
         sg_CooliePain, sg_CoolieDie, sg_CoolieDead);
SYM_CODE(CoolieExp, SetupCoolie, DoCoolieMove, NullCoolie, CooliePain, InitCoolieCharge, DoCoolieWaitBirth,
         SpawnCoolg);
