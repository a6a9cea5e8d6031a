// Tracks and sector objects: tracks built from their markers, an object's set-up from its sectors and
// markers, its steps along a track with the players it carries, the sector step's schedule and the
// levels refused.
#include "game/world/track.h"

#include "game/actors/actor.h"
#include "game/actors/ninja.h"
#include "game/actors/state.h"
#include "tests/game/world/movers.h"
#include "game/weapons/weapon.h"
#include "game/world/tags.h"
#include "game/frame/qxconfig.h"
#include "game/front/sounds.h"

#include <string>

using namespace world_test;

namespace {

// The middle of the deck, (1024 + 2048) / 2, and also of the two bound markers, (1000 + 2072) / 2,
// so the expected pivot is the same by either reckoning.
constexpr std::int32_t PIVOT = 1536;

// Each test lays out a deck and markers, calls Start to turn them into tracks and object 0, then
// moves the object with MoveSectorObjects or with the whole sector step, DoSector. Markers and
// wall tags must be in place before Start, which reads them once and removes most of the markers.
class Objects : public Movers {
  protected:
    std::int16_t room = -1, deck = -1, low_bound = -1, high_bound = -1;

    // Tracks and objects live in global tables, so they'd outlast the test if they weren't ended
    // here.
    void TearDown() override { TrackTerminate(); }
    // A room with object 0's deck at (1024..2048)², its outer loop tagged and its bounds marked; the
    // deck's hitag names its track (89: a track without markers).
    void Deck(std::int16_t track = 89) {
        room = add_box(-8192, -8192, 16384, 16384, -32768, 0);
        // The deck lies inside the room's outline, with its floor 512 above the room's. Its bound
        // markers stand 24 units outside its corners so that the box between them takes in every
        // wall.
        deck = add_box(1024, 1024, 2048, 2048, -32768, -512);
        sector[deck].lotag = 501, sector[deck].hitag = track;
        wall[sector[deck].wallptr].lotag = TAG_WALL_LOOP_OUTER;
        low_bound = add_marker(room, 1000, 1000, 0, 500, 0);
        high_bound = add_marker(room, 2072, 2072, 0, 501, 0);
    }
    // The hitag says what kind of marker it is and the lotag gives its value: (52, 2) is a bob of
    // 2, (70, 9) a match of 9.
    std::int16_t DeckMarker(std::int16_t hitag, std::int16_t lotag) {
        return add_marker(deck, PIVOT, PIVOT, -512, hitag, lotag);
    }
    std::int16_t TrackMarker(std::int16_t track, std::int32_t x, std::int32_t y, std::int16_t code,
                             std::int16_t arg = 0) {
        // A marker's picture number picks its track, so 1903 belongs to track 3. The point's code
        // goes in the lotag and its argument in the hitag.
        return add_sprite(room, x, y, 0, static_cast<std::int16_t>(1900 + track), arg, code);
    }
    // The level start's order.
    void Start() {
        // SpriteSetup sorts the markers into the lists that TrackSetup reads, and the objects can
        // only be placed once both the tracks and the objects exist.
        link_walls();
        SpriteSetup();
        TrackSetup();
        SectorSetup();
        PlaceSectorObjectsOnTracks();
        PostSetupSectorObject();
    }
    SECTOR_OBJECT& so() { return SectorObject[0]; }
    // Player 0 standing on the deck at (x, y), looking along ang.
    PLAYER& Rider(std::int32_t x, std::int32_t y, std::int16_t ang) {
        PLAYER& p = Player[0];
        // His eyes are 0x3A00 above the deck's floor at -512. The deck is also set as the sector
        // beneath him, as for someone standing on it.
        p.posx = x, p.posy = y, p.posz = -512 - 0x3A00, p.pang = ang;
        p.cursectnum = deck;
        p.lo_sectp = &sector[deck];
        return p;
    }
    // Frees the records a test made, for a test that builds several levels.
    void NextLevel() {
        // The records are reached through their sprites' indices, so they're freed before SetUp
        // begins a new map.
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (User[i]) KillSprite(i);
        TrackTerminate();
        SetUp();
    }
    // A refused level, built, started and stepped on a fresh map: its message and exit code 1.
    template <typename F, typename G> void ExpectRefused(F build, const char* message, G step) {
        // The program's exit arrives as an exception. If nothing refuses the level, the code stays
        // 0 and the check for 1 fails. The capture is collected after the catch, so it ends on
        // both paths.
        NextLevel();
        testing::internal::CaptureStdout();
        int code = 0;
        try {
            build();
            Start();
            step();
        } catch (const pc::ProgramExit& e) {
            code = e.code;
        }
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 1) << message;
        EXPECT_NE(out.find(message), std::string::npos) << out;
    }
    template <typename F> void ExpectRefused(F build, const char* message) {
        ExpectRefused(build, message, [] {});
    }
};

