// A steered recording's run: a route steered in closed loop on the level a recording's header names
// (started in the test process as the program starts it), its packets written behind that header,
// and the program's playback of them checked tic by tic against the steered tics' checksums.
#pragma once

#include "game/frame/demo.h"
#include "game/frame/sync.h"
#include "tests/game/frame/replayed_run.h"
#include "tests/game/frame/steering.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace steering {

// The packets a route steered, and whether it was done.
struct Steered {
    std::vector<INPUT_PACKET> packets;
    bool done = false;
};

class SteeredRun : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("qx_steered_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The program headless in the case's folder with the arguments and the input script: its exit
    // code, its printout in out.txt.
    int Run(const std::string& args, const char* script) {
        return test_support::run_game(dir_, "QX_CARDS=none", args, script);
    }

    // The header of the program's own recording of the keys in `script` (a game the keys start and
    // the program quits soon after), recorded with `args` (which name "-drhead").
    void RecordHeader(const std::string& args, const std::string& script) {
        std::ofstream(dir_ / "head.txt") << script;
        ASSERT_EQ(Run(args, "head.txt"), 0) << test_support::read_file(dir_ / "out.txt");
        header_ = test_support::read_file(dir_ / "head.dmo");
        test_support::RecordingHead head;
        ASSERT_TRUE(test_support::ReadRecordingHead(header_, &head));
        header_.resize(head.tics_at);
    }

    // Steps the recorded level with the route's input (see steering::Steer); `check` reads the level's
    // state once steered, before it ends.
    template <typename Check = void (*)()>
    Steered Steer(
        std::vector<Step> route, int limit, int after, Check check = [] {}) {
        const test_support::KeptForPlayback kept;
        test_support::RecordingHead head;
        EXPECT_TRUE(test_support::StartRecordedLevel(header_, &head));
        Steerer steerer(std::move(route));
        Steered run;
        run.packets = steering::Steer(steerer, limit, after);
        run.done = !steerer.stuck() && steerer.done() == steerer.route_size();
        check();
        test_support::EndSampleLevel();
        EXPECT_TRUE(run.done) << "stopped at step " << steerer.done();
        return run;
    }

    // The program's playback of the steered packets behind the header (with `args`, which name
    // "-dpsteered"): what it printed. Each steered tic is replayed against the playback's checksums.
    std::string PlayBack(const Steered& run, const std::string& args) {
        std::string steered = header_;
        steered.append(reinterpret_cast<const char*>(run.packets.data()),
                       run.packets.size() * sizeof(INPUT_PACKET));
        steered.append(sizeof(INPUT_PACKET), '\xFF');
        std::ofstream(dir_ / "steered.dmo", std::ios::binary) << steered;
        std::ofstream(dir_ / "play.txt") << "600000 quit\n";
        EXPECT_EQ(Run(args + " -demosyncrecord", "play.txt"), 0) << test_support::read_file(dir_ / "out.txt");
        const std::string out = test_support::read_file(dir_ / "out.txt");
        const std::string side = test_support::read_file(dir_ / "steered.dms");
        EXPECT_EQ(side.size(), run.packets.size() * SYNC_TEST_MAX) << "the playback played every steered tic";
        const test_support::KeptForPlayback kept;
        test_support::RecordingHead head;
        EXPECT_TRUE(test_support::StartRecordedLevel(header_, &head));
        PLAYER* pp = &Player[0];
        for (std::size_t t = 0; t < run.packets.size() && (t + 1) * SYNC_TEST_MAX <= side.size(); ++t) {
            pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = run.packets[t];
            domovethings();
            bool same = true;
            for (int b = 0; b < SYNC_TEST_MAX; ++b)
                same = same && static_cast<std::uint8_t>(SyncFunc[b]()) ==
                                   static_cast<std::uint8_t>(side[t * SYNC_TEST_MAX + b]);
            if (!same) {
                ADD_FAILURE() << "tic " << t << " differs from the program's playback";
                break;
            }
        }
        test_support::EndSampleLevel();
        return out;
    }

    // The playback of the steered recording (after PlayBack) heard on the virtual cards: the music
    // throughout and an effect at each of its events (see replayed_run.h), which it returns.
    std::vector<replayed::Event> ExpectHeard(const std::string& args) {
        const std::vector<replayed::Event> events = replayed::Replay(
            test_support::read_file(dir_ / "steered.dmo"), test_support::read_file(dir_ / "steered.dms"));
        replayed::ExpectMusicAndEveryEventHeard(dir_, args, events);
        return events;
    }

    std::filesystem::path dir_;
    std::string header_; // the recording's header the steered packets follow
};

} // namespace steering
