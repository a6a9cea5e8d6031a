// Demos: recording and playing back every player's input packets with the start state the lock-step
// simulation needs, and the per-tic checksum side file.
#pragma once

#include "game/frame/game.h"

#include <cstdint>
#include <cstdio>

constexpr int DEMO_BUFFER_MAX = 2048; // packets in one block of the file
constexpr int DEMO_NAME_SIZE = 16;
constexpr int DEMO_HEADER_SIZE = 35, DEMO_START_PT_SIZE = 18, DEMO_SKILL_SIZE = 2, DEMO_NET_SIZE = 20;

// The file's records as laid out on disk (little-endian, no padding).
#pragma pack(push, 1)
struct DEMO_HEADER {
    char map_name[DEMO_NAME_SIZE];
    std::uint8_t numplayers;
    std::uint8_t unused;
    std::uint8_t Episode; // the level number
    char LevelSong[DEMO_NAME_SIZE];
};
struct DEMO_START_POS {
    std::int32_t x, y, z;
    std::uint32_t flags;
    std::int16_t ang;
};
struct DEMO_NET {
    std::int32_t KillLimit, TimeLimit, TimeLimitClock;
    std::int16_t MultiGameType;
    std::uint8_t TeamPlay, HurtTeammate, SpawnMarkers, AutoAim, NoRespawn, NetNuke;
};
#pragma pack(pop)
static_assert(sizeof(DEMO_HEADER) == DEMO_HEADER_SIZE);
static_assert(sizeof(DEMO_START_POS) == DEMO_START_PT_SIZE);
static_assert(sizeof(DEMO_NET) == DEMO_NET_SIZE);

extern std::uint8_t DemoPlaying, DemoRecording, DemoDebugMode, DemoEdit, DemoMode, DemoInitOnce, DemoDone;
extern std::uint8_t DemoSyncRecord, DemoSyncTest;
extern std::int32_t DemoRecCnt;
extern std::int16_t DemoDebugBufferMax;
extern char DemoFileName[DEMO_NAME_SIZE];
extern char DemoLevelName[DEMO_NAME_SIZE];
extern INPUT_PACKET DemoBuffer[DEMO_BUFFER_MAX];
extern int DemoFileIn;
extern std::FILE* DemoFileOut;
extern std::FILE* DemoSyncFile;

void DemoRecordSetup();
void DemoPlaySetup();
void DemoWriteHeader();
// Reads the header and start state of DemoFileName; a file that cannot be read or is damaged ends
// the program with "File %s is not a valid demo file.".
void DemoReadHeader();
// The same checks over a file's image in memory: false when it is not a valid demo.
bool DemoParseHeader(const std::uint8_t* data, std::size_t size, DEMO_HEADER* header, DEMO_START_POS* starts,
                     std::int16_t* skill, DEMO_NET* net);
void DemoWriteBuffer();
void DemoDebugWrite();
void DemoTerm();
void DemoPlayBack();
// The side file's name: DemoFileName from its first '.' replaced by ".dms".
const char* DemoSyncFileName();