TEST_F(Objects, TracksChainNearestFirstWithTiesInListOrder) {
    Deck();
    TrackMarker(3, 0, 0, TRACK_START, 2);
    TrackMarker(3, 250, 0, 0);
    TrackMarker(3, 100, 0, 702, 7);
    TrackMarker(3, -100, 0, TRACK_END);
    link_walls();
    SpriteSetup();
    // The expected order is taken from the list itself, and before TrackSetup runs, because that
    // removes the markers. The point at 250 is listed early but must still come after the two at
    // 100.
    std::int16_t first = -1; // of the two markers 100 from the start, the one earlier in the list
    for (std::int16_t i = headspritestat[STAT_TRACK + 3]; i >= 0 && first < 0; i = nextspritestat[i])
        if (sprite[i].x == 100 || sprite[i].x == -100) first = i;
    std::int32_t first_x = sprite[first].x;
    TrackSetup();
    const TRACK& t = Track[3];
    ASSERT_EQ(t.point_count, 4);
    // The start marker's argument is the track's kind, kept as a bit: 2 sets bit 2.
    EXPECT_EQ(t.kinds, 1u << 2);
    EXPECT_EQ(t.points[0].code, TRACK_START);
    EXPECT_EQ(t.points[1].x, first_x);
    EXPECT_EQ(t.points[4].x | t.points[4].y | t.points[4].code, 0) << "the closing all-zero point";
    EXPECT_EQ(headspritestat[STAT_TRACK + 3], -1) << "the markers are gone";
    EXPECT_EQ(Track[4].point_count, 0);
}

TEST_F(Objects, NextTrackPointWrapsBothWays) {
    Deck(0);
    // Markers 1000 apart in a row chain in the order they're made, so point k is marker k. Past
    // the last point, 3, comes 0, and going backwards 0 leads to 3.
    for (int k = 0; k < 4; ++k)
        TrackMarker(0, 3000 + k * 1000, PIVOT, k == 0 ? TRACK_START : 0);
    Start();
    struct Case {
        std::int16_t point, dir, next;
    };
    for (Case c : {Case{3, 1, 0}, Case{0, -1, 3}, Case{1, 1, 2}, Case{2, -1, 1}}) {
        so().point = c.point, so().dir = c.dir;
        NextTrackPoint(&so());
        EXPECT_EQ(so().point, c.next) << c.point << " " << c.dir;
    }
}

TEST_F(Objects, QuickJumpMarkerMakesAThreePointTrackInTheFirstFreeSlot) {
    Deck();
    // This marker takes slot 0, which leaves 1 as the first free one.
    TrackMarker(0, 5000, 5000, TRACK_START);
    std::int16_t q = add_sprite(room, 4000, 4000, 0, 2309, 300, 0);
    // Angle 512 looks along +y, so the points lie at 0, 64 and 2048 in that direction. The middle
    // one takes its argument, 300, from the marker's hitag.
    sprite[q].ang = 512;
    Start();
    const TRACK& t = Track[1];
    ASSERT_EQ(t.point_count, 3);
    EXPECT_EQ(t.kinds, 1u << 2);
    const TRACK_POINT want[] = {{4000, 4000, 0, 512, TRACK_START, 0, 0},
                                {4000, 4064, 0, 512, 801, 300, 0},
                                {4000, 4000 + 2048, 0, 512, TRACK_END, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.points[k].x, want[k].x) << k;
        EXPECT_EQ(t.points[k].y, want[k].y) << k;
        EXPECT_EQ(t.points[k].code, want[k].code) << k;
        EXPECT_EQ(t.points[k].arg, want[k].arg) << k;
    }
    EXPECT_EQ(headspritestat[501], -1);
}

