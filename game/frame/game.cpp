// The game program: its main, the banner, the level table and the state the command line and the
// outer loop keep; the screens between the levels (logo, loading, bonus, deathmatch table, end of an
// episode, credits, the closing advertisement).
#include "game/frame/game.h"
#include "game/frame/symutil.h"

#include "audio/fx_man.h"
#include "engine/build.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/demo.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/frame/tenqx.h"
#include "game/front/anim.h"
#include "game/front/border.h"
#include "game/front/colormap.h"
#include "game/front/draw.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/world/sector.h"
#include "platform/dos/runtime.h"
#include "platform/pc/machine.h"
#include "utility/keyboard.h"
#include "utility/util_lib.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <strings.h>

// Carries the program from the command line to exit: GameMain sets the game up and calls NewLevel
// until QuitFlag is set, and StatScreen chooses what follows a level. Level numbers index this
// table, in which entry 0 is the title and a null entry ends the list. The screens share
// totalclock and ototalclock, which several of them restart, and the logo and advertisement swap
// the palette and palookup[0] and must put both back. BonusScreen animates its figure through
// linked state frames advanced by gStateControl.
LEVEL_INFO LevelInfo[MAX_LEVELS] = {
    {"title.map", "theme.mid", " ", " ", " "},
    {"$bullet.map", "E1L01.MID", "Coast Express", "5 : 30", "3 : 00"},
    {"$dozer.map", "E1L02.MID", "Quarry Works", "6 : 00", "4 : 00"},
    {"$harbor.map", "E1L03.MID", "Night Harbor", "7 : 15", "4 : 30"},
    {"$woods.map", "E1L04.MID", "Deep Woods", "8 : 00", "5 : 00"},
    {"$canal.map", "E2L01.MID", "Canal District", "6 : 30", "4 : 00"},
    {"$mill.map", "E2L02.MID", "Old Mill", "5 : 45", "3 : 30"},
    {"$market.map", "E2L03.MID", "Lantern Market", "7 : 00", "4 : 30"},
    {"$tower.map", "E2L04.MID", "Bell Tower", "6 : 15", "4 : 00"},
    {"$garden.map", "E2L05.MID", "Stone Garden", "5 : 00", "3 : 00"},
    {"$vault.map", "E2L06.MID", "Counting House", "7 : 30", "5 : 00"},
    {"$bridge.map", "E2L07.MID", "Rope Bridge", "4 : 45", "3 : 00"},
    {"$mines.map", "E2L08.MID", "Salt Mines", "9 : 00", "6 : 00"},
    {"$ridge.map", "E2L09.MID", "Cold Ridge", "6 : 45", "4 : 30"},
    {"$cellar.map", "E2L10.MID", "Wine Cellars", "5 : 30", "3 : 30"},
    {"$forge.map", "E2L11.MID", "The Forge", "8 : 15", "5 : 30"},
    {"$lagoon.map", "E2L12.MID", "Blue Lagoon", "6 : 00", "4 : 00"},
    {"$ferry.map", "E2L13.MID", "Ferry Crossing", "5 : 15", "3 : 30"},
    {"$steps.map", "E2L14.MID", "Thousand Steps", "7 : 45", "5 : 00"},
    {"$ash.map", "E2L15.MID", "Ash Fields", "6 : 30", "4 : 30"},
    {"$volcano.map", "E2L16.MID", "Fire Mountain", "10 : 00", "7 : 00"},
    {"$cliff.map", "E3L01.MID", "Cliff Road", "5 : 00", "3 : 30"},
    {"$island.map", "E3L02.MID", "Hidden Island", "6 : 00", "4 : 00"},
    {"$arena1.map", "DM1.MID", "Arena One", "2 : 00", "1 : 00"},
    {"$arena2.map", "DM2.MID", "Arena Two", "2 : 00", "1 : 00"},
    {"$arena3.map", "DM3.MID", "Arena Three", "2 : 00", "1 : 00"},
    {"$arena4.map", "DM4.MID", "Arena Four", "2 : 00", "1 : 00"},
    {"$arena5.map", "DM5.MID", "Arena Five", "2 : 00", "1 : 00"},
    {"$arena6.map", "DM6.MID", "Arena Six", "2 : 00", "1 : 00"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

NET_RULES gNet;

char UserMapName[80];
char PlayerNameArg[32];
std::int32_t turn_scale = 256, move_scale = 256;
std::uint8_t AutoNet;
std::int32_t Auto[10];
std::uint8_t HasAutoColor, AutoColor;
std::int16_t Skill = 2;
std::int16_t PickMod;
// When not zero, this replaces numplayers as the player count of a recorded demo; reading a demo
// of several players sets it.
std::uint8_t FakeMultiNumPlayers;
std::uint8_t CachePrintMode, ShortGameMode, NoDemoStartup, NoMeters, DebugActor, DoubleInitAWE32, ArgCheat,
    CameraTestMode, DebugOperate;
std::uint8_t DebugActorFreeze;
std::uint8_t CleanExit, InGame, QuitFlag, GraphicsMode;
std::int32_t TotalMemory, ActualHeap;
std::int16_t OrigCommPlayers;

void AlphaMessage() {
    std::printf("%s\n", "                                QXMD Version 1.0                                ");
    std::printf("%s\n", "                                    Kestrion                                    ");
    std::printf("\n\n\n");
    std::printf("This build is an unofficial modification of the game.\n");
    std::printf("You run it at your own risk.\n");
    std::printf("\n\n\n");
}

// The order matters: the command line is parsed before the memory check and InitGame, so its
// options are in place for both.
int GameMain(int argc, char** argv) {
    _argc = argc;
    _argv = argv;
    for (PLAYER& pp : Player)
        InitPanelSpriteList(&pp);
    DebugOperate = 1;
    AlphaMessage();
    std::printf("\nType 'QXMD -?' for command line options.\n\n");
    // An empty name makes the screens take their texts from LevelInfo, so it is cleared before the
    // command line is parsed.
    UserMapName[0] = 0;
    if (argc > 1 && (strcasecmp(argv[1], "help") == 0 || std::strcmp(argv[1], "?") == 0)) ShowUsage(argv[0]);
    ParseCommandLine(argc, argv);
    // A heap of exactly the floor passes.
    if (static_cast<std::int64_t>(dos::free_memory()) < MemoryFloor) {
        std::printf("\n\nError: Not enough memory.\n");
        std::printf("Kestrion requires 9 MB free memory to execute!\n\n");
        qxexit(1);
    }
    InitGame();
    InGame = 1;
    GameIntro();
    while (!QuitFlag)
        NewLevel();
    // Set before TerminateGame, so the flag already tells a normal end from the early exits while
    // the game shuts down.
    CleanExit = 1;
    TerminateGame();
    return 0;
}

// ---- The interstitial screens: each draws whole-screen tiles and menu-font texts and paces its own
// loop by the clock, outside the lock-step simulation.

namespace {

constexpr std::uint8_t FULL_SCREEN = 2 | 8 | 16 | 64;

// 65536 is a scale of 1 in 16.16 fixed point, and the last four arguments let the tile cover the
// whole screen.
void DrawFullScreen(std::int16_t tile, std::int8_t shade) {
    rotatesprite(0, 0, 65536, 0, tile, shade, 0, FULL_SCREEN, 0, 0, xdim - 1, ydim - 1);
}

// The screens call this before they change the palette, so that the old picture is not shown in
// the new colours.
void ClearScreen() {
    clearview(0);
    nextpage();
}

// Centres within a width of 320: a text 100 wide starts at x 110.
void DrawCentred(std::int16_t y, const char* text, std::int16_t shade, std::int16_t pal) {
    MNU_DrawString(static_cast<std::int16_t>((320 - MNU_MeasureString(text)) / 2), y, text, shade, pal);
}

// One tic has passed whenever ototalclock trails totalclock by a tic.
bool TicPassed() {
    // ototalclock moves on by 3 and not up to totalclock, so a delay is made up one tic per call.
    // With the clocks at 0 and 7, two calls return true and the third, at 6, returns false.
    if (ototalclock + 3 > totalclock) return false;
    ototalclock += 3;
    return true;
}

// Reads 256 colours of three bytes each. On false pal may be unset or partly filled, so callers
// apply it only on true.
bool PaletteFromFile(const char* name, std::uint8_t* pal) {
    int fil = kopen4load(name, 0);
    if (fil == -1) return false;
    bool ok = kread(fil, pal, 768) == 768;
    kclose(fil);
    return ok;
}

void LogoLevel() {
    // The shade table is kept and swapped for IdentityShades while the logo is up; it is put back
    // before the old palette returns.
    std::uint8_t* shades = palookup[0];
    palookup[0] = IdentityShades();
    if (!gs.PlayCD) {
        std::strcpy(LevelSong, "asfare.mid");
        PlaySong(LevelSong);
    } else if (gs.MusicOn)
        CDAudio_Play(RedBookSong[0], 1);
    std::uint8_t kept[768], pal[768];
    GetPaletteFromVESA(kept);
    ClearScreen();
    LoadAnm(0);
    if (PaletteFromFile("vantheon.pal", pal)) SetPaletteToVESA(pal);
    ClearScreen();
    ready2send = 0;
    lastUpdate = 0;
    totalclock = 0;
    // Both clocks restart together; otherwise TicPassed would see a gap between them and report
    // tics that did not happen.
    ototalclock = 0;
    DrawFullScreen(2325, 0);
    nextpage();
    // Without this, a key pressed before the logo appeared could dismiss it at once.
    ResetKeys();
    for (;;) {
        TicPassed();
        DrawFullScreen(2325, 0);
        nextpage();
        // The clock runs at 120 counts a second, as the bonus screen's time display shows, so the
        // logo stays for about 5 seconds unless something ends it sooner.
        if (totalclock > 600 || KeyPressed() || gTenActivated || pc::machine().quit_requested()) break;
    }
    if (!gs.PlayCD) {
        std::strcpy(LevelSong, "theme.mid");
        PlaySong(LevelSong);
    }
    palookup[0] = shades;
    ClearScreen();
    SetPaletteToVESA(kept);
    ClearScreen();
}

// ---- The bonus screen's figure: at rest, then one of three actions played to its held frame.

int BonusPunchSound(std::int16_t);
// Declared ahead because the frame tables below take the addresses of these functions.
int BonusKickSound(std::int16_t);
int BonusGrabSound(std::int16_t);

constexpr std::array<std::int16_t, 1> bonus_start = {0};
// The last field is the index of the next frame. The fourth frame returns to 0, so the pictures go
// 5121, 5122, 5123, 5122 and round again, each held for 50 counts.
constexpr std::array<STATE_FRAME, 4> rest_frames = {
    {{5121, 50, nullptr, 1}, {5122, 50, nullptr, 2}, {5123, 50, nullptr, 3}, {5122, 50, nullptr, 0}}};
// The table's own array is handed to ExpandStates because the frames name their successors by
// index, while a STATE links to the next one by pointer.
STATE_TABLE<1, 4> s_BonusRest = ExpandStates<1, 4>(bonus_start, rest_frames, s_BonusRest.s);

// An action: `first` three frames, the sound, `then` frames, the held frame (90) and its loop.
template <std::size_t N>
constexpr std::array<STATE_FRAME, N> ActionFrames(std::int16_t first, std::int16_t middle_from,
                                                  std::int16_t held, std::int32_t tics, ANIMATOR sound) {
    // With N = 16, frames 0 to 2 open the action, 3 calls the sound, 4 to 13 show the middle
    // pictures, 14 holds for 90 counts and 15 repeats itself. N therefore decides how many middle
    // pictures there are.
    std::array<STATE_FRAME, N> f{};
    std::size_t i = 0;
    for (std::int16_t k = 0; k < 3; k++, i++)
        f[i] = STATE_FRAME{static_cast<std::int16_t>(first + k), tics, nullptr,
                           static_cast<std::int16_t>(i + 1)};
    // A quick-call frame takes up no time: gStateControl runs its function and steps past it at
    // once, so the sound plays once per action.
    f[i] = STATE_FRAME{static_cast<std::int16_t>(first + 2), SF_QUICK_CALL, sound,
                       static_cast<std::int16_t>(i + 1)};
    i++;
    // Stopping at N - 2 leaves room for the two held frames. With N = 11 the grab gets five middle
    // pictures.
    for (std::int16_t pic = middle_from; i < N - 2; pic++, i++)
        f[i] = STATE_FRAME{pic, tics, nullptr, static_cast<std::int16_t>(i + 1)};
    f[i] = STATE_FRAME{held, 90, nullptr, static_cast<std::int16_t>(i + 1)};
    // Here i + 1 is this frame's own index, so the frame follows itself. BonusScreen takes such a
    // frame as the sign that the action is over.
    f[i + 1] = STATE_FRAME{held, tics, nullptr, static_cast<std::int16_t>(i + 1)};
    return f;
}

// punch 5124-5133, kick 5139-5148, grab 5154-5158
constexpr auto punch_frames = ActionFrames<16>(5121, 5124, 5135, 8, BonusPunchSound);
constexpr auto kick_frames = ActionFrames<16>(5136, 5139, 5150, 8, BonusKickSound);
constexpr auto grab_frames = ActionFrames<11>(5151, 5154, 5160, 20, BonusGrabSound);
STATE_TABLE<1, 16> s_BonusPunch = ExpandStates<1, 16>(bonus_start, punch_frames, s_BonusPunch.s);
STATE_TABLE<1, 16> s_BonusKick = ExpandStates<1, 16>(bonus_start, kick_frames, s_BonusKick.s);
STATE_TABLE<1, 11> s_BonusGrab = ExpandStates<1, 11>(bonus_start, grab_frames, s_BonusGrab.s);

// Indexed by StdRandomRange(3) in BonusScreen, so that argument and the length of this array must
// change together.
STATE* const s_BonusAnim[3] = {s_BonusPunch.s[0], s_BonusKick.s[0], s_BonusGrab.s[0]};

// Plays the sound at the local player's position. The result exists only because a state's
// function has to return an int.
int BonusSound(std::int32_t num) {
    PLAYER* pp = &Player[myconnectindex];
    PlaySound(num, &pp->posx, &pp->posy, &pp->posz, V3DF_NONE);
    return 0;
}
int BonusPunchSound(std::int16_t) {
    return BonusSound(263);
}
int BonusKickSound(std::int16_t) {
    return BonusSound(262);
}
int BonusGrabSound(std::int16_t) {
    return BonusSound(478);
}

// Adds one tic's 3 counts and moves on through frames whose time is used up, carrying the
// remainder over. An 8-count frame sees 3, 6, 9 and passes 1 on to the next. A loop of frames
// without any duration would not end.
void gStateControl(STATE** state, std::int32_t* tics) {
    *tics += 3;
    while (*tics >= ((*state)->Tics & SF_TICS_MASK)) {
        *tics -= (*state)->Tics & SF_TICS_MASK;
        *state = (*state)->NextState;
        // The function runs as soon as its frame is reached, and the state moves to the frame
        // after it, whose duration the loop then checks.
        if ((*state)->Tics & SF_QUICK_CALL) {
            (*state)->Animator(0);
            *state = (*state)->NextState;
        }
    }
    // A function on an ordinary frame runs on each call, not just on entry. The bonus frames have
    // none, since the quick-call frame has been passed by now.
    if ((*state)->Animator) (*state)->Animator(0);
}

// Tells by address whether the state lies among the four rest frames, so the 4 must match the size
// of s_BonusRest.
bool InRestGroup(const STATE* state) {
    return state >= &s_BonusRest.s[0][0] && state < &s_BonusRest.s[0][0] + 4;
}

void DrawBonusScreen(const STATE* state) {
    char text[80];
    DrawFullScreen(5120, 0);
    // Entry 0 of LevelInfo is the title and has blank texts, so the number is raised to the first
    // real level.
    if (PlayingLevel < 1) PlayingLevel = 1;
    DrawCentred(20, UserMapName[0] ? UserMapName : LevelInfo[PlayingLevel].Description, 1, 19);
    DrawCentred(30, "Completed", 1, 19);
    rotatesprite(158 << 16, 86 << 16, 65536, 0, state->Pic, 0, 0, FULL_SCREEN, 0, 0, xdim - 1, ydim - 1);
    // PlayClock counts 120 to the second: 39000 is 325 seconds and is shown as 5 : 25.
    std::snprintf(text, sizeof text, "Your Time:  %2d : %02d", static_cast<int>(PlayClock / 120 / 60),
                  static_cast<int>(PlayClock / 120 % 60));
    MNU_DrawString(60, 50, text, 1, 16);
    std::int16_t line = 70;
    // A user map has no entry in LevelInfo and so no best or par time; the lines below then start
    // at 70 and not at 110, closing the gap.
    if (!UserMapName[0]) {
        std::snprintf(text, sizeof text, "Vantheon Best Time:  %s", LevelInfo[PlayingLevel].BestTime);
        MNU_DrawString(40, 70, text, 1, 16);
        std::snprintf(text, sizeof text, "Par Time:  %s", LevelInfo[PlayingLevel].ParTime);
        MNU_DrawString(40, 90, text, 1, 16);
        line = 110;
    }
    std::snprintf(text, sizeof text, "Secrets:  %d / %d", Player[0].secrets_found, LevelSecrets);
    MNU_DrawString(60, line, text, 1, 16);
    std::snprintf(text, sizeof text, "Kills:  %d / %d", Player[0].Kills, TotalKillable);
    MNU_DrawString(60, static_cast<std::int16_t>(line + 20), text, 1, 16);
    DrawCentred(185, "Press SPACE to continue", 1, 19);
}

// ---- The deathmatch table.

constexpr std::int16_t MULTI_GAME_COMMBAT = 1;

// A player's colour: the palette of his sprite's actor record.
std::uint8_t PlayerColour(std::int16_t pnum) {
    std::int16_t sprite = Player[pnum].PlayerSprite;
    // A player without a sprite or actor record gets palette 0 and does not cause a null record to
    // be read.
    return sprite >= 0 && User[sprite] ? User[sprite]->spal : 0;
}

// n must be from 1 to 8, because the totals are kept in arrays of eight; DeathmatchScreen sees to
// that. Row i shows what player i did to each player j.
void DrawDeathmatchTable(std::int16_t n) {
    PLAYER* local = &Player[myconnectindex];
    std::int16_t kills[8] = {}, deaths[8] = {};
    char text[32];
    flushperms();
    flushperms();
    DrawFullScreen(5114, 0);
    DrawCentred(68, "MULTIPLAYER TOTALS", 0, 0);
    DrawCentred(189, "PRESS SPACE BAR TO CONTINUE", 0, 0);
    DisplayMiniBarSmString(local, 20, 85, 0,
                           "  NAME         1     2     3     4     5     6     7    8     KILLS");
    for (std::int16_t i = 0; i < n; i++) {
        PLAYER* pp = &Player[i];
        auto y = static_cast<std::int16_t>(99 + 9 * i);
        std::snprintf(text, sizeof text, "%d", i + 1);
        DisplayMiniBarSmString(local, 20, y, 0, text);
        std::snprintf(text, sizeof text, "  %-13s", pp->PlayerName);
        DisplayMiniBarSmString(local, 20, y, PlayerColour(i), text);
        for (std::int16_t j = 0; j < n; j++) {
            // Under team play, players with the same colour count as one team, so the colour alone
            // decides whose kills are held against them.
            bool team = gNet.TeamPlay && PlayerColour(i) == PlayerColour(j);
            std::snprintf(text, sizeof text, "%d", pp->KilledPlayer[j]);
            DisplayMiniBarSmString(local, static_cast<std::int16_t>(80 + 24 * j), y, i == j || team ? 20 : 0,
                                   text);
            // Deaths are the column totals and include the kills a player made on himself.
            deaths[j] = static_cast<std::int16_t>(deaths[j] + pp->KilledPlayer[j]);
            // Kills of oneself or a team mate are subtracted: five opponents and two own deaths
            // give a score of 3, and the score can fall below zero.
            if (i == j || team)
                kills[i] = static_cast<std::int16_t>(kills[i] - pp->KilledPlayer[j]);
            else
                kills[i] = static_cast<std::int16_t>(kills[i] + pp->KilledPlayer[j]);
        }
    }
    // Leaves one row free under the last player: with four players the last row is at 126 and the
    // deaths are at 144.
    auto deaths_row = static_cast<std::int16_t>(99 + 9 * n + 9);
    DisplayMiniBarSmString(local, 20, deaths_row, 0, "   DEATHS");
    for (std::int16_t j = 0; j < n; j++) {
        std::snprintf(text, sizeof text, "%d", deaths[j]);
        DisplayMiniBarSmString(local, static_cast<std::int16_t>(80 + 24 * j), deaths_row, 0, text);
    }
    for (std::int16_t i = 0; i < n; i++) {
        std::snprintf(text, sizeof text, "%d", kills[i]);
        DisplayMiniBarSmString(local, 280, static_cast<std::int16_t>(99 + 9 * i), 0, text);
    }
}

// A read of the clock is a poll point: waiting loops let the machine's time pass through it.
void PassTime() {
    static_cast<void>(static_cast<std::int32_t>(totalclock));
}

// A closed window or an ended input script ends a key wait as a key would.
bool Leaving() {
    return pc::machine().quit_requested();
}

// Clamps the player count first, since both the table's arrays and the choice of the last player
// for the sound depend on it.
void DeathmatchScreen() {
    std::int16_t n = OrigCommPlayers < 1 ? 1 : (OrigCommPlayers > 8 ? 8 : OrigCommPlayers);
    DrawDeathmatchTable(n);
    nextpage();
    // Waits for keys still held from play to be released and then clears Space, so that an earlier
    // press does not close the table at once.
    while (KeyPressed() && !Leaving())
        PassTime();
    KB_KeyDown[sc_Space] = 0;
    if (gs.PlayCD && gs.MusicOn) {
        CDAudio_Stop();
        CDAudio_Play(3, 1);
    } else if (!gs.PlayCD) {
        PLAYER* last = &Player[n - 1];
        PlaySound(433, &last->posx, &last->posy, &last->posz, V3DF_NONE);
    }
    // Space or a quit request ends the wait; until then the screen capture keys still work.
    while (!KB_KeyDown[sc_Space] && !Leaving())
        ScreenCaptureKeys();
    StopSound();
    if (gs.PlayCD) CDAudio_Stop();
    Terminate3DSounds();
}

} // namespace

// A demo skips the intro, and so does a user map outside a network game. AutoNet and gTenActivated
// leave out only the logo and its animation and still go to the menu level.
void GameIntro() {
    if (DemoPlaying) return;
    if (!CommEnabled && UserMapName[0]) return;
    Level = 0;
    if (!AutoNet && !gTenActivated) {
        LogoLevel();
        playanm(0);
    }
    MenuLevel();
}

// The parameter is not used: the text shown is the user map's name or the description for Level,
// so Level must be set before the call.
void LoadingLevelScreen(const char*) {
    flushperms();
    DrawFullScreen(2324, 20);
    DrawCentred(170, DemoMode ? "DEMO" : "ENTERING", 1, 16);
    char text[80];
    std::snprintf(text, sizeof text, "%s", UserMapName[0] ? UserMapName : LevelInfo[Level].Description);
    DrawCentred(180, text, 1, 16);
    nextpage();
}

void DrawMenuLevelScreen() {
    flushperms();
    DrawFullScreen(2324, 20);
}

// Runs until an action started with Space reaches its closing frame, or until the program is asked
// to quit. The figure rests until then, and each tic moves it by one step.
void BonusScreen(PLAYER* pp) {
    STATE* state = s_BonusRest.s[0];
    std::int32_t tics = 0;
    int handle = 0;
    if (Level < 0) Level = 0;
    ClearScreen();
    KB_ClearKeysDown();
    lastUpdate = 0;
    ototalclock = 0;
    totalclock = 0;
    if (gs.MusicOn) {
        if (gs.PlayCD) {
            CDAudio_Stop();
            CDAudio_Play(3, 1);
        } else
            handle = PlaySound(433, &pp->posx, &pp->posy, &pp->posz, V3DF_NONE);
    }
    // EndGameSequence has faded the screen out before this call, so the first picture is drawn
    // while it is dark and then faded in.
    if (FinishAnim) {
        flushperms();
        DrawBonusScreen(state);
        nextpage();
        FadeIn(0, 0);
    }
    for (bool done = false; !done && !Leaving();) {
        CDAudio_Update();
        bool tic = TicPassed();
        // Starts the music again when it has run out. A negative handle means that it did not
        // start, and it is then not tried again.
        if (!gs.PlayCD && gs.MusicOn && handle >= 0 && !FX_SoundActive(handle))
            handle = PlaySound(433, &pp->posx, &pp->posy, &pp->posz, V3DF_NONE);
        // The keys, the figure and the drawing wait for a tic, which keeps the animation at the
        // same speed on a fast machine.
        if (!tic) continue;
        // Space counts only while the figure rests, so pressing it again cannot restart an action
        // under way. The counter is cleared to give the first frame its full time.
        if (KB_KeyDown[sc_Space] && InRestGroup(state)) {
            state = s_BonusAnim[StdRandomRange(3)];
            tics = 0;
        }
        gStateControl(&state, &tics);
        DrawBonusScreen(state);
        nextpage();
        ScreenCaptureKeys();
        // Only the last frame of an action follows itself; the rest frames lead to one another and
        // so do not end the loop.
        done = state->NextState == state;
    }
    StopSound();
    Terminate3DSounds();
}

// Plays an opening sound to its end, starts the music and then alternates two pictures until
// Escape or a quit request.
void CreditsLevel() {
    flushperms();
    // The border setting is kept and put back, so that setting border 0 for the credits does not
    // change the player's choice.
    std::int8_t border = gs.BorderNum;
    SetBorder(&Player[myconnectindex], 0);
    ClearStartMost();
    gs.BorderNum = border;
    ClearScreen();
    std::int32_t zero = 0;
    int handle = PlaySound(614, &zero, &zero, &zero, V3DF_NONE);
    while (handle > 0 && FX_SoundActive(handle) && !Leaving())
        PassTime();
    CDAudio_Stop();
    CDAudio_Play(14, 0);
    // If no CD track is playing, another track is tried, and then a song or, with music off, a
    // sound that is waited for before the pictures start.
    if (!CDAudio_Playing()) {
        CDAudio_Play(2, 0);
        if (gs.MusicOn) {
            std::strcpy(LevelSong, "HROSHM42.MID");
            PlaySong(LevelSong);
        } else {
            handle = PlaySound(366, &zero, &zero, &zero, V3DF_NONE);
            while (handle > 0 && FX_SoundActive(handle) && !Leaving())
                PassTime();
        }
    }
    ready2send = 0;
    lastUpdate = 0;
    totalclock = 0;
    ototalclock = 0;
    ResetKeys();
    std::int16_t picture = 5111;
    std::int32_t t = 0;
    while (!KB_KeyDown[sc_Escape] && !Leaving()) {
        if (TicPassed()) t += 3;
        CDAudio_Update();
        DrawFullScreen(picture, 0);
        nextpage();
        // t grows by 3 a tic, so at 120 counts a second each picture stays for about 8 seconds:
        // the second appears once t passes 960, and the first returns after 1920.
        if (t > 960) picture = 5118;
        if (t > 1920) {
            picture = 5111;
            t = 0;
        }
    }
    ClearScreen();
    ResetKeys();
    if (gs.PlayCD) CDAudio_Stop();
}

void EndGameSequence() {
    FadeOut(0, 5);
    // The animation is left out only when FinishAnim is 2 and either gs.Kiwi or Global_PLock is
    // set.
    if (FinishAnim != 2 || !(gs.Kiwi || Global_PLock)) playanm(FinishAnim);
    BonusScreen(&Player[myconnectindex]);
    // Whatever the animation or bonus screen left in these flags is dropped, since a set QuitFlag
    // would end the main loop in GameMain. They are cleared again after the credits for the same
    // reason.
    ExitLevel = QuitFlag = AutoNet = 0;
    if (FinishAnim == 3) CreditsLevel();
    ExitLevel = QuitFlag = AutoNet = 0;
    // Entries 4 and 20 are the last with E1 and E2 songs in LevelInfo. After them Level goes back
    // to 0; other levels lead to the next entry.
    if (Level == 4 || Level == 20)
        Level = 0;
    else
        Level++;
}

// FinishAnim takes precedence over the game type. Outside the MULTI_GAME_COMMBAT type the bonus
// screen needs FinishedLevel, so leaving a level unfinished shows nothing.
void StatScreen(PLAYER* pp) {
    ResetPalette(pp);
    COVER_SetReverb(0);
    StopSound();
    if (FinishAnim) {
        EndGameSequence();
        return;
    }
    if (gNet.MultiGameType != MULTI_GAME_COMMBAT) {
        if (FinishedLevel) BonusScreen(pp);
        return;
    }
    DeathmatchScreen();
}

// Does nothing while CommEnabled is set. Otherwise the clock, ready2send, shade table and palette
// are kept here and put back at the end, so the time spent on this screen does not count as game
// time.
void TenScreen() {
    if (CommEnabled) return;
    std::int32_t clock = totalclock;
    std::uint8_t send = ready2send;
    std::uint8_t* shades = palookup[0];
    flushperms();
    ClearScreen();
    palookup[0] = IdentityShades();
    std::uint8_t kept[768], pal[768];
    GetPaletteFromVESA(kept);
    bool have = PaletteFromFile("ten.pal", pal);
    FadeOut(0, 0);
    flushperms();
    DrawFullScreen(5109, 0);
    nextpage();
    // The new palette is set only after its picture has been drawn and only if the file was read
    // whole; otherwise the picture appears in the current colours.
    if (have) SetPaletteToVESA(pal);
    ResetKeys();
    while (!KeyPressed() && !Leaving())
        PassTime();
    palookup[0] = shades;
    ClearScreen();
    SetPaletteToVESA(kept);
    ClearScreen();
    ready2send = send;
    totalclock = clock;
}

SYM_DATA(s_BonusRest, s_BonusPunch, s_BonusKick, s_BonusGrab);
SYM_CODE(BonusScreen, StatScreen, BonusPunchSound, BonusKickSound, BonusGrabSound);
