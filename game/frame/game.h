// The game program: command line, start-up and shutdown, the level life cycle and its loops, the
// level table, the multiplayer rules, the input packet, and the routines every module shares.
#pragma once

#include <cstddef>
#include <cstdint>

struct PLAYER;

#define MAX_LEVELS 30
#define MAX_QX_PLAYERS 8
#define MAX_DEMO_NAMES 15

struct LEVEL_INFO {
    const char* LevelName;   // map file
    const char* SongName;    // music file
    const char* Description; // title on the loading and bonus screens
    const char* BestTime;    // "5 : 30"
    const char* ParTime;
};

// Row 0 the title map, rows 1-28 the levels in playing order, row 29 all null. The add-on level
// sets rewrite songs, titles and times at start, so the table is not const.
extern LEVEL_INFO LevelInfo[MAX_LEVELS];

struct NET_RULES {
    std::int32_t KillLimit;      // 0 none
    std::int32_t TimeLimit;      // clock units, 0 none
    std::int32_t TimeLimitClock; // remaining
    std::int16_t MultiGameType;  // 0 single, 1 deathmatch, 3 co-operative, 4 with computer players
    std::uint8_t TeamPlay, HurtTeammate, SpawnMarkers, AutoAim, NoRespawn, NetNuke;
};
extern NET_RULES gNet;

// One player's input for one tic: carried in packets and demo files as these 10 bytes.
using INPUT_BITS = std::uint32_t;
#pragma pack(push, 1)
struct INPUT_PACKET {
    std::int16_t vel, svel;
    std::int8_t angvel, aimvel;
    INPUT_BITS bits;
};
#pragma pack(pop)
static_assert(sizeof(INPUT_PACKET) == 10);

// ---- Command-line state
extern char UserMapName[80];
extern char PlayerNameArg[32];
extern std::int32_t turn_scale, move_scale;
extern std::uint8_t AutoNet;
extern std::int32_t Auto[10];
extern std::uint8_t HasAutoColor, AutoColor;
extern std::int16_t Skill;
extern std::int16_t PickMod; // 0 none, 1 Saltmarch, 2 Grimspire
extern std::uint8_t FakeMultiNumPlayers;
extern std::uint8_t CachePrintMode, ShortGameMode, NoDemoStartup, NoMeters, DebugActor, DoubleInitAWE32,
    ArgCheat, CameraTestMode, DebugOperate;
// While set, the sprite pass does nothing.
extern std::uint8_t DebugActorFreeze;
extern std::uint8_t CleanExit, InGame, QuitFlag, GraphicsMode;
extern std::int32_t TotalMemory, ActualHeap;
extern std::int16_t OrigCommPlayers;
constexpr std::int32_t GameVersion = 12;
constexpr std::int32_t MemoryFloor = 4937184; // bytes of free heap the game needs

// ---- Level state
extern std::int16_t Level;
extern char LevelName[20];
extern char LevelSong[16];
extern std::int16_t PlayingLevel, SongLevelNum;
extern std::uint8_t NewGame, ExitLevel, FinishedLevel, FinishAnim, InMenuLevel;
extern std::uint8_t LoadGameOutsideMoveLoop, LoadGameFromDemo;
extern std::int16_t screenpeek;
extern std::int16_t TotalKillable;
extern char CacheLastLevel[32];
extern char DemoName[MAX_DEMO_NAMES][16];
extern char DemoText[3][64];
extern std::int16_t DemoTextYstart;
extern std::uint8_t DemoModeMenuInit;
extern std::int16_t PlayerQuitMenuLevel;

// ---- Program
// The program's main, run by game/main.cpp under the runtime; returns 0 after a normal end.
int GameMain(int argc, char** argv);
// The option chain over argv[1..]: the state the arguments give. Shows the usage screen for "-?".
void ParseCommandLine(int argc, char** argv);
void ShowUsage(const char* program);
void AlphaMessage();
void InitGame();
// The intro and the first menu level; a level given on the command line skips the menu level.
void GameIntro();

// ---- The screens between the levels
struct PLAYER;
void LoadingLevelScreen(const char* name);
// The end-of-level screen: the end of an episode, the bonus screen of a completed level, or the
// deathmatch table.
void StatScreen(PLAYER* pp);
void BonusScreen(PLAYER* pp);
void EndGameSequence();
void CreditsLevel();
// The closing advertisement: up to a key, restoring what it changes.
void TenScreen();
// The menu background: the title picture darkened.
void DrawMenuLevelScreen();
void TerminateGame();
void DosScreen();
void Set_GameMode();
void LoadImages(const char* artfile);
void AnimateCacheCursor();
[[noreturn]] void _Assert(const char* expression, const char* file, unsigned line);
[[noreturn]] void _ErrMsg(const char* file, unsigned line, const char* format, ...);
// Every exit of the program: the text cursor on, then the exit hook.
[[noreturn]] void qxexit(int code);
// The add-on group's level-table rows (PickMod 1 or 2).
void UpdateLevelInfoForAddOn(std::int16_t pick);

// ---- The overhead map (game_map.cpp): centre, zoom (larger is closer) and view angle.
void drawoverheadmap(std::int32_t cposx, std::int32_t cposy, std::int32_t czoom, std::int16_t cang);

// ---- Level life cycle
void NewLevel();
void InitLevel();
// Add or remove a player slot without a network; only BotPlayerInsert is called.
void BotPlayerInsert(PLAYER* from);
void ManualPlayerInsert(PLAYER* from);
void ManualPlayerDelete();
void InitLevelGlobals();
void InitNewGame();
void InitRunLevel();
void RunLevel();
void MoveLoop();
void InitPlayerGameSettings();
void TerminateLevel();
void MenuLevel();
void FindLevelInfo(const char* mapname, std::int16_t* level);
// The title demo's caption lines, as timed messages of the first player.
void DisplayDemoText();
void LoadLevel(const char* mapname);
void LoadDemoRun();
void ResetKeys();
bool KeyPressed();
// Samples one input packet for the local player.
void getinput(INPUT_PACKET* loc);

// ---- Shared routines
extern std::int32_t krandcount;
std::int32_t krand();
std::int32_t RandomRange(std::int32_t range);
std::int32_t StdRandomRange(std::int32_t range);
// The 15-bit generator behind StdRandomRange (0..32767), seeded per program run.
std::int32_t StdRand();
void StdSeed(std::uint32_t seed);
void* AllocMem(std::size_t size);
void* CallocMem(std::size_t size, std::size_t num);
void* ReAllocMem(void* ptr, std::size_t size);
void FreeMem(void* ptr);
std::int32_t Distance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void MapSetAll2D(std::uint8_t value);
