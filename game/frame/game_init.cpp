// Start-up in its fixed order, the orderly shutdown, the exit screen and the fatal reporters.
#include "engine/build.h"
#include "game/frame/cache.h"
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/front/console.h"
#include "game/frame/kbd.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/frame/scrip2.h"
#include "game/frame/tenqx.h"
#include "game/frame/timer.h"
#include "game/front/border.h"
#include "game/front/colormap.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/world/break.h"
#include "platform/dos/regs.h"
#include "platform/pc/machine.h"
#include "utility/keyboard.h"
#include "utility/zone.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Brings the program up in one fixed sequence and takes it down again. InitGame opens the data
// groups first, then sets up configuration, sound, engine, timer and network, loads the art and
// the first level while still in text mode, and switches to graphics near the end. TerminateGame
// undoes this, with CleanExit choosing whether the closing screens appear. The fatal reporters and
// LoadImages call it before they print, because its switch to text mode clears the screen, and
// then leave through qxexit.
struct AddOnRow {
    std::int16_t level;
    LEVEL_INFO info; // LevelName unused: the add-on keeps the map files
};

// The first number is an index into LevelInfo. Levels without a row, such as 1 to 4, keep the base
// game's song, title and times.
const AddOnRow SaltmarchRows[] = {
    {5, {nullptr, "SM05.MID", "Salt Flats", "5 : 00", "3 : 30"}},
    {6, {nullptr, "SM06.MID", "Brine Works", "6 : 00", "4 : 00"}},
    {7, {nullptr, "SM07.MID", "Tide Pools", "5 : 30", "3 : 30"}},
    {8, {nullptr, "SM08.MID", "Drying Sheds", "6 : 30", "4 : 30"}},
    {9, {nullptr, "SM09.MID", "Evaporation Pans", "7 : 00", "4 : 30"}},
    {10, {nullptr, "SM10.MID", "Harbour Wall", "5 : 45", "3 : 45"}},
    {11, {nullptr, "SM11.MID", "Marsh Road", "6 : 15", "4 : 00"}},
    {12, {nullptr, "SM12.MID", "Pump House", "7 : 30", "5 : 00"}},
    {13, {nullptr, "SM13.MID", "Lighthouse", "6 : 00", "4 : 00"}},
    {14, {nullptr, "SM14.MID", "Wreckers Cove", "8 : 00", "5 : 30"}},
    {15, {nullptr, "SM15.MID", "Saltmarch Keep", "9 : 00", "6 : 00"}},
    {20, {nullptr, "SM20.MID", "Sea Arena", "2 : 00", "1 : 00"}},
    {21, {nullptr, "SM21.MID", "Dune Arena", "2 : 00", "1 : 00"}},
};

const AddOnRow GrimspireRows[] = {
    {5, {nullptr, "ZK05.MID", "Grim Gate", "5 : 00", "3 : 30"}},
    {6, {nullptr, "ZK06.MID", "Ash Chapel", "6 : 00", "4 : 00"}},
    {7, {nullptr, "ZK07.MID", "Bone Yard", "5 : 30", "3 : 30"}},
    {8, {nullptr, "ZK08.MID", "Lantern Hall", "6 : 30", "4 : 30"}},
    {9, {nullptr, "ZK09.MID", "Crypt Stair", "7 : 00", "4 : 30"}},
    {10, {nullptr, "ZK10.MID", "Iron Cloister", "5 : 45", "3 : 45"}},
    {11, {nullptr, "ZK11.MID", "Spire Roots", "6 : 15", "4 : 00"}},
    {12, {nullptr, "ZK12.MID", "Bell Loft", "7 : 30", "5 : 00"}},
    {13, {nullptr, "ZK13.MID", "Grimspire Top", "9 : 00", "6 : 00"}},
    {20, {nullptr, "ZK20.MID", "Chapel Arena", "2 : 00", "1 : 00"}},
    {21, {nullptr, "ZK21.MID", "Crypt Arena", "2 : 00", "1 : 00"}},
    {22, {nullptr, "ZK22.MID", "Spire Arena", "2 : 00", "1 : 00"}},
};

void SetTextCursor(bool on) {
    dos::Registers r;
    r.eax = 0x0100;
    r.ecx = on ? 0x0607 : 0x2000;
    dos::int386(0x10, r);
}

void SetTextMode() {
    dos::Registers r;
    r.eax = 0x0003;
    dos::int386(0x10, r);
}

void OpenAddOnGroup() {
    if (PickMod == 0) return;
    const char* group = PickMod == 1 ? "SALTMRCH.GRP" : "ZK.GRP";
    if (initgroupfile(group) == -1) {
        std::printf("Could not load %s or it is missing\n", group);
        // From here the run counts as the base game, with LevelInfo untouched.
        PickMod = 0;
        return;
    }
    std::printf("%s found, updating LevelInfo...\n", group);
    UpdateLevelInfoForAddOn(PickMod);
}

