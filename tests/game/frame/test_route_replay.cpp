// The canal played whole (tests/game/scripted_runs.h: its route, the serpent's fight, the exit)
// replayed in the test process from the program's recording, with the level started as the program
// starts it: every tic's checksums match the program's own playback, and the replay finds the tics
// where the player fires, a door starts to move, an item is taken, the serpent dies and the level
// ends; captures of the playback on the virtual cards, with the music and without it, hold the music
// throughout and an effect at each of them.
#include "game/actors/user.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/sync.h"
#include "game/world/tags.h"
#include "tests/game/scripted_runs.h"
#include "tests/support/capture.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

struct Event {
    int tic;
    const char* what;
};

class CanalRouteReplay : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("qx_route_replay_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ok_ = test_support::make_game_folder(dir_);
        std::ofstream(dir_ / "record.txt") << scripted_runs::CanalWhole();
        std::ofstream(dir_ / "play.txt") << "60000 quit\n";
        ok_ = ok_ && Run("QX_CARDS=none", "-level5 -s2 -dr", "record.txt") == 0 &&
              Run("QX_CARDS=none", "-level5 -dp -demosyncrecord", "play.txt") == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static int Run(const std::string& env, const std::string& args, const char* script) {
        std::string cmd = "cd " + dir_.string() + " && env -u QX_DRIVE_C -u QX_CARDS QX_HOST=headless " +
                          env + " QX_INPUT=" + script + " timeout 120 " +
                          (test_support::build_dir() / "game" / "qxmd").string() + " " + args +
                          " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // How the replayed level ended: the tic its exit was used (-1: never) and the level it goes on to.
    struct Ending {
        int tic = -1;
        std::int16_t next = 0;
    };

    // Replays the recording on the level started as the program starts it, checking each tic's
    // checksums against the program's playback; the tics of the run's shots, doors, pick-ups and the
    // serpent's death.
    static std::vector<Event> Replay(const std::string& name = "demo", Ending* ending = nullptr) {
        const std::string demo = read_file(dir_ / (name + ".dmo")), side = read_file(dir_ / (name + ".dms"));
        std::vector<Event> events;
        const test_support::KeptForPlayback kept;
        test_support::RecordingHead recorded;
        EXPECT_TRUE(test_support::StartRecordedLevel(demo, &recorded));
        EXPECT_STREQ(recorded.header.map_name, "$canal.map");
        const std::size_t head = recorded.tics_at;
        const std::size_t tics = test_support::demo_tics(demo, 1);
        EXPECT_EQ(tics * SYNC_TEST_MAX, side.size()) << "the playback played every recorded tic";
        std::vector<std::int32_t> heights(static_cast<std::size_t>(numsectors));
        std::vector<bool> moving(static_cast<std::size_t>(numsectors));
        std::int16_t serpent = -1;
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (User[i] && User[i]->ID == 1300) serpent = i;
        EXPECT_GE(serpent, 0) << "the serpent on the wharf";
        for (std::size_t t = 0; t < tics && (t + 1) * SYNC_TEST_MAX <= side.size(); ++t) {
            PLAYER* pp = &Player[0];
            std::int16_t ammo[14];
            std::memcpy(ammo, pp->WpnAmmo, sizeof ammo);
            const Holdings held = Held(pp);
            for (std::int16_t s = 0; s < numsectors; ++s)
                heights[s] = sector[s].ceilingz + sector[s].floorz;
            INPUT_PACKET p;
            std::memcpy(&p, demo.data() + head + sizeof p * t, sizeof p);
            pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
            domovethings();
            const int tic = static_cast<int>(t);
            for (int b = 0; b < SYNC_TEST_MAX; ++b)
                if (static_cast<std::uint8_t>(SyncFunc[b]()) !=
                    static_cast<std::uint8_t>(side[t * SYNC_TEST_MAX + b])) {
                    ADD_FAILURE() << "tic " << t << ", " << SyncNames[b]
                                  << " differs from the program's playback";
                    test_support::EndSampleLevel();
                    return events;
                }
            for (int w = 0; w < 14; ++w)
                if (pp->WpnAmmo[w] < ammo[w]) {
                    events.push_back({tic, "a shot"});
                    break;
                }
            if (Held(pp).More(held)) events.push_back({tic, "a pick-up"});
            for (std::int16_t s = 0; s < numsectors; ++s) {
                if (!(sector[s].extra & SECTFX_VATOR)) continue;
                const bool now = heights[s] != sector[s].ceilingz + sector[s].floorz;
                if (now && !moving[s]) events.push_back({tic, "a door or lift"});
                moving[s] = now;
            }
            if (serpent >= 0 && (!User[serpent] || User[serpent]->Health <= 0)) {
                events.push_back({tic, "the serpent's death"});
                serpent = -1;
            }
            if (ending && ExitLevel && ending->tic < 0) *ending = {tic, Level};
        }
        test_support::EndSampleLevel();
        return events;
    }

    // What an item gives: ammunition, weapons, keys, armour, health, inventory.
    struct Holdings {
        std::int16_t ammo[14], armor, health;
        std::uint32_t weapons;
        std::uint8_t keys[8], inventory[7];
        bool More(const Holdings& before) const {
            auto any = [](const auto& now, const auto& was) {
                return !std::equal(std::begin(now), std::end(now), std::begin(was),
                                   [](auto a, auto b) { return a <= b; });
            };
            return any(ammo, before.ammo) || any(keys, before.keys) || any(inventory, before.inventory) ||
                   armor > before.armor || health > before.health || (weapons & ~before.weapons);
        }
    };
    static Holdings Held(const PLAYER* pp) {
        Holdings h{};
        std::copy(std::begin(pp->WpnAmmo), std::end(pp->WpnAmmo), h.ammo);
        std::copy(std::begin(pp->KeyOwned), std::end(pp->KeyOwned), h.keys);
        std::copy(std::begin(pp->InvAmount), std::end(pp->InvAmount), h.inventory);
        h.armor = pp->Armor;
        h.health = pp->PlayerSprite >= 0 && User[pp->PlayerSprite] ? User[pp->PlayerSprite]->Health : 0;
        h.weapons = pp->WpnFlags;
        return h;
    }

    static fs::path dir_;
    static bool ok_;
};

fs::path CanalRouteReplay::dir_;
bool CanalRouteReplay::ok_;

TEST_F(CanalRouteReplay, TheLevelStartedInTheTestProcessPlaysTheProgramsRecordingInSync) {
    ASSERT_TRUE(ok_) << read_file(dir_ / "out.txt");
    Ending ending;
    std::vector<Event> events = Replay("demo", &ending);
    auto count = [&](const char* what) {
        return std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.what == what; });
    };
    EXPECT_GE(count("a shot"), 1);
    EXPECT_EQ(count("a pick-up"), 14) << "the clip, the red key, the shurikens, the launcher, the missiles, "
                                         "the wharf's armour and health (what one tic takes counts once)";
    EXPECT_GE(count("a door or lift"), 5)
        << "the quay door, the office door, the lift, the red door, the exit door";
    ASSERT_EQ(count("the serpent's death"), 1);
    const auto death = std::find_if(events.begin(), events.end(), [](const Event& e) {
        return e.what == std::string("the serpent's death");
    });
    EXPECT_GT(ending.tic, death->tic) << "the exit is used after the serpent's death";
    EXPECT_EQ(ending.next, 10) << "the exit switch goes on to the counting house";
    EXPECT_GE(ending.tic + 2, static_cast<int>(test_support::demo_tics(read_file(dir_ / "demo.dmo"), 1)))
        << "the recording ends with the level";
}

