// The lava monster: throws boulders from afar; its flame attack only waits. Every group shows 2355 in
// all its rotations. It has no pain group, so no pain animator either.
#include "game/actors/lava.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/weapons/weapon.h"
#include "game/world/track.h"

namespace {

// Runs one enemy from tables. SetupLava attaches the record, action set and personality; from then
// on the state tables call the animators. DoLavaMove follows a track or runs the current action
// function, while NullLava serves the frames in which no new action may start. Both attack tables
// come back to decision making through an InitActorDecide row near their end. Set-up has to come
// first, because both animators read the User record at once.
constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::int16_t ID_LAVA = 2355;
constexpr std::int16_t DIGI_LAVABOSSAMBIENT = 132, DIGI_LAVABOSSALERT = 135, DIGI_LAVABOSSMETEOR = 137,
                       DIGI_LAVABOSSPAIN = 139, DIGI_LAVABOSSEXPLODE = 141, DIGI_LAVABOSSSWIM = 133,
                       DIGI_LAVABOSSRISE = 134, DIGI_LAVABOSSFLAME = 136, DIGI_LAVABOSSMETEXP = 138,
                       DIGI_LAVABOSSSIZZLE = 140;

constexpr std::array<std::int16_t, 5> starts = RotationStarts<5>(ID_LAVA, 0);

} // namespace

// A row holds picture offset, tics, animator and next index. The table passes its own array so
// that the indexes can become NextState pointers into it.
STATE_TABLE<5, 1> s_LavaStand = ExpandStates<5, 1>(starts, {{{0, 12, DoLavaMove, 0}}}, s_LavaStand.s);
STATE_TABLE<5, 4> s_LavaRun = ExpandStates<5, 4>(
    starts,
    {{{0, 24, DoLavaMove, 1}, {0, 24, DoLavaMove, 2}, {0, 24, DoLavaMove, 3}, {0, 24, DoLavaMove, 0}}},
    s_LavaRun.s);
// The boulder leaves after 9+9+18+9+9 = 54 tics. Once InitActorDecide has run, the last row loops
// on itself, so DoLavaMove carries on until another table is chosen.
STATE_TABLE<5, 10> s_LavaThrow = ExpandStates<5, 10>(starts,
                                                     {{{0, 9, NullLava, 1},
                                                       {0, 9, NullLava, 2},
                                                       {0, 18, NullLava, 3},
                                                       {0, 9, NullLava, 4},
                                                       {0, 9, NullLava, 5},
                                                       {0, 0 | Q, InitLavaThrow, 6},
                                                       {0, 9, NullLava, 7},
                                                       {0, 9, NullLava, 8},
                                                       {0, 0 | Q, InitActorDecide, 9},
                                                       {0, 9, DoLavaMove, 9}}},
                                                     s_LavaThrow.s);
// InitLavaFlame is reached after 36+18+36 = 90 tics; the ending works as in the throw table.
STATE_TABLE<5, 8> s_LavaFlame = ExpandStates<5, 8>(starts,
                                                   {{{0, 36, NullLava, 1},
                                                     {0, 18, NullLava, 2},
                                                     {0, 36, NullLava, 3},
                                                     {0, 0 | Q, InitLavaFlame, 4},
                                                     {0, 18, NullLava, 5},
                                                     {0, 18, NullLava, 6},
                                                     {0, 0 | Q, InitActorDecide, 7},
                                                     {0, 18, DoLavaMove, 7}}},
                                                   s_LavaFlame.s);
// The second row names itself as next, so the body stays on DoActorDebris.
STATE_TABLE<1, 2> s_LavaDie =
    ExpandStates<1, 2>({ID_LAVA}, {{{0, 20, NullLava, 1}, {0, 20, DoActorDebris, 1}}}, s_LavaDie.s);
STATE_TABLE<1, 1> s_LavaDead = ExpandStates<1, 1>({ID_LAVA}, {{{0, 20, DoActorDebris, 0}}}, s_LavaDead.s);

STATE_GROUP sg_LavaStand = GroupOf(s_LavaStand), sg_LavaRun = GroupOf(s_LavaRun),
            sg_LavaThrow = GroupOf(s_LavaThrow), sg_LavaFlame = GroupOf(s_LavaFlame),
            sg_LavaDie = GroupOf(s_LavaDie), sg_LavaDead = GroupOf(s_LavaDead);

