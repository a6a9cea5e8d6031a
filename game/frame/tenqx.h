// The glue to the online game service: the packet layer the network layer uses under TEN, the
// gathering of the players, the clock kept in step with the service's, jitter by time, the
// service's parcels, kill reports and the frag bar's debug text.
#pragma once

#include <cstdint>

constexpr int kMaxQXPacketSize = 128;
constexpr int kQueueSize = 1024;

struct queuedQXPacket {
    std::int32_t sender;
    std::uint32_t size;
    std::uint8_t data[kMaxQXPacketSize];
};

struct playerLag {
    std::int32_t samples[32];
    std::int32_t next;
};

extern std::uint8_t gTenActivated;
extern std::uint32_t pgResetTime;
extern std::int32_t pgPrevClock, pgNumPlayers, pgGotPregameHook, pgDonePlayerRoundup, pgIsCreator;
extern std::int32_t pgDebugLevel, pgChunkSize, pgWasLagKilled, pgRp1, pgRp2;
extern queuedQXPacket pgQueue[kQueueSize];
extern playerLag lags[8];
extern char* pgGameOptions;
extern const char* strCmdLine;

// The menus' "Play it on TEN!": the browser, then the game it hands back, or the information screen.
void TEN_Setup();
void TenCommandLine(const char* text);
// Joins the arena and gathers the players, in place of the engine's start of the packet layer.
void tenQxInit();
int tenQXSendPacket(int to, const std::uint8_t* buf, int len);
int tenQXGetPacket(std::int16_t* from, std::uint8_t* buf);
void tenResetClock();
void tenCalculateJitter();
void tenJitterStarve(int player);
int tenQxScore(int killer, int victim);
// The frag bar's text for a player while debugging is on; out holds kDebugInfoSize characters.
constexpr int kDebugInfoSize = 16;
bool tenPlayerDebugInfo(char* out, int player);
