// The network layer: delta encoding, the jitter buffer and clock correction, and every packet type
// as the receiver handles it, bad ones included.
#include "engine/build.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/player/player.h"
#include "tests/game/single_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

INPUT_PACKET Packet(std::int16_t vel, std::int16_t svel, std::int8_t ang, std::int8_t aim,
                    std::uint32_t bits) {
    return {vel, svel, ang, aim, bits};
}

// Compares raw bytes, so a field the decoder forgot to fill shows up as a difference.
bool Same(const INPUT_PACKET& a, const INPUT_PACKET& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(NetEncoding, PairsRoundTripWithTheirWireBytes) {
    struct Case {
        INPUT_PACKET before, now;
        Bytes wire;
    };
    // The first byte flags what changed: bits 0 to 3 for the two velocities, the turn and the aim,
    // bits 4 to 7 for the four bytes of the button word. New values follow in that order, low byte
    // first, and are not differences: svel going from 1 to 300 is sent as 2C 01. With everything
    // changed the encoding takes 1 + 2 + 2 + 1 + 1 + 4 = 11 bytes.
    const Case cases[] = {
        {Packet(5, 6, 7, 8, 9), Packet(5, 6, 7, 8, 9), {0x00}},
        {Packet(0, 0, 0, 0, 0), Packet(0, 0, 0, 0, 1u << 23), {0x40, 0x80}},
        {Packet(0, 0, 0, 0, 0), Packet(-2, 0, 0, 0, 0), {0x01, 0xFE, 0xFF}},
        {Packet(1, 1, 1, 1, 0), Packet(1, 300, -1, 1, 0), {0x06, 0x2C, 0x01, 0xFF}},
        {Packet(0, 0, 0, 0, 0xFFFFFFFF), Packet(0, 0, 0, 0, 0xFF00FFFF), {0x40, 0x00}},
        {Packet(0, 0, 0, 0, 0),
         Packet(2240, -2560, -100, 127, 0x89ABCDEF),
         {0xFF, 0xC0, 0x08, 0x00, 0xF6, 0x9C, 0x7F, 0xEF, 0xCD, 0xAB, 0x89}},
    };
    for (const Case& c : cases) {
        std::uint8_t out[16];
        int n = EncodeBits(&c.now, &c.before, out);
        EXPECT_EQ(Bytes(out, out + n), c.wire);
        INPUT_PACKET back;
        // The decoder returns the bytes it used, which must equal the encoder's count so that a
        // reader can find what follows.
        EXPECT_EQ(DecodeBits(&back, &c.before, c.wire.data(), c.wire.size()), n);
        EXPECT_TRUE(Same(back, c.now));
    }
}

TEST(NetEncoding, ACutShortEncodingIsRefused) {
    INPUT_PACKET before = Packet(1, 2, 3, 4, 5), out;
    // Flags 0x03 promise two velocities of two bytes each, 5 bytes in all, so even the full 4 are
    // too few. The output must equal the earlier packet although the first velocity could already
    // be read.
    const std::uint8_t wire[] = {0x03, 0x10, 0x00, 0x20};
    for (std::size_t n : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(DecodeBits(&out, &before, wire, n), 0) << n;
        EXPECT_TRUE(Same(out, before));
    }
}

TEST(NetTiming, JitterBufferMovesAQuarterTowardTheLargestLag) {
    struct Case {
        std::int32_t jitter, maxlag, after;
    } cases[] = {{1, 9, 3}, {3, 0, 2}, {1, 1, 1}, {5, 4, 5}, {2, 3, 2}, {7, -5, 4}};
    // The step is a quarter of the gap, rounded to the nearest whole: from 1 toward 9 it is 2,
    // from 3 toward 0 it is -1, and a gap of one moves nothing.
    for (const Case& c : cases) {
        bufferjitter = c.jitter;
        mymaxlag = c.maxlag;
        UpdateBufferJitter();
        EXPECT_EQ(bufferjitter, c.after) << c.jitter << " " << c.maxlag;
        // The maximum starts over after each update, so an old peak does not keep pulling the
        // buffer up.
        EXPECT_EQ(mymaxlag, 0);
    }
}

TEST(NetTiming, NonHostSlewsItsClockTowardTheHost) {
    struct Case {
        std::int32_t reported, other, clock_change, other_after;
    } cases[] = {{12, 0, -18, 6}, {2, 0, 0, 0},      {5, 0, -3, 1},
                 {-5, 0, 3, -1},  {-20, 0, 30, -10}, {-2, 0, 0, 0}};
    // A large gap is halved and the clock moves three units for each step: 12 gives 6 steps, so
    // -18. A gap of 5 moves a single step, -3, and a gap of 2 is left alone. otherminlag changes
    // by the same steps.
    for (const Case& c : cases) {
        totalclock = 1000;
        otherminlag = c.other;
        SlewClock(c.reported);
        EXPECT_EQ(totalclock - 1000, c.clock_change) << c.reported;
        EXPECT_EQ(otherminlag, c.other_after);
    }
}

// Two connected players, this machine 0; packets arrive from player 1.
class NetReceive : public testing::Test {
  protected:
    void SetUp() override {
        numplayers = 2;
        myconnectindex = 0;
        connecthead = 0;
        // The players form a chain starting at connecthead, each entry naming the next and -1
        // ending it. Here it runs 0, 1, end, which makes this machine the host.
        connectpoint2[0] = 1;
        connectpoint2[1] = -1;
        CommEnabled = 1;
        CommPlayers = 2;
        MovesPerPacket = 1;
        ShortGameMode = 0;
        for (PLAYER& pp : Player)
            pp = PLAYER{};
        // Comes after the chain is linked, because the host and the reported players are taken
        // from it at this point.
        InitNetVars();
        gNet = {};
    }
    void TearDown() override {
        RestoreSinglePlayer();
        MovesPerPacket = 1;
    }
    void Receive(const Bytes& b, std::int16_t from = 1) {
        HandlePacket(from, b.data(), static_cast<int>(b.size()));
    }
};

TEST_F(NetReceive, NewGamePacketSetsTheRules) {
    // The kill byte counts tens, so 2 means 20, but short mode turns 5 into 5 kills. The time byte
    // picks a table entry, 0 meaning no limit. Types 0 and 1 both give game 1 and differ in
    // respawning; type 2 gives game 3.
    struct Case {
        std::uint8_t type, kills, time, shortmode;
        std::int16_t game;
        std::uint8_t norespawn;
        std::int32_t kill_limit, time_limit;
    } cases[] = {
        {0, 2, 1, 0, 1, 0, 20, 21600},
        {1, 5, 2, 1, 1, 1, 5, 18000},
        {2, 0, 0, 0, 3, 0, 0, 0},
        {0, 1, 8, 0, 1, 0, 10, 432000},
    };
    for (const Case& c : cases) {
        ShortGameMode = c.shortmode;
        // Cleared for each case, so the checks below prove that this packet raised both flags.
        ExitLevel = NewGame = 0;
        Receive({NET_MSG_NEW_GAME, 9, 1, 7, 9, 0xFF, c.type, 1, 1, 1, c.kills, c.time, 1});
        EXPECT_EQ(Level, 7);
        EXPECT_EQ(Skill, -1);
        EXPECT_EQ(gNet.MultiGameType, c.game);
        EXPECT_EQ(gNet.NoRespawn, c.norespawn);
        EXPECT_EQ(gNet.KillLimit, c.kill_limit);
        EXPECT_EQ(gNet.TimeLimit, c.time_limit);
        EXPECT_EQ(gNet.TimeLimitClock, c.time_limit);
        // The packet sends 1 for each of the five switches, so one that was not stored leaves the
        // sum short.
        EXPECT_EQ(gNet.AutoAim + gNet.TeamPlay + gNet.HurtTeammate + gNet.SpawnMarkers + gNet.NetNuke, 5);
        EXPECT_EQ(ExitLevel, 1);
        EXPECT_EQ(NewGame, 1);
    }
}

TEST_F(NetReceive, BadPacketsAreDropped) {
    // The new game packets below carry level 7 or 9, so a level still at 3 shows that none was
    // taken.
    Level = 3;
    const Bytes bad[] = {
        {NET_MSG_NEW_GAME, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0},    // 12 bytes
        {NET_MSG_NEW_GAME, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0, 9, 0}, // time limit past the table
        {NET_MSG_NEW_GAME, 0, 1, 7, 0, 0, 3, 0, 0, 0, 0, 0, 0}, // no such game type
        {NET_MSG_VERSION, 1, 2, 3},
        {NET_MSG_PLAYER_SETUP, 1, 2, 'A'},
        {NET_MSG_PLAYER_SETUP,
         1,
         200,
         'A',
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0},
        {NET_MSG_RENAME, 'A'},
        {NET_MSG_INPUT, 0x01, 0x05},
        {34},
        {37, 1, 2},
    };
    for (const Bytes& b : bad)
        Receive(b);
    Receive({NET_MSG_NEW_GAME, 0, 1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5);  // not a connected player
    Receive({NET_MSG_NEW_GAME, 0, 1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -3); // out of range
    Receive({NET_MSG_READY}, 0);                                         // from ourselves
    EXPECT_EQ(Level, 3);
    EXPECT_EQ(Player[1].NetVersion, 0);
    EXPECT_EQ(Player[1].PlayerName[0], 0);
    EXPECT_EQ(Player[1].InputCount, 0);
    EXPECT_EQ(Player[0].ReadyCount, 0);
}

TEST_F(NetReceive, ControlPackets) {
    Receive({NET_MSG_VERSION, 0x0C, 0x00, 0x00, 0x01});
    // The four version bytes arrive low byte first.
    EXPECT_EQ(Player[1].NetVersion, 0x0100000C);
    Receive({NET_MSG_READY, 1});
    Receive({NET_MSG_READY, 2});
    EXPECT_EQ(Player[1].ReadyCount, 2);
    Bytes setup(PLAYER_SETUP_SIZE, 'X'); // a name with no terminator
    setup[0] = NET_MSG_PLAYER_SETUP;
    setup[1] = 1;
    setup[2] = 3;
    Receive(setup);
    // The name field is filled to its end, so the receiver has to cut it at 31 characters and add
    // the terminator itself.
    EXPECT_EQ(std::strlen(Player[1].PlayerName), 31u);
    EXPECT_EQ(Player[1].ColorNum, 3);
    EXPECT_TRUE(Player[1].Flags & PLF_RUN_LOCK);
    Bytes rename(RENAME_SIZE, 0);
    rename[0] = NET_MSG_RENAME;
    std::memcpy(&rename[1], "KESH", 4);
    Receive(rename);
    EXPECT_STREQ(Player[1].PlayerName, "KESH");
    Receive({NET_MSG_LEAVE_MENU});
    EXPECT_EQ(PlayerQuitMenuLevel, 1);
    // The menu packet stored the sender's number, 1; it is put back for the tests that follow.
    PlayerQuitMenuLevel = -1;
}

TEST_F(NetReceive, InputPacketsFillTheSendersRingWithCopiesAndWrapAround) {
    MovesPerPacket = 4;
    movefifoplc = 0;
    for (int n = 0; n < 100; n++) {
        // Without this the ring would count as full and later packets would be refused.
        movefifoplc = Player[1].InputCount; // the simulation keeps up
        auto v = static_cast<std::uint8_t>(n);
        Receive({NET_MSG_INPUT, 0x01, v, 0x00});
    }
    EXPECT_EQ(Player[1].InputCount, 400);
    // Each packet fills four slots with the same input, so 100 packets make 400 entries. Entries
    // 396 to 399 wrap to slots 140 to 143 and hold the last value, 99; entry 395 still belongs to
    // the packet before.
    for (int k = 396; k < 400; k++)
        EXPECT_EQ(Player[1].InputRing[k & 255].vel, 99) << k;
    EXPECT_EQ(Player[1].InputRing[395 & 255].vel, 98);
}

TEST_F(NetReceive, HostReportsThisMachinesLagEveryThirtyTwoPackets) {
    // Player 1 is the host here and the chain runs 1, 0, 2. Lag bytes follow that order without
    // the host, so the first one is for this machine.
    connecthead = 1;
    connectpoint2[1] = 0;
    connectpoint2[0] = 2;
    connectpoint2[2] = -1;
    InitNetVars(); // the host and the players it reports on are fixed when the level starts
    Receive(
        {NET_MSG_INPUT, 0xF4, 0x05, 0x00}); // lag bytes -12 (this machine) and 5, then an unchanged packet
    EXPECT_EQ(otherminlag, -12);
    EXPECT_EQ(Player[1].InputCount, 1);
    Receive({NET_MSG_INPUT}); // no lag byte
    EXPECT_EQ(Player[1].InputCount, 1);
    // Player 2 quits here, but the host's packets already on their way still report on him.
    connectpoint2[0] = -1;
    // Lag bytes come when the count is a multiple of 32, so unchanged packets bring it from 1 to
    // 32.
    while (Player[1].InputCount < 32)
        Receive({NET_MSG_INPUT, 0x00});
    // Two lag bytes must still be skipped. Skipping only one would take 0x09 for the flags and
    // read vel as 0x0201, or 513, which the check on the ring would catch.
    Receive({NET_MSG_INPUT, 0x07, 0x09, 0x01, 0x02, 0x00}); // lags 7 and 9; vel 2
    EXPECT_EQ(otherminlag, 7);
    EXPECT_EQ(Player[1].InputRing[32].vel, 2);
}

TEST_F(NetReceive, ARingFullOfUnsimulatedPacketsTakesNoMore) {
    // Nothing is simulated, so no slot comes free, and one more packet would overwrite input still
    // waiting to be played.
    movefifoplc = 0;
    for (int n = 0; n < 300; n++)
        Receive({NET_MSG_INPUT, 0x00});
    EXPECT_EQ(Player[1].InputCount, MOVEFIFOSIZE);
}

} // namespace
