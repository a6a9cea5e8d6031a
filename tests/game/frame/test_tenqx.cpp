// The online service glue on the loopback kit: gathering the players, the clock kept in step with
// the service, its parcels, jitter, kill reports, the frag bar's text and the refused values.
#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/tenqx.h"
#include "game/player/player.h"
#include "platform/dos/runtime.h"
#include "platform/kits/ten.h"
#include "platform/pc/machine.h"

#include "tests/game/single_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The exit code a call ends the program with; -1 when it returns.
template <typename F> int ExitCode(F call) {
    // The program's end arrives as a thrown pc::ProgramExit, so the test process lives on and can
    // compare the code. Another kind of exception is not caught and fails the test.
    try {
        call();
    } catch (const pc::ProgramExit& e) {
        return e.code;
    }
    return -1;
}

// The glue keeps its state in globals, so a test starts from a reset machine and kit with zeroed
// counters. Nobody is gathered after SetUp: a test calls Gather or scripts its own players first.
class Ten : public testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        ten_kit::reset();
        pgPrevClock = pgNumPlayers = pgGotPregameHook = pgDonePlayerRoundup = pgIsCreator = 0;
        pgDebugLevel = pgChunkSize = pgWasLagKilled = pgRp1 = pgRp2 = 0;
        pgResetTime = 0;
        std::memset(lags, 0, sizeof lags);
        totalclock = 0;
        bufferjitter = 0;
        QuitFlag = 0;
    }
    void TearDown() override {
        // SetUp leaves gTenActivated, ready2send and the input counts alone, so they have to be
        // put back here or they would carry over into the next test.
        gTenActivated = 0;
        totalclock = 0;
        bufferjitter = 0;
        QuitFlag = 0;
        ready2send = 0;
        RestoreSinglePlayer();
        for (PLAYER& pp : Player)
            pp.InputCount = 0;
    }
    // Two players gathered, the local one the creator at index 0.
    void Gather() {
        // The pregame answer and both entries are scripted before tenQxInit, so its roundup finds
        // as many players as pmax asks for.
        ten_kit::pregame("create", "pmax '2' ", "player", "ALICE");
        ten_kit::player_enters(0, true, "name 'ALICE' ", "create");
        ten_kit::player_enters(1, false, "name 'BOB' ", "join");
        tenQxInit();
    }
    // Takes one packet and keeps only its length. 0 means the game gets nothing: the queue was
    // empty, or the glue used up or refused the packet itself. A test that needs the sender or the
    // bytes calls tenQXGetPacket directly.
    int Receive() {
        std::int16_t from = -1;
        std::uint8_t buf[kMaxQXPacketSize];
        return tenQXGetPacket(&from, buf);
    }
};

TEST_F(Ten, TheGatheredPlayersMakeTheConnectionList) {
    Gather();
    EXPECT_EQ(numplayers, 2);
    // The players form a list linked by index: it starts at 0, goes on to 1, and -1 ends it.
    EXPECT_EQ(connecthead, 0);
    EXPECT_EQ(connectpoint2[0], 1);
    EXPECT_EQ(connectpoint2[1], -1);
    EXPECT_EQ(myconnectindex, 0);
    EXPECT_EQ(pgIsCreator, 1);
    EXPECT_EQ(pgDonePlayerRoundup, 1);
    EXPECT_STREQ(CommPlayerName, "ALICE");
    EXPECT_EQ(MovesPerPacket, 4);
    // In a CRC-16 table for the polynomial 0x1021, entry 1 is the polynomial itself. The last
    // entry shows that the table is filled to its end.
    EXPECT_EQ(crctable[1], 0x1021);
    EXPECT_EQ(crctable[255], 0x1EF0);
    EXPECT_TRUE(ten_kit::arena_joined());
}

