// The zilla: its tables, set-up with health by difficulty, its taunts and footfalls, and the long
// melting death that throws blasts and brings the level music back. Its rotations' start pictures
// count down by 4; each rotation's later pictures follow its own start as rotation 0's do.
#include "game/actors/zilla.h"
#include "game/frame/symutil.h"

#include "audio/fx_man.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/actors/sumo.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/track.h"

namespace {

// Runs a boss through state tables whose frames name a picture, a length in tics, a function and
// the next frame. SetupZilla puts the sprite into the run states, where DoZillaMove calls the
// current action function. The pain and attack tables call InitActorDecide near their end to
// choose what comes next, and NullZilla serves the frames that hold a pose. The death reports to
// the bosses' watch through BossSpriteNum and the music flag.
constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::int16_t ID_ZILLA = 5426, DIGI_Z16004 = 584, DIGI_ZWALK = 615;
constexpr std::array<std::int16_t, 5> run_starts = RotationStarts<5>(5426, -4);

// Three rail shots, then a decision.
constexpr std::array<STATE_FRAME, 14> RailVolley() {
    // Shot k fills frames 4k to 4k + 3: three poses of 12 tics, then a zero-length call that
    // fires. For k = 2 these are frames 8 to 11, and 11 leads to 12. With the closing pose the
    // volley takes 3 * 36 + 12 = 120 tics before the decision.
    std::array<STATE_FRAME, 14> f{};
    for (std::int16_t k = 0; k < 3; ++k) {
        auto n = static_cast<std::int16_t>(4 * k);
        f[n] = {0, 12, NullZilla, static_cast<std::int16_t>(n + 1)};
        f[n + 1] = {1, 12, NullZilla, static_cast<std::int16_t>(n + 2)};
        f[n + 2] = {2, 12, NullZilla, static_cast<std::int16_t>(n + 3)};
        f[n + 3] = {2, 0 | Q, InitZillaRail, static_cast<std::int16_t>(n + 4)};
    }
    f[12] = {3, 12, NullZilla, 13};
    f[13] = {3, 0 | Q, InitActorDecide, 0};
    return f;
}

// Eight uzi shots, then a decision.
constexpr std::array<STATE_FRAME, 17> UziBurst() {
    // Each shot is a pair: an 8-tic pose at 2k and the firing call at 2k + 1. The last pair, 14
    // and 15, leads to frame 16, so the array size, loop bound and closing index must change
    // together.
    std::array<STATE_FRAME, 17> f{};
    for (std::int16_t k = 0; k < 8; ++k) {
        f[2 * k] = {0, 8, NullZilla, static_cast<std::int16_t>(2 * k + 1)};
        f[2 * k + 1] = {0, 0 | Q, InitEnemyUzi, static_cast<std::int16_t>(2 * k + 2)};
    }
    f[16] = {0, 0 | Q, InitActorDecide, 0};
    return f;
}

// One taunt at a time for all zillas; the taunts only sound, so the unsynchronised draw is safe.
int taunt_handle;

// Takes the floor and ceiling at the sprite's own point, slopes included, and sets it on that
// floor. Clearing lo_sp and hi_sp leaves the sector alone as its bounds. The sprite must be in a
// valid sector.
void ZRangeAtPoint(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    getzsofslope(sp->sectnum, sp->x, sp->y, &u->hiz, &u->loz);
    u->lo_sectp = u->hi_sectp = &sector[sp->sectnum];
    u->lo_sp = u->hi_sp = nullptr;
    sp->z = u->loz;
}

} // namespace

std::uint8_t zilla_cd_switched;

// Footfalls follow pictures 0 and 2, so they come two pictures, or 96 tics, apart: two even steps
// in a cycle of 192.
STATE_TABLE<5, 6> s_ZillaRun = ExpandStates<5, 6>(run_starts,
                                                  {{{0, 48, DoZillaMove, 1},
                                                    {0, 0 | Q, DoZillaStomp, 2},
                                                    {1, 48, DoZillaMove, 3},
                                                    {2, 48, DoZillaMove, 4},
                                                    {2, 0 | Q, DoZillaStomp, 5},
                                                    {3, 48, DoZillaMove, 0}}},
                                                  s_ZillaRun.s);