TEST_F(CanalRouteReplay, EachShotDoorAndPickUpIsHeardOverTheMusic) {
    ASSERT_TRUE(ok_) << read_file(dir_ / "out.txt");
    const std::vector<Event> events = Replay();
    ASSERT_FALSE(events.empty());
    // Two playbacks on the virtual cards without the ambient sounds, the second without the music
    // too, each checked against the first playback's checksums: what the second lacks is the music.
    // (A run without cards writes the music off into the configuration; each playback sets it.)
    auto set = [&](const std::string& key, int value) {
        std::string config = read_file(dir_ / "QX.CFG");
        const std::size_t at = config.find("\n" + key + " = ");
        ASSERT_NE(at, std::string::npos) << key;
        config.replace(at + 1, config.find('\n', at + 1) - at - 1, key + " = " + std::to_string(value));
        std::ofstream(dir_ / "QX.CFG") << config;
    };
    set("Ambient", 0);
    set("FxOn", 1);
    set("MusicOn", 1);
    ASSERT_EQ(Run("QX_AUDIO_CAPTURE=both.wav", "-level5 -dp -demosynctest", "play.txt"), 0)
        << read_file(dir_ / "out.txt");
    set("Ambient", 0);
    set("MusicOn", 0);
    ASSERT_EQ(Run("QX_AUDIO_CAPTURE=effects.wav", "-level5 -dp -demosynctest", "play.txt"), 0)
        << read_file(dir_ / "out.txt");
    const std::vector<std::int16_t> both = test_support::read_capture_left((dir_ / "both.wav").string());
    const std::vector<std::int16_t> effects =
        test_support::read_capture_left((dir_ / "effects.wav").string());
    // The level's first sound, its song and the start's effect, marks tic 0.
    const std::size_t start = static_cast<std::size_t>(
        std::find_if(both.begin(), both.end(), [](std::int16_t v) { return v != 0; }) - both.begin());
    auto at = [&](int tic, int ms) {
        return start + static_cast<std::size_t>(tic * 25 + ms) * 44'100 / 1000;
    };
    auto peak = [](const auto& of, std::size_t from, std::size_t to) {
        int p = 0;
        for (std::size_t i = from; i < to; ++i)
            p = std::max(p, std::abs(of(i)));
        return p;
    };
    // The playback, and its capture, ends with the recording's last tic.
    const std::size_t last = std::min(both.size(), effects.size());
    ASSERT_GT(last, at(events.back().tic, 100));
    constexpr std::size_t quarter = 11'025;
    for (std::size_t from = start; from + quarter <= last; from += quarter)
        EXPECT_GT(peak([&](std::size_t i) { return both[i] - effects[i]; }, from, from + quarter), 300)
            << "the music is silent " << (from - start) * 1000 / 44'100 << " ms into the level";
    // The effect starts within the frames after its tic (the game's tics fall a little behind the
    // clock).
    for (const Event& e : events) {
        EXPECT_GT(peak([&](std::size_t i) { return int{effects[i]}; }, at(e.tic, -50),
                       std::min(last, at(e.tic, 400))),
                  300)
            << e.what << " at tic " << e.tic << " is not heard";
    }
}

