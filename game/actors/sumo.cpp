// The sumo and the mini sumo: tables, set-up with health by difficulty, the fart, stomp and clap, the
// death that broadcasts its lotag; and the bosses' watch on the boss levels: the search for them, the
// boss music at the first sight, the bars of those seen and the level music back at a boss's death.
// Rotations 1 to 4 take the pictures that follow their own start as rotation 0 does.
#include "game/actors/sumo.h"
#include "game/frame/symutil.h"

#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/cd.h"
#include "game/front/midi.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/quake.h"
#include "game/world/sector.h"
#include "game/world/track.h"

#include <cstring>

// Drives the sumo as chains of timed frames, whose quick-call frames launch the attacks and death
// effects, and draws health bars for up to three bosses. SetupSumo ties a record to the tables,
// and StateControl then calls the animators. BossHealthMeter works in a fixed order: find the
// bosses, test whether the local player sees them, keep the music, draw. Both halves share
// BossSpriteNum, with slots in the order ID_SERP, ID_SUMO, ID_ZILLA: -1 means not found yet, so
// the search repeats, and -2, written by DoSumoDeathMelt, ends the search for that slot.
std::int16_t BossSpriteNum[3] = {-1, -1, -1};
// Raised by SightBosses at the first sight of the boss in the matching slot; a bar is drawn only
// once its flag is set.
std::uint8_t serpwasseen, sumowasseen, zillawasseen;

namespace {

constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::int16_t ID_SUMO = 1210, ID_SERP = 1300, ID_ZILLA = 5426, DIGI_SUMOFART = 394,
                       DIGI_SUMOSTOMP = 581;
// The palette is what tells a mini sumo from the large one, in set-up, in the clap and in
// FindBosses, which writes the 16 out as a literal; change both together.
constexpr std::uint8_t PAL_MINI = 16;
constexpr std::uint8_t BOSS_CD_TRACK = 13;
constexpr const char* BOSS_SONG = "E1L05.MID";
constexpr std::int16_t PIC_BAR_FRAME = 5407, PIC_BAR_EMPTY = 5406;
// Starts lie 4 apart because the run has four pictures per rotation: rotation 1 shows 1214 to
// 1217. The stand uses the same starts and so holds the first run picture.
constexpr std::array<std::int16_t, 5> run_starts = {1210, 1214, 1218, 1222, 1226};

} // namespace

// One-shot guards for music changes: the first lets the CD go back to the level track once, the
// second lets KeepBossMusic step in once. They must be 0 again before either can act anew.
std::uint8_t sumo_cd_switched, meter_music_kept;

STATE_TABLE<5, 4> s_SumoRun = ExpandStates<5, 4>(
    run_starts,
    {{{0, 24, DoSumoMove, 1}, {1, 24, DoSumoMove, 2}, {2, 24, DoSumoMove, 3}, {3, 24, DoSumoMove, 0}}},
    s_SumoRun.s);
STATE_TABLE<5, 1> s_SumoStand = ExpandStates<5, 1>(run_starts, {{{0, 24, DoSumoMove, 0}}}, s_SumoStand.s);
// The first frame must be a timed one. StateControl looks for the quick-call flag only after
// stepping to NextState, so a quick call in frame 0 would be passed over when ChangeState enters
// the group. The closing quick call leads back to frame 0, so the pain repeats unless
// InitActorDecide has put the record in another state.
STATE_TABLE<5, 2> s_SumoPain = ExpandStates<5, 2>(
    RotationStarts<5>(1265, 0), {{{0, 30, NullSumo, 1}, {0, 0 | Q, InitActorDecide, 0}}}, s_SumoPain.s);
// A start step of 0 gives all five rotations the same pictures, 1280 to 1283. The attack fires
// once, 12 tics in; as the animator of a timed frame it would run again on every step of that
// frame.
STATE_TABLE<5, 6> s_SumoFart = ExpandStates<5, 6>(RotationStarts<5>(1280, 0),
                                                  {{{0, 12, NullSumo, 1},
                                                    {0, 0 | Q, InitSumoFart, 2},
                                                    {1, 12, NullSumo, 3},
                                                    {2, 12, NullSumo, 4},
                                                    {3, 120, NullSumo, 5},
                                                    {3, 0 | Q, InitActorDecide, 0}}},
                                                  s_SumoFart.s);