TEST_F(Objects, ActorFindTrackWithAJumpMaskAnswersTheStartGoingForward) {
    // The state leads back to itself, so an actor given it never runs out of states. These records
    // are static because the actor's record keeps pointers to them.
    static STATE hold[1] = {{1, 100, nullptr, &hold[0], nullptr}};
    static STATE_GROUP jump{{hold, hold, hold, hold, hold}};
    static ACTOR_ACTION_SET jumper{}, walker{};
    jumper.Jump = &jump;
    Deck();
    TrackMarker(5, 4000, 4000, TRACK_START, 2);
    TrackMarker(5, 9000, 4000, TRACK_END);
    std::int16_t a = add_sprite(room, 3000, 4000, 0, 0, 0, 0);
    Start();
    SpawnUser(a, 0, nullptr);
    std::int16_t point = -1, dir = 0;
    User[a]->ActorActionSet = &walker;
    EXPECT_EQ(ActorFindTrack(a, 0, 4, &point, &dir), -1) << "an actor that cannot jump";
    User[a]->ActorActionSet = &jumper;
    // The mask 4 is bit 2, the kind given to the start marker above. The actor stands at x = 3000,
    // on the start's side, so the answer is point 0 in direction 1.
    EXPECT_EQ(ActorFindTrack(a, 0, 4, &point, &dir), 5);
    EXPECT_EQ(point, 0);
    EXPECT_EQ(dir, 1);
    Track[5].flags |= TF_TRACK_OCCUPIED;
    EXPECT_EQ(ActorFindTrack(a, 0, 4, &point, &dir), -1) << "a taken track";
}

TEST_F(Objects, SetUpReadsTheSectorsAndMarkers) {
    Deck();
    std::int16_t bob = DeckMarker(52, 2);
    std::int16_t match = DeckMarker(70, 9);
    Start();
    const SECTOR_OBJECT& s = so();
    EXPECT_EQ(s.num_sectors, 1);
    EXPECT_EQ(s.sector_nums[0], deck);
    EXPECT_EQ(s.sector_nums[1], -1);
    EXPECT_EQ(s.pivot_x, PIVOT);
    EXPECT_EQ(s.pivot_y, PIVOT);
    EXPECT_EQ(s.vel, 2048) << "no speed marker";
    EXPECT_EQ(s.track, -1) << "a track without points";
    // The bob marker's 2 is scaled by 256.
    EXPECT_EQ(s.bob_amount, 512);
    EXPECT_EQ(s.health, SO_CANNOT_DAMAGE);
    EXPECT_EQ(s.match, 9);
    EXPECT_EQ(s.match_sprite, match);
    EXPECT_EQ(s.num_walls, 4);
    // Offsets are the pivot less the corner, here 1536 - 1024 = 512, so corners on the low side
    // have positive ones.
    EXPECT_EQ(s.wall_x_offset[0], PIVOT - 1024);
    EXPECT_TRUE(sector[deck].extra & 0x1000);
    EXPECT_EQ(sector[deck].lotag, 0);
    EXPECT_EQ(wall[sector[deck].wallptr + 2].extra & 0xC0, 0xC0);
    EXPECT_EQ(s.op_main_sector, room) << "the map sector under the pivot";
    EXPECT_EQ(s.centre_sprite->statnum, STAT_SO_SP_CHILD);
    EXPECT_EQ(User[s.centre_sprite - sprite]->so_link, &so());
    // The bounds are 1072 apart each way: 2144 / 4 = 536, less its quarter of 134, leaves 402.
    EXPECT_EQ(User[s.centre_sprite - sprite]->Radius, 402); // (1072 + 1072) / 4 less a quarter
    EXPECT_EQ(sprite[bob].statnum, MAXSTATUS) << "used markers go";
    EXPECT_NE(sprite[match].statnum, MAXSTATUS) << "the match marker stays";
    EXPECT_FALSE(SO_IN_USE(SectorObject[1]));
}

