// Map sprite set-up at level load: actors by skill and trigger, keys and items by game type, the
// decorations' bits, the markers this module sets up itself, joined map sections and refused maps.
#include "game/actors/actors_fixture.h"

#include "game/actors/items.h"
#include "game/world/tags.h"

namespace actors_test {
namespace {

// The tests fill one room with map sprites and markers, run the set-up pass over the whole map and
// then look at what became of each sprite: its list, its bits and its User record. Tests that need
// several maps rebuild the room themselves.
class MapSetup : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        room = add_box(0, 0, 8192, 8192, -16384, 0);
    }
    // Successive sprites stand 64 units apart along x, so that no two share a spot. The order of
    // the tags here is lotag, then hitag, the reverse of add_sprite.
    std::int16_t Sprite(std::int16_t pic, std::int16_t extra = 0, std::int16_t lotag = 0,
                        std::int16_t hitag = 0) {
        std::int16_t i = add_sprite(room, 1024 + 64 * count, 1024, 0, pic, hitag, lotag);
        sprite[i].extra = extra;
        ++count;
        return i;
    }
    // A killed sprite's slot goes to the free list, whose number is MAXSTATUS.
    static bool Gone(std::int16_t i) { return sprite[i].statnum == MAXSTATUS; }
    void Multiplayer(std::int16_t game_type) {
        numplayers = 2;
        gNet.MultiGameType = game_type;
    }
    std::int16_t room = 0;
    int count = 0;
};

TEST_F(MapSetup, AnActorAppearsFromItsLowestSkill) {
    for (std::int16_t skill = 0; skill <= 3; ++skill) {
        // The set-up removes or changes sprites, so each skill needs a fresh map.
        clear_map();
        room = add_box(0, 0, 8192, 8192, -16384, 0);
        Skill = skill;
        // The 2 in extra is the lowest skill: the ninja is removed at 0 and 1 and stays at 2 and
        // 3.
        std::int16_t ninja = Sprite(4096, 2);
        SpriteSetup();
        EXPECT_EQ(Gone(ninja), skill < 2) << "skill " << skill;
    }
}

TEST_F(MapSetup, ADormantActorWaitsAsACopyInTheTriggerList) {
    std::int16_t ninja = Sprite(4096, 0, 203, 9);
    sprite[ninja].cstat = 0x101;
    SpriteSetup();
    EXPECT_TRUE(Gone(ninja));
    std::int16_t copy = headspritestat[STAT_SPAWN_TRIGGER];
    ASSERT_GE(copy, 0);
    // The copy is the only sprite in the list, so one actor leaves just one entry to trigger.
    EXPECT_EQ(nextspritestat[copy], -1);
    EXPECT_EQ(sprite[copy].picnum, 4096);
    EXPECT_EQ(sprite[copy].hitag, 9);
    EXPECT_EQ(sprite[copy].sectnum, room);
    // The original had both blocking bits; the waiting copy must not stop players or shots.
    EXPECT_EQ(sprite[copy].cstat & 0x101, 0);
}

