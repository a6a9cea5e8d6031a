// The girl ninja: the ninja's moves without its dying reaction, a crossbow and sticky mines.
// Her set-up makes every girl ninja's spal 26, so the special call's dark look (spal 21) shows only
// on one whose spal was changed after her set-up.
// Rotations: as the groups' starts give them; the pain shows 5192 in every rotation; the death
// groups have one rotation.
#include "game/actors/girlninj.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/weapons/weapon.h"
#include "game/world/track.h"

namespace {

// Runs the girl ninja from state tables: SetupGirlNinja fills the user data and starts the run
// group, and the animators named in the rows do the work on each pass. DoGirlNinjaMove carries out
// the current track or action, while NullGirlNinja serves the rows in which she only waits, such
// as aiming or dying. Attack rows end with InitActorDecide and a looping move row, which hands
// control back to the decision tables. Pain does the same once u->WaitTics has run out.
constexpr std::int32_t Q = SF_QUICK_CALL, A = SF_TIC_ADJUST;
constexpr std::int16_t ID_GIRLNINJA = 5162;
constexpr std::uint8_t PAL_GIRL = 26, PAL_DARK = 21;
constexpr std::int16_t DIGI_GIRLNINJAALERT = 577, DIGI_STAR = 2, DIGI_GIRLNINJAPAIN = 575,
                       DIGI_GIRLNINJASCREAM = 576;

// Start and stride: 5162 with stride 4 gives 5162, 5166, 5170, 5174 and 5178, so each rotation has
// four run pictures.
constexpr std::array<std::int16_t, 5> run_starts = RotationStarts<5>(5162, 4);
constexpr std::array<std::int16_t, 5> crouch_starts = RotationStarts<5>(5211, 1);

} // namespace

STATE_TABLE<5, 4> s_GirlNinjaRun = ExpandStates<5, 4>(run_starts,
                                                      {{{0, 18 | A, DoGirlNinjaMove, 1},
                                                        {1, 18 | A, DoGirlNinjaMove, 2},
                                                        {2, 18 | A, DoGirlNinjaMove, 3},
                                                        {3, 18 | A, DoGirlNinjaMove, 0}}},
                                                      s_GirlNinjaRun.s);
STATE_TABLE<5, 1> s_GirlNinjaStand =
    ExpandStates<5, 1>(run_starts, {{{0, 10, DoGirlNinjaMove, 0}}}, s_GirlNinjaStand.s);
// 5211 - 5162: the standing picture of each rotation.
STATE_TABLE<5, 3> s_GirlNinjaRise = ExpandStates<5, 3>(
    crouch_starts, {{{0, 10, NullGirlNinja, 1}, {-49, 10, NullGirlNinja, 2}, {0, 0, nullptr, NEXT_GROUP}}},
    s_GirlNinjaRise.s, &sg_GirlNinjaRun);
// The first 10 tics run no action; the second row loops with DoGirlNinjaMove, so the current
// action can end the pose.
STATE_TABLE<5, 2> s_GirlNinjaDuck = ExpandStates<5, 2>(
    crouch_starts, {{{0, 10, NullGirlNinja, 1}, {0, 14, DoGirlNinjaMove, 1}}}, s_GirlNinjaDuck.s);
STATE_TABLE<5, 1> s_GirlNinjaSit =
    ExpandStates<5, 1>(crouch_starts, {{{0, 10, DoGirlNinjaMove, 0}}}, s_GirlNinjaSit.s);
STATE_TABLE<5, 2> s_GirlNinjaJump =
    ExpandStates<5, 2>(RotationStarts<5>(5226, 4),
                       {{{0, 24, DoGirlNinjaMove, 1}, {1, 24, DoGirlNinjaMove, 1}}}, s_GirlNinjaJump.s);
// Starts one picture after the jump table, so 5227 both ends the leap and opens the fall, followed
// by 5228 in rotation 0.
STATE_TABLE<5, 2> s_GirlNinjaFall =
    ExpandStates<5, 2>(RotationStarts<5>(5227, 4),
                       {{{0, 16, DoGirlNinjaMove, 1}, {1, 16, DoGirlNinjaMove, 1}}}, s_GirlNinjaFall.s);
// Stride 0 gives all rotations the same picture. The row loops until DoGirlNinjaPain finds the
// wait used up.
STATE_TABLE<5, 1> s_GirlNinjaPain =
    ExpandStates<5, 1>(RotationStarts<5>(5192, 0), {{{0, 15, DoGirlNinjaPain, 0}}}, s_GirlNinjaPain.s);
