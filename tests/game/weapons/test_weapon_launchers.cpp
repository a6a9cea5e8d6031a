// The enemies' uzi burst and their and the traps' launchers: where a bullet leaves a mark, whose
// missiles they are, how they fly.
#include "game/weapons/weapons_fixture.h"

#include "game/actors/user.h"
#include "game/frame/net.h"
#include "game/world/sector.h"

#include <algorithm>
#include <set>

namespace weapons_test {
namespace {

class Launchers : public Weapons {
  protected:
    static std::vector<std::int16_t> Missiles() {
        std::vector<std::int16_t> out;
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            out.push_back(i);
        return out;
    }
    static void ClearMissiles() {
        for (std::int16_t i : Missiles())
            KillSprite(i);
    }
};

TEST_F(Launchers, AnEnemyBulletMarksTheWallItHitsButNotTheSkyBeyondAWall) {
    std::int16_t east = add_box(8192, -8192, 16384, 8192, -8192, 0);
    link_walls();
    struct Case {
        bool sky;
        std::int16_t id;
    } cases[] = {{true, 4096}, {false, 4096}, {false, 1095}};
    for (const Case& c : cases) {
        sector[east].ceilingstat = c.sky ? 1 : 0;
        std::int16_t raiser = add_sprite(room, -4000, 0, 0, PIC, 0, 0);
        std::int16_t shooter = Enemy(0, 0, c.id);
        sprite[shooter].owner = raiser;
        watched.clear();
        for (int n = 0; n < 20; ++n)
            InitEnemyUzi(shooter);
        std::vector<std::int16_t> puffs = Missiles();
        EXPECT_EQ(headspritestat[STAT_HOLE_QUEUE] >= 0, !c.sky) << c.sky << " " << c.id;
        while (headspritestat[STAT_HOLE_QUEUE] >= 0)
            KillSprite(headspritestat[STAT_HOLE_QUEUE]);
        EXPECT_EQ(puffs.empty(), c.sky) << c.sky << " " << c.id;
        for (std::int16_t p : puffs)
            EXPECT_EQ(sprite[p].owner, c.id == 1095 ? raiser : shooter) << "a zombie shoots for its raiser";
        ClearMissiles();
        KillSprite(shooter);
        KillSprite(raiser);
    }
}

TEST_F(Launchers, AnEnemyBurstHurtsItsTarget) {
    std::int16_t saved = tilesizx[PIC];
    tilesizx[PIC] = 32;
    PLAYER* pp = Body(100, 100, 3000, 0);
    std::int16_t ninja = Enemy(0, 0);
    User[ninja]->tgt_sp = pp->SpriteP;
    sprite[ninja].ang = 1024;
    for (int n = 0; n < 10; ++n)
        InitEnemyUzi(ninja);
    EXPECT_EQ(sprite[ninja].ang, 0) << "turned to its target";
    EXPECT_LT(User[pp->PlayerSprite]->Health, 100);
    tilesizx[PIC] = saved;
}

TEST_F(Launchers, AZombiesMissilesBelongToItsRaiser) {
    struct Case {
        const char* name;
        int (*launch)(std::int16_t);
    } cases[] = {{"rocket", InitEnemyRocket},
                 {"napalm", InitEnemyNapalm},
                 {"grenade", InitSpriteGrenade},
                 {"star", InitEnemyStar},
                 {"mirv", InitEnemyMirv}};
    PLAYER* pp = Body(100, 100, 6000, 0);
    std::int16_t raiser = add_sprite(room, -4000, 0, 0, PIC, 0, 0);
    for (const Case& c : cases)
        for (std::int16_t id : {std::int16_t{4096}, std::int16_t{1095}}) {
            std::int16_t a = Enemy(0, 0, id);
            sprite[a].owner = raiser;
            User[a]->tgt_sp = pp->SpriteP;
            c.launch(a);
            std::vector<std::int16_t> shots = Missiles();
            ASSERT_FALSE(shots.empty()) << c.name;
            bool raised = id == 1095 && std::string(c.name) != "star" && std::string(c.name) != "mirv";
            for (std::int16_t m : shots)
                if (User[m]->StateStart == s_Puff) // a rocket's trail of puffs belongs to the rocket
                    EXPECT_NE(std::find(shots.begin(), shots.end(), sprite[m].owner), shots.end()) << c.name;
                else
                    EXPECT_EQ(sprite[m].owner, raised ? raiser : a) << c.name << " " << id;
            ClearMissiles();
            KillSprite(a);
        }
}

TEST_F(Launchers, APalette24NinjaFiresHeatSeekers) {
    PLAYER* pp = Body(100, 100, 6000, 0);
    for (std::uint8_t spal : {std::uint8_t{0}, std::uint8_t{24}}) {
        std::int16_t ninja = Enemy(0, 0);
        User[ninja]->spal = spal;
        User[ninja]->tgt_sp = pp->SpriteP;
        std::int16_t r = static_cast<std::int16_t>(InitEnemyRocket(ninja));
        EXPECT_EQ(sprite[r].pal, spal == 24 ? 20 : 17);
        EXPECT_EQ((User[r]->Flags & UF_ROCKET_SEEK) != 0, spal == 24);
        EXPECT_GT(sprite[r].x, 0) << "placed ahead of the barrel";
        ClearMissiles();
        KillSprite(ninja);
    }
}

TEST_F(Launchers, AZombieRailsForItsRaiserButNeverAtAPlayerInACooperativeGame) {
    PLAYER* pp = Body(100, 100, 6000, 0);
    std::int16_t raiser = add_sprite(room, -4000, 0, 0, PIC, 0, 0);
    std::int16_t enemy = Enemy(6000, 2000);
    struct Case {
        std::int16_t game_type;
        bool at_player, fires;
    } cases[] = {{0, true, true}, {3, true, false}, {3, false, true}};
    for (const Case& c : cases) {
        gNet.MultiGameType = c.game_type;
        std::int16_t zombie = Enemy(0, 0, 1095);
        sprite[zombie].owner = raiser;
        User[zombie]->tgt_sp = c.at_player ? pp->SpriteP : &sprite[enemy];
        InitEnemyRail(zombie);
        std::vector<std::int16_t> shots = Missiles();
        EXPECT_EQ(shots.size(), c.fires ? 1u : 0u) << c.game_type << " " << c.at_player;
        for (std::int16_t m : shots) {
            EXPECT_EQ(sprite[m].owner, raiser);
            EXPECT_TRUE(User[m]->Flags2 & UF2_VEHICLE_SHOT);
        }
        ClearMissiles();
        KillSprite(zombie);
    }
}

TEST_F(Launchers, TheGuardiansFireballsStartEitherSideAndFlyParallel) {
    PLAYER* pp = Body(100, 100, 6000, 0);
    pp->SpriteP->z = -20000;
    std::int16_t guardian = Enemy(0, 0, 1469);
    User[guardian]->tgt_sp = pp->SpriteP;
    InitEnemyFireball(guardian);
    std::vector<std::int16_t> balls = Missiles();
    ASSERT_EQ(balls.size(), 2u);
    const spritetype &a = sprite[balls[0]], &b = sprite[balls[1]];
    EXPECT_EQ(a.ang, 0);
    EXPECT_EQ(b.ang, 0);
    EXPECT_NEAR(a.y + b.y, 0, 1) << "shifted alike to either side";
    EXPECT_LT(a.y, 0);
    EXPECT_EQ(User[balls[0]]->xchange, User[balls[1]]->xchange);
    EXPECT_EQ(User[balls[0]]->ychange, 0);
    EXPECT_EQ(User[balls[1]]->ychange, 0);
    EXPECT_EQ(a.zvel, b.zvel) << "the second takes the first's vertical speed";
    EXPECT_LT(a.zvel, 0) << "up to the raised target";
    EXPECT_EQ(User[balls[0]]->zchange, a.zvel);
}

TEST_F(Launchers, TheSerpentsTwelveSkullsCircleWithTheOrbitFlagAlternating) {
    std::int16_t serpent = Enemy(0, 0, 1300);
    InitSerpRing(serpent);
    std::vector<std::int16_t> skulls;
    for (std::int16_t i = headspritestat[6]; i >= 0; i = nextspritestat[i])
        skulls.insert(skulls.begin(), i);
    ASSERT_EQ(skulls.size(), 12u);
    std::set<std::int16_t> orbits;
    for (std::size_t k = 0; k < skulls.size(); ++k) {
        USER* u = User[skulls[k]];
        orbits.insert(u->slide_ang);
        if (k > 0) {
            EXPECT_NE(u->Flags & UF_BOUNCE, User[skulls[k - 1]]->Flags & UF_BOUNCE) << k;
        }
        EXPECT_EQ(sprite[skulls[k]].owner, serpent);
        EXPECT_FALSE(sprite[skulls[k]].extra & SPRX_PLAYER_OR_ENEMY);
    }
    EXPECT_EQ(orbits.size(), 12u);
    EXPECT_EQ(User[skulls[0]]->slide_ang, 1024);
    EXPECT_EQ(User[skulls[1]]->slide_ang, 1024 + 170);
    EXPECT_EQ(User[serpent]->Counter, 12);
}

TEST_F(Launchers, TheSumoThrowsNapalmToFourSidesAndTheGirlNinjaABolt) {
    PLAYER* pp = Body(100, 100, 6000, 0);
    std::int16_t sumo = Enemy(0, 0, 1210);
    User[sumo]->tgt_sp = pp->SpriteP;
    User[sumo]->Counter = 5;
    InitSumoNapalm(sumo);
    std::set<std::int16_t> angles;
    for (std::int16_t m : Missiles()) {
        angles.insert(sprite[m].ang);
        EXPECT_EQ(sprite[m].owner, sumo);
    }
    EXPECT_EQ(angles, (std::set<std::int16_t>{0, 512, 1024, 1536}));
    EXPECT_EQ(User[sumo]->Counter, 0);
    ClearMissiles();
    std::int16_t girl = Enemy(0, 0, 5162);
    User[girl]->tgt_sp = pp->SpriteP;
    std::int16_t bolt = static_cast<std::int16_t>(InitEnemyCrossbow(girl));
    EXPECT_EQ(User[bolt]->ID, 2230);
    EXPECT_TRUE(User[bolt]->Flags & UF_ALT_ROTATION);
    EXPECT_GT(User[bolt]->xchange, 0);
}

TEST_F(Launchers, TrapsFireAlongTheirAngleWhenTheirMatchComesAndHurtWhatIsInTheWay) {
    struct Case {
        std::int16_t kind, id;
    } cases[] = {{63, 2230}, {43, 2035}, {44, 2018}}; // the blasts last: their pieces and fires stay
    for (const Case& c : cases) {
        PLAYER* pp = Body(100, 100, 0, 3000);
        pp->SpriteP->clipdist = 16;
        std::int16_t trap = Actor(room, 0, 0, STAT_TRAP);
        sprite[trap].hitag = c.kind;
        sprite[trap].lotag = 7;
        sprite[trap].ang = 512;
        sprite[trap].z = -8192;
        DoTrapMatch(7);
        std::vector<std::int16_t> shots = Missiles();
        ASSERT_EQ(shots.size(), 1u) << c.kind;
        std::int16_t m = shots[0];
        EXPECT_EQ(User[m]->ID, c.id);
        EXPECT_EQ(sprite[m].ang, 512);
        EXPECT_EQ(sprite[m].owner, trap);
        EXPECT_EQ(User[m]->xchange, 0);
        EXPECT_GT(User[m]->ychange, 0);
        Tic(20);
        std::vector<std::int16_t> left = Missiles(); // the blast's flames and smoke may still be there
        EXPECT_TRUE(
            std::none_of(left.begin(), left.end(), [&](std::int16_t i) { return User[i]->ID == c.id; }))
            << c.kind << ": it struck the player";
        EXPECT_LT(User[pp->PlayerSprite]->Health, 100) << c.kind;
        ClearMissiles();
        KillSprite(trap);
        User[pp->PlayerSprite]->Health = 100;
    }
}

} // namespace
} // namespace weapons_test
