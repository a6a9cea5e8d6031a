// Demo files: the layout of a recording, the side file's name and damaged headers refused.
#include "engine/build.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/player/player.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, which the callers' size checks then catch.
std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DemoFile : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qx_demo_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
        numplayers = 1;
        FakeMultiNumPlayers = 0;
        std::strcpy(LevelName, "level1.map");
        std::strcpy(LevelSong, "song.mid");
        std::strcpy(DemoFileName, "demo.dmo");
        Level = 1;
        DemoRecording = 1;
        DemoDebugMode = DemoSyncRecord = 0;
        DemoRecCnt = 0;
        Player[0] = PLAYER{};
        // Four different bytes make the byte order visible in the file.
        Player[0].posx = 0x01020304;
        Player[0].pang = 512;
    }
    void TearDown() override {
        DemoRecording = 0;
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // Records `packets` packets of one player the way the per-tic step does.
    std::vector<std::uint8_t> Record(int packets) {
        // The order matters: setup writes the header, the loop adds packets, and DemoTerm writes
        // what is still buffered. Only then is the file read.
        DemoRecordSetup();
        for (int i = 0; i < packets; i++) {
            // The first field numbers the packets from 1, so a packet can be recognised by its
            // place in the file.
            DemoBuffer[DemoRecCnt++] = {static_cast<std::int16_t>(i + 1), 2, 3, 4, 0x55};
            // The buffer is written as soon as it is full. The count is reset here by the caller;
            // otherwise the next packet would land past the end.
            if (DemoRecCnt > DEMO_BUFFER_MAX - 1) {
                DemoWriteBuffer();
                DemoRecCnt = 0;
            }
        }
        DemoTerm();
        return ReadBytes(dir_ / "demo.dmo");
    }
    fs::path dir_, old_;
};

TEST_F(DemoFile, OneTicOfOnePlayer) {
    std::vector<std::uint8_t> f = Record(1);
    // The header takes 75 bytes: 35 fixed, 18 for one player's start, 2 for the skill and 20 for
    // the net rules. A block of 2048 packets of 10 bytes adds 20480, and 10 closing bytes make
    // 20565.
    ASSERT_EQ(f.size(), 20565u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data())), "level1.map");
    EXPECT_EQ(f[16], 1);
    EXPECT_EQ(f[18], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 19)), "song.mid");
    EXPECT_EQ(f[35], 0x04) << "x, little-endian";
    EXPECT_EQ(f[38], 0x01);
    // The angle is at offset 16 of the start record, which begins at 35. Its bytes 0x00 and 0x02
    // give 512.
    EXPECT_EQ(f[51] | f[52] << 8, 512) << "angle";
    // The values 1 and 2 take two bytes each, 3 and 4 one each, and 0x55 four, low byte first.
    const std::uint8_t packet[10] = {1, 0, 2, 0, 3, 4, 0x55, 0, 0, 0};
    EXPECT_EQ(std::memcmp(f.data() + 75, packet, 10), 0);
    // After the single packet, which ends at 85, the rest of the block and the closing bytes are
    // 0xFF. ASSERT stops at the first mismatch instead of reporting thousands.
    for (std::size_t i = 85; i < f.size(); i++)
        ASSERT_EQ(f[i], 0xFF) << i;
}

// The last packet fills the buffer and the loop writes it, so DemoTerm finds a count of 0 and
// still writes a whole block of 0xFF. That makes two blocks after the header.
TEST_F(DemoFile, AFullBlockIsFollowedByAnEmptyOne) {
    std::vector<std::uint8_t> f = Record(DEMO_BUFFER_MAX);
    ASSERT_EQ(f.size(), 75u + 2 * 20480 + 10);
    // 2048 is 0x0800, so the low byte is 0x00 and the high byte 0x08.
    EXPECT_EQ(f[75 + 10 * 2047], 0x00) << "last packet's vel is 2048";
    EXPECT_EQ(f[75 + 10 * 2047 + 1], 0x08);
    EXPECT_EQ(f[75 + 20480], 0xFF);
}

// A second DemoTerm and a stray DemoWriteBuffer must both leave the closed file at its size.
TEST_F(DemoFile, NothingIsWrittenAfterTheRecordingEnded) {
    Record(3);
    auto size = fs::file_size(dir_ / "demo.dmo");
    DemoTerm();
    DemoWriteBuffer();
    EXPECT_EQ(fs::file_size(dir_ / "demo.dmo"), size);
}

