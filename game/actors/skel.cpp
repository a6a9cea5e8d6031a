// The skeleton priest: slashes close by, casts its spell from afar, and teleports as its duck. Its
// death sequence removes the body.
// Rotations: as the groups' starts give them; the teleport and the death show one rotation.
// The teleport's draw of a new point is tried at most SKEL_TELEPORT_TRIES times: a priest with no
// sector within reach of any drawn point stays where it is.
#include "game/actors/skel.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/track.h"

namespace {

// Runs the skeleton priest through frame tables and a few handlers. SetupSkel starts the run
// frames, where DoSkelMove follows a track or calls the current action; attacks play under
// NullSkel and return through InitActorDecide. The teleport hangs on the Duck slot of the action
// set, so the ordinary evade decision triggers it. Its three handlers must run in table order: one
// takes the body out of collision, one moves it, one puts it back.
constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::int16_t ID_SKEL = 1367, SKEL_TELEPORT_TRIES = 16;
constexpr std::int16_t DIGI_SPAMBIENT = 108, DIGI_SPALERT = 109, DIGI_SPPAIN = 110, DIGI_SPSCREAM = 111,
                       DIGI_SPBLADE = 112, DIGI_SPELEC = 113, DIGI_SPTELEPORT = 114;

// The second argument is the step between rotations: six run pictures each, so rotation 1 starts
// at 1373.
constexpr std::array<std::int16_t, 5> run_starts = RotationStarts<5>(1367, 6);
constexpr std::array<std::int16_t, 5> slash_starts = RotationStarts<5>(1326, 3);

// One coordinate of the teleport: 512 to 1535 either way.
std::int32_t TeleportStep(std::int32_t v) {
    // Two separate draws give distance and sign. With v 10000, draws of 300 and 600 give d = 812
    // and, as 600 is not below 512, a result of 9188. The least step of 512 means a successful
    // teleport always leaves the old spot.
    std::int32_t d = 512 + (krand() & 1023);
    return (krand() & 1023) < 512 ? v + d : v - d;
}

} // namespace

STATE_TABLE<5, 6> s_SkelRun = ExpandStates<5, 6>(run_starts,
                                                 {{{0, 16, DoSkelMove, 1},
                                                   {1, 12, DoSkelMove, 2},
                                                   {2, 12, DoSkelMove, 3},
                                                   {3, 16, DoSkelMove, 4},
                                                   {4, 12, DoSkelMove, 5},
                                                   {5, 12, DoSkelMove, 0}}},
                                                 s_SkelRun.s);
STATE_TABLE<5, 1> s_SkelStand = ExpandStates<5, 1>(run_starts, {{{0, 12, DoSkelMove, 0}}}, s_SkelStand.s);
// The blow lands after 40 tics, before the third picture is held for 40 more.
STATE_TABLE<5, 7> s_SkelSlash = ExpandStates<5, 7>(slash_starts,
                                                   {{{0, 20, NullSkel, 1},
                                                     {1, 20, NullSkel, 2},
                                                     {1, 0 | Q, InitSkelSlash, 3},
                                                     {2, 40, NullSkel, 4},
                                                     {1, 20, NullSkel, 5},
                                                     {1, 0 | Q, InitActorDecide, 6},
                                                     {1, 20, DoSkelMove, 6}}},
                                                   s_SkelSlash.s);
// The spell leaves after 109 tics, and InitActorDecide follows it with no recovery frames between.
STATE_TABLE<5, 7> s_SkelSpell = ExpandStates<5, 7>(RotationStarts<5>(1341, 4),
                                                   {{{0, 29, NullSkel, 1},
                                                     {1, 20, NullSkel, 2},
                                                     {2, 20, NullSkel, 3},
                                                     {3, 40, NullSkel, 4},
                                                     {3, 0 | Q, InitSkelSpell, 5},
                                                     {3, 0 | Q, InitActorDecide, 6},
                                                     {3, 20, DoSkelMove, 6}}},
                                                   s_SkelSpell.s);