// Clears every player record and empties its first-person sprite list.
void ClearPlayers() {
    for (PLAYER& pp : Player) {
        std::memset(&pp, 0, sizeof pp);
        InitPanelSpriteList(&pp);
    }
}

void StartNetwork() {
    if (gTenActivated) {
        tenQxInit();
        gs.MusicOn = 0;
        // ApplyAutoNet has already run, so a "-col" colour replaces the one from the "-autonet"
        // list.
        if (HasAutoColor) gs.NetColor = AutoColor;
    } else {
        InitNetConnection();
    }
    // Five players at one move per packet go to two; a value chosen with "-f4" or "-f8" stays.
    if (numplayers > 4 && MovesPerPacket == 1) MovesPerPacket = 2;
    if (numplayers > 1) {
        CommPlayers = numplayers;
        CommEnabled = 1;
        OrigCommPlayers = CommPlayers;
        // Replaces the type that "-coop" or "-duzuvur" stored, but only when more than one player
        // is connected.
        gNet.MultiGameType = BotMode ? 4 : 1;
    }
}

void ApplyAutoNet() {
    if (!AutoNet) return;
    // All ten values are copied, so entries that a short list left out still overwrite the
    // settings with what Auto held. Each is cut to 8 bits: 256 becomes 0.
    gs.NetGameType = static_cast<std::uint8_t>(Auto[0]);
    gs.NetLevel = static_cast<std::uint8_t>(Auto[1]);
    gs.NetMonsters = static_cast<std::uint8_t>(Auto[2]);
    gs.NetSpawnMarkers = static_cast<std::uint8_t>(Auto[3]);
    gs.NetTeamPlay = static_cast<std::uint8_t>(Auto[4]);
    gs.NetHurtTeammate = static_cast<std::uint8_t>(Auto[5]);
    gs.NetKillLimit = static_cast<std::uint8_t>(Auto[6]);
    gs.NetTimeLimit = static_cast<std::uint8_t>(Auto[7]);
    gs.NetColor = static_cast<std::uint8_t>(Auto[8]);
    gs.NetNuke = static_cast<std::uint8_t>(Auto[9]);
}

void LoadArt() {
    TotalMemory = Z_AvailHeap();
    // Freed on the way out of a refused tile file too.
    std::unique_ptr<void, decltype(&std::free)> reserve(std::malloc(1048576), &std::free);
    std::printf("\n\n\n\n\n\n\n\n");
    AnimateCacheCursor();
    LoadImages("tiles000.art");
    // The reserve is still held while the heap is measured. If it could not be had, ActualHeap
    // keeps its earlier value.
    if (reserve) ActualHeap = Z_AvailHeap() + 1536000;
}

void StartVideo() {
    getvalidvesamodes();
    Set_GameMode();
    GraphicsMode = 1;
    // Two clears, each followed by a page flip, cover both pages of a double buffer. The second
    // pass repeats them once SetupAspectRatio has run.
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < 2; i++) {
            clearview(0);
            nextpage();
        }
        if (pass == 0) SetupAspectRatio();
    }
}

// The game's base palette and its copy, then the configured brightness. The base is the engine's
// palette itself: the card still shows its mode-set colours here, not the game's.
void StartPalette() {
    std::memcpy(palette_data, palette, sizeof palette_data);
    std::memcpy(opalette_data, palette_data, sizeof opalette_data);
    setbrightness(static_cast<std::uint8_t>(gs.Brightness), palette);
    setbrightness(static_cast<std::uint8_t>(gs.Brightness), palette_data);
}

} // namespace

void UpdateLevelInfoForAddOn(std::int16_t pick) {
    // Generic because the two tables are arrays of different lengths. LevelName is not copied: the
    // rows hold null there, and copying it would lose the map file that "-level" looks up.
    auto apply = [](const auto& rows) {
        for (const AddOnRow& row : rows) {
            LEVEL_INFO& info = LevelInfo[row.level];
            info.SongName = row.info.SongName;
            info.Description = row.info.Description;
            info.BestTime = row.info.BestTime;
            info.ParTime = row.info.ParTime;
        }
    };
    if (pick == 1)
        apply(SaltmarchRows);
    else if (pick == 2)
        apply(GrimspireRows);
}

void qxexit(int code) {
    SetTextCursor(true);
    // Pushes out buffered text, such as an error message printed just before, ahead of the exit
    // hook.
    std::fflush(stdout);
    pc::exit_program(code);
}

void AnimateCacheCursor() {
    static int k;
    if (GraphicsMode) return;
    static const char spinner[] = "|/-\\|/-\\";
    char text[40];
    // k runs from 0 to 3, so k + 3 reaches at most 6 in the 8-character string; k = 1 shows
    // "/-\|". The whole text is 31 characters, inside the 80 cells of the row.
    std::snprintf(text, sizeof text, "Loading sound and graphics %c%c%c%c", spinner[k], spinner[k + 1],
                  spinner[k + 2], spinner[k + 3]);
    k = (k + 1) & 3;
    // Row 25, column 0 of the colour text screen, in the text's light grey.
    if (std::uint8_t* row = pc::machine().memory().at(0xB8000 + 24 * 160, 160))
        for (std::size_t i = 0; text[i]; i++) {
            row[i * 2] = static_cast<std::uint8_t>(text[i]);
            row[i * 2 + 1] = 0x07;
        }
}