TEST_F(DemoFile, ANameThatCannotBeWrittenIsSaidBeforePlay) {
    fs::create_directory(dir_ / "taken");
    struct Case {
        const char* name;
        const char* message;
    };
    for (Case c : {Case{"none\\demo.dmo", "Demo none\\demo.dmo not recorded: No such file or directory.\n"},
                   Case{"..\\demo.dmo", "Demo ..\\demo.dmo not recorded: No such file or directory.\n"},
                   Case{"taken", "Demo taken not recorded: Is a directory.\n"}}) {
        std::strcpy(DemoFileName, c.name);
        // Raised again for each name, so that every one is tried with recording switched on.
        DemoRecording = 1;
        testing::internal::CaptureStdout();
        DemoRecordSetup();
        DemoTerm();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
    // A backslash is an ordinary character in a POSIX file name, so a careless open could create a
    // file called "none\demo.dmo" here. The count of one entry rules that out.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1) << "nothing but the folder";
    EXPECT_TRUE(fs::is_empty(dir_ / "taken"));
}

// The cut is at the first dot, not the last: "game1.demo.dmo" becomes "game1.dms". A name without
// a dot just gains the ending.
TEST(DemoSyncName, EverythingFromTheFirstDotIsReplaced) {
    const char* cases[][2] = {
        {"demo.dmo", "demo.dms"}, {"game1.demo.dmo", "game1.dms"}, {"plain", "plain.dms"}};
    for (auto& c : cases) {
        std::strcpy(DemoFileName, c[0]);
        EXPECT_STREQ(DemoSyncFileName(), c[1]);
    }
    std::strcpy(DemoFileName, "demo.dmo");
}

// A valid header of `players` players.
std::vector<std::uint8_t> Header(int players) {
    // The fixed part is 35 bytes: the map name in 0 to 15, the player count at 16, the level at 18
    // and the song name in 19 to 34. One 18-byte start per player follows, then the skill and the
    // net rules.
    std::vector<std::uint8_t> h(35, 0);
    std::memcpy(h.data(), "map1.map", 8);
    h[16] = static_cast<std::uint8_t>(players);
    h[18] = 3;
    std::memcpy(h.data() + 19, "song.mid", 8);
    for (int i = 0; i < players; i++) {
        std::vector<std::uint8_t> start(18, 0);
        // Each player's x is his number counted from 1, so a start read from the wrong place shows
        // at once.
        start[0] = static_cast<std::uint8_t>(i + 1);
        start[16] = 0x00;
        start[17] = 0x02;
        h.insert(h.end(), start.begin(), start.end());
    }
    h.insert(h.end(), {2, 0});
    std::vector<std::uint8_t> net(20, 0);
    net[12] = 3;
    h.insert(h.end(), net.begin(), net.end());
    return h;
}

TEST(DemoHeader, ValidHeaderGivesItsFields) {
    // With three players, the third start lies at 35 + 2 * 18 = 71, which tests the step from
    // record to record.
    std::vector<std::uint8_t> h = Header(3);
    DEMO_HEADER header;
    DEMO_START_POS starts[MAX_QX_PLAYERS];
    std::int16_t skill;
    DEMO_NET net;
    ASSERT_TRUE(DemoParseHeader(h.data(), h.size(), &header, starts, &skill, &net));
    EXPECT_STREQ(header.map_name, "map1.map");
    EXPECT_EQ(header.numplayers, 3);
    EXPECT_EQ(header.Episode, 3);
    EXPECT_EQ(starts[2].x, 3);
    EXPECT_EQ(starts[2].ang, 512);
    EXPECT_EQ(skill, 2);
    EXPECT_EQ(net.MultiGameType, 3);
}

// Each row spoils one thing in a valid header of two players, 93 bytes long. The last cut leaves
// 35 + 36 + 2 + 19 = 92 bytes, a single byte short.
TEST(DemoHeader, DamagedHeadersAreRefused) {
    struct Case {
        const char* what;
        std::size_t offset;
        int value; // -1: cut the file at `offset`
    } cases[] = {
        {"no players", 16, 0},
        {"more players than the game has", 16, 9},
        {"map name not terminated", 15, 'x'},
        {"empty map name", 0, 0},
        {"control character in the map name", 2, 7},
        {"song name not terminated", 34, 'x'},
        {"level beyond the table", 18, 29},
        {"cut in the header", 20, -1},
        {"cut in the start records", 40, -1},
        {"cut in the rules", 35 + 2 * 18 + 2 + 19, -1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> h = Header(2);
        if (c.value < 0)
            h.resize(c.offset);
        else
            h[c.offset] = static_cast<std::uint8_t>(c.value);
        // Offsets 15 and 34 are the last bytes of the two 16-byte names. Changing that byte alone
        // would leave an earlier zero to end the name, so the whole field is filled, 0 to 15 or 19
        // to 34.
        if (c.offset == 15 || c.offset == 34) std::memset(h.data() + c.offset - 15, 'x', 16);
        DEMO_HEADER header;
        DEMO_START_POS starts[MAX_QX_PLAYERS];
        std::int16_t skill;
        DEMO_NET net;
        EXPECT_FALSE(DemoParseHeader(h.data(), h.size(), &header, starts, &skill, &net)) << c.what;
    }
}

} // namespace
