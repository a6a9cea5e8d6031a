// The guardian: chops close by and casts fireball pairs from afar.
// Rotations: as the groups' starts give them (the last two rotations of the stand, chop and spell
// borrow the run's); the death groups have one rotation.
#include "game/actors/goro.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/weapons/weapon.h"
#include "game/world/track.h"

namespace {

// Runs the guardian from state tables, with SetupGoro attaching them and starting the run group.
// DoGoroMove follows the current track or action, and the action set leads to the chop for close
// attacks and to the spell for the others. Both attacks wait in NullGoro, strike, call
// InitActorDecide and then loop in DoGoroMove so that the new action can run. The spell enters
// InitEnemyFireball from three separate rows. Pain waits on u->WaitTics before deciding, and death
// ends in a row that repeats DoActorDebris.
constexpr std::int32_t Q = SF_QUICK_CALL, A = SF_TIC_ADJUST;
constexpr std::int16_t ID_GORO = 1469;
constexpr std::int16_t DIGI_GRDAMBIENT = 101, DIGI_GRDALERT = 102, DIGI_GRDPAIN = 103, DIGI_GRDSCREAM = 104,
                       DIGI_GRDSWINGAXE = 106, DIGI_GRDFIREBALL = 105;

// The last two are run starts: 1469 + 3 * 4 = 1481 and 1469 + 4 * 4 = 1485.
constexpr std::array<std::int16_t, 5> stand_starts = {1489, 1492, 1495, 1481, 1485};

} // namespace

STATE_TABLE<5, 4> s_GoroRun = ExpandStates<5, 4>(RotationStarts<5>(1469, 4),
                                                 {{{0, 18 | A, DoGoroMove, 1},
                                                   {1, 18 | A, DoGoroMove, 2},
                                                   {2, 18 | A, DoGoroMove, 3},
                                                   {3, 18 | A, DoGoroMove, 0}}},
                                                 s_GoroRun.s);
STATE_TABLE<5, 1> s_GoroStand = ExpandStates<5, 1>(stand_starts, {{{0, 12, DoGoroMove, 0}}}, s_GoroStand.s);
STATE_TABLE<5, 1> s_GoroPain = ExpandStates<5, 1>(stand_starts, {{{0, 12, DoGoroPain, 0}}}, s_GoroPain.s);
// Three pictures of 14 tics, 42 in all, come before the blow. DoGoroMove appears only in the last
// row, after the decision, so no action moves the guardian during the chop.
STATE_TABLE<5, 7> s_GoroChop = ExpandStates<5, 7>(stand_starts,
                                                  {{{0, 14, NullGoro, 1},
                                                    {1, 14, NullGoro, 2},
                                                    {2, 14, NullGoro, 3},
                                                    {2, 0 | Q, InitGoroChop, 4},
                                                    {2, 14, NullGoro, 5},
                                                    {2, 0 | Q, InitActorDecide, 6},
                                                    {2, 14, DoGoroMove, 6}}},
                                                  s_GoroChop.s);
// A fireball state fires on every pass while it lasts.
STATE_TABLE<5, 10> s_GoroSpell = ExpandStates<5, 10>({1513, 1515, 1517, 1481, 1485},
                                                     {{{0, 30, NullGoro, 1},
                                                       {1, 30, NullGoro, 2},
                                                       {1, 6, InitEnemyFireball, 3},
                                                       {1, 6, NullGoro, 4},
                                                       {1, 6, InitEnemyFireball, 5},
                                                       {1, 6, NullGoro, 6},
                                                       {1, 6, InitEnemyFireball, 7},
                                                       {1, 30, NullGoro, 8},
                                                       {1, 0 | Q, InitActorDecide, 9},
                                                       {1, 6, DoGoroMove, 9}}},
                                                     s_GoroSpell.s);
// Ends on 1504 + 8 = 1512, the picture the dead table shows, so the change between them is not
// seen. Row 10 loops on itself, which keeps the blood row to a single run.
STATE_TABLE<1, 11> s_GoroDie = ExpandStates<1, 11>({1504},
                                                   {{{0, 16, NullGoro, 1},
                                                     {1, 16, NullGoro, 2},
                                                     {2, 16, NullGoro, 3},
                                                     {3, 16, NullGoro, 4},
                                                     {4, 16, NullGoro, 5},
                                                     {5, 16, NullGoro, 6},
                                                     {6, 16, NullGoro, 7},
                                                     {7, 16, NullGoro, 8},
                                                     {8, 16, NullGoro, 9},
                                                     {8, 0 | Q, QueueFloorBlood, 10},
                                                     {8, 16, DoActorDebris, 10}}},
                                                   s_GoroDie.s);
STATE_TABLE<1, 1> s_GoroDead = ExpandStates<1, 1>({1512}, {{{0, 16, DoActorDebris, 0}}}, s_GoroDead.s);

