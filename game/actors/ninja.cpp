// The ninja, the model every enemy kind follows: its state tables, action sets, personalities and
// attributes, its set-up by palette and picture, and its animators; and EnemyDefaults, the set-up all
// kinds share. Each group is written once; rotations 1 to 4 take the same frames from their own start
// pictures, their later pictures following the start as rotation 0's follow its own.
#include "game/actors/ninja.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/vator.h"
#include "game/world/track.h"

#include <cstdlib>

namespace {

// Drives an enemy through linked state tables: each state shows a picture for some tics and runs
// an animator, and zero-tic quick calls between them launch weapons, check sight or finish a
// death. SetupNinja picks attributes, action set and personality by palette and picture, and
// EnemyDefaults enters them in the record and starts the run group. From then on DoNinjaMove is
// the hub that runs the record's ActorActionFunc, while states under NullNinja only hold a pose.
// UF2_DYING diverts a ninja into the throat-grab states until its wait runs out, and BecomeDead
// then takes the action function away.
constexpr std::int32_t Q = SF_QUICK_CALL, A = SF_TIC_ADJUST;
constexpr std::int16_t ID_NINJA = 4096, PIC_NINJA_CRAWL = 4162, ST1 = 2307;
constexpr std::uint8_t PAL_DEFAULT = 16, PAL_GRENADE = 17, PAL_RED = 19, PAL_INVISIBLE = 21, PAL_SEEKER = 24;
constexpr std::int16_t DIGI_NINJAAMBIENT = 88, DIGI_NINJAALERT = 92, DIGI_STAR = 2, DIGI_NINJAPAIN = 90,
                       DIGI_NINJASCREAM = 91, DIGI_NINJAUZIATTACK = 93;

constexpr std::array<std::int16_t, 5> run_starts = {4096, 4100, 4104, 4108, 4112};
constexpr std::array<std::int16_t, 5> crawl_starts = {4162, 4166, 4170, 4174, 4178};
constexpr std::array<std::int16_t, 5> fire_starts = {4116, 4118, 4120, 4122, 4124};
// The last three rotations share one start, so they show the same throwing pictures.
constexpr std::array<std::int16_t, 5> star_starts = {4202, 4205, 4208, 4208, 4208};

} // namespace

// The table is handed to its own expansion so that the last number of each row can lead back into
// it: 3 leads to 0 and the run loops.
STATE_TABLE<5, 4> s_NinjaRun = ExpandStates<5, 4>(run_starts,
                                                  {{{0, 18 | A, DoNinjaMove, 1},
                                                    {1, 18 | A, DoNinjaMove, 2},
                                                    {2, 18 | A, DoNinjaMove, 3},
                                                    {3, 18 | A, DoNinjaMove, 0}}},
                                                  s_NinjaRun.s);
STATE_TABLE<5, 1> s_NinjaStand = ExpandStates<5, 1>(run_starts, {{{0, 10, DoNinjaMove, 0}}}, s_NinjaStand.s);
// 4096 - 4162: the standing picture of each rotation.
STATE_TABLE<5, 3> s_NinjaRise = ExpandStates<5, 3>(
    crawl_starts, {{{0, 10, NullNinja, 1}, {-66, 10, NullNinja, 2}, {0, 0, nullptr, NEXT_GROUP}}},
    s_NinjaRise.s, &sg_NinjaRun);
// Pictures 0, 1, 2, 1 swing there and back. The sniper set runs with this group, which has no
// kneeling pose in front.
STATE_TABLE<5, 4> s_NinjaCrawl = ExpandStates<5, 4>(
    crawl_starts,
    {{{0, 14, DoNinjaMove, 1}, {1, 14, DoNinjaMove, 2}, {2, 14, DoNinjaMove, 3}, {1, 14, DoNinjaMove, 0}}},
    s_NinjaCrawl.s);
// The kneel is an entry pose: the last state leads to 1, not 0, so it is shown once and the crawl
// then loops through 1 to 4.
STATE_TABLE<5, 5> s_NinjaKneelCrawl = ExpandStates<5, 5>(crawl_starts,
                                                         {{{0, 20, NullNinja, 1},
                                                           {0, 14, DoNinjaMove, 2},
                                                           {1, 14, DoNinjaMove, 3},
                                                           {2, 14, DoNinjaMove, 4},
                                                           {1, 14, DoNinjaMove, 1}}},
                                                         s_NinjaKneelCrawl.s);
// The first 10 tics hold still under NullNinja. Only the second state lets the action function
// run, and it repeats until something else changes the state.
STATE_TABLE<5, 2> s_NinjaDuck =
    ExpandStates<5, 2>(crawl_starts, {{{0, 10, NullNinja, 1}, {0, 14, DoNinjaMove, 1}}}, s_NinjaDuck.s);
STATE_TABLE<5, 1> s_NinjaSit = ExpandStates<5, 1>(crawl_starts, {{{0, 10, DoNinjaMove, 0}}}, s_NinjaSit.s);
// The last state leads to itself, so the pose lasts as long as the jump. In rotation 0 its second
// picture, 4143, is also the first of the fall, so the two join up.
STATE_TABLE<5, 2> s_NinjaJump = ExpandStates<5, 2>(
    RotationStarts<5>(4142, 4), {{{0, 24, DoNinjaMove, 1}, {1, 24, DoNinjaMove, 1}}}, s_NinjaJump.s);
