// Items: what a touch gives and what becomes of the item by the kind of game, the respawn and its
// markers, item spots and the items dying actors leave.
#include "game/actors/actors_fixture.h"

#include "game/actors/items.h"
#include "game/actors/user.h"
#include "game/front/console.h"
#include "game/weapons/panel_weapons.h"

namespace actors_test {
namespace {

// Tests item pickup by laying an item on the player and running DoGet on it, then looking at the
// player's fields and at what became of the sprite. An item can be freed, hidden for a later
// return, or left in place, and Gone() and Hidden() tell these apart. Later tests go through
// SpawnItemsMatch and ActorCoughItem, whose results are found by walking the sprite status lists.
// Game type and respawn rules come from the global gNet, so tests set them before the item is
// touched.
class Items : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        room = add_box(0, 0, 8192, 8192, -16384, 0);
        PlacePlayer(room, 2048, 2048);
        body = SpawnUser(Player[0].PlayerSprite, 1100, nullptr);
        body->Radius = 400;
        body->Health = 50;
        Player[0].MaxHealth = 100;
    }
    // The default x is the player's own, so such an item is touched on the first run.
    std::int16_t Item(std::int16_t pic, std::int32_t x = 2048) {
        std::int16_t i = add_sprite(room, x, 2048, 0, pic, 0, 0);
        SpawnUser(i, pic, IconState(pic));
        IconDefault(i);
        return i;
    }
    // One run of the item list.
    void Run(std::int16_t i) { DoGet(i); }
    static bool Gone(std::int16_t i) { return sprite[i].statnum == MAXSTATUS; }
    // A freed slot can keep its old cstat, so the bit counts only while the sprite is still in
    // use.
    static bool Hidden(std::int16_t i) { return !Gone(i) && (sprite[i].cstat & 0x8000); }
    std::int16_t room = 0;
    USER* body = nullptr;
};

TEST_F(Items, HealthItemsHealWithinTheirLimits) {
    std::int16_t kit = Item(1802);
    body->Health = 100;
    Run(kit);
    EXPECT_FALSE(Gone(kit)) << "a player at 100 leaves the medkit";
    body->Health = 90;
    // MaxHealth of 200 shows that the medkit has its own ceiling of 100: 90 becomes 100 and no
    // more.
    Player[0].MaxHealth = 200;
    Run(kit);
    EXPECT_TRUE(Gone(kit));
    EXPECT_EQ(body->Health, 100);
    EXPECT_EQ(Player[0].MaxHealth, 200);
    std::int16_t cookie = Item(1810);
    // Lowered so that the next check proves the cookie raises it: health goes from 100 to 150,
    // past the old maximum, and the maximum to 200.
    Player[0].MaxHealth = 100;
    Run(cookie);
    EXPECT_EQ(body->Health, 150);
    EXPECT_EQ(Player[0].MaxHealth, 200);
}

TEST_F(Items, AmmunitionStopsAtItsCapAndWeaponsSwitch) {
    PLAYER& pp = Player[0];
    std::int16_t clip = Item(1823);
    // At the cap the clip gives nothing and is not used up. The same sprite is then taken once the
    // ammunition is back at 0, for 24 rounds.
    pp.WpnAmmo[WPN_SHOTGUN] = DamageData[WPN_SHOTGUN].max_ammo;
    Run(clip);
    EXPECT_FALSE(Gone(clip));
    pp.WpnAmmo[WPN_SHOTGUN] = 0;
    Run(clip);
    EXPECT_TRUE(Gone(clip));
    EXPECT_EQ(pp.WpnAmmo[WPN_SHOTGUN], 24);
    std::int16_t gun = Item(1811);
    Run(gun);
    EXPECT_TRUE(pp.WpnFlags >> WPN_RAIL & 1);
    EXPECT_TRUE(pp.WpnTaken >> WPN_RAIL & 1);
    EXPECT_EQ(pp.WpnAmmo[WPN_RAIL], 10);
}

TEST_F(Items, ASecondUziGivesTheLeftHand) {
    PLAYER& pp = Player[0];
    Run(Item(1797));
    EXPECT_TRUE(pp.WpnFlags >> WPN_UZI & 1);
    EXPECT_FALSE(pp.Flags & PLF_TWO_UZIS);
    Run(Item(1797));
    EXPECT_TRUE(pp.Flags & PLF_TWO_UZIS);
    EXPECT_EQ(WpnUziType(&pp), 0);
    EXPECT_EQ(pp.WpnAmmo[WPN_UZI], 100);
}