TEST_F(Ten, AClockParcelSetsTheClockBackAndTheServiceTimeOn) {
    Gather();
    totalclock = 600, pgPrevClock = 600, pgResetTime = 1000;
    // The leading 1 marks a clock parcel and 4 is its value. A unit is worth 3 ticks and 25 ms:
    // the clock goes from 600 to 600 - 4 * 3 = 588, and pgResetTime from 1000 to 1000 + 4 * 25 =
    // 1100. At 120 ticks a second both are the same stretch of time.
    ten_kit::deliver(kTenServiceIndex, {1, 4, 0, 0, 0});
    EXPECT_EQ(Receive(), 0);
    EXPECT_EQ(totalclock, 588);
    EXPECT_EQ(pgPrevClock, 588);
    EXPECT_EQ(pgResetTime, 1100u);
}

TEST_F(Ten, TwoWaitingParcelsAreReadOneACall) {
    Gather();
    totalclock = 600, pgPrevClock = 600;
    ten_kit::deliver(kTenServiceIndex, {1, 1, 0, 0, 0});
    ten_kit::deliver(kTenServiceIndex, {1, 1, 0, 0, 0});
    EXPECT_EQ(Receive(), 0);
    EXPECT_EQ(totalclock, 597);
    // The first call took 3 ticks off and left the second parcel waiting; had it read both, the
    // clock would already have been 594. Equal queue indices afterwards mean the queue is empty.
    EXPECT_EQ(Receive(), 0);
    EXPECT_EQ(totalclock, 594);
    EXPECT_EQ(pgRp1, pgRp2);
}

TEST_F(Ten, AnInputBroadcastKeepsTheClockUpTo32AheadOfTheService) {
    Gather();
    // Against a service clock of 600, 620 and 632 are at most 32 ahead and stay, while 640 is 40
    // ahead and is set to 600. A clock that is behind gets no such margin: 590 is raised to 600 at
    // once.
    const struct {
        std::int32_t clock, after;
    } cases[] = {{620, 620}, {640, 600}, {590, 600}, {600, 600}, {632, 632}};
    for (const auto& c : cases) {
        // 5000 ms at 120 ticks a second are 600 ticks. It is set anew for each case, so time spent
        // in earlier cases does not count.
        pgResetTime = tenUtCurMsecs() - 5000; // the service clock says 600
        totalclock = c.clock, pgPrevClock = 0;
        const std::uint8_t input[] = {NET_MSG_INPUT, 0, 0};
        tenQXSendPacket(-1, input, sizeof input);
        EXPECT_EQ(totalclock, c.after) << c.clock;
    }
    EXPECT_EQ(ten_kit::sent().back().to, -1);
}

TEST_F(Ten, AStarvedPlayerSetsTheJitterToHisShortfallUpTo32) {
    Gather();
    // The shortfall is the local input count less the other's: 50 - 10 = 40 is cut to 32, and 45 -
    // 40 = 5 stays. The last case follows a jitter of 5 and still ends at 0, so the value is
    // replaced, not just raised.
    const struct { std::int32_t local, other, jitter; } cases[] = {{50, 10, 32}, {45, 40, 5}, {40, 40, 0}};
    for (const auto& c : cases) {
        Player[0].InputCount = c.local, Player[1].InputCount = c.other;
        tenJitterStarve(1);
        EXPECT_EQ(bufferjitter, c.jitter) << c.local << " " << c.other;
    }
}

TEST_F(Ten, TheJitterRelaxesByOneEveryHalfSecond) {
    Gather();
    bufferjitter = 3;
    tenCalculateJitter();
    // What the first call leaves is the starting point, so the test does not depend on whether
    // that call already relaxes the jitter.
    std::int32_t after_first = bufferjitter;
    tenCalculateJitter();
    EXPECT_EQ(bufferjitter, after_first) << "not again within half a second";
    // 0.6 s of machine time, given in nanoseconds: past one half second but short of two, so
    // exactly one step is due.
    pc::wait_for(600'000'000);
    tenCalculateJitter();
    EXPECT_EQ(bufferjitter, after_first - 1);
}

TEST_F(Ten, ALocalDeathIsReportedToTheService) {
    Gather();
    // The second argument is the player who died. (1, 0) is the local player's death and is
    // reported; (0, 1) is the other player's and adds no state.
    tenQxScore(1, 0);
    tenQxScore(0, 1);
    EXPECT_EQ(ten_kit::game_states(), std::vector<std::string>{"kill '1 0' "});
}

