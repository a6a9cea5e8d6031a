// The marker level on the sample data: its set-up as the level start makes it, and runs of it that
// must come out the same every tic whether or not the sprite pass stops to sample input.
#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/net.h"
#include "game/frame/sync.h"
#include "game/player/player.h"
#include "game/world/tags.h"
#include "game/world/track.h"
#include "tests/game/single_player.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The fixture opens the sample data and loads the level for each test, so the tests see the map
// after the real load has changed it. Markers and pictures are then found by searching the
// sprites, as their slots are not fixed. If opening or loading fails, the test body does not run.
class StepsLevel : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_TRUE(test_support::LoadSampleLevel("$steps.map"));
    }
    void TearDown() override {
        uninitgroupfile();
        RestoreSinglePlayer();
    }
    // The lowest matching slot is returned, or -1. A marker that was removed must not be found,
    // although its free slot can still hold its old picture and tag; the list test leaves such
    // slots out.
    static std::int16_t FindMarker(std::int16_t hitag) {
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (sprite[i].statnum < STAT_START_DM && sprite[i].picnum == ST1 && sprite[i].hitag == hitag)
                return i;
        return -1;
    }
    static std::int16_t FindPicture(std::int16_t pic) {
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == pic) return i;
        return -1;
    }
};

TEST_F(StepsLevel, EveryMarkerKindIsSetUp) {
    struct Case {
        std::int16_t hitag, stat; // -1: removed after its set-up
    };
    // A kind may stay in the default list, as {2, 0} does, move to a list of its own, as {5, 90}
    // does, or be used up during the set-up, as {1, -1} is.
    const Case cases[] = {
        {16, 500}, {27, 500}, {520, 500}, {17, 0},    {160, 0},  {1, -1},   {2, 0},    {5, 90},   {7, 49},
        {8, 50},   {9, 51},   {30, 53},   {0, -1},    {3, -1},   {136, 52}, {82, -1},  {56, 41},  {19, 87},
        {21, 88},  {23, 89},  {57, 75},   {92, 70},   {29, -1},  {106, 82}, {108, 83}, {109, 84}, {143, 71},
        {144, 72}, {145, 73}, {84, 62},   {87, 63},   {88, 64},  {43, 57},  {44, 57},  {63, 57},  {69, 67},
        {149, 80}, {141, 81}, {46, -1},   {97, 500},  {98, 500}, {90, -1},  {28, -1},  {32, -1},  {33, -1},
        {34, -1},  {37, -1},  {47, -1},   {71, -1},   {72, -1},  {38, -1},  {58, 77},  {59, 76},  {66, 59},
        {94, 70},  {99, 74},  {103, 78},  {104, 79},  {130, 85}, {131, 86}, {132, 45}, {133, 91}, {134, 65},
        {135, -1}, {140, 58}, {146, 94},  {147, 500}, {148, -1}, {150, 66}, {202, -1}, {203, -1},
    };
    for (const Case& c : cases) {
        std::int16_t m = FindMarker(c.hitag);
        if (c.stat < 0)
            EXPECT_LT(m, 0) << "marker " << c.hitag;
        else {
            // This has to stop the test on failure, because m is an index in the next checks.
            ASSERT_GE(m, 0) << "marker " << c.hitag;
            EXPECT_EQ(sprite[m].statnum, c.stat) << "marker " << c.hitag;
            // Bit 0x8000 hides a sprite, so the markers that remain are not drawn.
            EXPECT_TRUE(sprite[m].cstat & 0x8000) << "marker " << c.hitag;
        }
    }
    // The level start makes tracks of the markers in lists 200 + n and 501 to 509.
    auto has_kind = [](int kind) {
        // A track without points is an unused entry. The kinds are a bit set, so kind 5 is looked
        // up as bit value 32.
        for (const TRACK& t : Track)
            if (t.point_count && (t.kinds & (1u << kind))) return true;
        return false;
    };
    EXPECT_EQ(Track[0].point_count, 2) << "the track built from its two points";
    EXPECT_TRUE(has_kind(5)) << "the split marker's partner, a ladder track";
    EXPECT_TRUE(has_kind(2)) << "the quick jump of list 501";
    EXPECT_TRUE(has_kind(8)) << "the quick operate of list 507";
    EXPECT_GE(headspritestat[STAT_CRACK], 0);
    EXPECT_GE(headspritestat[STAT_STATIC_FIRE], 0);
    EXPECT_GE(headspritestat[STAT_SPAWN_TRIGGER], 0) << "the dormant ninja";
    EXPECT_GE(headspritestat[STAT_NO_STATE], 0);
    EXPECT_EQ(FindPicture(1803), -1) << "deathmatch-only items go in single play";
    EXPECT_EQ(FindPicture(1846), -1);
    std::int16_t key = FindPicture(1770);
    ASSERT_GE(key, 0);
    EXPECT_EQ(sprite[key].statnum, STAT_ITEM);
    EXPECT_EQ(FindPicture(1400), -1) << "the coolie comes only at the hardest skill";
    // The island section now lies where the base marker stood.
    std::int16_t island_dweller = -1;
    // The limit on x singles out the sprite of the island section. It holds for the moved place,
    // 40700 - 28512 = 12188, and for the unmoved one, so a section left behind fails on the value
    // below.
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == 4550 && sprite[i].x > 10000)
            island_dweller = i;
    ASSERT_GE(island_dweller, 0);
    EXPECT_EQ(sprite[island_dweller].x, 40700 - 28512);
}