STATE_TABLE<5, 6> s_SumoClap = ExpandStates<5, 6>({1245, 1249, 1253, 1257, 1261},
                                                  {{{0, 12, NullSumo, 1},
                                                    {1, 12, NullSumo, 2},
                                                    {2, 12, NullSumo, 3},
                                                    {2, 0 | Q, InitSumoClap, 4},
                                                    {3, 120, NullSumo, 5},
                                                    {3, 0 | Q, InitActorDecide, 0}}},
                                                  s_SumoClap.s);
// The wind-up takes 30 + 90 + 30 = 150 tics before InitSumoStomp runs, against 36 for the clap.
STATE_TABLE<5, 6> s_SumoStomp = ExpandStates<5, 6>({1230, 1233, 1236, 1239, 1242},
                                                   {{{0, 30, NullSumo, 1},
                                                     {1, 90, NullSumo, 2},
                                                     {2, 30, NullSumo, 3},
                                                     {2, 0 | Q, InitSumoStomp, 4},
                                                     {2, 8, NullSumo, 5},
                                                     {2, 0 | Q, InitActorDecide, 0}}},
                                                   s_SumoStomp.s);
// DoSumoDeathMelt runs 472 tics after the first frame starts, and as a quick call it runs once per
// pass. The last frame links to itself, so DoActorDebris is called on each later step. With one
// rotation, entries 1 to 4 of the group stay null.
STATE_TABLE<1, 17> s_SumoDie = ExpandStates<1, 17>({1270},
                                                   {{{0, 60, NullSumo, 1},
                                                     {1, 30, NullSumo, 2},
                                                     {2, 30, NullSumo, 3},
                                                     {3, 30, NullSumo, 4},
                                                     {4, 30, NullSumo, 5},
                                                     {5, 30, NullSumo, 6},
                                                     {6, 30, NullSumo, 7},
                                                     {6, 90, NullSumo, 8},
                                                     {7, 30, NullSumo, 9},
                                                     {6, 30, NullSumo, 10},
                                                     {7, 30, NullSumo, 11},
                                                     {6, 22, NullSumo, 12},
                                                     {7, 30, NullSumo, 13},
                                                     {7, 0 | Q, DoSumoDeathMelt, 14},
                                                     {6, 15, NullSumo, 15},
                                                     {6, 0 | Q, QueueFloorBlood, 16},
                                                     {7, 30, DoActorDebris, 16}}},
                                                   s_SumoDie.s);
STATE_TABLE<1, 1> s_SumoDead = ExpandStates<1, 1>({1277}, {{{0, 30, DoActorDebris, 0}}}, s_SumoDead.s);

STATE_GROUP sg_SumoRun = GroupOf(s_SumoRun), sg_SumoStand = GroupOf(s_SumoStand),
            sg_SumoPain = GroupOf(s_SumoPain), sg_SumoFart = GroupOf(s_SumoFart),
            sg_SumoClap = GroupOf(s_SumoClap), sg_SumoStomp = GroupOf(s_SumoStomp),
            sg_SumoDie = GroupOf(s_SumoDie), sg_SumoDead = GroupOf(s_SumoDead);

// The percent values are running limits up to 1024, not separate shares. At close range the stomp
// has 800 and the fart the remaining 224; otherwise the clap has 400, the stomp 350 and the fart
// 274.
ACTOR_ACTION_SET SumoActionSet = {.Stand = &sg_SumoStand,
                                  .Run = &sg_SumoRun,
                                  .Pain = &sg_SumoPain,
                                  .Death1 = &sg_SumoDie,
                                  .Dead = &sg_SumoDead,
                                  .CloseAttack = {&sg_SumoStomp, &sg_SumoFart},
                                  .CloseAttackPercent = {800, 1024},
                                  .Attack = {&sg_SumoClap, &sg_SumoStomp, &sg_SumoFart},
                                  .AttackPercent = {400, 750, 1024}};
// Only the clap is offered, at either range; InitSumoClap then picks the mini sumo's variant by
// palette. The tables and the death are shared with the large sumo.
ACTOR_ACTION_SET MiniSumoActionSet = {.Stand = &sg_SumoStand,
                                      .Run = &sg_SumoRun,
                                      .Pain = &sg_SumoPain,
                                      .Death1 = &sg_SumoDie,
                                      .Dead = &sg_SumoDead,
                                      .CloseAttack = {&sg_SumoClap},
                                      .CloseAttackPercent = {1024},
                                      .Attack = {&sg_SumoClap},
                                      .AttackPercent = {1024}};