// Pain borrows the second slash picture, 1327 being 1326 + 1. The frame loops on itself, so
// DoSkelPain's countdown ends it, not the 38 tics.
STATE_TABLE<5, 1> s_SkelPain =
    ExpandStates<5, 1>(RotationStarts<5>(1327, 3), {{{0, 38, DoSkelPain, 0}}}, s_SkelPain.s);
// Out through 1361 - 1366, back through 1366 - 1361.
STATE_TABLE<5, 17> s_SkelTeleport = ExpandStates<5, 17>(RotationStarts<5>(1361, 0),
                                                        {{{0, 1, nullptr, 1},
                                                          {0, 0 | Q, DoSkelInitTeleport, 2},
                                                          {0, 20, nullptr, 3},
                                                          {1, 20, nullptr, 4},
                                                          {2, 20, nullptr, 5},
                                                          {3, 20, nullptr, 6},
                                                          {4, 20, nullptr, 7},
                                                          {5, 20, nullptr, 8},
                                                          {5, 0 | Q, DoSkelTeleport, 9},
                                                          {5, 20, nullptr, 10},
                                                          {4, 20, nullptr, 11},
                                                          {3, 20, nullptr, 12},
                                                          {2, 20, nullptr, 13},
                                                          {1, 20, nullptr, 14},
                                                          {0, 20, DoSkelTermTeleport, 15},
                                                          {0, 0 | Q, InitActorDecide, 16},
                                                          {0, 20, DoSkelMove, 16}}},
                                                        s_SkelTeleport.s);
// DoSuicide on the last frame ends the sequence, which is why the action set names no Dead group.
STATE_TABLE<1, 6> s_SkelDie = ExpandStates<1, 6>({1320},
                                                 {{{0, 25, nullptr, 1},
                                                   {1, 25, nullptr, 2},
                                                   {2, 25, nullptr, 3},
                                                   {3, 25, nullptr, 4},
                                                   {4, 25, nullptr, 5},
                                                   {5, 25, DoSuicide, 5}}},
                                                 s_SkelDie.s);

STATE_GROUP sg_SkelRun = GroupOf(s_SkelRun), sg_SkelStand = GroupOf(s_SkelStand),
            sg_SkelSlash = GroupOf(s_SkelSlash), sg_SkelSpell = GroupOf(s_SkelSpell),
            sg_SkelPain = GroupOf(s_SkelPain), sg_SkelTeleport = GroupOf(s_SkelTeleport),
            sg_SkelDie = GroupOf(s_SkelDie);

// Only the first slot of each attack list is filled, and its 1024 covers the whole range, so there
// is one attack for each distance. Slots not named here start out empty.
ACTOR_ACTION_SET SkelActionSet = []() constexpr {
    ACTOR_ACTION_SET a{
        .Stand = &sg_SkelStand, .Run = &sg_SkelRun, .Pain = &sg_SkelPain, .Death1 = &sg_SkelDie};
    a.CloseAttack[0] = &sg_SkelSlash;
    a.CloseAttackPercent[0] = 1024;
    a.Attack[0] = &sg_SkelSpell;
    a.AttackPercent[0] = 1024;
    a.Duck = &sg_SkelTeleport;
    return a;
}
();

DECISION SkelBattle[] = {
    {600, InitActorMoveCloser}, {602, InitActorAlertNoise}, {700, InitActorRunAway}, {1024, InitActorAttack}};
