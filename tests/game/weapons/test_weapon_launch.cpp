// The player's launchers: what each sets on its missile, the turn without auto-aim, the placing step
// at a wall, the star throw, the grenade's and the mine's share of the player's momentum, the worm and
// the ring.
#include "game/weapons/weapons_fixture.h"

namespace weapons_test {
namespace {

class Launch : public Weapons {
  protected:
    void SetUp() override {
        Weapons::SetUp();
        pp = Body();
        pp->pang = 0;
        pp->horiz = 100;
        pp->Flags &= ~PLF_AUTO_AIM;
        for (std::int16_t& a : pp->WpnAmmo)
            a = 20;
        User[pp->PlayerSprite]->WeaponNum = 4;
    }
    // The missiles of an identity in the missile lists, oldest first.
    static std::vector<std::int16_t> Missiles(std::int16_t id) {
        std::vector<std::int16_t> v;
        for (std::int16_t stat : {STAT_MISSILE, STAT_MISSILE_SKIP4})
            for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
                if (User[i] && User[i]->ID == id) v.insert(v.begin(), i);
        return v;
    }
    PLAYER* pp = nullptr;
};

TEST_F(Launch, EachLauncherSetsItsRowAndTurnsWithoutAutoAim) {
    struct Case {
        int (*init)(PLAYER*);
        std::int16_t id, xvel;
        std::uint8_t repeat;
        std::int8_t shade;
        std::uint8_t clipdist;
        std::int32_t radius;
        std::int16_t clearance, turn, ammo_row, spent;
    } cases[] = {
        {InitRocket, 2018, 1350, 90, -15, 16, 2000, 768, 5, 4, 1},
        {InitRail, 2017, 1200, 52, -15, 8, 3500, 256, 4, 4, 1},
        {InitFireball, 2010, 2000, 40, -40, 8, 100, 1536, 9, 8, 1},
        {InitStar, 2049, 1800, 26, -25, 8, 100, 256, 0, 4, 3},
        {InitGrenade, 2110, 900, 32, -15, 8, 200, 768, 0, 4, 1},
        {InitMine, 2223, 520, 32, -15, 32, 200, 1280, 0, 4, 1},
    };
    for (const Case& c : cases) {
        std::int16_t ammo = pp->WpnAmmo[c.ammo_row];
        c.init(pp);
        std::vector<std::int16_t> m = Missiles(c.id);
        ASSERT_FALSE(m.empty()) << c.id;
        const spritetype& sp = sprite[m[0]];
        const USER* u = User[m[0]];
        EXPECT_EQ(sp.ang, (2048 - c.turn) & 2047) << c.id;
        EXPECT_EQ(sp.xvel, c.xvel) << c.id;
        EXPECT_EQ(sp.zvel, 0) << c.id << ": level view";
        EXPECT_EQ(u->zchange, 0) << c.id;
        EXPECT_EQ(sp.xrepeat, c.repeat) << c.id;
        EXPECT_EQ(sp.shade, c.shade) << c.id;
        EXPECT_EQ(sp.clipdist, c.clipdist) << c.id;
        EXPECT_EQ(u->Radius, c.radius) << c.id;
        EXPECT_EQ(u->ceiling_dist, c.clearance) << c.id;
        EXPECT_EQ(sp.owner, pp->PlayerSprite) << c.id;
        EXPECT_EQ(pp->WpnAmmo[c.ammo_row], ammo - c.spent) << c.id;
        EXPECT_EQ(pp->SpriteP->clipdist, 0) << "the shooter's clip distance is put back";
        for (std::int16_t i : m)
            KillSprite(i);
    }
}

TEST_F(Launch, LookingUpClimbsAndRecoilKicks) {
    pp->horiz = 110;
    InitRocket(pp);
    std::int16_t m = Missiles(2018)[0];
    EXPECT_EQ(User[m]->zchange, -10 * 163);
    EXPECT_EQ(sprite[m].zvel, -10 * 163 / 2);
    EXPECT_EQ(pp->recoil_amt, 7);
    EXPECT_TRUE(pp->Flags & PLF_RECOIL);
}

TEST_F(Launch, ARocketAtAWallPointBlankNeverExists) {
    PlacePlayer(room, 8192 - 400, 0);
    std::int16_t ammo = pp->WpnAmmo[4];
    InitRocket(pp);
    EXPECT_TRUE(Missiles(2018).empty());
    EXPECT_EQ(Effects(1748), 0) << "no smoke trail while placed";
    EXPECT_EQ(pp->WpnAmmo[4], ammo - 1);
}

TEST_F(Launch, AStarThrowTakesThreeEvenWhenTheFirstHitsAtOnce) {
    std::int16_t ammo = pp->WpnAmmo[4];
    InitStar(pp);
    std::vector<std::int16_t> stars = Missiles(2049);
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_EQ(sprite[stars[1]].ang, (sprite[stars[0]].ang - 12) & 2047);
    EXPECT_EQ(sprite[stars[2]].ang, (sprite[stars[0]].ang + 12) & 2047);
    for (std::int16_t s : stars)
        KillSprite(s);
    PlacePlayer(room, 8192 - 300, 0);
    InitStar(pp);
    EXPECT_TRUE(Missiles(2049).empty());
    EXPECT_EQ(pp->WpnAmmo[4], ammo - 6);
}

TEST_F(Launch, GrenadesAndMinesTakeThePlayersMomentum) {
    struct Case {
        int (*init)(PLAYER*);
        std::int16_t id;
        bool crawl;
        std::int32_t xvect;
        std::int16_t xvel;
        std::int32_t momentum;
    } cases[] = {
        {InitGrenade, 2110, false, 0, 900, 0},
        {InitGrenade, 2110, true, 0, 675, 0},
        {InitGrenade, 2110, false, 1 << 16, 900, 4},
        {InitMine, 2223, false, 10000 << 16 >> 16, 520, 0},
        {InitMine, 2223, false, 10001 << 16, 520, (10001 << 16) >> 13},
    };
    for (const Case& c : cases) {
        pp->Flags = c.crawl ? (pp->Flags | PLF_CRAWLING) : (pp->Flags & ~PLF_CRAWLING);
        pp->xvect = c.xvect;
        c.init(pp);
        std::int16_t m = Missiles(c.id)[0];
        EXPECT_EQ(sprite[m].xvel, c.xvel);
        EXPECT_EQ(User[m]->xchange, c.xvel + c.momentum) << c.id << " " << c.xvect;
        KillSprite(m);
    }
}

TEST_F(Launch, TheWormIsInvisibleAndTheRingSurroundsThePlayer) {
    InitHeartAttack(pp);
    std::int16_t w = Missiles(2106)[0];
    EXPECT_TRUE(sprite[w].cstat & 0x8000);
    EXPECT_FALSE(sprite[w].cstat & 0x101);
    EXPECT_TRUE(User[w]->Flags2 & UF2_FRIEND);
    KillSprite(w);

    pp->pang = 300;
    InitSpellRing(pp);
    std::vector<std::int16_t> ring = Missiles(2010);
    ASSERT_EQ(ring.size(), 16u);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const spritetype& sp = sprite[ring[i]];
        std::int32_t a = (300 + 1024 + 128 * static_cast<std::int32_t>(i)) & 2047;
        EXPECT_EQ(sp.x, pp->posx + (800 * sintable[(a + 512) & 2047] >> 14));
        EXPECT_EQ(sp.y, pp->posy + (800 * sintable[a] >> 14));
        EXPECT_EQ(sp.ang, (a + 512) & 2047) << "facing along the circle";
    }
    EXPECT_EQ(pp->WpnAmmo[8], 10);
    pp->WpnAmmo[8] = 9;
    InitSpellRing(pp);
    EXPECT_EQ(Missiles(2010).size(), 16u) << "too few rounds: nothing";
}

} // namespace
} // namespace weapons_test