// The shot follows 28 tics of aiming. The decision is made before the last row, whose
// DoGirlNinjaMove then runs the chosen action.
STATE_TABLE<5, 5> s_GirlNinjaCrossbow = ExpandStates<5, 5>(RotationStarts<5>(5182, 2),
                                                           {{{0, 28, NullGirlNinja, 1},
                                                             {0, 0 | Q, InitEnemyCrossbow, 2},
                                                             {1, 14, NullGirlNinja, 3},
                                                             {1, 0 | Q, InitActorDecide, 4},
                                                             {1, 14, DoGirlNinjaMove, 4}}},
                                                           s_GirlNinjaCrossbow.s);
// The mine comes after 64 + 32 = 96 tics, a much longer wind-up than the crossbow's 28.
STATE_TABLE<5, 6> s_GirlNinjaSticky = ExpandStates<5, 6>({5246, 5249, 5252, 5252, 5252},
                                                         {{{0, 64, NullGirlNinja, 1},
                                                           {0, 32, NullGirlNinja, 2},
                                                           {0, 0 | Q, InitEnemyMine, 3},
                                                           {1, 64, NullGirlNinja, 4},
                                                           {1, 0 | Q, InitActorDecide, 5},
                                                           {2, 32, DoGirlNinjaMove, 5}}},
                                                         s_GirlNinjaSticky.s);
// The quick-call rows act between two pictures: the special call after 5203, the blood after 5204.
// Row 10 then loops on 5197 + 8 = 5205, so the blood is queued once.
STATE_TABLE<1, 12> s_GirlNinjaDie = ExpandStates<1, 12>({5197},
                                                        {{{0, 60, NullGirlNinja, 1},
                                                          {1, 30, NullGirlNinja, 2},
                                                          {2, 30, NullGirlNinja, 3},
                                                          {3, 30, NullGirlNinja, 4},
                                                          {4, 30, NullGirlNinja, 5},
                                                          {5, 30, NullGirlNinja, 6},
                                                          {6, 30, NullGirlNinja, 7},
                                                          {6, 0 | Q, DoGirlNinjaSpecial, 8},
                                                          {7, 30, NullGirlNinja, 9},
                                                          {7, 0 | Q, QueueFloorBlood, 10},
                                                          {8, 30, DoActorDebris, 10},
                                                          {8, 30, DoActorDebris, 11}}},
                                                        s_GirlNinjaDie.s);
// Shows the last three die pictures, 5203 to 5205. The death jump and fall tables hold neither the
// special call nor the blood, so a body that comes here from them gets both from this table.
STATE_TABLE<1, 5> s_GirlNinjaDead = ExpandStates<1, 5>({5203},
                                                       {{{0, 30, DoActorDebris, 1},
                                                         {0, 0 | Q, DoGirlNinjaSpecial, 2},
                                                         {1, 30, DoActorDebris, 3},
                                                         {1, 0 | Q, QueueFloorBlood, 4},
                                                         {2, 30, DoActorDebris, 4}}},
                                                       s_GirlNinjaDead.s);
// Shows 5197 to 5199, and the death fall goes on with 5200 and 5201, so together they follow the
// die pictures. Both tables hold their last picture, and no row leads out of them.
STATE_TABLE<1, 3> s_GirlNinjaDeathJump = ExpandStates<1, 3>(
    {5197}, {{{0, 30, DoActorDeathMove, 1}, {1, 30, DoActorDeathMove, 2}, {2, 30, DoActorDeathMove, 2}}},
    s_GirlNinjaDeathJump.s);
STATE_TABLE<1, 2> s_GirlNinjaDeathFall = ExpandStates<1, 2>(
    {5200}, {{{0, 30, DoActorDeathMove, 1}, {1, 30, DoActorDeathMove, 1}}}, s_GirlNinjaDeathFall.s);