DECISION SkelOffense[] = {{700, InitActorMoveCloser}, {702, InitActorAlertNoise}, {1024, InitActorAttack}};
DECISION SkelBroadcast[] = {{3, InitActorAlertNoise}, {6, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION SkelSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// InitActorDuck leads to the teleport and has 22 parts of 1024, about 2 percent; evading has 8,
// and the other 994 carry no action.
DECISION SkelEvasive[] = {{22, InitActorDuck}, {30, InitActorEvade}, {1024, nullptr}};
DECISION SkelLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION SkelCloseRange[] = {{800, InitActorAttack}, {1024, InitActorReposition}};

PERSONALITY SkelPersonality = {SkelBattle,  SkelOffense,    SkelBroadcast,  SkelSurprised,
                               SkelEvasive, SkelLostTarget, SkelCloseRange, SkelCloseRange};

// The sounds are found by position, so the zeros must stay to keep later ones in their slots; the
// teleport sound is slot 7, counting from 0.
ATTRIBUTE SkelAttrib = {{60, 80, 100, 130},
                        {3, 0, -2, -3},
                        {DIGI_SPAMBIENT, DIGI_SPALERT, 0, DIGI_SPPAIN, DIGI_SPSCREAM, DIGI_SPBLADE,
                         DIGI_SPELEC, DIGI_SPTELEPORT, 0, 0, 0}};

int SetupSkel(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // Only a newly spawned USER gets the 90 health; a kept one retains what it had.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_SKEL, &s_SkelRun.s[0][0]);
        u->Health = 90;
    }
    ChangeState(SpriteNum, &s_SkelRun.s[0][0]);
    // DoActorSetSpeed is given just a sprite number and an index, so the attributes that hold the
    // speeds go in first.
    u->Attrib = &SkelAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = &s_SkelDie.s[0][0];
    u->Rot = &sg_SkelRun;
    EnemyDefaults(SpriteNum, &SkelActionSet, &SkelPersonality);
    u->Flags |= UF_ALT_ROTATION;
    return 0;
}

int DoSkelInitTeleport(std::int16_t SpriteNum) {
    // In the Build engine these two bits make a sprite block movement and hitscans. With both off,
    // nothing bumps into or shoots the priest while it is between places.
    sprite[SpriteNum].cstat &= ~0x101;
    // Sound 7 matches the teleport entry of SkelAttrib.
    PlaySpriteSound(SpriteNum, 7, V3DF_FOLLOW);
    return 0;
}

int DoSkelTeleport(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // The starting point is saved because each try measures from it; otherwise failed tries would
    // add up and carry the priest further away.
    const std::int32_t x = sp->x, y = sp->y;
    for (std::int16_t tries = 0; tries < SKEL_TELEPORT_TRIES; ++tries) {
        std::int32_t nx = TeleportStep(x);
        std::int32_t ny = TeleportStep(y);
        // A negative result means no sector holds the point. Success puts the priest about 724 to
        // 2171 units away, at its old height; DoSkelMove brings it to the new floor once the
        // teleport frames are over.
        if (setsprite(SpriteNum, nx, ny, sp->z) >= 0) return 0;
        // setsprite may have written the failed point already, so x and y are put back before the
        // next try and after the last.
        sp->x = x, sp->y = y;
    }
    return 0;
}

int DoSkelTermTeleport(std::int16_t SpriteNum) {
    // These must be the same bits that DoSkelInitTeleport cleared, or the priest would stay
    // untouchable after its return.
    sprite[SpriteNum].cstat |= 0x101;
    return 0;
}

int NullSkel(std::int16_t SpriteNum) {
    // Attack and pain frames still let a push play out, hold the priest to the floor and let the
    // sector hurt it; only the action call is missing.
    if (User[SpriteNum]->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int DoSkelPain(std::int16_t SpriteNum) {
    NullSkel(SpriteNum);
    USER* u = User[SpriteNum];
    // Time is taken off in steps of ACTORMOVETICS, so the count can pass below zero; the test is
    // therefore for zero or less.
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) InitActorDecide(SpriteNum);
    return 0;
}

int DoSkelMove(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The action may have removed the priest. Stopping here keeps the floor and damage calls from
    // working on an actor without a USER.
    if (!User[SpriteNum]) return 1;
    KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

SYM_DATA(s_SkelRun, s_SkelStand, s_SkelSlash, s_SkelSpell, s_SkelPain, s_SkelTeleport, s_SkelDie, sg_SkelRun,
         SkelActionSet, SkelBattle, SkelOffense, SkelBroadcast, SkelSurprised, SkelEvasive, SkelLostTarget,
         SkelCloseRange, SkelPersonality, SkelAttrib, sg_SkelStand, sg_SkelSlash, sg_SkelSpell, sg_SkelPain,
         sg_SkelTeleport, sg_SkelDie);
SYM_CODE(SetupSkel, DoSkelInitTeleport, DoSkelTeleport, DoSkelTermTeleport, NullSkel, DoSkelPain, DoSkelMove);
