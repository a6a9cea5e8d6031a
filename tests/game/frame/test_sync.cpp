// Sync checksums over the listed state, their exchange in input packets and the comparison.
#include "engine/build.h"
#include "game/frame/net.h"
#include "game/frame/sync.h"
#include "game/player/player.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bitwise CRC-16, polynomial 0x1021, independent of the engine's table.
std::uint16_t ReferenceCrc(const std::vector<std::uint8_t>& bytes) {
    // Bits go in from the top. For the single byte 1, crc starts as 0x0100, seven shifts make it
    // 0x8000, and the eighth pushes the top bit out and leaves 0x1021, the value expected of
    // crctable[1].
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) {
        crc ^= static_cast<std::uint16_t>(b << 8);
        for (int k = 0; k < 8; k++)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// Sets the globals to a running two-player game seen from player 0, with a fixed seed, zeroed
// players and empty sprite lists, so a checksum changes only through what a test writes. TearDown
// turns the network game off again, since these globals outlive the fixture.
class Sync : public testing::Test {
  protected:
    void SetUp() override {
        initmultiplayers(0, 0, 0); // builds crctable
        numplayers = 2;
        myconnectindex = 0;
        connecthead = 0;
        // Players are chained from connecthead through connectpoint2: 0, then 1, and -1 ends the
        // chain.
        connectpoint2[0] = 1;
        connectpoint2[1] = -1;
        CommEnabled = 1;
        ready2send = 1;
        for (PLAYER& pp : Player)
            pp = PLAYER{};
        for (int s = 0; s <= MAXSTATUS; s++)
            headspritestat[s] = -1;
        NumSyncBytes = 8;
        randomseed = 17;
        InitSyncVars();
    }
    void TearDown() override {
        CommEnabled = 0;
        ready2send = 0;
        NumSyncBytes = 1;
    }
    // One received packet holding `entries` sync entries of `bytes`, after a 1-byte prefix.
    void Receive(int from, const std::vector<std::uint8_t>& bytes) {
        std::vector<std::uint8_t> packet{NET_MSG_INPUT};
        packet.insert(packet.end(), bytes.begin(), bytes.end());
        int j = 1;
        GetSyncInfoFromPacket(packet.data(), static_cast<int>(packet.size()), &j, from);
    }
    // A packet with no sync bytes: only the comparison runs.
    void ReceiveNone(int from) {
        const std::uint8_t packet[1] = {NET_MSG_INPUT};
        int j = 1;
        GetSyncInfoFromPacket(packet, 1, &j, from);
    }
    void PutLocal(const std::vector<std::uint8_t>& entry) {
        // The mask picks the slot while the count itself runs on, which needs SYNCFIFOSIZE to be a
        // power of two.
        std::copy(entry.begin(), entry.end(), SyncRing[0][Player[0].SyncCount++ & (SYNCFIFOSIZE - 1)]);
    }
};

// The third case reduces to the bytes 0x34, 0xFB, 0x00 and 0xFF. The last holds only multiples of
// 256, so it must give the same checksum as the all-zero case, 0.
TEST_F(Sync, SpriteListChecksumsAreTheCrcOfEachValuesLowByte) {
    struct Case {
        std::int32_t x, y, z;
        std::int16_t ang;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0x1234, -5, 0x7FFF00, 511}, {256, 512, 768, 1024}};
    for (const Case& c : cases) {
        sprite[3] = {};
        sprite[3].x = c.x;
        sprite[3].y = c.y;
        sprite[3].z = c.z;
        sprite[3].ang = c.ang;
        headspritestat[4] = 3;
        nextspritestat[3] = -1;
        std::uint16_t want = ReferenceCrc({static_cast<std::uint8_t>(c.x), static_cast<std::uint8_t>(c.y),
                                           static_cast<std::uint8_t>(c.z), static_cast<std::uint8_t>(c.ang)});
        EXPECT_EQ(MissileSync(), want) << c.x;
        EXPECT_EQ(EnemySync(), 0) << "another list is untouched";
    }
}

