// The serpent: its tables, set-up with health by difficulty, the skull ring it casts when first hurt and
// again when its skulls are gone, and its death, which broadcasts its lotag and brings the level music
// back. Rotations 1 to 4 take the pictures around their own start as rotation 0 does around its own.
#include "game/actors/serp.h"
#include "game/frame/symutil.h"

#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/actors/sumo.h"
#include "game/frame/game.h"
#include "game/weapons/weapon.h"
#include "game/world/sector.h"
#include "game/world/track.h"
#include "game/world/vator.h"

namespace {

// Runs the serpent as a state machine. SetupSerp gives the sprite its USER and starts the run
// frames, whose DoSerpMove follows a track or calls the current action. In the attack tables
// NullSerp keeps the body on the floor, zero-tic Q frames make the one-off calls, and
// InitActorDecide hands control back to the decisions. Counter2 and Counter in the USER decide
// when the skull ring is cast, and the skulls' own code lowers Counter as they die. The death
// frames reach DoDeathSpecial near their end.
constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::int16_t ID_SERP = 1300;
constexpr std::uint8_t PAL_SMALL = 16;
constexpr std::array<std::int16_t, 5> run_starts = {1300, 1303, 1306, 1309, 1312};
// Each start is the middle of five pictures: offsets -2 to 2 cover 972 to 976 for rotation 0 and
// 977 to 981 for rotation 1, so the rotations share no picture.
constexpr std::array<std::int16_t, 5> slash_starts = {974, 979, 984, 989, 994};
constexpr std::array<std::int16_t, 5> spell_starts = {999, 1003, 1007, 1011, 1015};

// One cast from the raised arms; pictures count down from the rotation's start.
constexpr std::array<STATE_FRAME, 8> Cast(ANIMATOR spell) {
    // The given spell goes off after 36 + 18 + 36 = 90 tics. The last frame names itself as next,
    // so the serpent goes on moving there for as long as nothing else changes its state.
    return {{{0, 36, NullSerp, 1},
             {-1, 18, NullSerp, 2},
             {-2, 36, NullSerp, 3},
             {-2, 0 | Q, spell, 4},
             {-2, 18, NullSerp, 5},
             {-1, 18, NullSerp, 6},
             {-1, 0 | Q, InitActorDecide, 7},
             {-1, 18, DoSerpMove, 7}}};
}

} // namespace

std::uint8_t serp_cd_switched;

// The last number of a row is the index of the next frame; the table passes its own storage so
// that the links can point into it. Offsets 0, 1, 2, 1 swing through 1300, 1301, 1302, 1301 in 96
// tics.
STATE_TABLE<5, 4> s_SerpRun = ExpandStates<5, 4>(
    run_starts,
    {{{0, 24, DoSerpMove, 1}, {1, 24, DoSerpMove, 2}, {2, 24, DoSerpMove, 3}, {1, 24, DoSerpMove, 0}}},
    s_SerpRun.s);
STATE_TABLE<5, 1> s_SerpStand = ExpandStates<5, 1>(run_starts, {{{0, 12, DoSerpMove, 0}}}, s_SerpStand.s);
// InitSerpSlash is called after 54 tics of wind-up, just before the follow-through pictures, 975
// and 976 in rotation 0.
STATE_TABLE<5, 10> s_SerpSlash = ExpandStates<5, 10>(slash_starts,
                                                     {{{0, 9, NullSerp, 1},
                                                       {-1, 9, NullSerp, 2},
                                                       {-2, 18, NullSerp, 3},
                                                       {-1, 9, NullSerp, 4},
                                                       {0, 9, NullSerp, 5},
                                                       {0, 0 | Q, InitSerpSlash, 6},
                                                       {1, 9, NullSerp, 7},
                                                       {2, 9, NullSerp, 8},
                                                       {2, 0 | Q, InitActorDecide, 9},
                                                       {2, 9, DoSerpMove, 9}}},
                                                     s_SerpSlash.s);
