/*
 * Feeds made-up command lines to ParseCommandLine and checks the globals it leaves behind. A table
 * of words and predicates covers options after which parsing goes on, while two separate tests
 * cover the usage screen and a missing map, which end the program. The parser writes to shared
 * globals, so each run must start from known values. An ended program arrives as an exception,
 * which the helper turns into a return code.
 */
#include "game/frame/cache.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/predict.h"
#include "game/frame/sync.h"
#include "game/frame/tenqx.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Several defaults are not zero: a scale of 256, skill 2, one move per packet, one sync byte and
// prediction on. Cases that expect an option to be ignored compare with these values, so changing
// one here changes what "-s" or "-turnscale" without a value must yield.
void ResetOptions() {
    UserMapName[0] = PlayerNameArg[0] = 0;
    turn_scale = move_scale = 256;
    AutoNet = HasAutoColor = AutoColor = 0;
    std::memset(Auto, 0, sizeof Auto);
    Skill = 2;
    PickMod = 0;
    FakeMultiNumPlayers = CachePrintMode = ShortGameMode = NoDemoStartup = NoMeters = DebugActor = 0;
    DoubleInitAWE32 = ArgCheat = CameraTestMode = 0;
    MovesPerPacket = 1;
    PredictionOn = 1;
    gTenActivated = 0;
    NumSyncBytes = 1;
    gNet = {};
    DemoRecording = DemoPlaying = DemoDebugMode = DemoSyncTest = DemoSyncRecord = 0;
    // The -dr and -dp options overwrite this buffer, so the default name has to be copied in
    // again.
    std::strcpy(DemoFileName, "demo.dmo");
}

// Runs the option chain over the words; the exit code when it ended the program, else -1000.
int Parse(std::vector<std::string> words) {
    // Slot 0 holds the program's own name, as in a real argv, so {"-sk"} reaches the parser as two
    // words.
    words.insert(words.begin(), "qxmd");
    std::vector<char*> argv;
    // The pointers lead into the strings' own buffers, so words must not grow or change between
    // this loop and the parser's return.
    for (std::string& w : words)
        argv.push_back(w.data());
    try {
        ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    } catch (const pc::ProgramExit& e) {
        // Catching the exit here lets a test look at the code and the printed text while the test
        // program itself runs on.
        return e.code;
    }
    // The value lies apart from 0 and 1, the exit codes expected below, so a normal return cannot
    // be mistaken for either.
    return -1000;
}

struct OptionCase {
    std::vector<std::string> words;
    // Takes no arguments because it reads the globals directly; it must run after Parse and before
    // the next reset.
    std::function<bool()> holds;
    const char* what;
};

// The options each case parsed go back to the program's start, so later cases' levels do not set up
// with them (no actors under -monst, another skill).
class CommandLine : public testing::Test {
  protected:
    void TearDown() override { ResetOptions(); }
};

} // namespace

