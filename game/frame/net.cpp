// The network layer for one machine: the sampler stores one input packet in the local player's queue
// every 3 clock units while a level runs; handshakes with other machines come with the packet layer.
#include "game/frame/net.h"

#include "engine/build.h"
#include "game/frame/game.h"
#include "game/player/player.h"

#include <cstring>

std::int16_t MovesPerPacket = 1;
std::uint8_t CommEnabled;
std::int16_t CommPlayers;
std::uint8_t BotMode;
std::uint8_t ready2send;
std::int32_t movefifoplc, MoveThingsCount, totalsynctics, PlayClock;
std::int32_t ototalclock;
std::int32_t bufferjitter;
std::uint8_t MultiPlayQuitFlag;
std::int32_t wfe_Clock;
std::uint8_t (*wfe_ExitCallback)();

void InitLocalConnection() {
    numplayers = 1;
    myconnectindex = 0;
    connecthead = 0;
    connectpoint2[0] = -1;
}

void faketimerhandler() {
    if (!ready2send || totalclock < ototalclock + 3)
        return;
    ototalclock += 3;
    PLAYER* pp = &Player[myconnectindex];
    getinput(&pp->InputRing[pp->InputCount & (MOVEFIFOSIZE - 1)]);
    pp->InputCount++;
}

void InitTimingVars() {
    PlayClock = 0;
    randomseed = 17;
    MoveThingsCount = 0;
    movefifoplc = 0;
    totalsynctics = 0;
    totalclock = 0;
    ototalclock = 0;
    for (PLAYER& pp : Player)
        pp.InputCount = 0;
}

void InitNetVars() {
    for (PLAYER& pp : Player)
        std::memset(pp.InputRing, 0, sizeof pp.InputRing);
}

void InitNetPlayerOptions() {}
void getpackets() {}
void waitforeverybody() {}
void SendVersion(std::int32_t) {}
void CheckVersion(std::int32_t) {}
void ErrorCorrectionQuit() {}
void Connect() {}
