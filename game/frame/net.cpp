// The network layer's sending side: routing, the delta encoding, the input sampler with its
// averaging, lag measurement, jitter buffer and clock correction, and the timing counters.
#include "game/front/jplayer.h"
#include "game/frame/sync.h"
#include "game/frame/net.h"

#include "engine/build.h"
#include "game/frame/predict.h"
#include "game/frame/tenqx.h"
#include "game/player/player.h"
#include "utility/util_lib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Must be a power of two, since StoreSample masks with MovesPerPacket - 1.
std::int16_t MovesPerPacket = 1;
std::uint8_t CommEnabled;
std::int16_t LagHost, NumLagPlayers, LagPlayers[MAX_QX_PLAYERS];
std::int16_t CommPlayers;
std::uint8_t BotMode;
std::uint8_t ready2send;
std::int32_t movefifoplc, MoveThingsCount, totalsynctics, PlayClock;
std::int32_t ototalclock, save_totalclock;
std::int32_t bufferjitter = 1, mymaxlag, otherminlag;
std::uint8_t NetBroadcastMode = 1, NetModeOverride;
std::uint8_t GamePaused;
std::uint8_t MultiPlayQuitFlag;
std::int32_t wfe_Clock;
std::uint8_t (*wfe_ExitCallback)();
INPUT_PACKET loc;
AVERAGE_PACKET AveragePacket;
std::uint8_t packbuf[PACKET_BUFFER_SIZE];
const std::int16_t TimeLimitTable[9] = {0, 3, 5, 10, 15, 20, 30, 45, 60};

namespace {

// Input counts keep growing and are masked into the ring, so its size must be a power of two.
// Entry -1 is the last slot.
INPUT_PACKET& Entry(PLAYER& pp, std::int32_t n) {
    return pp.InputRing[n & (MOVEFIFOSIZE - 1)];
}

// Low byte first whatever the machine's order: -2 is written as FE FF. Get16 reads the same
// layout.
void Put16(std::uint8_t* out, int& j, std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    out[j++] = static_cast<std::uint8_t>(u);
    out[j++] = static_cast<std::uint8_t>(u >> 8);
}

std::int16_t Get16(const std::uint8_t* in) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | in[1] << 8));
}

std::int32_t Clamp8(std::int32_t v) {
    return std::min(std::max(v, -128), 127);
}

} // namespace

void InitNetConnection() {
    setmultiplayerargs(_argc, _argv);
    initmultiplayers(0, 0, 0);
    // A null or empty reason means the connection came up.
    if (const char* why = getnetfailure(); why && why[0]) {
        std::printf("%s\n", why);
        qxexit(1);
    }
}

void netsendpacket(int player, const std::uint8_t* buf, int len) {
    if (gTenActivated) {
        tenQXSendPacket(player, buf, len);
        return;
    }
    sendpacket(player, buf, len);
}

void netbroadcastpacket(const std::uint8_t* buf, int len) {
    if (gTenActivated) {
        // Player -1 stands for everyone here; the ordinary path below sends to each connected
        // player but the local one.
        tenQXSendPacket(-1, buf, len);
        return;
    }
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
        if (i != myconnectindex) sendpacket(i, buf, len);
}

int netgetpacket(std::int16_t* from, std::uint8_t* buf) {
    if (gTenActivated) return tenQXGetPacket(from, buf);
    return getpacket(from, buf);
}

