// A one-player recording replayed in the test process on the level started as the program starts its
// playback, every tic's checksums checked against the program's -demosyncrecord file: the tics where
// the player fires, an item is taken, a door or lift starts to move and a boss dies, and how the level
// ended; and a check, from captures of two playbacks on the virtual cards, that the music plays
// throughout and an effect is heard at each of those tics.
#pragma once

#include "game/actors/sumo.h"
#include "game/actors/user.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/sync.h"
#include "game/world/tags.h"
#include "tests/support/capture.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace replayed {

struct Event {
    int tic;
    std::string what;
};

// How the replayed level ended: the tic its exit was used (-1: never) and the level it goes on to.
struct Ending {
    int tic = -1;
    std::int16_t next = 0;
};

inline int Count(const std::vector<Event>& events, const std::string& what) {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.what == what; }));
}

// What an item gives: ammunition, weapons, keys, armour, health, inventory.
struct Holdings {
    std::int16_t ammo[14], armor, health;
    std::uint32_t weapons;
    std::uint8_t keys[8], inventory[7];

    explicit Holdings(const PLAYER& pp) {
        std::copy(std::begin(pp.WpnAmmo), std::end(pp.WpnAmmo), ammo);
        std::copy(std::begin(pp.KeyOwned), std::end(pp.KeyOwned), keys);
        std::copy(std::begin(pp.InvAmount), std::end(pp.InvAmount), inventory);
        armor = pp.Armor;
        health = pp.PlayerSprite >= 0 && User[pp.PlayerSprite] ? User[pp.PlayerSprite]->Health : 0;
        weapons = pp.WpnFlags;
    }
    bool More(const Holdings& before) const {
        auto any = [](const auto& now, const auto& was) {
            return !std::equal(std::begin(now), std::end(now), std::begin(was),
                               [](auto a, auto b) { return a <= b; });
        };
        return any(ammo, before.ammo) || any(keys, before.keys) || any(inventory, before.inventory) ||
               armor > before.armor || health > before.health || (weapons & ~before.weapons);
    }
};

// Replays the recording `demo` against the playback's checksums `side`; the events in tic order.
inline std::vector<Event> Replay(const std::string& demo, const std::string& side, Ending* ending = nullptr) {
    std::vector<Event> events;
    const test_support::KeptForPlayback kept;
    test_support::RecordingHead recorded;
    EXPECT_TRUE(test_support::StartRecordedLevel(demo, &recorded));
    const std::size_t tics = test_support::demo_tics(demo, 1);
    EXPECT_EQ(tics * SYNC_TEST_MAX, side.size()) << "the playback played every recorded tic";
    std::vector<std::int32_t> heights(static_cast<std::size_t>(numsectors));
    std::vector<bool> moving(static_cast<std::size_t>(numsectors));
    struct Boss {
        std::int16_t id;
        const char* death;
        std::int16_t sprite = -1;
    } bosses[] = {{1300, "the serpent's death"}, {1210, "the sumo's death"}, {5426, "the zilla's death"}};
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        for (Boss& b : bosses)
            if (User[i] && User[i]->ID == b.id) b.sprite = i;
    PLAYER* pp = &Player[0];
    for (std::size_t t = 0; t < tics && (t + 1) * SYNC_TEST_MAX <= side.size(); ++t) {
        std::int16_t ammo[14];
        std::memcpy(ammo, pp->WpnAmmo, sizeof ammo);
        const Holdings held(*pp);
        for (std::int16_t s = 0; s < numsectors; ++s)
            heights[s] = sector[s].ceilingz + sector[s].floorz;
        INPUT_PACKET p;
        std::memcpy(&p, demo.data() + recorded.tics_at + sizeof p * t, sizeof p);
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
        if (Holdings(*pp).More(held)) events.push_back({tic, "a pick-up"});
        for (std::int16_t s = 0; s < numsectors; ++s) {
            if (!(sector[s].extra & SECTFX_VATOR)) continue;
            const bool now = heights[s] != sector[s].ceilingz + sector[s].floorz;
            if (now && !moving[s]) events.push_back({tic, "a door or lift"});
            moving[s] = now;
        }
        for (Boss& b : bosses)
            if (b.sprite >= 0 && (!User[b.sprite] || User[b.sprite]->Health <= 0)) {
                events.push_back({tic, b.death});
                b.sprite = -1;
            }
        if (ending && ExitLevel && ending->tic < 0) *ending = {tic, Level};
    }
    test_support::EndSampleLevel();
    return events;
}

// Sets a line of the folder's configuration file.
inline void SetConfig(const std::filesystem::path& folder, const std::string& key, int value) {
    std::string config = test_support::read_file(folder / "QX.CFG");
    const std::size_t at = config.find("\n" + key + " = ");
    ASSERT_NE(at, std::string::npos) << key;
    config.replace(at + 1, config.find('\n', at + 1) - at - 1, key + " = " + std::to_string(value));
    std::ofstream(folder / "QX.CFG") << config;
}

// Two playbacks (`args` name the recording) on the virtual cards without the ambient sounds, the
// second without the music too, each checked against the first playback's checksums: what the second
// lacks is the music, which must be heard throughout; each event's effect must be heard within the
// frames after its tic. (A run without cards writes the music off into the configuration; each
// playback sets it.)
inline void ExpectMusicAndEveryEventHeard(const std::filesystem::path& folder, const std::string& args,
                                          const std::vector<Event>& events) {
    ASSERT_FALSE(events.empty());
#ifdef QX_SANITIZED
    // Each sanitized playback with its capture costs minutes: the audio is the optimised build's check.
    return;
#endif
    std::ofstream(folder / "audio.txt") << "600000 quit\n";
    SetConfig(folder, "Ambient", 0);
    SetConfig(folder, "FxOn", 1);
    SetConfig(folder, "MusicOn", 1);
    ASSERT_EQ(
        test_support::run_game(folder, "QX_AUDIO_CAPTURE=both.wav", args + " -demosynctest", "audio.txt"), 0)
        << test_support::read_file(folder / "out.txt");
    SetConfig(folder, "Ambient", 0);
    SetConfig(folder, "MusicOn", 0);
    ASSERT_EQ(
        test_support::run_game(folder, "QX_AUDIO_CAPTURE=effects.wav", args + " -demosynctest", "audio.txt"),
        0)
        << test_support::read_file(folder / "out.txt");
    const std::vector<std::int16_t> both = test_support::read_capture_left((folder / "both.wav").string());
    const std::vector<std::int16_t> effects =
        test_support::read_capture_left((folder / "effects.wav").string());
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
    // The game's tics fall a little behind the clock.
    for (const Event& e : events)
        EXPECT_GT(peak([&](std::size_t i) { return int{effects[i]}; }, at(e.tic, -50),
                       std::min(last, at(e.tic, 400))),
                  300)
            << e.what << " at tic " << e.tic << " is not heard";
}

} // namespace replayed
