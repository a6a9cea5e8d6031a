// The Sound Source driver: finding the printer port, the switches, and the 510 Hz feed.
#include "audio_fixture.h"

#include "audio/sndcards.h"
#include "audio/sndsrc.h"
#include "audio/user.h"
#include "platform/devices/sound_source.h"
#include "platform/pc/ports.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a new machine and command line in place for the next SS_Init. The old tasks stop first,
// while the machine they run on still exists.
void start(const char* cards, std::vector<const char*> args = {}) {
    TS_Shutdown();
    audio_test::start_machine(cards, nullptr);
    // Static because USER_SetArguments is handed a pointer into the vector, and the arguments are
    // read after this function returns. The first entry is the program's name, as in main.
    static std::vector<char*> argv;
    argv = {const_cast<char*>("QX.EXE")};
    for (const char* a : args)
        argv.push_back(const_cast<char*>(a));
    USER_SetArguments(static_cast<int>(argv.size()), argv.data());
}

int divisions_done = 0;
void on_division() {
    divisions_done++;
}

TEST(SndsrcInit, FindsThePortOrReportsTheCardMissing) {
    struct Case {
        const char* cards;
        std::vector<const char*> args;
        int result;
        int port;
    };
    // A port switch decides without detection: -ss2 gives 0x378 with no Sound Source present, and
    // /SS3 gives 0x278 although the card sits at 0x378. Either switch character and either case
    // will do. The port of -1 in the failing row is not compared.
    for (const Case& c : {Case{"sndsrc", {}, SS_Ok, 0x378}, Case{"sndsrc:port=278", {}, SS_Ok, 0x278},
                          Case{"sndsrc:port=3BC", {}, SS_Ok, 0x3BC}, Case{"sb16", {}, SS_Warning, -1},
                          Case{"sb16", {"-ss2"}, SS_Ok, 0x378}, Case{"sndsrc", {"/SS3"}, SS_Ok, 0x278}}) {
        start(c.cards, c.args);
        EXPECT_EQ(SS_Init(SoundSource), c.result) << c.cards;
        if (c.result == SS_Ok)
            EXPECT_EQ(SS_Port, c.port) << c.cards;
        else
            EXPECT_STREQ(SS_ErrorString(SS_Error), "Could not detect Sound Source.");
        SS_Shutdown();
    }
    TS_Shutdown();
}

TEST(SndsrcInit, OffCommandByModelAndSwitch) {
    struct Case {
        int device;
        std::vector<const char*> args;
        int off;
    };
    for (const Case& c :
         {Case{SoundSource, {}, 0x0C}, Case{TandySoundSource, {}, 0x0E}, Case{SoundSource, {"-sst"}, 0x0E}}) {
        start("sndsrc", c.args);
        ASSERT_EQ(SS_Init(c.device), SS_Ok);
        // Two above the base is the printer port's control register. It holds 4 while the driver
        // is on and the model's off command after SS_Shutdown; -sst gives the plain model the
        // Tandy value.
        EXPECT_EQ(inp(0x378 + 2), 4);
        SS_Shutdown();
        EXPECT_EQ(inp(0x378 + 2), c.off) << c.device;
    }
    TS_Shutdown();
}

// 14 samples a tick at most, while the FIFO has room; nothing is lost when it is full.
TEST(SndsrcFeed, SamplesPerTickAndDivisions) {
    start("sndsrc");
    ASSERT_EQ(SS_Init(SoundSource), SS_Ok);
    auto& card = pc::machine().device<devices::SoundSource>();
    std::vector<std::uint8_t> ring(1024, 0x90);
    divisions_done = 0;
    EXPECT_EQ(SS_GetCurrentPos(), SS_Warning);
    EXPECT_STREQ(SS_ErrorString(SS_Error), "No sound playing in SndSrc.");
    // Bytes latched before playback are subtracted, so the counts below cover the ring alone.
    std::uint64_t before = card.latched();
    ASSERT_EQ(SS_BeginBufferedPlayback(ring.data(), 1024, 4, on_division), SS_Ok);
    // About 2.46 ms, past the first tick at 1.96 ms and short of the second at 3.92 ms, so exactly
    // one tick has fed the card.
    pc::wait_for(pc::nanos_per_second / 510 + pc::nanos_per_second / 2000);
    EXPECT_EQ(card.latched() - before, 14u);
    EXPECT_EQ(SS_GetCurrentPos(), 14);
    pc::wait_for(pc::nanos_per_second);
    std::uint64_t sent = card.latched() - before;
    // The ticks could send 510 * 14 = 7140 bytes a second, more than the 7000 the DAC plays, so
    // the FIFO fills and holds the feed back. The 16 is the FIFO's content on top of what was
    // played.
    EXPECT_NEAR(static_cast<double>(sent), 7000.0 + 16, 30.0) << "the DAC's rate bounds the feed";
    // The position counts within the current division of 1024 / 4 = 256 bytes. For example, 27
    // divisions and position 104 make 7016 bytes sent; a byte dropped at a full FIFO would break
    // the equality.
    EXPECT_EQ(static_cast<std::uint64_t>(divisions_done) * 256 +
                  static_cast<std::uint64_t>(SS_GetCurrentPos()),
              sent);
    EXPECT_EQ(SS_GetPlaybackRate(), 7000);
    SS_Shutdown();
    TS_Shutdown();
}

} // namespace