// The rise table above already points to the run group. That works because it needs only the
// group's address, which the header's declaration allows.
STATE_GROUP sg_GirlNinjaRun = GroupOf(s_GirlNinjaRun), sg_GirlNinjaStand = GroupOf(s_GirlNinjaStand),
            sg_GirlNinjaRise = GroupOf(s_GirlNinjaRise), sg_GirlNinjaDuck = GroupOf(s_GirlNinjaDuck),
            sg_GirlNinjaSit = GroupOf(s_GirlNinjaSit), sg_GirlNinjaJump = GroupOf(s_GirlNinjaJump),
            sg_GirlNinjaFall = GroupOf(s_GirlNinjaFall), sg_GirlNinjaPain = GroupOf(s_GirlNinjaPain),
            sg_GirlNinjaCrossbow = GroupOf(s_GirlNinjaCrossbow),
            sg_GirlNinjaSticky = GroupOf(s_GirlNinjaSticky), sg_GirlNinjaDie = GroupOf(s_GirlNinjaDie),
            sg_GirlNinjaDead = GroupOf(s_GirlNinjaDead),
            sg_GirlNinjaDeathJump = GroupOf(s_GirlNinjaDeathJump),
            sg_GirlNinjaDeathFall = GroupOf(s_GirlNinjaDeathFall);

// The lambda is called on the spot and lets the attack arrays be filled by index. The chances are
// running totals: the crossbow has 800 of 1024 and the mine the remaining 224. Near and far
// attacks share both entries, so a change here alters both ranges.
ACTOR_ACTION_SET GirlNinjaActionSet = []() constexpr {
    ACTOR_ACTION_SET a{.Stand = &sg_GirlNinjaStand,
                       .Run = &sg_GirlNinjaRun,
                       .Jump = &sg_GirlNinjaJump,
                       .Fall = &sg_GirlNinjaFall,
                       .Rise = &sg_GirlNinjaRise,
                       .Sit = &sg_GirlNinjaSit,
                       .Pain = &sg_GirlNinjaPain,
                       .Death1 = &sg_GirlNinjaDie,
                       .Dead = &sg_GirlNinjaDead,
                       .DeathJump = &sg_GirlNinjaDeathJump,
                       .DeathFall = &sg_GirlNinjaDeathFall,
                       .Duck = &sg_GirlNinjaDuck};
    a.CloseAttack[0] = a.Attack[0] = &sg_GirlNinjaCrossbow;
    a.CloseAttackPercent[0] = a.AttackPercent[0] = 800;
    a.CloseAttack[1] = a.Attack[1] = &sg_GirlNinjaSticky;
    a.CloseAttackPercent[1] = a.AttackPercent[1] = 1024;
    return a;
}
();

DECISION GirlNinjaBattle[] = {{499, InitActorMoveCloser}, {1024, InitActorAttack}};
DECISION GirlNinjaOffense[] = {{499, InitActorMoveCloser}, {1024, InitActorAttack}};
DECISION GirlNinjaBroadcast[] = {{6, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION GirlNinjaSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// The row past 400 names no action, so ducking is the one move this table offers.
DECISION GirlNinjaEvasive[] = {{400, InitActorDuck}, {1024, nullptr}};
DECISION GirlNinjaLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION GirlNinjaCloseRange[] = {{900, InitActorAttack}, {1024, InitActorReposition}};

// Tables are matched by position, so their order must stay. The close-range table fills the last
// slot too, where the eel has a touch table of its own.
PERSONALITY GirlNinjaPersonality = {GirlNinjaBattle,     GirlNinjaOffense,   GirlNinjaBroadcast,
                                    GirlNinjaSurprised,  GirlNinjaEvasive,   GirlNinjaLostTarget,
                                    GirlNinjaCloseRange, GirlNinjaCloseRange};

// The sounds are matched by position as well; the alert sound stands in both of the first two
// slots.
ATTRIBUTE GirlNinjaAttrib = {{120, 140, 160, 190},
                             {4, 0, 0, -2},
                             {DIGI_GIRLNINJAALERT, DIGI_GIRLNINJAALERT, DIGI_STAR, DIGI_GIRLNINJAPAIN,
                              DIGI_GIRLNINJASCREAM, 0, 0, 0, 0, 0, 0}};

// A sprite with bit 0x1000 set and user data present keeps that data and its health, while the
// tables, size, palette and speed are set again. New user data starts with 100 health. Attrib is
// filled in before DoActorSetSpeed; keep that order.
int SetupGirlNinja(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_GIRLNINJA, &s_GirlNinjaRun.s[0][0]);
        u->Health = 100;
    }
    u->StateEnd = &s_GirlNinjaDie.s[0][0];
    u->Rot = &sg_GirlNinjaRun;
    sp->xrepeat = 51;
    sp->yrepeat = 43;
    u->Attrib = &GirlNinjaAttrib;
    u->spal = sp->pal = PAL_GIRL;
    EnemyDefaults(SpriteNum, &GirlNinjaActionSet, &GirlNinjaPersonality);
    ChangeState(SpriteNum, &s_GirlNinjaRun.s[0][0]);
    DoActorSetSpeed(SpriteNum, 1);
    u->Radius = 280;
    // The eel and the guardian set this flag. Clearing it here also covers kept user data that
    // still carries it.
    u->Flags &= ~UF_ALT_ROTATION;
    return 0;
}