// The game state after each tic: every sprite in use (a free slot keeps what its last sprite left),
// and their records without their pointers (a map load empties the sprite lists but leaves the
// records of the last run's sprites).
std::vector<std::uint8_t> Snapshot() {
    // The result is one flat run of bytes, so two states can be compared with a single test for
    // equality.
    std::vector<std::uint8_t> v;
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&sprite[i]);
            // The slot number goes in front of the sprite's bytes, low byte first, so that the
            // same sprite in another slot counts as a difference.
            v.push_back(static_cast<std::uint8_t>(i));
            v.push_back(static_cast<std::uint8_t>(i >> 8));
            v.insert(v.end(), bytes, bytes + sizeof(spritetype));
        }
    // The chosen fields are written one by one rather than copying the record whole, as its
    // pointers may differ between runs that are otherwise the same.
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (const USER* u = User[i]; u && sprite[i].statnum < MAXSTATUS) {
            for (std::int32_t f : {u->Flags, u->Flags2, u->Tics, u->hiz, u->loz, u->ret, u->active_range,
                                   std::int32_t{u->wait_active_check}, std::int32_t{u->WaitTics},
                                   std::int32_t{u->ID}, u->ox, u->oy, u->oz})
                for (int b = 0; b < 4; ++b)
                    v.push_back(static_cast<std::uint8_t>(f >> (8 * b)));
        }
    // The list of sync functions ends with a null entry. Their sums bring in state that the fields
    // above leave out.
    for (int k = 0; SyncFunc[k]; ++k) {
        std::uint16_t s = SyncFunc[k]();
        v.push_back(static_cast<std::uint8_t>(s));
        v.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    return v;
}

// A walk round the hall: forward, turning, pressing use at the east wall's switch.
std::vector<std::vector<std::uint8_t>> RunScript(bool sample_input) {
    // Each run loads the level anew, so that nothing the run before it changed carries over.
    EXPECT_TRUE(test_support::OpenSampleData());
    EXPECT_TRUE(test_support::LoadSampleLevel("$steps.map"));
    ready2send = sample_input ? 1 : 0;
    // The last sampling time is put far in the past, so that input stays due throughout the run,
    // or far in the future, so that it never comes due.
    ototalclock = sample_input ? -1000000000 : 1000000000;
    std::vector<std::vector<std::uint8_t>> states;
    PLAYER* pp = &Player[0];
    for (int tic = 0; tic < 360; ++tic) {
        // Use is pressed for single tics, at 80, 170, 260 and 350, so each press is a new one. The
        // walk pauses for the last 15 tics of every 60 and the turn lasts for the first 20 of
        // every 120.
        std::uint32_t bits = tic % 90 == 80 ? SK_OPERATE : 0;
        std::int8_t turn = tic % 120 < 20 ? 16 : 0;
        test_support::PlayTic(pp, bits, tic % 60 < 45 ? 80 : 0, 0, turn);
        states.push_back(Snapshot());
    }
    // The flag is global, so it is cleared before the data is closed and other code runs.
    ready2send = 0;
    uninitgroupfile();
    return states;
}

TEST_F(StepsLevel, TwoRunsOfOneScriptMatchEveryTicWithAndWithoutInputSampling) {
    // The fixture has already opened the data, and RunScript opens it again for each run.
    uninitgroupfile();
    auto first = RunScript(false);
    // The repeat without sampling comes first in the comparison: if the script did not match
    // itself, a difference in the sampled run would say nothing about sampling.
    auto again = RunScript(false);
    auto sampled = RunScript(true);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t t = 0; t < first.size(); ++t) {
        // The first difference ends the test, as it tends to spread to later tics. Comparing
        // inside ASSERT_TRUE reports the tic without printing both states.
        ASSERT_TRUE(first[t] == again[t]) << "tic " << t;
        ASSERT_TRUE(first[t] == sampled[t]) << "tic " << t << " with input sampled in the pass";
    }
    // Runs in which nothing moved would match too, so the script must be seen to change something.
    EXPECT_TRUE(first.front() != first.back()) << "the run changes the world";
}

} // namespace