TEST_F(Ten, TheClockResetTellsTheService) {
    Gather();
    pgPrevClock = 90;
    tenResetClock();
    ASSERT_FALSE(ten_kit::sent().empty());
    EXPECT_EQ(ten_kit::sent().back().to, kTenServiceIndex);
    EXPECT_EQ(ten_kit::sent().back().bytes, Bytes{2});
    EXPECT_EQ(pgPrevClock, 0);
}

TEST_F(Ten, ARemovedPlayerNeitherSendsNorReceives) {
    Gather();
    ready2send = 1;
    // A lone byte 3 from the service removes the local player: the glue notes it in pgWasLagKilled
    // and asks the game to quit through QuitFlag.
    ten_kit::deliver(kTenServiceIndex, {3});
    EXPECT_EQ(Receive(), 0);
    EXPECT_EQ(pgWasLagKilled, 1);
    EXPECT_EQ(QuitFlag, 1);
    std::size_t sent = ten_kit::sent().size();
    const std::uint8_t packet[] = {NET_MSG_INPUT, 1};
    tenQXSendPacket(1, packet, sizeof packet);
    EXPECT_EQ(ten_kit::sent().size(), sent);
    // A well-formed packet from a known player, which would otherwise come back with its length of
    // 2, now reads as nothing.
    ten_kit::deliver(1, {NET_MSG_INPUT, 1});
    EXPECT_EQ(Receive(), 0);
}

TEST_F(Ten, PacketsFlowThroughTheQueueWithTheirSender) {
    Gather();
    ten_kit::deliver(1, {NET_MSG_INPUT, 7, 8});
    std::int16_t from = -1;
    std::uint8_t buf[kMaxQXPacketSize];
    EXPECT_EQ(tenQXGetPacket(&from, buf), 3);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(buf[2], 8);
    EXPECT_EQ(Receive(), 0);
}