TEST_F(Objects, SpeedsBySpeedMarkerAndTrack) {
    // Speed markers count in units of 256, so 10 gives 2560. Track 89 leaves the object moving by
    // itself, 92 makes it operable with its speed kept, and 96 makes it operable but at rest.
    struct Case {
        std::int16_t track, speed_marker;
        std::int32_t vel;
        bool operable;
    } cases[] = {{89, 0, 2048, false}, {89, 10, 2560, false}, {96, 10, 0, true}, {92, 10, 2560, true}};
    for (const Case& c : cases) {
        NextLevel();
        Deck(c.track);
        if (c.speed_marker) DeckMarker(49, c.speed_marker);
        Start();
        EXPECT_EQ(so().vel, c.vel) << c.track;
        EXPECT_EQ((so().flags & SOBJ_OPERATIONAL) != 0, c.operable) << c.track;
    }
}

TEST_F(Objects, LevelsBreakingALimitAreRefused) {
    ExpectRefused(
        [this] {
            Deck();
            wall[sector[deck].wallptr].lotag = 0;
        },
        "Forgot to tag outer loop for Sector Object #0");
    ExpectRefused(
        [this] {
            Deck();
            KillSprite(low_bound);
        },
        "Sector Object #0 is missing a bound marker");
    ExpectRefused(
        [this] {
            Deck();
            // One more than the limit of 32. The last is at x = 1740, still on the deck.
            for (int k = 0; k < 33; ++k)
                add_sprite(deck, 1100 + k * 20, 1200, -512, 0, 78, 0);
        },
        "Sector Object #0 has more than 32 clip points");
    ExpectRefused(
        [this] {
            Deck(98);
            sprite[DeckMarker(147, 0)].extra = 0x200; // rectangle clipping, with a second member of 3 corners
            // The triangle lies within the bounds, so it joins the object and its 3 outer corners
            // add to the deck's 4.
            add_room({{1200, 1200}, {1300, 1200}, {1300, 1300}}, -32768, -512);
            wall[sector[numsectors - 1].wallptr].lotag = TAG_WALL_LOOP_OUTER;
        },
        "Sector Object #0 drives with rectangle clipping but has 7 outer corners, not 4");
    ExpectRefused(
        [this] {
            Deck(98);
            DeckMarker(39, 0); // clip distance 0 and no clip point
        },
        "Sector Object #0 drives with clip points but has none");
    ExpectRefused(
        [this] {
            Deck();
            // Corner offsets can't go beyond 32767. The bound marker moves out as well, so that
            // the level is refused for the distance and not for a wall outside the box.
            wall[sector[deck].wallptr + 1].x = PIVOT + 60000;
            sprite[high_bound].x = PIVOT + 60100; // keeps the box around it
        },
        "farther than 32767 from its centre");
    ExpectRefused(
        [this] {
            Deck();
            TrackMarker(2, 100, 100, 0);
        },
        "Track 2 has markers but no start marker");
    ExpectRefused(
        [this] {
            Deck();
            TrackMarker(2, 100, 100, TRACK_START);
            TrackMarker(2, 100 + 1200000, 100, 0); // beyond the nearest-marker search
        },
        "Track 2 has a marker too far from the others");
    ExpectRefused(
        [this] {
            Deck();
            // Every slot gets a track of one start point, which leaves none for the quick marker.
            for (std::int16_t t = 0; t < MAX_TRACKS; ++t)
                TrackMarker(t, 6000 + t * 10, 6000, TRACK_START);
            add_sprite(room, 7000, 7000, 0, 2309, 0, 0);
        },
        "No free track for the quick track");
    ExpectRefused(
        [this] {
            Deck(0);
            TrackMarker(0, PIVOT, PIVOT, TRACK_START);
            // This level passes set-up, so only a step can refuse it. The point is 50 from the
            // start, close enough to count as reached, and its argument 8 names a sector that
            // isn't there.
            TrackMarker(0, PIVOT + 50, PIVOT, 723, 8);
            TrackMarker(0, PIVOT + 3000, PIVOT, 0);
        },
        "sinks without a destination sector",
        // The first step carries out the point it heads for.
        [] { MoveSectorObjects(&SectorObject[0], 3); });
}