int EncodeBits(const INPUT_PACKET* now, const INPUT_PACKET* before, std::uint8_t* out) {
    // Byte 0 is kept free for the flags, known only at the end. The field order must match
    // DecodeBits. A vel change from 0 to 300 alone gives 01 2C 01, no change a single 0, and the
    // longest encoding is 11 bytes.
    int j = 1;
    std::uint8_t flags = 0;
    if (now->vel != before->vel) {
        flags |= 1;
        Put16(out, j, now->vel);
    }
    if (now->svel != before->svel) {
        flags |= 2;
        Put16(out, j, now->svel);
    }
    if (now->angvel != before->angvel) {
        flags |= 4;
        out[j++] = static_cast<std::uint8_t>(now->angvel);
    }
    if (now->aimvel != before->aimvel) {
        flags |= 8;
        out[j++] = static_cast<std::uint8_t>(now->aimvel);
    }
    // The button bits are compared per byte, so one key change costs one byte.
    for (int k = 0; k < 4; k++) {
        auto byte = static_cast<std::uint8_t>(now->bits >> (8 * k));
        if (byte != static_cast<std::uint8_t>(before->bits >> (8 * k))) {
            flags |= static_cast<std::uint8_t>(0x10 << k);
            out[j++] = byte;
        }
    }
    out[0] = flags;
    return j;
}

int DecodeBits(INPUT_PACKET* out, const INPUT_PACKET* before, const std::uint8_t* in, std::size_t available) {
    *out = *before;
    if (available < 1) return 0;
    std::uint8_t flags = in[0];
    // The full length is worked out from the flags before any field is read, so a short packet
    // cannot leave out half changed. Flags 0x15 need 5 bytes: the flags, two for vel, one for
    // angvel and one of bits.
    std::size_t need =
        1 + ((flags & 1) ? 2 : 0) + ((flags & 2) ? 2 : 0) + ((flags & 4) ? 1 : 0) + ((flags & 8) ? 1 : 0);
    for (int k = 0; k < 4; k++)
        need += (flags >> (4 + k)) & 1;
    if (need > available) return 0;
    std::size_t j = 1;
    if (flags & 1) {
        out->vel = Get16(in + j);
        j += 2;
    }
    if (flags & 2) {
        out->svel = Get16(in + j);
        j += 2;
    }
    if (flags & 4) out->angvel = static_cast<std::int8_t>(in[j++]);
    if (flags & 8) out->aimvel = static_cast<std::int8_t>(in[j++]);
    for (int k = 0; k < 4; k++)
        if (flags & (0x10 << k)) {
            // The old byte is cleared first, because OR alone could not release a button.
            out->bits &= ~(0xFFu << (8 * k));
            out->bits |= static_cast<INPUT_BITS>(in[j++]) << (8 * k);
        }
    return static_cast<int>(j);
}

// Moves the jitter buffer about a quarter of the way to the window's largest lag. A difference of
// 1 changes nothing, 2 moves it by 1 and 6 by 2. mymaxlag restarts at 0 for the next window.
void UpdateBufferJitter() {
    std::int32_t d = mymaxlag - bufferjitter;
    mymaxlag = 0;
    if (d > 0)
        bufferjitter += (d + 2) >> 2;
    else if (d < 0)
        bufferjitter -= (2 - d) >> 2;
}

std::int32_t SlewClock(std::int32_t host_reported_lag) {
    std::int32_t d = host_reported_lag - otherminlag;
    // Differences up to 2 are left alone, up to 8 corrected by 1, larger ones halved.
    if (d <= 2 && d >= -2) return 0;
    if (d > 8 || d < -8)
        d /= 2;
    else
        d = d > 0 ? 1 : -1;
    // A sample is taken every 3 ticks, so this shifts the sampler by d samples. Adding d to
    // otherminlag keeps the same lag from being corrected twice: a lag of 10 against 0 sets the
    // clock back 15 and leaves otherminlag at 5.
    totalclock -= 3 * d;
    otherminlag += d;
    return d;
}