// Air movement and sliding come first, then the track or the action, then the floor. UF_Z_FREE
// switches off the jump, fall, slide and floor steps but not the action or the sector damage.
int DoGirlNinjaMove(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if ((u->Flags & (UF_JUMPING | UF_FALLING)) && !(u->Flags & UF_Z_FREE)) {
        if (u->Flags & UF_JUMPING)
            DoActorJump(SpriteNum);
        else
            DoActorFall(SpriteNum);
    }
    if ((u->Flags & UF_SLIDING) && !(u->Flags & UF_Z_FREE)) DoActorSlide(SpriteNum);
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The action may have removed the user data. The flags are also read again after it, so a jump
    // it has just begun is not pulled back to the floor.
    if (!(u = User[SpriteNum])) return 1;
    if (!(u->Flags & (UF_JUMPING | UF_FALLING | UF_Z_FREE))) KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// Runs neither track nor action, so she holds her place apart from a slide. The slide is skipped
// in the air, where DoGirlNinjaMove would allow it. A positive WaitTics is counted down here,
// which DoGirlNinjaPain builds on.
int NullGirlNinja(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->WaitTics > 0) u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if ((u->Flags & UF_SLIDING) && !(u->Flags & (UF_Z_FREE | UF_JUMPING | UF_FALLING)))
        DoActorSlide(SpriteNum);
    if (!(u->Flags & (UF_JUMPING | UF_FALLING | UF_Z_FREE))) KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int DoGirlNinjaPain(std::int16_t SpriteNum) {
    NullGirlNinja(SpriteNum);
    USER* u = User[SpriteNum];
    // NullGirlNinja has already taken one step off a positive wait, so a pass costs two. A wait of
    // 4 * ACTORMOVETICS falls to 2 steps on the first pass and to 0 on the second, when she
    // decides anew.
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) InitActorDecide(SpriteNum);
    return 0;
}

// Reached from both the die and the dead table; with another spal it changes nothing. The negative
// shade draws her brighter, and clearing 0x2 ends translucent drawing.
int DoGirlNinjaSpecial(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    if (User[SpriteNum]->spal == PAL_DARK) {
        sp->hitag = 0;
        sp->shade = -10;
        sp->cstat &= ~0x2;
    }
    return 0;
}

SYM_DATA(s_GirlNinjaRun, s_GirlNinjaStand, s_GirlNinjaRise, s_GirlNinjaDuck, s_GirlNinjaSit, s_GirlNinjaJump,
         s_GirlNinjaFall, s_GirlNinjaPain, s_GirlNinjaCrossbow, s_GirlNinjaSticky, s_GirlNinjaDie,
         s_GirlNinjaDead, s_GirlNinjaDeathJump, s_GirlNinjaDeathFall, sg_GirlNinjaRun, GirlNinjaActionSet,
         GirlNinjaBattle, GirlNinjaOffense, GirlNinjaBroadcast, GirlNinjaSurprised, GirlNinjaEvasive,
         GirlNinjaLostTarget, GirlNinjaCloseRange, GirlNinjaPersonality, GirlNinjaAttrib, sg_GirlNinjaStand,
         sg_GirlNinjaRise, sg_GirlNinjaDuck, sg_GirlNinjaSit, sg_GirlNinjaJump, sg_GirlNinjaFall,
         sg_GirlNinjaPain, sg_GirlNinjaCrossbow, sg_GirlNinjaSticky, sg_GirlNinjaDie, sg_GirlNinjaDead,
         sg_GirlNinjaDeathJump, sg_GirlNinjaDeathFall);
SYM_CODE(SetupGirlNinja, DoGirlNinjaMove, NullGirlNinja, DoGirlNinjaPain, DoGirlNinjaSpecial);