TEST_F(Objects, AHoldWaitsItsTimeThenRidesAtSpeedZeroUntilASpeedCode) {
    Deck(0);
    TrackMarker(0, PIVOT, PIVOT, TRACK_START);
    TrackMarker(0, PIVOT + 400, PIVOT, 0);
    TrackMarker(0, PIVOT + 800, PIVOT, 703, 2);
    // It arrives up to 99 short of a point: this one lies within that of where it stops.
    TrackMarker(0, PIVOT + 805, PIVOT, 702, 4);
    TrackMarker(0, PIVOT + 3000, PIVOT, 0);
    Start();
    SECTOR_OBJECT& s = so();
    int steps = 0;
    // The count of 100 ends the loop if the hold never begins, and the assertion after it then
    // fails.
    while (s.wait_tics == 0 && steps++ < 100)
        MoveSectorObjects(&s, 3);
    // The hold's argument counts in units of 128, so 2 gives 256.
    ASSERT_EQ(s.wait_tics, 256);
    EXPECT_EQ(s.vel, 0);
    std::int32_t held_at = s.pivot_x;
    // 85 steps of 3 use up 255 and leave 1. The next step would reach -2 but stops at 0, and only
    // the step after that moves the object.
    for (int k = 0; k < 85; ++k) {
        MoveSectorObjects(&s, 3);
        ASSERT_EQ(s.wait_tics, 256 - 3 * (k + 1));
        ASSERT_EQ(s.pivot_x, held_at);
    }
    MoveSectorObjects(&s, 3);
    EXPECT_EQ(s.wait_tics, 0) << "never below 0";
    MoveSectorObjects(&s, 3);
    EXPECT_EQ(s.vel, 4 * 256) << "the speed point 50 further on";
    EXPECT_GT(s.pivot_x, held_at);
}

TEST_F(Objects, AWaitPointStopsOnceAndKeepsOrSetsTheMatch) {
    // An argument of 0 stops the object and keeps its match of 9, 5 stops it and replaces the
    // match, and -1 is a point already used, which it passes at full speed.
    struct Case {
        std::int16_t arg, match;
        bool stops;
    } cases[] = {{0, 9, true}, {5, 5, true}, {-1, 9, false}};
    for (const Case& c : cases) {
        NextLevel();
        Deck(0);
        DeckMarker(70, 9);
        TrackMarker(0, PIVOT, PIVOT, TRACK_START);
        TrackMarker(0, PIVOT + 2000, PIVOT, 726, c.arg);
        Start();
        SECTOR_OBJECT& s = so();
        MoveSectorObjects(&s, 3); // carries out the point it heads for
        EXPECT_EQ(s.vel == 0, c.stops) << c.arg;
        EXPECT_EQ((s.flags & SOBJ_WAIT_FOR_EVENT) != 0, c.stops) << c.arg;
        EXPECT_EQ(s.match, c.match) << c.arg;
        EXPECT_EQ(Track[0].points[1].arg, -1) << "acts once";
        // The speed before the stop is put by in save_vel. Where the object didn't stop, nothing
        // was saved and it stays -1.
        EXPECT_EQ(s.save_vel, c.stops ? 2048 : -1);
    }
}

TEST_F(Objects, ATurnCarriesTheStandingRiderAboutThePivotWithHisView) {
    Deck();
    DeckMarker(55, 0); // turns the whole way in one step
    Start();
    PLAYER& p = Rider(PIVOT + 256, PIVOT, 100);
    // This only sets the angle to reach; the step below does the turning.
    TurnSectorObject(0, 512);
    MoveSectorObjects(&so(), 3);
    EXPECT_EQ(so().ang_moving, 512);
    // A quarter turn takes the offset (256, 0) to (0, 256), and his view gains the same 512: 100 +
    // 512 = 612.
    EXPECT_EQ(p.posx, PIVOT);
    EXPECT_EQ(p.posy, PIVOT + 256);
    EXPECT_EQ(p.pang, 612);
    EXPECT_EQ(p.sop_riding, &so());
    EXPECT_EQ(wall[sector[deck].wallptr].x, 2048) << "the corner (1024, 1024) turned a quarter";
    EXPECT_EQ(wall[sector[deck].wallptr].y, 1024);
}