namespace {

// Between two sent packets the queue repeats the last one; returns false then.
bool StoreSample(PLAYER& me) {
    AveragePacket.vel += loc.vel;
    AveragePacket.svel += loc.svel;
    AveragePacket.angvel += loc.angvel;
    AveragePacket.aimvel += loc.aimvel;
    // Buttons are ORed, not averaged, so a short press between two packets still goes out.
    AveragePacket.bits |= loc.bits;
    // With MovesPerPacket 4, only counts 0, 4, 8 and so on take a new packet. Count 0 does, so a
    // previous entry exists whenever one is copied.
    if (me.InputCount & (MovesPerPacket - 1)) {
        Entry(me, me.InputCount) = Entry(me, me.InputCount - 1);
        me.InputCount++;
        return false;
    }
    loc.vel = static_cast<std::int16_t>(AveragePacket.vel / MovesPerPacket);
    loc.svel = static_cast<std::int16_t>(AveragePacket.svel / MovesPerPacket);
    loc.angvel = static_cast<std::int8_t>(AveragePacket.angvel / MovesPerPacket);
    loc.aimvel = static_cast<std::int8_t>(AveragePacket.aimvel / MovesPerPacket);
    loc.bits = AveragePacket.bits;
    AveragePacket = {};
    Entry(me, me.InputCount) = loc;
    me.InputCount++;
    return true;
}

// Without a network nobody else fills these queues. Others get an empty packet and bots their
// computed one, keeping each count moving with the local player's.
void FillLocalPlayers() {
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        if (i == myconnectindex) continue;
        PLAYER& pp = Player[i];
        INPUT_PACKET packet = {};
        // On the tic in four that the bot routine leaves open its last packet repeats.
        if (BotMode && pp.IsBot) {
            if (pp.InputCount > 0) packet = Entry(pp, pp.InputCount - 1);
            computergetinput(i, &packet);
        }
        Entry(pp, pp.InputCount) = packet;
        pp.InputCount++;
    }
}

void MeasureLag(const PLAYER& me) {
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        if (i == myconnectindex) continue;
        // How far the local queue is ahead of what has arrived: 12 own entries against 8 give 3.
        // The minimum is kept per player, the maximum over all of them.
        std::int32_t lag = (me.InputCount - 1) - Player[i].InputCount;
        Player[i].MinLag = std::min(Player[i].MinLag, lag);
        mymaxlag = std::max(mymaxlag, lag);
    }
}

void SendInput(const PLAYER& me) {
    int j = 0;
    packbuf[j++] = NET_MSG_INPUT;
    // True at counts 1, 33, 65 and so on. The lag bytes go before the input delta, one per
    // LagPlayers entry even for a player who has quit, and Clamp8 fits each into a signed byte.
    if (((me.InputCount - 1) & 31) == 0 && !gTenActivated) {
        if (myconnectindex == LagHost) {
            for (int k = 0; k < NumLagPlayers; k++)
                packbuf[j++] = static_cast<std::uint8_t>(Clamp8(Player[LagPlayers[k]].MinLag));
        } else if (Connected(LagHost)) {
            SlewClock(Player[LagHost].MinLag);
        }
        // The largest value restarts the minimum, so the next window's first measurement replaces
        // it.
        for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
            Player[i].MinLag = 0x7fffffff;
    }
    const INPUT_PACKET& now = me.InputRing[(me.InputCount - 1) & (MOVEFIFOSIZE - 1)];
    // For the very first packet this is the ring's last slot, which InitNetVars has zeroed, so the
    // delta is against an empty input.
    const INPUT_PACKET& before = me.InputRing[(me.InputCount - 2) & (MOVEFIFOSIZE - 1)];
    j += EncodeBits(&now, &before, packbuf + j);
    // Appended after the delta and advances j, so it must come before the length is used.
    AddSyncInfoToPacket(&j);
    netbroadcastpacket(packbuf, j);
}

} // namespace