STATE_TABLE<5, 2> s_NinjaFall = ExpandStates<5, 2>(
    RotationStarts<5>(4143, 4), {{{0, 16, DoNinjaMove, 1}, {1, 16, DoNinjaMove, 1}}}, s_NinjaFall.s);
// Starts one picture after the dive, so the three swimming pictures are the dive's last three.
STATE_TABLE<5, 3> s_NinjaSwim = ExpandStates<5, 3>(
    RotationStarts<5>(4123, 4), {{{0, 18, DoNinjaMove, 1}, {1, 18, DoNinjaMove, 2}, {2, 18, DoNinjaMove, 0}}},
    s_NinjaSwim.s);
STATE_TABLE<5, 4> s_NinjaDive = ExpandStates<5, 4>(
    RotationStarts<5>(4122, 4),
    {{{0, 23, DoNinjaMove, 1}, {1, 23, DoNinjaMove, 2}, {2, 23, DoNinjaMove, 3}, {3, 23, DoNinjaMove, 0}}},
    s_NinjaDive.s);
// The starts are out of order, 4198 coming before 4194 and 4190, so they have to be listed one by
// one.
STATE_TABLE<5, 4> s_NinjaClimb = ExpandStates<5, 4>(
    {4182, 4186, 4198, 4194, 4190},
    {{{0, 20, DoNinjaMove, 1}, {1, 20, DoNinjaMove, 2}, {2, 20, DoNinjaMove, 3}, {3, 20, DoNinjaMove, 0}}},
    s_NinjaClimb.s);
STATE_TABLE<5, 1> s_NinjaFly = ExpandStates<5, 1>(fire_starts, {{{0, 12, DoNinjaMove, 0}}}, s_NinjaFly.s);
// Rotation 0 shows 4219, the first picture of the death. The other four borrow running pictures,
// from the same starts as the run.
STATE_TABLE<5, 2> s_NinjaPain = ExpandStates<5, 2>(
    {4219, 4100, 4104, 4108, 4112}, {{{0, 15, DoNinjaPain, 1}, {1, 15, DoNinjaPain, 1}}}, s_NinjaPain.s);

// The star leaves after 54 tics, 36 and then 18. InitActorDecide is called just before the last
// state, whose DoNinjaMove repeats and runs whatever action function is set by then.
STATE_TABLE<5, 6> s_NinjaStar = ExpandStates<5, 6>(star_starts,
                                                   {{{0, 36, NullNinja, 1},
                                                     {0, 18, NullNinja, 2},
                                                     {1, 0 | Q, InitEnemyStar, 3},
                                                     {1, 36, NullNinja, 4},
                                                     {2, 0 | Q, InitActorDecide, 5},
                                                     {2, 18, DoNinjaMove, 5}}},
                                                   s_NinjaStar.s);
// The star's pictures, the launch on the third.
STATE_TABLE<5, 6> s_NinjaMirv = ExpandStates<5, 6>(star_starts,
                                                   {{{0, 36, NullNinja, 1},
                                                     {1, 18, NullNinja, 2},
                                                     {2, 0 | Q, InitEnemyMirv, 3},
                                                     {2, 36, NullNinja, 4},
                                                     {2, 0 | Q, InitActorDecide, 5},
                                                     {2, 18, DoNinjaMove, 5}}},
                                                   s_NinjaMirv.s);
// The same pictures and timing as the mirv; only the launcher differs.
STATE_TABLE<5, 6> s_NinjaNapalm = ExpandStates<5, 6>(star_starts,
                                                     {{{0, 36, NullNinja, 1},
                                                       {1, 18, NullNinja, 2},
                                                       {2, 0 | Q, InitEnemyNapalm, 3},
                                                       {2, 36, NullNinja, 4},
                                                       {2, 0 | Q, InitActorDecide, 5},
                                                       {2, 18, DoNinjaMove, 5}}},
                                                     s_NinjaNapalm.s);

namespace {

// A launch from the standing pose.
constexpr std::array<STATE_FRAME, 5> StandingLaunch(ANIMATOR launcher) {
    // The pose is held for 28 tics before the launch and 14 after it. The ninja can't act in
    // between, since NullNinja doesn't run the action function.
    return {{{0, 28, NullNinja, 1},
             {0, 0 | Q, launcher, 2},
             {0, 14, NullNinja, 3},
             {0, 0 | Q, InitActorDecide, 4},
             {0, 14, DoNinjaMove, 4}}};
}

// Seven shots, the two firing pictures alternating.
constexpr std::array<STATE_FRAME, 17> UziBurst() {
    // Seventeen states: two to begin, two for each shot and one to end. Shot k fills 2 + 2k and 3
    // + 2k, so the last one, k = 6, takes 14 and 15 and leads to 16. With eight pictures of 8 tics
    // the burst lasts 64.
    std::array<STATE_FRAME, 17> f{};
    f[0] = {0, 8, NullNinja, 1};
    // Sight is checked once, before the first shot. The seven shots that follow don't ask again.
    f[1] = {0, 0 | Q, CheckFire, 2};
    for (std::int16_t k = 0; k < 7; ++k) {
        std::int16_t pic = k % 2 == 0 ? 1 : 0;
        f[2 + 2 * k] = {pic, 8, NullNinja, static_cast<std::int16_t>(3 + 2 * k)};
        f[3 + 2 * k] = {pic, 0 | Q, InitEnemyUzi, static_cast<std::int16_t>(4 + 2 * k)};
    }
    // Leads back to 0, so the burst starts over from the sight check unless the decision has moved
    // the ninja to another state.
    f[16] = {1, 0 | Q, InitActorDecide, 0};
    return f;
}

} // namespace