TEST_F(Objects, NobodyIsCarriedWhileJumpingOrWhileTheObjectIsParked) {
    Deck();
    DeckMarker(55, 0);
    Start();
    PLAYER& p = Rider(PIVOT + 256, PIVOT, 0);
    p.Flags |= PLF_JUMPING;
    TurnSectorObject(0, 512);
    MoveSectorObjects(&so(), 3);
    EXPECT_EQ(p.posx, PIVOT + 256) << "jumping";
    EXPECT_EQ(p.sop_riding, nullptr);
    // With the jump over, only the parking can be what leaves him behind.
    p.Flags = 0;
    PlaceSectorObject(&so(), 0, SO_EMPTY, SO_EMPTY);
    EXPECT_EQ(p.posx, PIVOT + 256) << "parked";
    EXPECT_EQ(p.sop_riding, nullptr);
    PlaceSectorObject(&so(), 0, PIVOT, PIVOT);
    EXPECT_EQ(so().pivot_x, PIVOT);
    EXPECT_EQ(wall[sector[deck].wallptr].x, 2048) << "back in place, still turned";
}

TEST_F(Objects, ADontMoveWallPointStaysWhileTheObjectSpins) {
    Deck();
    // The tag goes on the corner at (2048, 2048) before Start. The marker below keeps the object
    // spinning, so a corner that wasn't exempt would move within the 20 steps.
    wall[sector[deck].wallptr + 2].lotag = TAG_WALL_DONT_MOVE;
    DeckMarker(50, 8);
    Start();
    std::int32_t x = wall[sector[deck].wallptr + 2].x, y = wall[sector[deck].wallptr + 2].y;
    std::int32_t other = wall[sector[deck].wallptr + 1].x;
    for (int k = 0; k < 20; ++k) {
        MoveSectorObjects(&so(), 3);
        ASSERT_EQ(wall[sector[deck].wallptr + 2].x, x);
        ASSERT_EQ(wall[sector[deck].wallptr + 2].y, y);
    }
    EXPECT_NE(wall[sector[deck].wallptr + 1].x, other) << "the others spin";
}