// Limits rise to 1024 as in the attack percents, so an entry's weight is its gap from the one
// before: 690 to move closer, 2 for the noise, 332 to attack. Keep entries ascending when changing
// them.
DECISION SumoBattle[] = {{690, InitActorMoveCloser}, {692, InitActorAlertNoise}, {1024, InitActorAttack}};
DECISION SumoOffense[] = {{690, InitActorMoveCloser}, {692, InitActorAlertNoise}, {1024, InitActorAttack}};
DECISION SumoBroadcast[] = {{2, InitActorAlertNoise}, {4, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION SumoSurprised[] = {{700, InitActorMoveCloser}, {703, InitActorAlertNoise}, {1024, InitActorDecide}};
DECISION SumoEvasive[] = {{1024, InitActorAttack}};
DECISION SumoLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION SumoCloseRange[] = {{1024, InitActorAttack}};

PERSONALITY SumoPersonality = {SumoBattle,  SumoOffense,    SumoBroadcast,  SumoSurprised,
                               SumoEvasive, SumoLostTarget, SumoCloseRange, SumoCloseRange};

// None of the tables above sets SF_TIC_ADJUST, so StateTics leaves their frame times as written,
// whatever the record's speed.
ATTRIBUTE SumoAttrib = {{160, 180, 180, 180}, {3, 0, 0, 0}, {322, 321, 320, 323, 320, 0, 0, 0, 0, 0, 0}};

// Puts the level's own music back. The CD path is guarded by cd_switched, the song path by
// comparing LevelSong, so repeated calls don't restart the music. With music off the flag stays
// clear and a later call can still switch.
void BossLevelMusic(std::uint8_t& cd_switched, bool stop_song) {
    if (!gs.MusicOn || cd_switched) return;
    if (gs.PlayCD) {
        CDAudio_Stop();
        CDAudio_Play(Level >= 0 && Level < 30 ? RedBookSong[Level] : 0, 1);
        cd_switched = 1;
        return;
    }
    const char* song = LevelInfo[Level].SongName;
    if (!song || std::strcmp(LevelSong, song) == 0) return;
    std::snprintf(LevelSong, sizeof LevelSong, "%s", song);
    // LevelSong already holds the level's song here, even when stop_song leaves silence, so the
    // next call finds a match and does nothing.
    if (stop_song)
        StopSong();
    else
        PlaySong(LevelSong);
}

// Can run on a sprite that already has a record. A new record starts at 6000 health; skills 0 and
// 1 overwrite the health in either case, while higher skills keep what a reused record held. The
// mini sumo's 500 comes last and overrides them all.
int SetupSumo(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_SUMO, &s_SumoRun.s[0][0]);
        u->Health = 6000;
    }
    if (Skill == 0) u->Health = 2000;
    if (Skill == 1) u->Health = 4000;
    ChangeState(SpriteNum, &s_SumoRun.s[0][0]);
    u->Attrib = &SumoAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = &s_SumoDie.s[0][0];
    // Must name the group of the state set above: with more than one rotation, StateControl takes
    // the sprite's picture from Rot, not from State.
    u->Rot = &sg_SumoRun;
    EnemyDefaults(SpriteNum, &SumoActionSet, &SumoPersonality);
    sp->clipdist = 128;
    if (sp->pal == PAL_MINI) {
        // The mini sumo keeps the large one's maximum, pain threshold and attack count.
        sp->xrepeat = 43;
        sp->yrepeat = 29;
        u->ActorActionSet = &MiniSumoActionSet;
        u->Health = 500;
    } else {
        sp->xrepeat = 115;
        sp->yrepeat = 75;
    }
    return 0;
}

