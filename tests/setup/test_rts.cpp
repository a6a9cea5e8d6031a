/*
 * Checks the reader of RTS files, which are IWAD archives, on files built in memory by MakeRts.
 * Sound n is lump n + 1, since lump 0 is a header. The fixture shuts the reader down after each
 * test, and the folder goes with it.
 */
#include "rts_file.h"
#include "screen.h"

#include "setup/rts.h"

#include <cstring>

using namespace setup_test;

namespace {

class RtsReader : public testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
    void TearDown() override { RTS_Shutdown(); }
    GameFolder folder;
};

} // namespace

TEST_F(RtsReader, SoundsAreLumpsFromOneOn) {
    folder.Write("QX.RTS", MakeRts({"header", "Cvoice", "RIFFwave!", "x"}));
    ASSERT_EQ(RTS_Init("qx.rts"), 0) << RTS_ErrorString();
    EXPECT_EQ(numlumps, 4);
    EXPECT_EQ(RTS_SoundLength(0), 6);
    EXPECT_EQ(RTS_SoundLength(1), 9);
    const std::uint8_t* s = RTS_GetSound(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s), 9), "RIFFwave!");
    EXPECT_EQ(RTS_GetSound(1), s) << "kept in the cache";
    // Sound 3 would be lump 4, and four lumps end at number 3. Sound -2 gives lump -1, refused at
    // the other end.
    EXPECT_EQ(RTS_GetSound(3), nullptr);
    EXPECT_STREQ(RTS_ErrorString(), "RTS_GetSound: 4 >= numlumps");
    EXPECT_EQ(RTS_GetSound(-2), nullptr);
    EXPECT_EQ(RTS_SoundLength(3), -1);
}

TEST_F(RtsReader, DamagedFilesAreRefused) {
    std::string good = MakeRts({"a", "bb"});
    std::string badId = good;
    badId[0] = 'P';
    std::string noLumps = good;
    // The header holds the id, the lump count at byte 4 and the directory's offset at byte 8.
    Put32(noLumps, 4, 0);
    std::string hugeCount = good;
    Put32(hugeCount, 4, 0x7FFFFFFF);
    std::string badOffset = good;
    Put32(badOffset, 8, -5);
    std::string lumpOutside = good;
    // The directory ends the file with 16 bytes a lump; byte 4 of an entry is the lump's size.
    Put32(lumpOutside, good.size() - 16 + 4, 1000);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"short", "IWA", "RTS file D.RTS is too short\n"},
        {"id", badId, "RTS file D.RTS doesn't have IWAD id\n"},
        {"no lumps", noLumps, "RTS_Init: no files found in D.RTS"},
        {"count", hugeCount, "RTS file D.RTS has a damaged directory\n"},
        {"offset", badOffset, "RTS file D.RTS has a damaged directory\n"},
        {"lump", lumpOutside, "RTS file D.RTS has a lump outside the file\n"},
    };
    for (const Case& c : cases) {
        folder.Write("D.RTS", c.bytes);
        EXPECT_EQ(RTS_Init("D.RTS"), -1) << c.what;
        EXPECT_STREQ(RTS_ErrorString(), c.message) << c.what;
        EXPECT_EQ(numlumps, 0) << c.what;
    }
    EXPECT_EQ(RTS_Init("MISSING.RTS"), -1);
    // Only the beginning is compared, as the rest is the reason for the failure.
    EXPECT_EQ(std::string(RTS_ErrorString()).rfind("Error opening MISSING.RTS: ", 0), 0u);
}

TEST_F(RtsReader, OpeningAgainAndAgainLeaksNoHandles) {
    folder.Write("QX.RTS", MakeRts({"h", "snd"}));
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(RTS_Init("QX.RTS"), 0) << "pass " << i << ": " << RTS_ErrorString();
        // Loading a sound makes each pass use the file as well as open it.
        ASSERT_NE(RTS_GetSound(0), nullptr);
        RTS_Shutdown();
    }
}