STATE_TABLE<5, 1> s_ZillaStand = ExpandStates<5, 1>(run_starts, {{{0, 48, DoZillaMove, 0}}}, s_ZillaStand.s);
// Pain has one picture per rotation, so its starts step by 1, from 5524 down to 5520.
STATE_TABLE<5, 2> s_ZillaPain = ExpandStates<5, 2>(
    RotationStarts<5>(5524, -1), {{{0, 30, NullZilla, 1}, {0, 0 | Q, InitActorDecide, 0}}}, s_ZillaPain.s);
STATE_TABLE<5, 14> s_ZillaRail =
    ExpandStates<5, 14>(RotationStarts<5>(5466, -4), RailVolley(), s_ZillaRail.s);
// The rocket leaves after 12 + 12 + 48 = 72 tics. Frame 6 names itself as next, so it holds until
// something else changes the state.
STATE_TABLE<5, 7> s_ZillaRocket = ExpandStates<5, 7>(RotationStarts<5>(5446, -4),
                                                     {{{0, 12, NullZilla, 1},
                                                       {1, 12, NullZilla, 2},
                                                       {2, 48, NullZilla, 3},
                                                       {2, 0 | Q, InitZillaRocket, 4},
                                                       {2, 48, NullZilla, 5},
                                                       {2, 0 | Q, InitActorDecide, 6},
                                                       {3, 120, NullZilla, 6}}},
                                                     s_ZillaRocket.s);
STATE_TABLE<5, 17> s_ZillaUzi = ExpandStates<5, 17>(RotationStarts<5>(5506, -4), UziBurst(), s_ZillaUzi.s);
// DoZillaDeathMelt runs in the first 450 tics only; the next seven frames take 6 * 30 + 90 = 270
// more. The last one repeats on picture 5518, the same that s_ZillaDead shows.
STATE_TABLE<1, 9> s_ZillaDie = ExpandStates<1, 9>({5510},
                                                  {{{0, 450, DoZillaDeathMelt, 1},
                                                    {1, 30, NullZilla, 2},
                                                    {2, 30, NullZilla, 3},
                                                    {3, 30, NullZilla, 4},
                                                    {4, 30, NullZilla, 5},
                                                    {5, 30, NullZilla, 6},
                                                    {6, 30, NullZilla, 7},
                                                    {7, 90, NullZilla, 8},
                                                    {8, 30, DoActorDebris, 8}}},
                                                  s_ZillaDie.s);
STATE_TABLE<1, 1> s_ZillaDead = ExpandStates<1, 1>({5518}, {{{0, 30, DoActorDebris, 0}}}, s_ZillaDead.s);

STATE_GROUP sg_ZillaRun = GroupOf(s_ZillaRun), sg_ZillaStand = GroupOf(s_ZillaStand),
            sg_ZillaPain = GroupOf(s_ZillaPain), sg_ZillaRail = GroupOf(s_ZillaRail),
            sg_ZillaRocket = GroupOf(s_ZillaRocket), sg_ZillaUzi = GroupOf(s_ZillaUzi),
            sg_ZillaDie = GroupOf(s_ZillaDie), sg_ZillaDead = GroupOf(s_ZillaDead);

// The percentages are running totals up to 1024, not separate shares: in Attack the uzi gets about
// 400, the rocket 550 and the rail 74.
ACTOR_ACTION_SET ZillaActionSet = {.Stand = &sg_ZillaStand,
                                   .Run = &sg_ZillaRun,
                                   .Pain = &sg_ZillaPain,
                                   .Death1 = &sg_ZillaDie,
                                   .Dead = &sg_ZillaDead,
                                   .CloseAttack = {&sg_ZillaUzi, &sg_ZillaRail},
                                   .CloseAttackPercent = {950, 1024},
                                   .Attack = {&sg_ZillaUzi, &sg_ZillaRocket, &sg_ZillaRail},
                                   .AttackPercent = {400, 950, 1024}};

