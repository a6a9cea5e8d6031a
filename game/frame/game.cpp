// The game program: its main, the banner, the level table and the state the command line and the
// outer loop keep.
#include "game/frame/game.h"

#include "engine/build.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "utility/util_lib.h"
#include "platform/dos/runtime.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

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

int GameMain(int argc, char** argv) {
    _argc = argc;
    _argv = argv;
    for (PLAYER& pp : Player)
        InitPanelSpriteList(&pp);
    DebugOperate = 1;
    AlphaMessage();
    std::printf("\nType 'QXMD -?' for command line options.\n\n");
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
    CleanExit = 1;
    TerminateGame();
    return 0;
}