STATE_TABLE<5, 5> s_NinjaRocket =
    ExpandStates<5, 5>(run_starts, StandingLaunch(InitEnemyRocket), s_NinjaRocket.s);
STATE_TABLE<5, 5> s_NinjaGrenade =
    ExpandStates<5, 5>(run_starts, StandingLaunch(InitSpriteGrenade), s_NinjaGrenade.s);
STATE_TABLE<5, 5> s_NinjaFlashBomb =
    ExpandStates<5, 5>(run_starts, StandingLaunch(InitFlashBomb), s_NinjaFlashBomb.s);
STATE_TABLE<5, 17> s_NinjaUzi = ExpandStates<5, 17>(fire_starts, UziBurst(), s_NinjaUzi.s);

// All rotations start at the same picture. The 200-tic state is the long pause before
// DoNinjaHariKari, which turns the ninja into a dead actor; from there the states no longer use
// NullNinja, and the last one repeats.
STATE_TABLE<5, 10> s_NinjaHariKari = ExpandStates<5, 10>(RotationStarts<5>(4211, 0),
                                                         {{{0, 16, NullNinja, 1},
                                                           {0, 0 | Q, DoNinjaSpecial, 2},
                                                           {1, 200, NullNinja, 3},
                                                           {2, 0 | Q, DoNinjaHariKari, 4},
                                                           {2, 16, NullAnimator, 5},
                                                           {3, 16, NullAnimator, 6},
                                                           {4, 16, NullAnimator, 7},
                                                           {5, 16, NullAnimator, 8},
                                                           {6, 16, NullAnimator, 9},
                                                           {7, 16, NullAnimator, 9}}},
                                                         s_NinjaHariKari.s);
// The grab's count runs on each pass back through its quick call.
STATE_TABLE<5, 6> s_NinjaGrabThroat = ExpandStates<5, 6>(RotationStarts<5>(4237, 0),
                                                         {{{0, 32, NullNinja, 1},
                                                           {0, 0 | Q, DoNinjaSpecial, 2},
                                                           {1, 32, NullNinja, 3},
                                                           {2, 0 | Q, DoNinjaGrabThroat, 4},
                                                           {2, 32, NullNinja, 5},
                                                           {1, 32, NullNinja, 3}}},
                                                         s_NinjaGrabThroat.s);
// DoNinjaSpecial runs before the last picture, so the body of an invisible ninja ends up drawn
// normally. The eight pictures from 4219 are shared out among other groups: the first three to the
// death jump, the next two to the death fall and the last three to the dead group.
STATE_TABLE<1, 11> s_NinjaDie = ExpandStates<1, 11>({4219},
                                                    {{{0, 14, NullNinja, 1},
                                                      {1, 14, NullNinja, 2},
                                                      {2, 14, NullNinja, 3},
                                                      {3, 14, NullNinja, 4},
                                                      {4, 14, NullNinja, 5},
                                                      {5, 10, NullNinja, 6},
                                                      {6, 8, NullNinja, 7},
                                                      {6, 0 | Q, DoNinjaSpecial, 8},
                                                      {6, 4, NullNinja, 9},
                                                      {7, 0 | Q, QueueFloorBlood, 10},
                                                      {7, 2, DoActorDebris, 10}}},
                                                    s_NinjaDie.s);
// The first picture stands for 120 tics; the rest pass faster and faster, from 20 tics down to 15,
// before the blood is queued.
STATE_TABLE<1, 12> s_NinjaDieSliced = ExpandStates<1, 12>({4227},
                                                          {{{0, 120, NullNinja, 1},
                                                            {1, 20, NullNinja, 2},
                                                            {2, 20, NullNinja, 3},
                                                            {3, 20, NullNinja, 4},
                                                            {4, 19, NullNinja, 5},
                                                            {5, 18, NullNinja, 6},
                                                            {6, 17, NullNinja, 7},
                                                            {7, 16, NullNinja, 8},
                                                            {7, 0 | Q, DoNinjaSpecial, 9},
                                                            {8, 15, NullNinja, 10},
                                                            {9, 0 | Q, QueueFloorBlood, 11},
                                                            {9, 20, DoActorDebris, 11}}},
                                                          s_NinjaDieSliced.s);
STATE_TABLE<1, 5> s_NinjaDead = ExpandStates<1, 5>({4224},
                                                   {{{0, 14, DoActorDebris, 1},
                                                     {0, 0 | Q, DoNinjaSpecial, 2},
                                                     {1, 14, DoActorDebris, 3},
                                                     {2, 0 | Q, QueueFloorBlood, 4},
                                                     {2, 14, DoActorDebris, 4}}},
                                                   s_NinjaDead.s);