ACTOR_ACTION_SET LavaActionSet = []() constexpr {
    ACTOR_ACTION_SET a{
        .Stand = &sg_LavaStand, .Run = &sg_LavaRun, .Death1 = &sg_LavaDie, .Dead = &sg_LavaDead};
    a.CloseAttack[0] = &sg_LavaFlame;
    a.CloseAttackPercent[0] = 1024;
    a.Attack[0] = &sg_LavaFlame;
    a.AttackPercent[0] = 256;
    for (int k = 1; k < 4; ++k) {
        a.Attack[k] = &sg_LavaThrow;
        // The thresholds climb to 1024: flame has 256, the throws 512, 768 and 1024. Equal bands
        // of 256 thus give one part flame to three parts throw.
        a.AttackPercent[k] = static_cast<std::int16_t>(256 * (k + 1));
    }
    return a;
}
();

// The first number in a row is a rising threshold out of 1024, so a row's share is the gap from
// the row before: here 600 move closer, 100 make noise, 10 run away and 314 attack. Keep the rows
// ascending and the last at 1024.
DECISION LavaBattle[] = {
    {600, InitActorMoveCloser}, {700, InitActorAlertNoise}, {710, InitActorRunAway}, {1024, InitActorAttack}};
DECISION LavaOffense[] = {{700, InitActorMoveCloser}, {800, InitActorAlertNoise}, {1024, InitActorAttack}};
DECISION LavaBroadcast[] = {{21, InitActorAlertNoise}, {51, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION LavaSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// The null row takes the remaining 1014 parts, so evading is rare.
DECISION LavaEvasive[] = {{10, InitActorEvade}, {1024, nullptr}};
DECISION LavaLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION LavaCloseRange[] = {{700, InitActorAttack}, {1024, InitActorReposition}};

// The last two slots share the close range table; editing it changes both.
PERSONALITY LavaPersonality = {LavaBattle,  LavaOffense,    LavaBroadcast,  LavaSurprised,
                               LavaEvasive, LavaLostTarget, LavaCloseRange, LavaCloseRange};

ATTRIBUTE LavaAttrib = {{200, 220, 240, 270},
                        {3, 0, -2, -3},
                        {DIGI_LAVABOSSAMBIENT, DIGI_LAVABOSSALERT, DIGI_LAVABOSSMETEOR, DIGI_LAVABOSSPAIN,
                         DIGI_LAVABOSSEXPLODE, DIGI_LAVABOSSSWIM, DIGI_LAVABOSSRISE, DIGI_LAVABOSSFLAME,
                         DIGI_LAVABOSSMETEXP, DIGI_LAVABOSSSIZZLE, 0}};

int SetupLava(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // A record is kept, with its Health, when bit 0x1000 is set and the record exists; otherwise a
    // new one starts at 100.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_LAVA, &s_LavaRun.s[0][0]);
        u->Health = 100;
    }
    ChangeState(SpriteNum, &s_LavaRun.s[0][0]);
    // Attrib goes in before DoActorSetSpeed, as the speeds are held in that table.
    u->Attrib = &LavaAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = &s_LavaDie.s[0][0];
    u->Rot = &sg_LavaRun;
    EnemyDefaults(SpriteNum, &LavaActionSet, &LavaPersonality);
    sp->xrepeat = sp->yrepeat = 110;
    sp->clipdist = 128;
    u->Flags |= UF_NO_PLASMA_PAIN | UF_ALT_ROTATION;
    u->loz = sp->z;
    return 0;
}

// Unlike DoLavaMove this never calls ActorActionFunc, so an attack plays out without being
// steered, though sliding, floor height and sector damage still apply.
int NullLava(std::int16_t SpriteNum) {
    if (User[SpriteNum]->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int DoLavaMove(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    // A track takes precedence: while one is set, the action function is not run.
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The action may have removed the actor, so the record is looked up again instead of trusting
    // u, and 1 is returned before anything else touches it.
    if (!User[SpriteNum]) return 1;
    KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

SYM_DATA(s_LavaStand, s_LavaRun, s_LavaThrow, s_LavaFlame, s_LavaDie, s_LavaDead, sg_LavaStand, LavaActionSet,
         LavaBattle, LavaOffense, LavaBroadcast, LavaSurprised, LavaEvasive, LavaLostTarget, LavaCloseRange,
         LavaPersonality, LavaAttrib, sg_LavaRun, sg_LavaThrow, sg_LavaFlame, sg_LavaDie, sg_LavaDead);
SYM_CODE(SetupLava, NullLava, DoLavaMove);