TEST_F(Items, ATakenItemsFateByGameType) {
    struct Case {
        std::int16_t game_type;
        bool no_respawn;
        std::int16_t pic;
        int fate; // 0 removed, 1 hidden, 2 stays
    };
    // Picture 1804 shows the game types side by side: removed in 0 and 3, hidden in 1, left in 2.
    // NoRespawn turns hiding into removal for 1823 and 1802 but leaves 1794 standing.
    const Case cases[] = {{0, false, 1804, 0}, {1, false, 1804, 1}, {2, false, 1804, 2}, {3, false, 1804, 0},
                          {1, true, 1823, 0},  {1, false, 1823, 1}, {1, true, 1794, 2},  {3, false, 1794, 2},
                          {0, false, 1794, 0}, {3, false, 1813, 2}, {1, true, 1802, 0},  {1, false, 1802, 1}};
    for (const Case& c : cases) {
        // Sets the room, the player and the body up afresh, so nothing taken in one case affects
        // the next. gNet is filled in afterwards, before the item is made.
        SetUp();
        gNet.MultiGameType = c.game_type;
        gNet.NoRespawn = c.no_respawn;
        std::int16_t i = Item(c.pic);
        Run(i);
        int fate = Gone(i) ? 0 : Hidden(i) ? 1 : 2;
        EXPECT_EQ(fate, c.fate) << "type " << c.game_type << " item " << c.pic;
    }
}

TEST_F(Items, AHiddenItemReturnsAfter3600UnitsWithItsMarkers) {
    gNet.MultiGameType = 1;
    gNet.SpawnMarkers = 1;
    std::int16_t i = Item(1804);
    Run(i);
    ASSERT_TRUE(Hidden(i));
    std::int16_t coin = -1;
    for (std::int16_t s = headspritestat[STAT_ITEM]; s >= 0; s = nextspritestat[s])
        if (sprite[s].picnum == 2440) coin = s;
    ASSERT_GE(coin, 0);
    // The item returns after 300 runs of 12 units, 3600 in all. The marker starts one run shorter,
    // 3588, so it is gone by the time the item is back.
    EXPECT_EQ(User[coin]->WaitTics, 3588);
    body->Health = 100;
    Player[0].PlayerSprite = -1; // nobody takes it again
    int runs = 0;
    while (Hidden(i) && runs < 1000) {
        Run(i);
        // The marker frees itself before the loop ends, and its slot must not be run after that.
        if (!Gone(coin)) DoCoin(coin);
        // Here 121 runs have used 1452 of the 3600 units and the marker is yellow; at the check
        // for 250 it is 3012 units and green.
        if (runs == 120) {
            EXPECT_EQ(User[coin]->State - s_YellowCoin, 0);
        }
        if (runs == 250) {
            EXPECT_EQ(User[coin]->State - s_GreenCoin, 0);
        }
        ++runs;
    }
    EXPECT_EQ(runs, 300);
    EXPECT_TRUE(Gone(coin));
}

TEST_F(Items, TheFirstPlayerInConnectionOrderTakesIt) {
    numplayers = 2;
    // Links the players 0, 1, end. Both stand on the key, so only this order decides who gets it:
    // one run serves one player, and the next run passes over the first, who has it already.
    connectpoint2[0] = 1;
    connectpoint2[1] = -1;
    PLAYER& second = Player[1];
    second.PlayerSprite = add_sprite(room, 2048, 2048, 0, 0, 0, 0);
    second.SpriteP = &sprite[second.PlayerSprite];
    second.posx = second.posy = 2048;
    second.posz = -0x3a00;
    second.cursectnum = room;
    SpawnUser(second.PlayerSprite, 1100, nullptr)->Radius = 400;
    gNet.MultiGameType = 3;
    std::int16_t key = Item(1774);
    Run(key);
    EXPECT_EQ(Player[0].KeyOwned[2], 1);
    EXPECT_EQ(second.KeyOwned[2], 0);
    Run(key);
    EXPECT_EQ(second.KeyOwned[2], 1) << "co-operative keys stay for every player";
    EXPECT_FALSE(Gone(key));
}