TEST_F(MapSetup, KeysAndDeathmatchItemsByGameType) {
    struct Case {
        std::int16_t players, game_type;
        bool key, deathmatch_item;
    };
    // With two players, types 1 and 4 drop the keys and keep the deathmatch items, type 3 does the
    // reverse and type 2 keeps both.
    const Case cases[] = {{1, 0, true, false},
                          {2, 3, true, false},
                          {2, 1, false, true},
                          {2, 2, true, true},
                          {2, 4, false, true}};
    for (const Case& c : cases) {
        // A fresh set-up for each case keeps sprites and net settings from leaking into the next;
        // the TearDown at the end of the loop pairs with it.
        SetUp();
        numplayers = c.players;
        gNet.MultiGameType = c.game_type;
        // Bit 0x200 in extra marks the item as deathmatch only. The same picture without the bit
        // must stay in every case.
        std::int16_t key = Sprite(1774), item = Sprite(1802, 0x200), plain_item = Sprite(1802);
        sprite[key].cstat = sprite[item].cstat = 0x101;
        SpriteSetup();
        EXPECT_EQ(!Gone(key), c.key) << c.players << " players, type " << c.game_type;
        EXPECT_EQ(!Gone(item), c.deathmatch_item) << c.players << " players, type " << c.game_type;
        ASSERT_FALSE(Gone(plain_item));
        EXPECT_EQ(sprite[plain_item].statnum, STAT_ITEM);
        EXPECT_EQ(User[plain_item]->Radius, 650);
        EXPECT_EQ(User[plain_item]->ID, 1802);
        EXPECT_EQ(User[plain_item]->State, IconState(1802));
        // The record is read only where the key should have stayed, as a removed sprite has none.
        if (c.key) {
            const USER* u = User[key];
            ASSERT_NE(u, nullptr);
            EXPECT_EQ(sprite[key].statnum, STAT_ITEM);
            EXPECT_EQ(u->State, s_GreenKey);
            EXPECT_EQ(u->Radius, 500);
            EXPECT_EQ(sprite[key].hitag, 9999);
            EXPECT_EQ(sprite[key].cstat & 0x101, 0);
            EXPECT_TRUE(u->Flags & UF_SKIP4);
        }
        TearDown();
    }
}

TEST_F(MapSetup, DecorationsGetTheirBitsAndRecords) {
    // The barrel's clip distance comes from this width: 40 * 32 / 64 = 20, where a repeat of 64 is
    // full size.
    tilesizx[443] = 40;
    std::int16_t fire = Sprite(3157), post = Sprite(361), barrel = Sprite(443), plate = Sprite(560),
                 exit = Sprite(2470);
    std::int16_t dm_sw = Sprite(553, 0x200), dm_exit = Sprite(1850, 0x200), plain = Sprite(100);
    sprite[barrel].xrepeat = 32;
    sprite[fire].cstat = sprite[post].cstat = 0x101;
    // 0x31 is the blocking bit 1 plus the alignment bits 0x10 and 0x20. The set-up turns it into
    // 0x101.
    sprite[plain].cstat = 0x31;
    SpriteSetup();
    EXPECT_EQ(sprite[fire].statnum, STAT_STATIC_FIRE);
    // The record's ID is not the picture placed on the map, 3157, so code that looks at the ID
    // sees a different number.
    EXPECT_EQ(User[fire]->ID, 3212);
    EXPECT_EQ(User[fire]->Radius, 200);
    EXPECT_EQ(sprite[fire].hitag, 9999);
    EXPECT_EQ(sprite[fire].shade, -40);
    EXPECT_EQ(sprite[fire].cstat & 0x101, 0);
    EXPECT_EQ(sprite[post].statnum, STAT_DEFAULT);
    // The post stops shots but lets players through, so just the lower of its two bits goes.
    EXPECT_EQ(sprite[post].cstat & 0x101, 0x100);
    EXPECT_TRUE(sprite[post].extra & 0x1000);
    EXPECT_EQ(User[post]->ID, 361);
    EXPECT_EQ(sprite[barrel].clipdist, 20) << "the picture width at half size";
    EXPECT_EQ(sprite[barrel].cstat & 0x4100, 0x4100);
    EXPECT_TRUE(sprite[barrel].extra & 0x2000);
    EXPECT_EQ(sprite[plate].cstat & 0x101, 0x101);
    EXPECT_EQ(sprite[exit].cstat & 0x101, 0);
    EXPECT_TRUE(Gone(dm_sw));
    EXPECT_TRUE(Gone(dm_exit));
    // The mask leaves the top three bits out of the comparison.
    EXPECT_EQ(sprite[plain].cstat & 0x1FFF, 0x101) << "both alignment bits go; blocking also blocks hitscans";
    EXPECT_EQ(User[plain], nullptr);
}