// Animator for frames in which the sumo stands its ground. It runs on each step of a timed frame,
// so floor height and sector damage keep working during attacks, pain and death.
int NullSumo(std::int16_t SpriteNum) {
    if (!(User[SpriteNum]->Flags & UF_Z_FREE)) KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int DoSumoMove(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // Following the track or running the action may have removed the sprite and its record; the
    // calls below need both.
    if (!User[SpriteNum]) return 1;
    KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int InitSumoFart(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(DIGI_SUMOFART, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
    InitChemBomb(SpriteNum);
    SetSumoFartQuake(SpriteNum);
    InitSumoNapalm(SpriteNum);
    return 0;
}

int InitSumoStomp(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(DIGI_SUMOSTOMP, &sp->x, &sp->y, &sp->z, V3DF_NONE);
    SetSumoQuake(SpriteNum);
    InitSumoStompAttack(SpriteNum);
    return 0;
}

// About four mini claps in five use InitMiniSumoClap; the rest, and every clap of the large sumo,
// go to InitSumoSkull.
int InitSumoClap(std::int16_t SpriteNum) {
    if (sprite[SpriteNum].pal == PAL_MINI && RandomRange(1000) <= 800)
        InitMiniSumoClap(SpriteNum);
    else
        InitSumoSkull(SpriteNum);
    return 0;
}

int DoSumoDeathMelt(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    PlaySound(DIGI_SUMOFART, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
    // The gas is the sumo's own kind of bomb.
    u->ID = ID_SUMO;
    InitChemBomb(SpriteNum);
    // Clearing the ID after the bomb is made keeps FindBosses from picking the dead sumo up again
    // on level 20, where the search goes on while another slot is still -1.
    u->ID = 0;
    DoMatchEverything(nullptr, sp->lotag, 1);
    // On level 11 the boss song is stopped and the level song is not started; elsewhere the level
    // song plays.
    BossLevelMusic(sumo_cd_switched, Level == 11);
    BossSpriteNum[1] = -2;
    return 0;
}

namespace {

// Same order as BossSpriteNum, so one index serves both.
std::uint8_t* const seen_flags[3] = {&serpwasseen, &sumowasseen, &zillawasseen};

void StartBossMusic() {
    if (!gs.BossMusic) return;
    if (gs.PlayCD) {
        CDAudio_Stop();
        CDAudio_Play(BOSS_CD_TRACK, 1);
        return;
    }
    // Recording the name matters as much as playing it: KeepBossMusic and BossLevelMusic compare
    // LevelSong to learn which song is in force.
    std::snprintf(LevelSong, sizeof LevelSong, "%s", BOSS_SONG);
    PlaySong(LevelSong);
}

// The boss music again when something else took its place, until it has been put back once.
void KeepBossMusic() {
    if (meter_music_kept || !gs.BossMusic || !gs.MusicOn) return;
    if (gs.PlayCD) {
        if (CDAudio_Playing() && playTrack == BOSS_CD_TRACK) return;
        CDAudio_Play(BOSS_CD_TRACK, 1);
        meter_music_kept = 1;
        return;
    }
    if (std::strcmp(LevelSong, BOSS_SONG) == 0) return;
    std::snprintf(LevelSong, sizeof LevelSong, "%s", BOSS_SONG);
    PlaySong(LevelSong);
    meter_music_kept = 1;
}

// Walks the enemy status list only, so a boss in another list leaves its slot as it was and a slot
// at -1 is tried again on the next call. If two sprites match, the later one in the list wins.
void FindBosses() {
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        const USER* u = User[i];
        if (!u || sprite[i].pal == 16) continue;
        if (u->ID == ID_SERP) BossSpriteNum[0] = i;
        if (u->ID == ID_SUMO) BossSpriteNum[1] = i;
        if (u->ID == ID_ZILLA) BossSpriteNum[2] = i;
    }
}

void SightBosses(const PLAYER* pp) {
    bool any = serpwasseen || sumowasseen || zillawasseen;
    bool all = serpwasseen && sumowasseen && zillawasseen;
    // Elsewhere one sighting ends the tests. Level 20 has three bosses, so testing goes on until
    // all three flags are set.
    if (any && !(Level == 20 && !all)) return;
    for (int i = 0; i < 3; ++i) {
        std::int16_t b = BossSpriteNum[i];
        if (b < 0 || *seen_flags[i]) continue;
        const spritetype& bp = sprite[b];
        // The line runs from the top of the boss to a point above posz: z grows downward in the
        // engine, so subtracting raises it.
        if (!cansee(bp.x, bp.y, SpriteTopZ(bp), bp.sectnum, pp->posx, pp->posy, pp->posz - 10240,
                    pp->cursectnum))
            continue;
        *seen_flags[i] = 1;
        StartBossMusic();
    }
}

// The values for ID_SUMO repeat the health SetupSumo gives by skill and must change with it, or a
// fresh boss would not show a full bar. Other IDs give 0, which the caller skips before dividing.
std::int32_t FullHealth(std::int16_t id) {
    static constexpr std::int32_t serp[] = {1100, 2200, 3800}, big[] = {2000, 4000, 6000};
    int skill = Skill <= 0 ? 0 : Skill == 1 ? 1 : 2;
    if (id == ID_SERP) return serp[skill];
    if (id == ID_SUMO || id == ID_ZILLA) return big[skill];
    return 0;
}

// Expects a meter of 1 to 30, since the picture is counted down from PIC_BAR_EMPTY: 30 gives 5376
// and 1 gives 5405. The palette changes at 12 and again below 7. With three players on level 20,
// slot 2 sits at y = 20 + 20 = 40.
void DrawBar(int slot, std::int32_t meter) {
    std::int32_t y = numplayers < 2 ? 10 : numplayers <= 4 ? 20 : 30;
    if (Level == 20 && numplayers >= 2) y += 10 * slot;
    std::uint8_t pal = meter > 12 ? 22 : meter >= 7 ? 20 : 25;
    rotatesprite(85 << 16, y << 16, 65536, 0, PIC_BAR_FRAME, 1, 1, 10, 0, 0, xdim - 1, ydim - 1);
    rotatesprite(147 << 16, y << 16, 65536, 0, static_cast<std::int16_t>(PIC_BAR_EMPTY - meter), 1, pal, 10,
                 0, 0, xdim - 1, ydim - 1);
}

} // namespace

void BossHealthMeter() {
    PLAYER* pp = &Player[myconnectindex];
    if (NoMeters || (Level != 4 && Level != 5 && Level != 11 && Level != 20)) return;
    // Searches only while a slot this level uses is still -1; a -2 does not restart it.
    if ((Level == 20 && (BossSpriteNum[0] == -1 || BossSpriteNum[1] == -1 || BossSpriteNum[2] == -1)) ||
        ((Level == 4 || Level == 5) && BossSpriteNum[0] == -1) || (Level == 11 && BossSpriteNum[1] == -1))
        FindBosses();
    if (BossSpriteNum[0] < 0 && BossSpriteNum[1] < 0 && BossSpriteNum[2] < 0) return;
    SightBosses(pp);
    for (int i = 0; i < 3; ++i) {
        std::int16_t b = BossSpriteNum[i];
        if (b < 0 || !*seen_flags[i] || !User[b]) continue;
        KeepBossMusic();
        std::int32_t full = FullHealth(User[b]->ID);
        if (full == 0) continue;
        std::int32_t step = full / 30, health = User[b]->Health;
        // One unit is a thirtieth of full health, rounded down: 2000 gives a step of 66, and 2000
        // / 66 is 30. Health of 1 to 65 would divide to 0, so it is lifted to 1 and a living boss
        // keeps a visible bar.
        std::int32_t meter = health > 0 && health < step ? 1 : health / step;
        if (meter <= 0) {
            // A boss with no health left gets no bar, and the redraw is asked for on each call
            // until its slot or record is cleared.
            SetRedrawScreen(pp);
            continue;
        }
        // A boss healed past its full health still shows a full bar: pictures 5376 to 5405 only.
        DrawBar(i, std::min<std::int32_t>(meter, 30));
    }
}

SYM_DATA(s_SumoRun, s_SumoStand, s_SumoPain, s_SumoFart, s_SumoClap, s_SumoStomp, s_SumoDie, s_SumoDead,
         sg_SumoRun, SumoActionSet, MiniSumoActionSet, SumoBattle, SumoOffense, SumoBroadcast, SumoSurprised,
         SumoEvasive, SumoLostTarget, SumoCloseRange, SumoPersonality, SumoAttrib, sg_SumoStand, sg_SumoPain,
         sg_SumoFart, sg_SumoClap, sg_SumoStomp, sg_SumoDie, sg_SumoDead);
SYM_CODE(SetupSumo, NullSumo, DoSumoMove, InitSumoFart, InitSumoStomp, InitSumoClap, DoSumoDeathMelt);
