// The network layer: the input sampler, the input queues, the packet types and their handlers, the
// handshakes, quits and the timing counters.
#pragma once

#include "game/frame/game.h"

#include <cstddef>
#include <cstdint>

struct PLAYER;

// The first byte of every packet.
enum NET_MSG : std::uint8_t {
    NET_MSG_TEXT = 4,
    NET_MSG_INPUT = 17,
    NET_MSG_INPUT_MASTER = 18,
    NET_MSG_NEW_GAME = 30,
    NET_MSG_PLAYER_SETUP = 32,
    NET_MSG_REMOTE_SOUND = 33,
    NET_MSG_LEAVE_MENU = 35,
    NET_MSG_RENAME = 36,
    NET_MSG_VERSION = 38,
    NET_MSG_KEEPALIVE = 127,
    NET_MSG_READY = 250,
};

// The rules of a new network game, as the 13 bytes on the wire.
struct NEW_GAME_PACKET {
    std::uint8_t PacketType, FirstPlayerIndex, AutoAim, Level, Episode;
    std::int8_t Skill;
    std::uint8_t GameType, HurtTeammate, SpawnMarkers, TeamPlay, KillLimit, TimeLimit, Nuke;
};
static_assert(sizeof(NEW_GAME_PACKET) == 13);
// The multiplayer rules `gNet` of a new game from its packet's values, the menu's own or another
// machine's; the game type and time limit index must name entries (0-2, below 9).
void SetNetRules(const NEW_GAME_PACKET& p);
constexpr int PLAYER_SETUP_SIZE = 35, RENAME_SIZE = 33, VERSION_SIZE = 5, READY_SIZE = 2;
constexpr int NET_NAME_SIZE = 32;
constexpr int PACKET_BUFFER_SIZE = 576;

extern std::int16_t MovesPerPacket;
extern std::uint8_t CommEnabled;
extern std::int16_t CommPlayers;
extern std::uint8_t BotMode;
extern std::uint8_t ready2send;
extern std::int32_t movefifoplc, MoveThingsCount, totalsynctics, PlayClock;
extern std::int32_t ototalclock, save_totalclock;
extern std::int32_t bufferjitter, mymaxlag, otherminlag;
// Who sends the lag figures every 32 packets, and for whom in order: fixed when a level starts,
// since a player's quit changes the connection list at a tic that packets already sent cannot know,
// and the two ends must agree on the packet's layout.
extern std::int16_t LagHost, NumLagPlayers, LagPlayers[MAX_QX_PLAYERS];
extern std::uint8_t NetBroadcastMode, NetModeOverride;
extern std::uint8_t GamePaused;
extern std::uint8_t MultiPlayQuitFlag;
extern std::int32_t wfe_Clock;
extern std::uint8_t (*wfe_ExitCallback)();
extern INPUT_PACKET loc;
struct AVERAGE_PACKET {
    std::int32_t vel, svel, angvel, aimvel;
    std::uint32_t bits;
};
extern AVERAGE_PACKET AveragePacket;
extern std::uint8_t packbuf[PACKET_BUFFER_SIZE];
extern const std::int16_t TimeLimitTable[9];

// Starts the engine's packet layer from the command line's "-net" word (one player without one);
// a connection that fails ends the program with the packet layer's message.
void InitNetConnection();

void netsendpacket(int player, const std::uint8_t* buf, int len);
void netbroadcastpacket(const std::uint8_t* buf, int len);
int netgetpacket(std::int16_t* from, std::uint8_t* buf);

// Delta encoding against the previous packet: a flag byte, then the fields that changed.
int EncodeBits(const INPUT_PACKET* now, const INPUT_PACKET* before, std::uint8_t* out);
// Reads at most `available` bytes; 0 when the encoding is cut short (out is then `before`).
int DecodeBits(INPUT_PACKET* out, const INPUT_PACKET* before, const std::uint8_t* in, std::size_t available);
// The jitter step of one 32-packet window, and the clock correction a non-host makes from the
// host's report of its lag (returns the change in packets, totalclock moves by -3 per packet).
void UpdateBufferJitter();
std::int32_t SlewClock(std::int32_t host_reported_lag);

void getpackets();
// Handles one received packet; bad ones (unknown type, too short, players out of range) are dropped.
void HandlePacket(std::int16_t from, const std::uint8_t* buf, int len);
void waitforeverybody();
void SendMessage(std::int16_t player, const char* text);
void SendMulitNameChange(char* name);
void SendVersion(std::int32_t version);
void CheckVersion(std::int32_t version);
void ErrorCorrectionQuit();
void Connect();
bool MyCommPlayerQuit();
bool MenuCommPlayerQuit(std::int16_t quitter);
void InitNetPlayerOptions();
void InitNetVars();
// True while the player is in the connection list (not quit).
bool Connected(int who);
void InitTimingVars();
void PauseGame();
void ResumeGame();
void PauseAction();
void ResumeAction();
std::int32_t getPlayerFifoEnd(int player);
void showLagMessage();