// The program started with no level opens the menu at a key and starts the episode on the second
// skill (no title demos: a recording names one level and starts with it). The game so started and
// recorded is the game -level5 plays back: the playback takes what the recording took, and the level
// started in the test process replays it in step with the playback.
TEST_F(CanalRouteReplay, TheGameStartedFromTheMenuIsTheLevelOptionsGame) {
    ASSERT_TRUE(ok_) << read_file(dir_ / "out.txt");
    // The menu's keys a second apart (a page takes a moment to open); the level starts some 500 ms
    // after the last, and the route's times follow from there.
    std::ostringstream script;
    script
        << "1000 press x\n1500 press x\n3000 press x\n4000 press enter\n5000 press down\n6000 press enter\n"
           "7000 press up\n8000 press enter\n";
    std::istringstream route(scripted_runs::CanalRoute);
    for (std::string line; std::getline(route, line);) {
        const std::size_t space = line.find(' ');
        script << std::stoi(line.substr(0, space)) - scripted_runs::LEVEL_START_MS + 8500
               << line.substr(space) << '\n';
    }
    std::ofstream(dir_ / "menu.txt") << script.str();
    ASSERT_EQ(Run("QX_CARDS=none", "-nodemo -drmenu", "menu.txt"), 0) << read_file(dir_ / "out.txt");
    const std::vector<std::string> recorded = test_support::taken_lines(read_file(dir_ / "out.txt"));
    ASSERT_EQ(Run("QX_CARDS=none", "-level5 -dpmenu -demosyncrecord", "play.txt"), 0)
        << read_file(dir_ / "out.txt");
    EXPECT_EQ(test_support::taken_lines(read_file(dir_ / "out.txt")), recorded);
    ASSERT_GE(recorded.size(), 4u) << read_file(dir_ / "out.txt");
    EXPECT_EQ(recorded[1], "Got the RED key!");
    const std::string demo = read_file(dir_ / "menu.dmo");
    test_support::RecordingHead head;
    ASSERT_TRUE(test_support::ReadRecordingHead(demo, &head));
    EXPECT_STREQ(head.header.map_name, "$canal.map");
    EXPECT_EQ(head.header.Episode, 5);
    EXPECT_EQ(head.skill, 1) << "the second skill";
    Replay("menu");
}

} // namespace