TEST_F(Objects, TheSectorStepMovesRiddenNearAndFarObjectsAtTheirRates) {
    Deck();
    Start();
    // A ridden object moves by 3 each tic, one near a player by 6 when MoveSkip2 is 0, and a far
    // one by 12 when MoveSkip4 is 0, so all cover the same time. SOBJ_SYNC1 gives a far object the
    // ridden rate and SOBJ_SYNC2 the near one, which also wins when both are set.
    struct Case {
        bool ridden;
        std::int32_t player_dist;
        std::uint32_t flags;
        std::int16_t skip2, skip4, tics;
    } cases[] = {
        {true, 20000, 0, 1, 1, 3},           {false, 1000, 0, 0, 1, 6},
        {false, 1000, 0, 1, 0, 0},           {false, 20000, 0, 1, 0, 12},
        {false, 20000, 0, 0, 1, 0},          {false, 20000, SOBJ_SYNC1, 1, 1, 3},
        {false, 20000, SOBJ_SYNC2, 0, 1, 6}, {false, 20000, SOBJ_SYNC1 | SOBJ_SYNC2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SECTOR_OBJECT& s = so();
        s.flags = c.flags;
        // The wait works as a gauge: if 94 is left, the object was stepped with 6 tics, and if 100
        // is left it was skipped.
        s.wait_tics = 100; // each step lowers it by its tics
        Player[0].posx = PIVOT + c.player_dist, Player[0].posy = PIVOT;
        Player[0].sop_riding = c.ridden ? &s : nullptr;
        MoveSkip2 = c.skip2, MoveSkip4 = c.skip4;
        DoSector();
        EXPECT_EQ(100 - s.wait_tics, c.tics) << c.ridden << " " << c.player_dist << " " << c.flags;
        EXPECT_EQ(Player[0].sop_riding, nullptr) << "the mark is cleared for the next tic";
    }
}

// Track6 must come before Driver, because it makes the room and the track that the actor is put
// on. Point 0 is the start at x = 3000 and point n lies at 3000 + 1000 n.
class TrackActors : public Objects {
  protected:
    static STATE hold[1];
    static STATE_GROUP group;
    static ACTOR_ACTION_SET set;
    // A driver actor until the enemies exist: an actor record with every group the codes need.
    std::int16_t Driver(std::int32_t x, std::int32_t y, std::int16_t track) {
        // The lotag 30000 + track is what PlaceActorsOnTracks goes by to tie the actor to its
        // track.
        std::int16_t a = add_sprite(room, x, y, 0, 0, 0, static_cast<std::int16_t>(30000 + track));
        change_sprite_stat(a, 2);
        USER* u = SpawnUser(a, 0, hold);
        set.Stand = set.Run = set.Jump = set.Climb = set.Sit = &group;
        u->ActorActionSet = &set;
        PlaceActorsOnTracks();
        return a;
    }
    // Track 6 along +x from (3000, 4000): start, then the points' codes every 1000 units.
    void Track6(std::initializer_list<std::pair<std::int16_t, std::int16_t>> codes) {
        Deck();
        TrackMarker(6, 3000, 4000, TRACK_START);
        std::int32_t x = 3000;
        for (auto [code, arg] : codes)
            TrackMarker(6, x += 1000, 4000, code, arg);
        Start();
    }
};
STATE TrackActors::hold[1] = {{1, 100, nullptr, &TrackActors::hold[0], nullptr}};
STATE_GROUP TrackActors::group{{hold, hold, hold, hold, hold}};
ACTOR_ACTION_SET TrackActors::set{};

TEST_F(TrackActors, ASpeedPointRampsTheTrackSpeedFromRest) {
    Track6({{753, 4}, {0, 0}, {TRACK_END, 0}});
    // The actor stands right on point 1, so the first call counts it as reached, carries out its
    // code and heads for point 2.
    std::int16_t a = Driver(4000, 4000, 6);
    USER* u = User[a];
    u->point = 1; // at the speed point
    ActorFollowTrack(a, 6);
    EXPECT_EQ(u->vel_tgt, 1024);
    EXPECT_EQ(u->point, 2);
    // The speed rises by 384 a call and is capped at the target: 384, 768, then 1024 instead of
    // 1152. The sprite's xvel is that speed divided by 256.
    for (std::int32_t want : {384, 768, 1024}) {
        ActorFollowTrack(a, 6);
        EXPECT_EQ(u->track_vel, want);
    }
    EXPECT_EQ(sprite[a].xvel, 4);
    EXPECT_FALSE(u->Flags & UF_TRACK_SPEED_UP);
}

TEST_F(TrackActors, AWaitPointHoldsTheActorStillUntilAPlayerComesNear) {
    // The argument is the distance that wakes the actor. The player is first 5000 away, then at x
    // = 5500 only 1500, inside the 2000.
    Track6({{799, 2000}, {0, 0}, {TRACK_END, 0}});
    std::int16_t a = Driver(4000, 4000, 6);
    std::int16_t body = add_sprite(room, 9000, 4000, 0, 0, 0, 0);
    Player[0].SpriteP = &sprite[body];
    Player[0].posx = 9000, Player[0].posy = 4000;
    USER* u = User[a];
    u->point = 1;
    ActorFollowTrack(a, 6);
    ASSERT_TRUE(u->Flags & UF_WAIT_FOR_PLAYER);
    for (int k = 0; k < 10; ++k) {
        // Setting the count afresh each time shows that every waiting step puts it back to 0, not
        // just the first.
        u->Tics = 5;
        ActorFollowTrack(a, 6);
        EXPECT_EQ(u->Tics, 0) << "not animating";
        EXPECT_EQ(sprite[a].x, 4000);
    }
    Player[0].posx = 5500;
    ActorFollowTrack(a, 6);
    EXPECT_EQ(u->tgt_sp, &sprite[body]);
    EXPECT_FALSE(u->Flags & UF_WAIT_FOR_PLAYER);
}

TEST_F(TrackActors, APatrolPassesItsEndAndWraps) {
    Track6({{0, 0}, {TRACK_END, 0}});
    std::int16_t a = Driver(5000, 4000, 6);
    USER* u = User[a];
    // Point 2 is the end of the track. The actor is neither taken off the track nor turned round
    // but goes on to point 0.
    u->point = 2, u->direction = 1;
    ActorFollowTrack(a, 6);
    EXPECT_EQ(u->track, 6);
    EXPECT_EQ(u->point, 0);
}

TEST_F(TrackActors, AClimberLeavesTheLadderWithAJump) {
    Track6({{0, 0}, {TRACK_END, 0}});
    std::int16_t a = Driver(3000, 4000, 6);
    USER* u = User[a];
    spritetype& sp = sprite[a];
    u->Flags |= UF_CLIMBING;
    // Up is negative z. He starts at 0, below the top at -100, so the first call climbs, to -1152.
    // That is above the top, so the second call takes him off the track and into the jump.
    u->sz = sp.z - 100; // the floor at the ladder's top
    sp.zvel = -256;
    ActorFollowTrack(a, 6);
    EXPECT_EQ(sp.z, (-256 * 6 * 6) >> 3) << "climbing: zvel × tics, which the move takes per tic eighths";
    EXPECT_EQ(u->track, 6);
    ActorFollowTrack(a, 6);
    EXPECT_EQ(u->track, -1);
    EXPECT_EQ(u->jump_speed, -650);
    EXPECT_TRUE(u->Flags & UF_JUMPING);
    EXPECT_FALSE(u->Flags & UF_CLIMBING);
    EXPECT_EQ(u->ActorActionFunc, NinjaJumpActionFunc);
}

TEST_F(Objects, AnAutomaticTurretTurnsWithinItsArcAndFiresAtItsGunsRate) {
    for (bool limited : {false, true}) {
        NextLevel();
        Deck(96);
        DeckMarker(81, 0);
        if (limited) DeckMarker(68, 100); // the arc 0 ± 100
        std::int16_t gun = add_sprite(deck, PIVOT + 100, PIVOT, -512, 0, 62, 0);
        // The gun's xvel is its reload count, the 20 that the counter goes back to after a volley.
        sprite[gun].xvel = 20;
        sprite[add_sprite(deck, PIVOT - 100, PIVOT, -512, 0, 62, 0)].xvel = 20;
        Start();
        std::int16_t body = add_sprite(deck, PIVOT, PIVOT + 400, -512, 0, 0, 0);
        // The target is straight along +y from the pivot, at angle 512, which lies well outside
        // the limited arc.
        Player[0].SpriteP = &sprite[body];
        Player[0].posx = PIVOT, Player[0].posy = PIVOT + 400;
        MoveSkip2 = 0;
        USER* centre = User[so().centre_sprite - sprite];
        // Each volley of the guns starts with the turret's sound.
        gs.FxOn = 1;
        auto volleys = [] {
            int n = 0;
            for (SOUND3D* p = voc3dstart; p; p = p->next)
                n += p->num == 145;
            return n;
        };
        // The object is near a player and MoveSkip2 is 0, so each call takes 6 off: 20, 14, 8, 2.
        // The next would go below 0, so both guns fire again and the total goes from 2 to 4.
        for (auto [counter, fired] : {std::pair{20, 2}, {14, 2}, {8, 2}, {2, 2}, {20, 4}}) {
            DoSector();
            EXPECT_EQ(centre->Counter, counter);
            EXPECT_EQ(volleys(), fired) << "a volley for each gun when the count runs out";
        }
        gs.FxOn = 0;
        Terminate3DSounds();
        EXPECT_EQ(centre->tgt_sp, &sprite[body]);
        EXPECT_EQ(sprite[gun].statnum, STAT_SO_SHOOT_POINT);
        // That is time enough to finish the turn: the limited turret halts at the edge of its arc,
        // 100, and the free one ends within 8 of facing the player.
        for (int k = 0; k < 100; ++k)
            DoSector();
        if (limited)
            EXPECT_EQ(so().ang_moving, 100);
        else
            EXPECT_NEAR(so().ang_moving, 512, 8);
    }
}

} // namespace