TEST_F(Items, SpotsSpawnTheirItems) {
    auto spot = [&](std::uint8_t code, std::int16_t extra) {
        std::int16_t s = add_sprite(room, 6000, 6000, 0, 0, 0, 7);
        changespritestat(s, STAT_ITEM_SPOT);
        sprite[s].clipdist = code;
        sprite[s].extra = extra;
        return s;
    };
    std::int16_t once = spot(59, 0xC0);
    spot(99, 0);
    spot(68, 0);
    SpawnItemsMatch(7);
    // A killed spot's slot may hold a new item by now: count the spots left.
    EXPECT_EQ(sprite[once].statnum, STAT_ITEM_SPOT);
    // The spot being the head of its list with none after it proves that the other two are gone,
    // without looking at slots that may have been reused.
    EXPECT_EQ(headspritestat[STAT_ITEM_SPOT], once);
    EXPECT_EQ(nextspritestat[once], -1);
    int kits = 0, clips = 0;
    for (std::int16_t s = headspritestat[STAT_ITEM]; s >= 0; s = nextspritestat[s]) {
        kits += User[s]->ID == 1802;
        clips += User[s]->ID == 1799;
        EXPECT_TRUE(User[s]->Flags2 & UF2_NO_RESPAWN);
    }
    EXPECT_EQ(kits, 1);
    EXPECT_EQ(clips, 1);
    // The first medkit has not been taken, so a second call must not add another beside it.
    SpawnItemsMatch(7);
    kits = 0;
    for (std::int16_t s = headspritestat[STAT_ITEM]; s >= 0; s = nextspritestat[s])
        kits += User[s]->ID == 1802;
    EXPECT_EQ(kits, 1) << "a spot of extra 0x80 holds one item at a time";
}

TEST_F(Items, ThrownItemsFlyFromTheirSpot) {
    std::int16_t s = add_sprite(room, 6000, 6000, 0, 0, 0, 3);
    changespritestat(s, STAT_ITEM_SPOT);
    sprite[s].clipdist = 52;
    sprite[s].zvel = 0x0A14;
    SpawnItemsMatch(3);
    // A thrown item is found in the STAT_SKIP4 list, not among the resting items of STAT_ITEM.
    std::int16_t item = headspritestat[STAT_SKIP4];
    ASSERT_GE(item, 0);
    EXPECT_EQ(sprite[item].xvel, 40);
    // Negative zvel is upward, so the item leaves its spot rising while xvel carries it along.
    EXPECT_EQ(sprite[item].zvel, -640);
    EXPECT_EQ(User[item]->xchange, 40);
}

TEST_F(Items, DyingActorsLeaveTheirItems) {
    struct Case {
        std::int16_t id;
        std::uint8_t spal;
        std::int32_t lo, hi, second_lo, second_hi; // the draws' bands
        std::int16_t item;                         // 0: none
    };
    // A band of 0 to 1023 lets any draw pass, so that draw does not decide the case. For 4096 with
    // spal 21, a first draw of 512 or more leaves an item, and the second picks 1805 up to 699 or
    // 1808 from 700.
    const Case cases[] = {{4600, 0, 685, 854, 0, 1023, 1812},     {4600, 0, 0, 174, 0, 1023, 1799},
                          {1469, 0, 700, 1023, 0, 1023, 1814},    {1469, 0, 0, 699, 0, 1023, 0},
                          {4320, 0, 700, 1023, 0, 1023, 1824},    {4096, 24, 512, 1023, 0, 1023, 1800},
                          {4096, 24, 0, 511, 0, 1023, 0},         {4096, 21, 512, 1023, 0, 699, 1805},
                          {4096, 21, 512, 1023, 700, 1023, 1808}, {4792, 0, 0, 1023, 0, 599, 1823},
                          {4792, 0, 0, 1023, 600, 1023, 1799}};
    for (const Case& c : cases) {
        SetUp();
        std::int32_t seed = 0;
        // Looks for the first seed whose next two draws fall in both bands, so the case needs no
        // knowledge of the generator.
        for (;; ++seed) {
            randomseed = seed;
            std::int32_t r = krand() & 1023, r2 = krand() & 1023;
            if (r >= c.lo && r <= c.hi && r2 >= c.second_lo && r2 <= c.second_hi) break;
        }
        // The search has moved the seed on, so it is put back for ActorCoughItem to get the same
        // two draws. Making the actor in between must draw nothing, or the bands would no longer
        // fit.
        randomseed = seed;
        std::int16_t actor = add_sprite(room, 5000, 5000, 0, c.id, 0, 0);
        SpawnUser(actor, c.id, nullptr)->spal = c.spal;
        ActorCoughItem(actor);
        std::int16_t item = headspritestat[STAT_SKIP4];
        // Whether or not an item came out, no item spot may remain behind.
        EXPECT_EQ(headspritestat[STAT_ITEM_SPOT], -1);
        if (!c.item) {
            EXPECT_EQ(item, -1) << c.id;
            continue;
        }
        ASSERT_GE(item, 0) << c.id;
        EXPECT_EQ(User[item]->ID, c.item) << c.id << " spal " << int(c.spal);
    }
}

} // namespace
} // namespace actors_test
