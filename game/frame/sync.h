// Synchronisation checks: per-tic checksums of the game state, exchanged with the input packets and
// compared for every player, and recorded or tested per tic in a demo's side file.
#pragma once

#include <cstdint>

constexpr int SYNC_TEST_MAX = 9;    // checksum functions
constexpr int SYNC_ENTRY_SIZE = 16; // bytes of one ring entry
constexpr int SYNCFIFOSIZE = 1024;
constexpr int SYNC_FIRST_SIZE = 60;
constexpr int SYNC_PER_PACKET = 4; // entries one input packet carries at most

// Checksum bytes sent and compared per tic: 1, or 8 for full checks.
extern std::int16_t NumSyncBytes;
extern std::int16_t SyncPrintMode;
extern std::uint8_t syncstat[SYNC_ENTRY_SIZE];
extern std::int32_t sync_found;
extern char sync_first[SYNC_ENTRY_SIZE][SYNC_FIRST_SIZE];
extern std::int32_t sync_first_movecount; // MoveThingsCount when the first difference was seen
extern std::int32_t syncvaltail, syncvaltottail;
// Every player's checksum entries, entry n at n & (SYNCFIFOSIZE - 1); Player[p].SyncCount made so far.
extern std::uint8_t SyncRing[][SYNCFIFOSIZE][SYNC_ENTRY_SIZE];

using SYNC_FUNC = std::uint16_t (*)();
extern const SYNC_FUNC SyncFunc[SYNC_TEST_MAX + 1]; // null-terminated
extern const char* const SyncNames[SYNC_TEST_MAX];

std::uint16_t RandomSync();
std::uint16_t PlayerSync();
std::uint16_t PlayerSync2();
std::uint16_t SOSync();
std::uint16_t EnemySync();
std::uint16_t MissileSync();
std::uint16_t ShrapSync();
std::uint16_t MiscSync();
std::uint16_t MissileSkip4Sync();

// The checks' part of a level's start: the tails, the flags and the first-difference texts cleared.
void InitSyncVars();
void getsyncstat();
void AddSyncInfoToPacket(int* j);
void GetSyncInfoFromPacket(const std::uint8_t* packbuf, int packbufleng, int* j, int otherconnectindex);
void SyncStatMessage();
void demosync_record();
void demosync_test(int tic);