void LoadImages(const char* artfile) {
    if (loadpics(artfile) == -1) {
        TerminateGame();
        std::printf("Images Not Found\n");
        qxexit(-1);
    }
}

void Set_GameMode() {
    if (setgamemode(static_cast<std::uint8_t>(ScreenMode), ScreenWidth, ScreenHeight) >= 0) return;
    std::printf("\n\n\nVESA mode %ld x %ld not found.\n", static_cast<long>(ScreenWidth),
                static_cast<long>(ScreenHeight));
    std::printf("Continue anyway in standard 320 x 200? (Y / N) \n");
    for (;;) {
        // Scan codes 21 and 49 are Y and N. The loop only polls the array, so it relies on the
        // keyboard handler to change it meanwhile.
        if (KB_KeyDown[21]) {
            setgamemode(2, ScreenWidth, ScreenHeight);
            return;
        }
        if (KB_KeyDown[49]) break;
    }
    // The No answer does its own teardown instead of calling TerminateGame. DosScreen reads its
    // picture through kopen4load, so uninitgroupfile has to follow it.
    uninitkeys();
    uninitengine();
    TermSetup();
    UnInitSound();
    uninittimer();
    DosScreen();
    uninitgroupfile();
    qxexit(1);
}

void InitGame() {
    if (initgroupfile("MIDI.GRP") != -1)
        std::printf("MIDI.GRP found\n");
    else
        std::printf("Could not load MIDI.GRP or it is missing\n");
    initgroupfile("qx.grp");
    OpenAddOnGroup();
    InitSetup();
    InitMusic();
    if (DoubleInitAWE32) {
        PlaySong("theme.mid");
        MusicShutdown();
        InitMusic();
    }
    ApplyAutoNet();
    initengine();
    inittimer();
    CON_InitConsole();
    CDAudio_Init();
    InitFX();
    InitPalette();
    StartNetwork();
    LoadDemoRun();
    LoadArt();
    Connect();
    SortBreakInfo();
    parallaxyoffs = 0;
    parallaxtype = 1;
    parallaxyscale = 8192;
    // Two to the power 0 makes the sky one tile wide, so pskyoff needs just entry 0.
    pskybits = 0;
    pskyoff[0] = 0;
    ClearPlayers();
    LoadKVXFromScript("qxvoxfil.txt");
    LoadPLockFromScript("qxplock.txt");
    DemoModeMenuInit = 1;
    AnimateCacheCursor();
    // UserMapName holds the map chosen by "-map" or "-level". Loading comes before the precache
    // steps, so they can work from the level's contents.
    LoadLevel(UserMapName[0] ? UserMapName : "$dozer.map");
    AnimateCacheCursor();
    SetupPreCache();
    DoTheCache();
    // Must stay below the loading steps: once GraphicsMode is set, AnimateCacheCursor returns at
    // once and shows no more progress.
    StartVideo();
    StartPalette();
}

void TerminateGame() {
    DemoTerm();
    ErrorCorrectionQuit();
    uninitmultiplayers();
    // Draws and waits for a key, so it must run before the keyboard and engine are shut down.
    if (CleanExit) TenScreen();
    uninitkeys();
    uninitengine();
    SetTextMode();
    TermSetup();
    UnInitSound();
    CDAudio_Stop();
    uninittimer();
    // Has to follow SetTextMode, which would wipe the picture, and precede uninitgroupfile, since
    // the picture may be read from a group.
    if (CleanExit) DosScreen();
    uninitgroupfile();
}

void DosScreen() {
    int fin = kopen4load("QXREG.BIN", 0);
    if (fin == -1) return;
    // 3840 bytes are 24 rows of 80 two-byte cells, so the 25th row is left alone. The zero fill
    // gives a short read blank cells instead of stray ones.
    std::uint8_t screen[3840] = {};
    kread(fin, screen, sizeof screen);
    kclose(fin);
    if (std::uint8_t* text = pc::machine().memory().at(0xB8000, sizeof screen))
        std::memcpy(text, screen, sizeof screen);
    dos::Registers r;
    r.eax = 0x0200;
    // The high byte is the row, counted from 0, so the cursor lands at the start of the picture's
    // last row.
    r.edx = 23 << 8;
    dos::int386(0x10, r);
    SetTextCursor(true);
}

void _Assert(const char* expression, const char* file, unsigned line) {
    TerminateGame();
    std::printf("Assertion failed: %s\n %s, line %u\n", expression, file, line);
    qxexit(1);
}

void _ErrMsg(const char* file, unsigned line, const char* format, ...) {
    TerminateGame();
    std::printf("Error: %s, line %u\n", file, line);
    // The arguments must match format, as vprintf cannot check them, and the caller supplies any
    // closing newline.
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    qxexit(1);
}