STATE_TABLE<5, 8> s_SerpSkullSpell = ExpandStates<5, 8>(spell_starts, Cast(InitSerpRing), s_SerpSkullSpell.s);
STATE_TABLE<5, 8> s_SerpSpell = ExpandStates<5, 8>(spell_starts, Cast(InitSerpSpell), s_SerpSpell.s);
// The arms go up once for two casts, 36 tics apart.
STATE_TABLE<5, 10> s_SerpRapidSpell = ExpandStates<5, 10>(spell_starts,
                                                          {{{0, 36, NullSerp, 1},
                                                            {-1, 18, NullSerp, 2},
                                                            {-2, 36, NullSerp, 3},
                                                            {-2, 0 | Q, InitSerpSpell, 4},
                                                            {-2, 36, NullSerp, 5},
                                                            {-2, 0 | Q, InitSerpSpell, 6},
                                                            {-2, 18, NullSerp, 7},
                                                            {-1, 18, NullSerp, 8},
                                                            {-1, 0 | Q, InitActorDecide, 9},
                                                            {-1, 18, DoSerpMove, 9}}},
                                                          s_SerpRapidSpell.s);
// Nine pictures of 20 tics, 180 in all, pass before DoDeathSpecial. It has a frame of its own
// because the last frame loops on itself, and a call there would be repeated.
STATE_TABLE<1, 11> s_SerpDie = ExpandStates<1, 11>({960},
                                                   {{{0, 20, NullSerp, 1},
                                                     {1, 20, NullSerp, 2},
                                                     {2, 20, NullSerp, 3},
                                                     {3, 20, NullSerp, 4},
                                                     {4, 20, NullSerp, 5},
                                                     {5, 20, NullSerp, 6},
                                                     {6, 20, NullSerp, 7},
                                                     {7, 20, NullSerp, 8},
                                                     {8, 20, NullSerp, 9},
                                                     {8, 0 | Q, DoDeathSpecial, 10},
                                                     {9, 20, DoActorDebris, 10}}},
                                                   s_SerpDie.s);
STATE_TABLE<1, 1> s_SerpDead = ExpandStates<1, 1>({969}, {{{0, 20, DoActorDebris, 0}}}, s_SerpDead.s);

STATE_GROUP sg_SerpRun = GroupOf(s_SerpRun), sg_SerpStand = GroupOf(s_SerpStand),
            sg_SerpSlash = GroupOf(s_SerpSlash), sg_SerpSkullSpell = GroupOf(s_SerpSkullSpell),
            sg_SerpSpell = GroupOf(s_SerpSpell), sg_SerpRapidSpell = GroupOf(s_SerpRapidSpell),
            sg_SerpDie = GroupOf(s_SerpDie), sg_SerpDead = GroupOf(s_SerpDead);

// The percent lists are running totals out of 1024: 256 for the slash, 468 for the spell and 176 +
// 124 = 300 for the rapid spell. The ring spell is left out because DoSerpMove starts it directly.
ACTOR_ACTION_SET SerpActionSet = {
    .Stand = &sg_SerpStand,
    .Run = &sg_SerpRun,
    .Death1 = &sg_SerpDie,
    .Dead = &sg_SerpDead,
    .CloseAttack = {&sg_SerpSlash},
    .CloseAttackPercent = {1024},
    .Attack = {&sg_SerpSlash, &sg_SerpSpell, &sg_SerpRapidSpell, &sg_SerpRapidSpell},
    .AttackPercent = {256, 724, 900, 1024}};

// Thresholds are running totals too, so they must rise and end at 1024. Here moving closer has 670
// parts, noise 30, running away 10 and attacking 314.
DECISION SerpBattle[] = {{670, InitActorMoveCloser},
                         {700, InitActorAmbientNoise},
                         {710, InitActorRunAway},
                         {1024, InitActorAttack}};