TEST_F(MapSetup, SectorBitMarkersAndTheMarkersOfThisModule) {
    // Bit 2 of floorstat makes the slope in floorheinum count, which gives the later marker a
    // slope to take away.
    sector[room].floorstat = 2;
    sector[room].floorheinum = 300;
    std::int16_t bit2 = add_marker(room, 512, 512, 0, 2, 0);
    std::int16_t split = add_marker(room, 1024, 512, 0, 30, 0);
    // The partner sprite must start with its own clean bits, so the marker gets some that would
    // show if they were copied.
    sprite[split].cstat = 0x101;
    sprite[split].extra = 5;
    std::int16_t lava = add_marker(room, 1536, 512, -1000, 56, 0);
    // The high byte is the time, 3, and the low byte is the count. A count of 0 is replaced by 20,
    // which is 0x14, giving 0x0314.
    sprite[lava].owner = 0x0300;
    std::int16_t boom = add_marker(room, 2048, 512, 0, 57, 0);
    // Marker 57 closes its sector, so the second height needs a sector of its own.
    std::int16_t other = add_box(10000, 0, 11000, 1000, -8192, 0);
    std::int16_t low_ceiling = add_marker(other, 10500, 500, 0, 57, 0);
    SpriteSetup();
    EXPECT_EQ(sprite[bit2].statnum, STAT_DEFAULT);
    EXPECT_TRUE(sector[room].extra & (1 << 2));
    EXPECT_EQ(sprite[split].statnum, 53);
    std::int16_t partner = headspritestat[STAT_ST1 + 6];
    ASSERT_GE(partner, 0);
    EXPECT_EQ(sprite[partner].x, 1024 + 384);
    EXPECT_EQ(sprite[partner].y, 512);
    EXPECT_EQ(sprite[partner].ang, 1024);
    EXPECT_EQ(sprite[partner].cstat, 0);
    EXPECT_EQ(sprite[partner].extra, 0);
    EXPECT_EQ(sprite[lava].statnum, STAT_NO_STATE);
    EXPECT_EQ(sprite[lava].owner, 0x0314) << "a count of 20, a time of 3";
    // The first wait is a random whole number of 120-tic seconds, from 0 to 19, so only its form
    // and limit can be checked.
    EXPECT_EQ(User[lava]->WaitTics % 120, 0);
    EXPECT_LT(User[lava]->WaitTics, 20 * 120);
    EXPECT_EQ(sprite[lava].z, -1000 + 7680);
    EXPECT_NE(User[lava]->ActorActionFunc, nullptr);
    EXPECT_EQ(sprite[boom].statnum, 75);
    // The marker keeps what it takes from the sector: the slope in xvel and the height, divided by
    // 256, in ang. The room's 16384 becomes 64 and the other's 8192 becomes 32. The ceiling is
    // then brought down to the floor.
    EXPECT_EQ(sprite[boom].xvel, 300) << "the floor's slope";
    EXPECT_EQ(sector[room].floorheinum, 0);
    EXPECT_EQ(sprite[boom].ang, 16384 >> 8);
    EXPECT_EQ(sector[room].ceilingz, sector[room].floorz);
    EXPECT_EQ(sprite[low_ceiling].ang, 8192 >> 8);
}

TEST_F(MapSetup, FloatingDebrisOverAPanningFloor) {
    add_marker(room, 512, 512, 0, 19, 8);
    std::int16_t near = Sprite(100), high = Sprite(100), wall_art = Sprite(100);
    // The floor is at 0, so this sprite is exactly 1024 above it and still floats; the next one, a
    // unit higher, does not.
    sprite[near].z = -1024;
    sprite[high].z = -1025;
    // Bit 0x10 aligns the sprite to a wall, which rules it out although it is low enough.
    sprite[wall_art].cstat = 0x10;
    SpriteSetup();
    SpriteSetupPost();
    ASSERT_NE(User[near], nullptr);
    EXPECT_EQ(sprite[near].statnum, STAT_NO_STATE);
    EXPECT_EQ(User[near]->floor_dist, -512);
    EXPECT_EQ(User[near]->ceiling_dist, 1024);
    EXPECT_NE(User[near]->ActorActionFunc, nullptr);
    EXPECT_EQ(sprite[near].cstat & 0x4100, 0x4100);
    EXPECT_EQ(User[high], nullptr);
    EXPECT_EQ(User[wall_art], nullptr);
}