// The last state repeats, so its picture stays up for as long as DoActorDeathMove keeps the body
// in this group.
STATE_TABLE<1, 3> s_NinjaDeathJump = ExpandStates<1, 3>(
    {4219}, {{{0, 14, DoActorDeathMove, 1}, {1, 14, DoActorDeathMove, 2}, {2, 14, DoActorDeathMove, 2}}},
    s_NinjaDeathJump.s);
STATE_TABLE<1, 2> s_NinjaDeathFall = ExpandStates<1, 2>(
    {4222}, {{{0, 14, DoActorDeathMove, 1}, {1, 14, DoActorDeathMove, 1}}}, s_NinjaDeathFall.s);

STATE_GROUP sg_NinjaRun = GroupOf(s_NinjaRun), sg_NinjaStand = GroupOf(s_NinjaStand),
            sg_NinjaRise = GroupOf(s_NinjaRise), sg_NinjaCrawl = GroupOf(s_NinjaCrawl),
            sg_NinjaKneelCrawl = GroupOf(s_NinjaKneelCrawl), sg_NinjaDuck = GroupOf(s_NinjaDuck),
            sg_NinjaSit = GroupOf(s_NinjaSit), sg_NinjaJump = GroupOf(s_NinjaJump),
            sg_NinjaFall = GroupOf(s_NinjaFall), sg_NinjaSwim = GroupOf(s_NinjaSwim),
            sg_NinjaDive = GroupOf(s_NinjaDive), sg_NinjaClimb = GroupOf(s_NinjaClimb),
            sg_NinjaFly = GroupOf(s_NinjaFly), sg_NinjaPain = GroupOf(s_NinjaPain),
            sg_NinjaStar = GroupOf(s_NinjaStar), sg_NinjaMirv = GroupOf(s_NinjaMirv),
            sg_NinjaNapalm = GroupOf(s_NinjaNapalm), sg_NinjaRocket = GroupOf(s_NinjaRocket),
            sg_NinjaGrenade = GroupOf(s_NinjaGrenade), sg_NinjaFlashBomb = GroupOf(s_NinjaFlashBomb),
            sg_NinjaUzi = GroupOf(s_NinjaUzi), sg_NinjaHariKari = GroupOf(s_NinjaHariKari),
            sg_NinjaGrabThroat = GroupOf(s_NinjaGrabThroat), sg_NinjaDie = GroupOf(s_NinjaDie),
            sg_NinjaDieSliced = GroupOf(s_NinjaDieSliced), sg_NinjaDead = GroupOf(s_NinjaDead),
            sg_NinjaDeathJump = GroupOf(s_NinjaDeathJump), sg_NinjaDeathFall = GroupOf(s_NinjaDeathFall);

namespace {

// The groups every ninja set shares; the sets differ in their attacks.
constexpr ACTOR_ACTION_SET NinjaMoves(std::initializer_list<STATE_GROUP*> close,
                                      std::initializer_list<std::int16_t> close_percent,
                                      std::initializer_list<STATE_GROUP*> attack,
                                      std::initializer_list<std::int16_t> attack_percent) {
    // The lists fill the attack slots from 0 and the slots left over stay null, which is where
    // AttackGroups stops counting. A group list and its percent list must have the same length, as
    // they are matched by position.
    ACTOR_ACTION_SET a{.Stand = &sg_NinjaStand,
                       .Run = &sg_NinjaRun,
                       .Jump = &sg_NinjaJump,
                       .Fall = &sg_NinjaFall,
                       .Crawl = &sg_NinjaKneelCrawl,
                       .Swim = &sg_NinjaSwim,
                       .Fly = &sg_NinjaFly,
                       .Rise = &sg_NinjaRise,
                       .Sit = &sg_NinjaSit,
                       .Climb = &sg_NinjaClimb,
                       .Pain = &sg_NinjaPain,
                       .Death1 = &sg_NinjaDie,
                       .Death2 = &sg_NinjaHariKari,
                       .Dead = &sg_NinjaDead,
                       .DeathJump = &sg_NinjaDeathJump,
                       .DeathFall = &sg_NinjaDeathFall,
                       .Duck = &sg_NinjaDuck,
                       .Dive = &sg_NinjaDive};
    int i = 0;
    for (STATE_GROUP* g : close)
        a.CloseAttack[i++] = g;
    i = 0;
    for (std::int16_t p : close_percent)
        a.CloseAttackPercent[i++] = p;
    i = 0;
    for (STATE_GROUP* g : attack)
        a.Attack[i++] = g;
    i = 0;
    for (std::int16_t p : attack_percent)
        a.AttackPercent[i++] = p;
    return a;
}

constexpr ACTOR_ACTION_SET SniperMoves() {
    // Standing and sitting become the duck and rising becomes the uzi burst, so the sniper comes
    // up to fire. The burst's own sight check sends it down again when the player can't be seen.
    ACTOR_ACTION_SET a = NinjaMoves({&sg_NinjaUzi}, {1024}, {&sg_NinjaUzi}, {1024});
    a.Stand = a.Sit = &sg_NinjaDuck;
    a.Run = &sg_NinjaCrawl;
    a.Rise = &sg_NinjaUzi;
    return a;
}

} // namespace