STATE_GROUP sg_GoroRun = GroupOf(s_GoroRun), sg_GoroStand = GroupOf(s_GoroStand),
            sg_GoroPain = GroupOf(s_GoroPain), sg_GoroChop = GroupOf(s_GoroChop),
            sg_GoroSpell = GroupOf(s_GoroSpell), sg_GoroDie = GroupOf(s_GoroDie),
            sg_GoroDead = GroupOf(s_GoroDead);

// There is one attack for each range, so each takes the full 1024. No jump, fall or duck group is
// given, in keeping with animators that hold the guardian to the floor on each pass.
ACTOR_ACTION_SET GoroActionSet = []() constexpr {
    ACTOR_ACTION_SET a{.Stand = &sg_GoroStand,
                       .Run = &sg_GoroRun,
                       .Pain = &sg_GoroPain,
                       .Death1 = &sg_GoroDie,
                       .Dead = &sg_GoroDead};
    a.CloseAttack[0] = &sg_GoroChop;
    a.CloseAttackPercent[0] = 1024;
    a.Attack[0] = &sg_GoroSpell;
    a.AttackPercent[0] = 1024;
    return a;
}
();

// Bounds are running totals: 697 for closing in, 700 - 697 = 3 for the noise and 1024 - 700 = 324
// for the attack.
DECISION GoroBattle[] = {{697, InitActorMoveCloser}, {700, InitActorAmbientNoise}, {1024, InitActorAttack}};
DECISION GoroOffense[] = {{797, InitActorMoveCloser}, {800, InitActorAttackNoise}, {1024, InitActorAttack}};
DECISION GoroBroadcast[] = {{3, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION GoroSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// Evading has a share of just 10; the other 1014 move closer, so the guardian seldom gives ground.
DECISION GoroEvasive[] = {{10, InitActorEvade}, {1024, InitActorMoveCloser}};
DECISION GoroLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION GoroCloseRange[] = {{700, InitActorAttack}, {1024, InitActorReposition}};

PERSONALITY GoroPersonality = {GoroBattle,  GoroOffense,    GoroBroadcast,  GoroSurprised,
                               GoroEvasive, GoroLostTarget, GoroCloseRange, GoroCloseRange};

// Sounds are matched by position: the axe and the fireball take the sixth and seventh slots, after
// pain and scream.
ATTRIBUTE GoroAttrib = {{160, 180, 200, 230},
                        {3, 0, -2, -3},
                        {DIGI_GRDAMBIENT, DIGI_GRDALERT, 0, DIGI_GRDPAIN, DIGI_GRDSCREAM, DIGI_GRDSWINGAXE,
                         DIGI_GRDFIREBALL, 0, 0, 0, 0}};

// Bit 0x1000 together with existing user data means that the data and its health are kept;
// otherwise new data starts with 200 health. The tables are attached in both cases, and Attrib is
// filled in before DoActorSetSpeed.
int SetupGoro(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_GORO, &s_GoroRun.s[0][0]);
        u->Health = 200;
    }
    ChangeState(SpriteNum, &s_GoroRun.s[0][0]);
    u->Attrib = &GoroAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = &s_GoroDie.s[0][0];
    u->Rot = &sg_GoroRun;
    EnemyDefaults(SpriteNum, &GoroActionSet, &GoroPersonality);
    // Set after EnemyDefaults, so this width stands whatever the defaults chose.
    sp->clipdist = 128;
    u->Flags |= UF_ALT_ROTATION;
    return 0;
}

// Serves the rows without an action: slide, floor and sector damage. Unlike the girl ninja's
// version it has no test for jumping or falling and leaves WaitTics alone.
int NullGoro(std::int16_t SpriteNum) {
    if (User[SpriteNum]->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// Because NullGoro does not touch WaitTics, a pass takes off one step: a wait of 4 * ACTORMOVETICS
// ends on the fourth pass, when the next action is decided.
int DoGoroPain(std::int16_t SpriteNum) {
    NullGoro(SpriteNum);
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) InitActorDecide(SpriteNum);
    return 0;
}

int DoGoroMove(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    // A track, if there is one, takes the place of the action function; 0 is a valid track number.
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The call above may have ended with the user data gone. Returning here keeps the floor and
    // damage steps from running on such a sprite.
    if (!User[SpriteNum]) return 1;
    KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

SYM_DATA(s_GoroRun, s_GoroStand, s_GoroPain, s_GoroChop, s_GoroSpell, s_GoroDie, s_GoroDead, sg_GoroRun,
         GoroActionSet, GoroBattle, GoroOffense, GoroBroadcast, GoroSurprised, GoroEvasive, GoroLostTarget,
         GoroCloseRange, GoroPersonality, GoroAttrib, sg_GoroStand, sg_GoroPain, sg_GoroChop, sg_GoroSpell,
         sg_GoroDie, sg_GoroDead);
SYM_CODE(SetupGoro, NullGoro, DoGoroPain, DoGoroMove);