DECISION SerpOffense[] = {{775, InitActorMoveCloser}, {800, InitActorAmbientNoise}, {1024, InitActorAttack}};
DECISION SerpBroadcast[] = {{10, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION SerpSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
DECISION SerpEvasive[] = {{10, InitActorEvade}, {1024, nullptr}};
DECISION SerpLostTarget[] = {
    {900, InitActorFindPlayer}, {921, InitActorAmbientNoise}, {1024, InitActorWanderAround}};
DECISION SerpCloseRange[] = {{700, InitActorAttack}, {1024, InitActorReposition}};

PERSONALITY SerpPersonality = {SerpBattle,  SerpOffense,    SerpBroadcast,  SerpSurprised,
                               SerpEvasive, SerpLostTarget, SerpCloseRange, SerpCloseRange};

ATTRIBUTE SerpAttrib = {
    {200, 220, 240, 270}, {3, 0, -2, -3}, {123, 124, 128, 125, 126, 129, 130, 131, 127, 0, 0}};

int SetupSerp(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // A USER is kept only when the 0x1000 bit is set and one exists; otherwise a new one is
    // spawned with 3800 health.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_SERP, &s_SerpRun.s[0][0]);
        u->Health = 3800;
    }
    // Skills 0 and 1 replace the health whether the USER is new or kept; higher skills leave it
    // alone. This comes before EnemyDefaults, so the health is final by then for a full-size
    // serpent.
    if (Skill == 0) u->Health = 1100;
    if (Skill == 1) u->Health = 2200;
    ChangeState(SpriteNum, &s_SerpRun.s[0][0]);
    u->Attrib = &SerpAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = &s_SerpDie.s[0][0];
    u->Rot = &sg_SerpRun;
    EnemyDefaults(SpriteNum, &SerpActionSet, &SerpPersonality);
    if (sp->pal == PAL_SMALL) {
        // The small serpent: its own health, the full bar's maximum kept.
        u->Health = 1000;
        sp->xrepeat = sp->yrepeat = 74;
    } else {
        // The repeats are set in both branches before SpriteSizeZ is used below, since the ceiling
        // distance depends on the scaled height.
        sp->xrepeat = 128;
        sp->yrepeat = 100;
    }
    sp->clipdist = 128;
    u->Flags |= UF_NO_PLASMA_PAIN | UF_ALT_ROTATION;
    u->zclip = 20480;
    u->lo_step = 10240;
    u->loz = sp->z;
    // 20480 - 10240 leaves a floor distance of 10240.
    u->floor_dist = static_cast<std::int16_t>(u->zclip - u->lo_step);
    u->ceiling_dist = static_cast<std::int16_t>(SpriteSizeZ(*sp) - u->zclip);
    return 0;
}

int NullSerp(std::int16_t SpriteNum) {
    if (User[SpriteNum]->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    KeepActorOnFloor(SpriteNum);
    return 0;
}

int DoSerpMove(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The track or action call may have removed the actor, so the USER is fetched again; 1 tells
    // the caller that it is gone.
    if (!(u = User[SpriteNum])) return 1;
    // The small serpent is kept out because its 1000 health is already below the kept maximum,
    // which would count as being hurt at once.
    if (sp->pal != PAL_SMALL) {
        // The ring comes when it is first hurt, and again once its skulls are gone.
        if (u->Counter2 == 0 && u->Health != u->MaxHealth) {
            // This comes after the action call, so the ring spell overrides the state that the
            // action chose. The spell's frames run NullSerp until InitSerpRing has been called, so
            // the test on Counter below is not reached before the ring is cast.
            NewStateGroup(SpriteNum, &sg_SerpSkullSpell);
            u->Counter2 = 1;
        } else if (u->Counter2 == 1 && u->Counter <= 0) {
            // Counter2 stays at 1, so this can happen again each time Counter falls to zero or
            // less.
            NewStateGroup(SpriteNum, &sg_SerpSkullSpell);
        }
    }
    KeepActorOnFloor(SpriteNum);
    return 0;
}

int DoDeathSpecial(std::int16_t SpriteNum) {
    DoMatchEverything(nullptr, sprite[SpriteNum].lotag, 1);
    BossLevelMusic(serp_cd_switched, false);
    // No sprite number is negative, so -2 cannot be mistaken for a living boss.
    BossSpriteNum[0] = -2;
    return 0;
}

SYM_DATA(s_SerpRun, s_SerpStand, s_SerpSlash, s_SerpSkullSpell, s_SerpSpell, s_SerpRapidSpell, s_SerpDie,
         s_SerpDead, sg_SerpRun, SerpActionSet, SerpBattle, SerpOffense, SerpBroadcast, SerpSurprised,
         SerpEvasive, SerpLostTarget, SerpCloseRange, SerpPersonality, SerpAttrib, sg_SerpStand, sg_SerpSlash,
         sg_SerpSkullSpell, sg_SerpSpell, sg_SerpRapidSpell, sg_SerpDie, sg_SerpDead);
SYM_CODE(SetupSerp, NullSerp, DoSerpMove, DoDeathSpecial);