TEST_F(MapSetup, SectionsAfterABaseMarkerAreMovedOntoIt) {
    // Three islands: the base at the origin, two sections of two sectors each built far away.
    clear_map();
    std::int16_t base = add_box(0, 0, 1024, 1024, -16384, 0);
    std::int16_t a1 = add_box(20000, 0, 21024, 1024, -16384, 0),
                 a2 = add_box(21024, 0, 22048, 1024, -16384, 0);
    std::int16_t b1 = add_box(40000, 0, 41024, 1024, -16384, 0),
                 b2 = add_box(41024, 0, 42048, 1024, -16384, 0);
    // The move spreads from a marker's sector through joined walls, so without the links the
    // second sector of each section would be left behind.
    link_walls();
    // Each section moves by the difference between this marker and its own. The first goes by 512
    // - 20512 = -20000 in x and 0 in y, the second by 512 - 40256 = -39744 and 512 - 256 = 256.
    add_marker(base, 512, 512, 0, 202, 3);
    add_marker(a1, 20512, 512, 0, 203, 4);
    add_marker(b1, 40256, 256, 0, 203, 7);
    // The rider stands in the sector without a marker, so it shows that sprites follow the whole
    // section.
    std::int16_t rider = add_sprite(a2, 21500, 500, 0, 100, 0, 0);
    Player[0].cursectnum = b2;
    Player[0].posx = 41500, Player[0].posy = 600;
    PreMapCombineFloors();
    EXPECT_EQ(wall[sector[a1].wallptr].x, 20000 - 20000);
    EXPECT_EQ(wall[sector[a2].wallptr].x, 21024 - 20000);
    EXPECT_EQ(sprite[rider].x, 21500 - 20000);
    EXPECT_EQ(wall[sector[b1].wallptr].x, 40000 - 39744);
    EXPECT_EQ(wall[sector[b1].wallptr].y, 256);
    EXPECT_EQ(Player[0].posx, 41500 - 39744);
    // The previous position moves as well; otherwise a view drawn between the two would sweep
    // across the map.
    EXPECT_EQ(Player[0].oposy, 600 + 256);
    EXPECT_EQ(wall[sector[base].wallptr].x, 0);
    EXPECT_EQ(headspritestat[STAT_FAF], -1) << "the markers are gone";
}

TEST_F(MapSetup, MapsWithBadMarkersAreRefused) {
    struct Case {
        std::int16_t hitag, lotag;
    };
    for (Case c : {Case{203, 32}, Case{202, -1}}) {
        SetUp();
        add_marker(room, 512, 512, 0, c.hitag, c.lotag);
        // The message is looked for in both output streams together, so the test does not depend
        // on which one carries it.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // In the tests a program exit arrives as an exception, so a refusal can be caught without
        // ending the test run.
        EXPECT_THROW(PreMapCombineFloors(), pc::ProgramExit);
        std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("Combine floor marker 0 has slot " + std::to_string(c.lotag)), std::string::npos)
            << out;
        TearDown();
    }
    SetUp();
    add_marker(room, 512, 512, 0, 120, 5);
    add_marker(room, 1024, 768, 0, 121, 5);
    // A new sprite goes to the head of its list, so this changes the second marker, 121, into
    // another 120 with match 5.
    sprite[headspritestat[0]].hitag = 120; // the same match on both
    testing::internal::CaptureStdout();
    // A plain try block is used here because the exit code is read from the exception.
    try {
        SpriteSetup();
        ADD_FAILURE() << "not refused";
    } catch (const pc::ProgramExit& e) {
        EXPECT_NE(e.code, 0);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Two VIEW_THRU_ tags with same match found on level"), std::string::npos) << out;
}

} // namespace
} // namespace actors_test