// Running totals again: about 100 in 1024 run away, 590 move closer, 2 make a noise and 332
// attack.
DECISION ZillaBattle[] = {
    {100, InitActorRunAway}, {690, InitActorMoveCloser}, {692, InitActorAlertNoise}, {1024, InitActorAttack}};
DECISION ZillaOffense[] = {
    {100, InitActorRunAway}, {690, InitActorMoveCloser}, {692, InitActorAlertNoise}, {1024, InitActorAttack}};
DECISION ZillaBroadcast[] = {{2, InitActorAlertNoise}, {4, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION ZillaSurprised[] = {{700, InitActorMoveCloser}, {703, InitActorAlertNoise}, {1024, InitActorDecide}};
DECISION ZillaEvasive[] = {{1024, InitActorWanderAround}};
DECISION ZillaLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION ZillaCloseRange[] = {{1024, InitActorAttack}};

PERSONALITY ZillaPersonality = {ZillaBattle,  ZillaOffense,    ZillaBroadcast,  ZillaSurprised,
                                ZillaEvasive, ZillaLostTarget, ZillaCloseRange, ZillaCloseRange};

ATTRIBUTE ZillaAttrib = {{100, 100, 100, 100}, {3, 0, 0, 0}, {590, 590, 592, 591, 592, 0, 0, 0, 0, 0, 0}};

int SetupZilla(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // A sprite marked 0x1000 that has a record keeps it, and from skill 2 up its health too;
    // skills 0 and 1 write theirs either way.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_ZILLA, &s_ZillaRun.s[0][0]);
        u->Health = 6000;
    }
    if (Skill == 0) u->Health = 2000;
    if (Skill == 1) u->Health = 4000;
    ChangeState(SpriteNum, &s_ZillaRun.s[0][0]);
    u->Attrib = &ZillaAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = &s_ZillaDie.s[0][0];
    u->Rot = &sg_ZillaRun;
    EnemyDefaults(SpriteNum, &ZillaActionSet, &ZillaPersonality);
    sp->clipdist = 128;
    sp->xrepeat = 97;
    sp->yrepeat = 79;
    return 0;
}

int NullZilla(std::int16_t SpriteNum) {
    ZRangeAtPoint(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int DoZillaMove(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The draw is made only while no taunt sounds; a result above 975 comes up about 24 times in
    // 1000.
    if (!FX_SoundActive(taunt_handle) && StdRandomRange(1000) > 975)
        taunt_handle = PlaySound(DIGI_Z16004, &sp->x, &sp->y, &sp->z, V3DF_NONE);
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The action may have removed the sprite, so the table is read again; u could be stale, and
    // the steps below need a record.
    if (!User[SpriteNum]) return 1;
    KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int DoZillaStomp(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(DIGI_ZWALK, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
    return 0;
}

// Called over and over during the first death frame, so each step must bear repeating. About one
// call in five throws a blast. Clearing the flags ends a jump or fall, and ZRangeAtPoint then
// holds the body to the floor.
int DoZillaDeathMelt(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (RandomRange(1000) > 800) SpawnGrenadeExp(SpriteNum);
    u->ID = ID_ZILLA;
    u->Flags &= ~(UF_KEEP_LOZ | UF_JUMPING | UF_FALLING);
    BossLevelMusic(zilla_cd_switched, Level == 20);
    ZRangeAtPoint(SpriteNum);
    BossSpriteNum[2] = -2;
    return 0;
}

SYM_DATA(s_ZillaRun, s_ZillaStand, s_ZillaPain, s_ZillaRail, s_ZillaRocket, s_ZillaUzi, s_ZillaDie,
         s_ZillaDead, sg_ZillaRun, ZillaActionSet, ZillaBattle, ZillaOffense, ZillaBroadcast, ZillaSurprised,
         ZillaEvasive, ZillaLostTarget, ZillaCloseRange, ZillaPersonality, ZillaAttrib, sg_ZillaStand,
         sg_ZillaPain, sg_ZillaRail, sg_ZillaRocket, sg_ZillaUzi, sg_ZillaDie, sg_ZillaDead);
SYM_CODE(SetupZilla, NullZilla, DoZillaMove, DoZillaStomp, DoZillaDeathMelt);