// The percents are rising upper bounds on a scale of 1024, not shares. {800, 1024} leaves the uzi
// about 800 chances and the star the other 224.
ACTOR_ACTION_SET NinjaActionSet =
    NinjaMoves({&sg_NinjaUzi, &sg_NinjaStar}, {1000, 1024}, {&sg_NinjaUzi, &sg_NinjaStar}, {800, 1024});
// Both close slots hold the uzi, so the bound of 812 makes no difference at close range.
ACTOR_ACTION_SET NinjaRedActionSet =
    NinjaMoves({&sg_NinjaUzi, &sg_NinjaUzi}, {812, 1024}, {&sg_NinjaUzi, &sg_NinjaRocket}, {812, 1024});
// The ranged attacks are those of the red set; the star in the second close slot is the one
// difference.
ACTOR_ACTION_SET NinjaSeekerActionSet =
    NinjaMoves({&sg_NinjaUzi, &sg_NinjaStar}, {812, 1024}, {&sg_NinjaUzi, &sg_NinjaRocket}, {812, 1024});
ACTOR_ACTION_SET NinjaGrenadeActionSet =
    NinjaMoves({&sg_NinjaUzi, &sg_NinjaUzi}, {812, 1024}, {&sg_NinjaUzi, &sg_NinjaGrenade}, {812, 1024});
// The set of the invisible kind. The ranged bounds leave 150 chances for the flash bomb, 350 for
// the uzi, 212 for the mirv and 312 for the napalm.
ACTOR_ACTION_SET NinjaGreenActionSet =
    NinjaMoves({&sg_NinjaUzi, &sg_NinjaFlashBomb}, {912, 1024},
               {&sg_NinjaFlashBomb, &sg_NinjaUzi, &sg_NinjaMirv, &sg_NinjaNapalm}, {150, 500, 712, 1024});
ACTOR_ACTION_SET NinjaSniperActionSet = SniperMoves();