// Takes at most one sample per call, 3 clock ticks apart. Packets are read first so that the lag
// is measured against the newest counts.
void faketimerhandler() {
    if (totalclock < ototalclock + 3 || !ready2send) return;
    // Adding 3 instead of copying totalclock lets later calls make up for a late one.
    ototalclock += 3;
    getpackets();
    PLAYER& me = Player[myconnectindex];
    // Stops sampling at 100 entries not yet played, before the ring could overwrite them.
    if (me.InputCount - movefifoplc >= 100) return;
    getinput(&loc);
    if (!StoreSample(me)) return;
    if (!CommEnabled) {
        FillLocalPlayers();
        return;
    }
    MeasureLag(me);
    if (gTenActivated)
        tenCalculateJitter();
    else if (((me.InputCount - 1) & 31) == 0)
        UpdateBufferJitter();
    if (!NetBroadcastMode) return;
    SendInput(me);
}

bool Connected(int who) {
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
        if (i == who) return true;
    return false;
}

void InitNetVars() {
    loc = {};
    AveragePacket = {};
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        Player[i].InputCount = 0;
        Player[i].SyncCount = 0;
        std::memset(Player[i].InputRing, 0, sizeof Player[i].InputRing);
        Player[i].MinLag = 0;
        Player[i].KeyPressFlags = 0xFFFFFFFF;
    }
    movefifoplc = 0;
    LagHost = connecthead;
    NumLagPlayers = 0;
    // Starts after the first player, who is the lag host and sends the figures.
    for (std::int16_t i = connectpoint2[connecthead]; i >= 0; i = connectpoint2[i])
        LagPlayers[NumLagPlayers++] = i;
    InitPrediction(&Player[myconnectindex]);
    mymaxlag = otherminlag = 0;
}

// Both clocks go to 0 together, since an old ototalclock would hold back sampling until totalclock
// caught up. The fixed seed starts every machine on the same random sequence.
void InitTimingVars() {
    PlayClock = 0;
    totalsynctics = 0;
    totalclock = 0;
    ototalclock = 0;
    MoveThingsCount = 0;
    randomseed = 17;
    MoveSkip2 = 0;
    MoveSkip4 = 1;
    MoveSkip8 = 2;
    if (gTenActivated) tenResetClock();
}

// Index 3 gives a time limit of 10 * 7200 = 72000, halved to 36000 in a short game, where the kill
// limit loses its factor of 10.
void SetNetRules(const NEW_GAME_PACKET& p) {
    gNet.AutoAim = p.AutoAim;
    gNet.SpawnMarkers = p.SpawnMarkers;
    gNet.HurtTeammate = p.HurtTeammate;
    gNet.NetNuke = p.Nuke;
    gNet.TeamPlay = p.TeamPlay;
    gNet.KillLimit = p.KillLimit * 10;
    gNet.TimeLimit = TimeLimitTable[p.TimeLimit] * 7200;
    if (ShortGameMode) {
        gNet.KillLimit /= 10;
        gNet.TimeLimit /= 2;
    }
    gNet.TimeLimitClock = gNet.TimeLimit;
    // Deathmatch without respawning is deathmatch with the NoRespawn rule.
    gNet.MultiGameType = static_cast<std::int16_t>(p.GameType == 1 ? 1 : p.GameType + 1);
    // Game types 0, 1 and 2 become 1, 1 and 3, so only this flag tells the first two apart.
    gNet.NoRespawn = p.GameType == 1;
}

// Pairs with ResumeAction, which puts the saved clock back. Otherwise sampling would try to catch
// up on the time spent paused.
void PauseAction() {
    ready2send = 0;
    save_totalclock = totalclock;
}

void ResumeAction() {
    ready2send = 1;
    totalclock = save_totalclock;
}

std::int32_t getPlayerFifoEnd(int player) {
    if (player < 0 || player >= MAX_QX_PLAYERS) return 0;
    return Player[player].InputCount;
}

// Shows nothing itself: it raises the quit flag and stops sampling.
void showLagMessage() {
    QuitFlag = 1;
    ready2send = 0;
}

// Opens no connection; in a network game it returns the view to the local player.
void Connect() {
    if (CommEnabled) screenpeek = myconnectindex;
}