TEST_F(Ten, BadValuesAreRefusedWithAMessage) {
    Gather();
    // Each entry breaks one rule. The short parcel has 2 bytes where a full one has 5, and the
    // last would take 100 * 3 = 300 ticks off a clock of 30, so it is dropped whole and not cut to
    // 0.
    const struct {
        const char* what;
        int sender;
        Bytes bytes;
    } drops[] = {
        {"a packet of 128 bytes", 1, Bytes(128, 17)},
        {"a sender that never entered", 5, {17, 1}},
        {"a short clock parcel", kTenServiceIndex, {1, 4}},
        {"a clock parcel below 0", kTenServiceIndex, {1, 100, 0, 0, 0}},
    };
    for (const auto& d : drops) {
        totalclock = 30, pgPrevClock = 30;
        ten_kit::deliver(d.sender, d.bytes);
        std::int16_t from = -1;
        std::uint8_t buf[kMaxQXPacketSize];
        EXPECT_EQ(tenQXGetPacket(&from, buf), 0) << d.what;
        EXPECT_EQ(totalclock, 30) << d.what;
        // A refused packet leaves the queue empty, so it cannot block or disturb the case after
        // it.
        EXPECT_EQ(pgRp1, pgRp2) << d.what;
    }
    EXPECT_GE(ten_kit::failed_checks().size(), 3u);
    std::size_t sent = ten_kit::sent().size();
    Bytes big(128, 17);
    tenQXSendPacket(1, big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(ten_kit::sent().size(), sent) << "an over-long send";
    char out[kDebugInfoSize];
    // With the level at 0 the call returns false for a valid player too, so debugging is switched
    // on to show that the indices 8 and -1 are what is refused.
    pgDebugLevel = 1;
    EXPECT_FALSE(tenPlayerDebugInfo(out, 8));
    EXPECT_FALSE(tenPlayerDebugInfo(out, -1));
}

TEST_F(Ten, AFullQueueRefusesThePacket) {
    Gather();
    for (int i = 0; i < kQueueSize + 5; ++i)
        ten_kit::deliver(1, {NET_MSG_INPUT, static_cast<std::uint8_t>(i)});
    // Moves the kit's packets into the queue without reading one, so the write index pgRp1
    // advances while the read index pgRp2 stays at 0. One more packet would bring pgRp1 round to
    // 0, which looks the same as an empty queue.
    tenArIdleArena();
    EXPECT_EQ(pgRp1, kQueueSize - 1) << "one slot stays free, so full and empty differ";
    EXPECT_EQ(pgRp2, 0);
}

TEST_F(Ten, ThePlayerCountIsRefusedOutsideTheTable) {
    ten_kit::pregame("create", "pmax '9' ", "player", "ALICE");
    ten_kit::player_enters(0, true, "name 'ALICE' ", "create");
    ten_kit::player_enters(9, false, "name 'BOB' ", "join");
    // The roundup has to finish with ALICE alone; it must not wait for a second player whose entry
    // was refused.
    tenQxInit();
    EXPECT_EQ(numplayers, 1);
    EXPECT_EQ(pgNumPlayers, 1) << "player 10 does not enter";
}

TEST_F(Ten, TheFragBarShowsJitterAndLagWhileDebugging) {
    Gather();
    char out[kDebugInfoSize] = "";
    EXPECT_FALSE(tenPlayerDebugInfo(out, 1));
    // The text "netprobe msg+" is a command to the glue: it raises pgDebugLevel from 0 to 1 on
    // this machine and goes no further.
    const std::uint8_t probe[] = {NET_MSG_TEXT, 'n', 'e', 't', 'p', 'r', 'o',
                                  'b',          'e', ' ', 'm', 's', 'g', '+'};
    std::size_t sent = ten_kit::sent().size();
    tenQXSendPacket(1, probe, sizeof probe);
    EXPECT_EQ(ten_kit::sent().size(), sent) << "a debug command is not sent";
    EXPECT_EQ(pgDebugLevel, 1);
    bufferjitter = 7;
    ASSERT_TRUE(tenPlayerDebugInfo(out, 0));
    EXPECT_STREQ(out, "007");
    // For another player the text is his input count less the local one, 4 - 12 = -8, in three
    // characters; for the local player it is the jitter.
    Player[0].InputCount = 12, Player[1].InputCount = 4;
    ASSERT_TRUE(tenPlayerDebugInfo(out, 1));
    EXPECT_STREQ(out, "0-8") << "empty slots hold 0";
}

TEST_F(Ten, EventsArePrintedAndLogged) {
    Gather();
    testing::internal::CaptureStdout();
    // Players are counted from 1 in the printed text, so index 1 leaves as "Player 2".
    ten_kit::player_leaves(1);
    tenArIdleArena();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Player 2 leaves.\n");
    tenQxScore(1, 0);
    EXPECT_EQ(ten_kit::log_lines().back(), "5 kill '1 0' ");
}

TEST_F(Ten, AnAlertBeforeTheGameIsPrintedAndOnceItRunsEndsIt) {
    ten_kit::alert("service going down");
    ten_kit::debug_message("a note");
    Gather();
    EXPECT_EQ(pgDonePlayerRoundup, 1) << "before the roundup only printed";
    // The alert takes effect when tenArIdleArena next polls the kit, so that call is the one
    // wrapped in ExitCode.
    ten_kit::alert("service gone");
    EXPECT_EQ(ExitCode([] { tenArIdleArena(); }), 1) << "the game ends instead of waiting";
}

TEST_F(Ten, TheBrowserLineRunsOnlyWhenItStartsTheGame) {
    TEN_Setup();
    EXPECT_EQ(strCmdLine, nullptr) << "no game chosen: nothing runs";
    ten_kit::browser_choice("rm -rf /tmp/qx_never");
    EXPECT_EQ(ExitCode(TEN_Setup), 0);
}

TEST(DosSystem, OnlyTheGameRunsAndNeverThroughAShell) {
    // The lines come near the game in different ways: "qxmdx" merely begins with its name, and
    // "/bin/qxmd" has the right file name under another folder.
    for (const char* line : {"", "rm -rf /tmp/qx_never", "sh -c true", "qxmdx -ten", "/bin/qxmd"})
        EXPECT_EQ(dos::system(line), -1) << line;
    EXPECT_EQ(dos::system(nullptr), -1);
}

} // namespace