// Decision tables use the same rising bounds: about 499 chances in 1024 to move closer and 525 to
// attack. Every table has to end at 1024, so that no value falls past its last entry.
DECISION NinjaBattle[] = {{499, InitActorMoveCloser}, {1024, InitActorAttack}};
DECISION NinjaOffense[] = {{499, InitActorMoveCloser}, {1024, InitActorAttack}};
DECISION NinjaBroadcast[] = {{6, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION NinjaSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// The second entry has no action, so in about 624 cases of 1024 this table names nothing to do.
DECISION NinjaEvasive[] = {{400, InitActorDuck}, {1024, nullptr}};
DECISION NinjaLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION NinjaCloseRange[] = {{700, InitActorAttack}, {1024, InitActorReposition}};
// The bounds 499 and 500 leave the noise one chance in 1024, while ducking and attacking share the
// rest almost evenly.
DECISION NinjaSniperBattle[] = {{499, InitActorDuck}, {500, InitActorAmbientNoise}, {1024, InitActorAttack}};
DECISION NinjaSniperRoam[] = {{1023, InitActorDuck}, {1024, InitActorAmbientNoise}};

PERSONALITY NinjaPersonality = {NinjaBattle,  NinjaOffense,    NinjaBroadcast,  NinjaSurprised,
                                NinjaEvasive, NinjaLostTarget, NinjaCloseRange, NinjaCloseRange};
// None of the sniper's tables holds a decision to move closer, wander, search or reposition, so it
// ducks, fires or makes noise where it is.
PERSONALITY NinjaSniperPersonality = {NinjaSniperBattle, NinjaSniperBattle, NinjaSniperRoam,
                                      NinjaSniperRoam,   NinjaSniperRoam,   NinjaSniperRoam,
                                      NinjaSniperBattle, NinjaSniperBattle};

ATTRIBUTE NinjaAttrib = {
    {110, 130, 150, 180},
    {4, 0, 0, -2},
    {DIGI_NINJAAMBIENT, DIGI_NINJAALERT, DIGI_STAR, DIGI_NINJAPAIN, DIGI_NINJASCREAM, 0, 0, 0, 0, 0, 0}};
// Differs from NinjaAttrib in the first row alone, which starts at 220 instead of 110. An
// invisible ninja placed with the crawl picture is given NinjaAttrib back.
ATTRIBUTE InvisibleNinjaAttrib = {
    {220, 240, 300, 360},
    {4, 0, 0, -2},
    {DIGI_NINJAAMBIENT, DIGI_NINJAALERT, DIGI_STAR, DIGI_NINJAPAIN, DIGI_NINJASCREAM, 0, 0, 0, 0, 0, 0}};

namespace {

// Kinds that are not counted as killable: the pachinko light, the trash can, the bunny, the
// civilians and the pachinko machines.
constexpr std::int16_t not_killable[] = {623,  2540, 4550, 4590, 4594, 4600, 4604,
                                         4768, 4792, 4816, 4840, 5023, 5032};

// Asked by EnemyDefaults before it raises TotalKillable, because harmless actors may share that
// set-up. It goes by the record's ID, which must be filled in by then.
bool Killable(std::int16_t id) {
    for (std::int16_t n : not_killable)
        if (n == id) return false;
    return true;
}

// Counts up to the first null and never beyond 6: the plain set gives 2, the green one 4, the
// sniper's 1.
std::int8_t AttackGroups(const ACTOR_ACTION_SET* a) {
    std::int8_t n = 0;
    while (n < 6 && a->Attack[n])
        ++n;
    return n;
}

// The liquid depth under a new enemy: the floor's sector record, else a depth marker lying there.
std::int32_t DepthBelow(const USER* u) {
    // With a sprite underneath lo_sectp is null, and no liquid is counted.
    if (!u->lo_sectp) return 0;
    auto sect = static_cast<std::int16_t>(u->lo_sectp - sector);
    // An existing sector record settles the matter even if its depth is 0. The markers are
    // searched only when the sector has no such record or its bit isn't set.
    if ((u->lo_sectp->extra & 0x1) && SectUser[sect]) return SectUser[sect]->depth;
    for (std::int16_t i = headspritesect[sect]; i >= 0; i = nextspritesect[i])
        if (sprite[i].picnum == ST1 && sprite[i].hitag == 0) return sprite[i].lotag;
    return 0;
}

// The body takes a dead actor's place in the lists, no longer blocking but struck by hitscans.
void BecomeDead(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    change_sprite_stat(SpriteNum, STAT_DEAD_ACTOR);
    // Both 0x1 and 0x100 go here, but 0x4100 sets 0x100 again below, so of these two the body
    // loses only the blocking bit.
    sp->cstat &= ~0x101;
    u->floor_dist = 0x2800;
    u->RotNum = 0;
    // Without a function DoNinjaMove would have nothing to decide for the body, and clearing the
    // jump and fall flags keeps it from carrying on an unfinished leap.
    u->ActorActionFunc = nullptr;
    u->Flags |= UF_DEAD;
    u->Flags &= ~(UF_JUMPING | UF_FALLING);
    sp->cstat |= 0x4100;
    sp->extra |= 0x2000;
}

// The pass every still state makes: slide, stay on the floor, take the floor's damage.
int StillPass(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if ((u->Flags & UF_SLIDING) && !(u->Flags & UF_Z_FREE)) DoActorSlide(SpriteNum);
    // Actors in the air or z-free keep their height. A jump or fall isn't carried on here, as that
    // is DoNinjaMove's part.
    if (!(u->Flags & (UF_JUMPING | UF_FALLING | UF_Z_FREE))) KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

} // namespace

// The record must already hold its ID, health and state, and the sprite its palette and size,
// because the values below are derived from them. Changes the caller makes to those afterwards
// don't reach the derived values.
int EnemyDefaults(std::int16_t SpriteNum, ACTOR_ACTION_SET* action, PERSONALITY* personality) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // Each call adds one, so this must run once for an enemy or the total goes too high.
    if (Killable(u->ID)) ++TotalKillable;
    sp->cstat &= ~0x1000;
    u->spal = sp->pal;
    u->RotNum = 5;
    sp->clipdist = 64;
    u->zclip = 0x3000;
    u->lo_step = 0x2000;
    // The clipping point is 0x3000 up and a step may be 0x2000, which leaves a floor_dist of
    // 0x1000. The ceiling distance is the part of the body above the clipping point.
    u->floor_dist = static_cast<std::int16_t>(u->zclip - u->lo_step);
    u->ceiling_dist = static_cast<std::int16_t>(SpriteSizeZ(*sp) - u->zclip);
    u->MaxHealth = u->Health;
    // A health of 40 gives 40 / 16 - 1 = 1, and 160 would give 9. Anything under 32 comes out at 0
    // or below.
    u->PainThreshold = static_cast<std::int16_t>(u->Health / 16 - 1);
    u->Radius = 400;
    sp->cstat |= 0x101;
    sp->extra |= SPRX_PLAYER_OR_ENEMY;
    // Comes after ceiling_dist, which was therefore measured on the picture the sprite had on
    // entry.
    if (u->State) sp->picnum = u->State->Pic;
    change_sprite_stat(SpriteNum, STAT_ENEMY);
    u->ActorActionSet = action;
    u->Personality = personality;
    // Uses the clipdist set above and fills lo_sectp and loz, which the depth test needs.
    DoActorZrange(SpriteNum);
    std::int32_t depth = DepthBelow(u);
    // Only an enemy within 2048 of the floor is lowered, so one placed high above the liquid stays
    // there. A depth of 8 sinks it by 2048; loz and oz go along, so it stands on the lowered
    // bottom and doesn't appear to have moved.
    if (depth && std::labs(sp->z - u->loz) <= 2048) {
        sp->z += depth * 256;
        u->loz = u->oz = sp->z;
    }
    // An actor without an action set keeps the state and function it came with, and its WeaponNum
    // isn't touched.
    if (action) {
        NewStateGroup(SpriteNum, action->Run);
        u->ActorActionFunc = DoActorDecide;
        u->WeaponNum = AttackGroups(action);
    }
    return 0;
}

int SetupNinja(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // EnemyDefaults shows the run state's picture; the kind of crawler follows the placed one.
    const bool crawl_picture = sp->picnum == PIC_NINJA_CRAWL;
    // With bit 0x1000 set and a record present, that record and its health are kept. Otherwise a
    // new one is made with a health of 40, which EnemyDefaults needs for its derived values.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_NINJA, &s_NinjaRun.s[0][0]);
        u->Health = 40;
    }
    ChangeState(SpriteNum, &s_NinjaRun.s[0][0]);
    // The state DoNinjaGrabThroat jumps to once the wait is over.
    u->StateEnd = &s_NinjaDie.s[0][0];
    u->Rot = &sg_NinjaRun;
    sp->xrepeat = sp->yrepeat = 46;
    switch (sp->pal) {
    case PAL_INVISIBLE:
        u->Attrib = &InvisibleNinjaAttrib;
        EnemyDefaults(SpriteNum, &NinjaGreenActionSet, &NinjaPersonality);
        // Set after EnemyDefaults, so MaxHealth and PainThreshold still come from the health the
        // record had before.
        u->Health = 160;
        // Drawn dark and see-through until its special state shows it.
        sp->shade = 127;
        sp->cstat |= 0x2;
        // DoNinjaSpecial recognises this kind by spal, so the record needs the palette as well as
        // the sprite.
        u->spal = sp->pal = PAL_INVISIBLE;
        // Stays until DoNinjaSpecial sets it back to 0 along with the shade and the see-through
        // bit.
        sp->hitag = 9998;
        break;
    case PAL_RED:
    case PAL_SEEKER:
    case PAL_GRENADE:
        u->Attrib = &NinjaAttrib;
        EnemyDefaults(SpriteNum,
                      sp->pal == PAL_RED      ? &NinjaRedActionSet
                      : sp->pal == PAL_SEEKER ? &NinjaSeekerActionSet
                                              : &NinjaGrenadeActionSet,
                      &NinjaPersonality);
        u->Health = 160;
        u->spal = sp->pal;
        break;
    default:
        u->Attrib = &NinjaAttrib;
        // Every palette not named above ends up as this one. It is written before EnemyDefaults,
        // which copies sp->pal into spal.
        u->spal = sp->pal = PAL_DEFAULT;
        EnemyDefaults(SpriteNum, &NinjaActionSet, &NinjaPersonality);
        break;
    }
    // Crawlers of the seeker and grenade kinds keep what the switch gave them. PAL_DEFAULT stands
    // for all unnamed palettes here, since the default case has already replaced them.
    if (crawl_picture && (sp->pal == PAL_INVISIBLE || sp->pal == PAL_RED || sp->pal == PAL_DEFAULT)) {
        u->Attrib = &NinjaAttrib;
        // A y-flipped crawler of the dark or red kind fights as a plain ninja, any other crawler is the
        // sniper; all start running, so no hanging or ducking start state is ever shown.
        bool hanging = (sp->cstat & 0x8) && (sp->pal == PAL_INVISIBLE || sp->pal == PAL_RED);
        u->ActorActionSet = hanging ? &NinjaActionSet : &NinjaSniperActionSet;
        u->Personality = hanging ? &NinjaPersonality : &NinjaSniperPersonality;
        // Counted again because EnemyDefaults counted the set that was just replaced: an invisible
        // crawler goes from 4 to 2 when hanging and to 1 as a sniper.
        u->WeaponNum = AttackGroups(u->ActorActionSet);
    }
    ChangeState(SpriteNum, &s_NinjaRun.s[0][0]);
    DoActorSetSpeed(SpriteNum, 1);
    // Replaces the 400 from EnemyDefaults, so it has to come after that call.
    u->Radius = 280;
    u->Flags |= UF_ALT_ROTATION;
    return 0;
}

int DoNinjaMove(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // Checked before anything else, so a dying ninja neither moves nor decides again. The
    // throat-grab states don't call this function, so the group isn't restarted on each pass.
    if (u->Flags2 & UF2_DYING) {
        NewStateGroup(SpriteNum, &sg_NinjaGrabThroat);
        return 0;
    }
    if ((u->Flags & (UF_JUMPING | UF_FALLING)) && !(u->Flags & UF_Z_FREE)) {
        if (u->Flags & UF_JUMPING)
            DoActorJump(SpriteNum);
        else
            DoActorFall(SpriteNum);
    }
    if ((u->Flags & UF_SLIDING) && !(u->Flags & UF_Z_FREE)) DoActorSlide(SpriteNum);
    // A track takes precedence: while the ninja follows one, its action function isn't called.
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The action may have freed the sprite's record, so the pointer is fetched again; 1 tells the
    // caller that the record is gone.
    if (!(u = User[SpriteNum])) return 1;
    // The flags are read afresh, so a ninja that landed during this call is put on the floor at
    // once.
    if (!(u->Flags & (UF_JUMPING | UF_FALLING | UF_Z_FREE))) KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int NullNinja(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // The count stops once it is no longer positive: 10 goes to 4, then to -2, and stays there.
    if (u->WaitTics > 0) u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    return StillPass(SpriteNum);
}

int DoNinjaPain(std::int16_t SpriteNum) {
    NullNinja(SpriteNum);
    USER* u = User[SpriteNum];
    if (u->Flags2 & UF2_DYING) {
        NewStateGroup(SpriteNum, &sg_NinjaGrabThroat);
        return 0;
    }
    // NullNinja has already taken 6 off, so a positive wait runs down by 12 a call: 30 becomes 18,
    // then 6, and the third call decides.
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) InitActorDecide(SpriteNum);
    return 0;
}

int NinjaJumpActionFunc(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    // Horizontal movement alone, with a zchange of 0; the height of the leap comes from
    // DoActorJump or DoActorFall, which DoNinjaMove runs before this function.
    bool moved = move_actor(SpriteNum, sp->xvel * sintable[(sp->ang + 512) & 2047] >> 14,
                            sp->xvel * sintable[sp->ang & 2047] >> 14, 0);
    // A new decision needs both a free step and a finished leap. Until then the function stays in
    // place and tries again on the next call.
    if (moved && !(User[SpriteNum]->Flags & (UF_JUMPING | UF_FALLING))) InitActorDecide(SpriteNum);
    return 0;
}

int CheckFire(std::int16_t SpriteNum) {
    // A quick call in the uzi burst. InitActorDuck takes over before the first shot when the
    // player is out of sight.
    if (!CanSeePlayer(SpriteNum)) InitActorDuck(SpriteNum);
    return 0;
}

int DoNinjaSpecial(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // Every ninja death group but the two airborne ones calls this, so other kinds must pass
    // through unchanged. For the invisible kind it undoes what SetupNinja did to hitag, shade and
    // translucency.
    if (User[SpriteNum]->spal == PAL_INVISIBLE) {
        sp->hitag = 0;
        sp->shade = -10;
        sp->cstat &= ~0x2;
    }
    return 0;
}

int DoNinjaHariKari(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // The kill is counted here, when the act is carried out, and not when the group starts.
    UpdateSinglePlayKills(SpriteNum);
    BecomeDead(SpriteNum);
    PlaySound(DIGI_NINJAUZIATTACK, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
    SpawnBlood(SpriteNum, SpriteNum, 0, 0, 0, 0);
    // The added 2 makes sure that blood sprays even when the random part is zero.
    for (std::int32_t n = RandomRange(4) + 2; n > 0; --n)
        InitBloodSpray(SpriteNum, true, -2);
    return 0;
}

int DoNinjaGrabThroat(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // Called once per round of the grab loop. NullNinja takes from the same count in the states
    // between, so the wait ends sooner than these 6 tics a round suggest.
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics > 0) return 0;
    UpdateSinglePlayKills(SpriteNum);
    // Cleared so that DoNinjaMove and DoNinjaPain can't send the body back into the grab.
    u->Flags2 &= ~UF2_DYING;
    sp->cstat &= ~0x8;
    BecomeDead(SpriteNum);
    // Leaves the loop, which has no exit of its own, for the death states stored in StateEnd.
    ChangeState(SpriteNum, u->StateEnd);
    sp->xvel = 0;
    PlaySound(DIGI_NINJASCREAM, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
    return 0;
}

SYM_DATA(s_NinjaRun, s_NinjaStand, s_NinjaRise, s_NinjaCrawl, s_NinjaKneelCrawl, s_NinjaDuck, s_NinjaSit,
         s_NinjaJump, s_NinjaFall, s_NinjaSwim, s_NinjaDive, s_NinjaClimb, s_NinjaFly, s_NinjaPain,
         s_NinjaStar, s_NinjaMirv, s_NinjaNapalm, s_NinjaRocket, s_NinjaGrenade, s_NinjaFlashBomb, s_NinjaUzi,
         s_NinjaHariKari, s_NinjaGrabThroat, s_NinjaDie, s_NinjaDieSliced, s_NinjaDead, s_NinjaDeathJump,
         s_NinjaDeathFall, sg_NinjaRun, NinjaActionSet, NinjaRedActionSet, NinjaSeekerActionSet,
         NinjaGrenadeActionSet, NinjaGreenActionSet, NinjaSniperActionSet, NinjaBattle, NinjaOffense,
         NinjaBroadcast, NinjaSurprised, NinjaEvasive, NinjaLostTarget, NinjaCloseRange, NinjaSniperBattle,
         NinjaSniperRoam, NinjaPersonality, NinjaSniperPersonality, NinjaAttrib, InvisibleNinjaAttrib,
         sg_NinjaStand, sg_NinjaRise, sg_NinjaCrawl, sg_NinjaKneelCrawl, sg_NinjaDuck, sg_NinjaSit,
         sg_NinjaJump, sg_NinjaFall, sg_NinjaSwim, sg_NinjaDive, sg_NinjaClimb, sg_NinjaFly, sg_NinjaPain,
         sg_NinjaStar, sg_NinjaMirv, sg_NinjaNapalm, sg_NinjaRocket, sg_NinjaGrenade, sg_NinjaFlashBomb,
         sg_NinjaUzi, sg_NinjaHariKari, sg_NinjaGrabThroat, sg_NinjaDie, sg_NinjaDieSliced, sg_NinjaDead,
         sg_NinjaDeathJump, sg_NinjaDeathFall);
SYM_CODE(StillPass, SetupNinja, DoNinjaMove, NullNinja, DoNinjaPain, NinjaJumpActionFunc, CheckFire,
         DoNinjaSpecial, DoNinjaHariKari, DoNinjaGrabThroat);