TEST_F(Sync, SingleBytesCrc) {
    EXPECT_EQ(crctable[0], 0);
    EXPECT_EQ(crctable[1], 0x1021);
    randomseed = 1;
    // The seed goes in low byte first: 0x1021 after the 1, 0x3331 after the 0, of which 0x31 is
    // kept.
    EXPECT_EQ(RandomSync(), static_cast<std::uint8_t>(ReferenceCrc({1, 0})));
}

TEST_F(Sync, OneByteFoldsPlayersAndMissilesIntoTheRandomByte) {
    NumSyncBytes = 1;
    std::uint16_t base = RandomSync();
    Player[1].posx = 1;
    EXPECT_NE(RandomSync(), base) << "a player's position";
    // Each change is undone before the next, so a difference from base can come only from the
    // field under test.
    Player[1].posx = 0;
    Player[1].horiz = 7;
    EXPECT_NE(RandomSync(), base) << "a player's horizon";
    Player[1].horiz = 0;
    sprite[5] = {};
    sprite[5].x = 9;
    nextspritestat[5] = -1;
    headspritestat[2] = 5;
    EXPECT_EQ(RandomSync(), base) << "enemies are not checked with one byte";
    headspritestat[2] = -1;
    headspritestat[4] = 5;
    EXPECT_NE(RandomSync(), base) << "a missile";
}

TEST_F(Sync, LocalEntriesAreMadeOnlyInANetworkGame) {
    getsyncstat();
    EXPECT_EQ(Player[0].SyncCount, 1);
    EXPECT_EQ(SyncRing[0][0][0], RandomSync());
    CommEnabled = 0;
    getsyncstat();
    EXPECT_EQ(Player[0].SyncCount, 1);
}

TEST_F(Sync, AtMostFourEntriesTravelInOnePacket) {
    // Each entry opens with its own number, so packbuf shows which one landed at each eight-byte
    // step. The second packet starts at entry 4, which puts entry 5 at packbuf[8].
    for (int i = 0; i < 6; i++)
        PutLocal({static_cast<std::uint8_t>(i), 1, 2, 3, 4, 5, 6, 7, 8});
    int j = 3;
    AddSyncInfoToPacket(&j);
    EXPECT_EQ(j, 3 + 4 * 8);
    EXPECT_EQ(packbuf[3 + 8], 1) << "second entry's first byte";
    EXPECT_EQ(syncvaltail, 4);
    j = 0;
    AddSyncInfoToPacket(&j);
    EXPECT_EQ(j, 2 * 8);
    EXPECT_EQ(packbuf[8], 5);
}

TEST_F(Sync, DifferencesAreFlaggedPerByteOnceEveryPlayerHasTheTic) {
    std::vector<std::uint8_t> mine{1, 2, 3, 4, 5, 6, 7, 8};
    Receive(1, mine);
    EXPECT_EQ(syncvaltottail, 0) << "waits for the local entry";
    PutLocal(mine);
    // PutLocal only fills the ring; the comparison runs when a packet is handled, so an empty one
    // is needed to trigger it.
    ReceiveNone(1);
    EXPECT_EQ(syncvaltottail, 1);
    for (std::uint8_t s : syncstat)
        EXPECT_EQ(s, 0);

    PutLocal(mine);
    std::vector<std::uint8_t> theirs = mine;
    // Turns byte 3 from 4 into 0x44, so the flag belongs in syncstat[3] while its neighbour stays
    // 0.
    theirs[3] ^= 0x40;
    Receive(1, theirs);
    EXPECT_EQ(syncvaltottail, 2);
    EXPECT_EQ(syncstat[3], 1);
    EXPECT_EQ(syncstat[2], 0);
    EXPECT_EQ(sync_found, 1);
    EXPECT_STREQ(sync_first[3], "OUT OF SYNC - SOSync");
}

TEST_F(Sync, BytesFromPlayersNotInTheGameOrCutShortAreDropped) {
    // Player 5 is not on the chain that starts at connecthead, so even a full entry is not
    // counted.
    Receive(5, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Player[5].SyncCount, 0);
    Receive(1, {1, 2, 3});
    EXPECT_EQ(Player[1].SyncCount, 0) << "a fragment of an entry";
    // Before this machine's level runs, a quicker peer's first entries are kept all the same: lost,
    // they would put every later comparison out of step.
    ready2send = 0;
    Receive(1, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Player[1].SyncCount, 1);
}

} // namespace