TEST_F(CommandLine, OptionsGiveTheirState) {
    // Some results need working out. "-s9" gives 9 - 1 = 8, held to 3. "-extcompat" multiplies
    // both scales by five, so 512 and 256 become 2560 and 1280, but a later "-turnscale 512"
    // replaces the product. "-col 261" keeps 261 - 256 = 5.
    const OptionCase cases[] = {
        {{"-sk"}, [] { return Skill == 0; }, "-sk reads 0 - 1, clamped"},
        {{"-s9"}, [] { return Skill == 3; }, "-s9 clamps to 3"},
        {{"/S1"}, [] { return Skill == 0; }, "slash and capitals"},
        {{"-s"}, [] { return Skill == 2; }, "-s alone keeps the skill"},
        {{"-short"}, [] { return ShortGameMode == 1 && Skill == 2; }, "-short is not a skill"},
        {{"-shortgame"}, [] { return ShortGameMode == 1; }, "longer words match by prefix"},
        {{"-setupfile", "x.cfg"}, [] { return Skill == 2; }, "-setupfile consumes its word"},
        {{"-turnscale", "512", "-extcompat"},
         [] { return turn_scale == 2560 && move_scale == 1280; },
         "scale then compat"},
        {{"-extcompat", "-turnscale", "512"}, [] { return turn_scale == 512; }, "compat then scale"},
        {{"-turnscale"}, [] { return turn_scale == 256; }, "no word after"},
        {{"-f4"}, [] { return MovesPerPacket == 4; }, "-f4"},
        {{"-allsync"}, [] { return NumSyncBytes == 8; }, "-all"},
        {{"-nopredic"}, [] { return PredictionOn == 0; }, "-nopredic"},
        {{"-name", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
         [] { return std::strcmp(PlayerNameArg, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234") == 0; },
         "name cut to 31, case kept"},
        {{"-level5"}, [] { return std::strcmp(UserMapName, LevelInfo[5].LevelName) == 0; }, "-level5"},
        {{"-level29"}, [] { return UserMapName[0] == 0; }, "-level29 ignored"},
        {{"-ddrtest"},
         [] { return DemoRecording && DemoDebugMode && !std::strcmp(DemoFileName, "test.dmo"); },
         "-ddr"},
        {{"-drfoo.bin"},
         [] { return DemoRecording && !DemoDebugMode && !std::strcmp(DemoFileName, "foo.bin"); },
         "-dr"},
        {{"-drabcdefghijklmnopqrstuvwxyz"},
         [] { return std::strlen(DemoFileName) == 15; },
         "long demo name cut"},
        {{"-dpx"}, [] { return DemoPlaying && PreCaching && !std::strcmp(DemoFileName, "x.dmo"); }, "-dp"},
        {{"-coop3"}, [] { return FakeMultiNumPlayers == 3 && gNet.MultiGameType == 3; }, "-coop3"},
        {{"-duzuvur99"},
         [] { return FakeMultiNumPlayers == MAX_QX_PLAYERS && gNet.MultiGameType == 1; },
         "held to 8"},
        {{"-autonet", "1,2,3,4,5,6,7,8,9,10"},
         [] { return AutoNet && Auto[0] == 1 && Auto[9] == 10; },
         "-autonet"},
        {{"-col", "261"}, [] { return HasAutoColor && AutoColor == 5; }, "-col low byte"},
        {{"-demosyncreco"},
         [] { return DemoSyncRecord && !DemoSyncTest && NumSyncBytes == 8; },
         "13 characters"},
        {{"-win95"}, [] { return DoubleInitAWE32 == 1; }, "-win95"},
        {{"-jy", "-zk"}, [] { return PickMod == 2; }, "last add-on wins"},
        {{"-bogus", "-monst"}, [] { return DebugActor == 1; }, "unknown words ignored"},
    };
    for (const OptionCase& c : cases) {
        // TearDown runs once for the whole table, so the reset between cases has to happen here.
        ResetOptions();
        EXPECT_EQ(Parse(c.words), -1000) << c.what;
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

TEST_F(CommandLine, UsageScreenExitsZero) {
    pc::reset_machine();
    ResetOptions();
    testing::internal::CaptureStdout();
    int code = Parse({"-?"});
    // Fetching the text also ends the capture, so it comes before the checks, whose failure
    // messages then reach the real output.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("Usage: qxmd [options] [map]\n"), std::string::npos);
    EXPECT_NE(out.find(" -map [mapname]         Load a map"), std::string::npos);
    EXPECT_NE(out.find("Grimspire mode, requires ZK.GRP"), std::string::npos);
}

TEST_F(CommandLine, MissingUserMapExitsNonZero) {
    pc::reset_machine();
    ResetOptions();
    testing::internal::CaptureStdout();
    int code = Parse({"/MAP", "NoSuchMap"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    // The message shows the name in capitals, while UserMapName below keeps the typed case and
    // gains ".map".
    EXPECT_EQ(out, "ERROR: Could not find user map NOSUCHMAP.MAP!\n\n");
    EXPECT_STREQ(UserMapName, "NoSuchMap.map");
}
