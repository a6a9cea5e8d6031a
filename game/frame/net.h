// The network layer: the input sampler, the input queues, the handshakes and the timing counters.
#pragma once

#include <cstdint>

extern std::int16_t MovesPerPacket;
extern std::uint8_t CommEnabled;
extern std::int16_t CommPlayers;
extern std::uint8_t BotMode;
extern std::uint8_t ready2send;
extern std::int32_t movefifoplc, MoveThingsCount, totalsynctics, PlayClock;
extern std::int32_t ototalclock;
extern std::int32_t bufferjitter;
extern std::uint8_t MultiPlayQuitFlag;
extern std::int32_t wfe_Clock;
extern std::uint8_t (*wfe_ExitCallback)();

// Without a packet layer: one local player in the connection list.
void InitLocalConnection();
void InitTimingVars();
void InitNetVars();
void InitNetPlayerOptions();
void getpackets();
void waitforeverybody();
void SendVersion(std::int32_t version);
void CheckVersion(std::int32_t version);
void ErrorCorrectionQuit();
void Connect();
