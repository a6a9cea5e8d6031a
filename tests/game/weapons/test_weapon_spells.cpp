// The spells of the bosses and the other kinds still to come, driven here: each throws its missiles
// from the attacker at its target, a zombie's nuke is its raiser's, the boss's rockets seek two of
// six, the serpent's meteors converge, and the volcano's boulders fly as its marker says.
#include "game/weapons/weapons_fixture.h"

#include "game/actors/user.h"

namespace weapons_test {
namespace {

// Runs each spell in a table once from an attacker above the origin toward a target due east, then
// looks up the new missiles by ID in the missile list. Owner, angle and flags are checked right
// after the throw, with no flight simulated. Missiles, attacker and raiser are cleared after each
// case, because the two serpent spells share a missile ID. The sumo's skulls are found at the head
// of the enemy list instead, and the volcano's throw returns its boulder's number.
class Spells : public Weapons {
  protected:
    static std::vector<std::int16_t> Thrown(std::int16_t id) {
        std::vector<std::int16_t> out;
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->ID == id) out.push_back(i);
        return out;
    }
    static void ClearMissiles() {
        for (std::int16_t i = headspritestat[STAT_MISSILE], next; i >= 0; i = next) {
            // Fetched first, since killing the sprite takes it out of the list and its link can't
            // be relied on afterwards.
            next = nextspritestat[i];
            KillSprite(i);
        }
    }
};

TEST_F(Spells, EachSpellThrowsItsMissilesAtTheTarget) {
    PLAYER* pp = Body(100, 100, 6000, 0);
    struct Case {
        const char* name;
        int (*spell)(std::int16_t);
        std::int16_t attacker, missile;
        std::size_t count;
    } cases[] = {
        {"nuke", InitEnemyNuke, 1095, 2018, 1},
        {"boss rail", InitZillaRail, 5426, 2017, 1},
        {"boss rockets", InitZillaRocket, 5426, 2016, 6},
        {"serpent", InitSerpSpell, 1300, 2099, 2},
        {"serpent monster", InitSerpMonstSpell, 1300, 2099, 1},
        {"priest", InitSkelSpell, 1367, 2026, 1},
        {"ghost", InitCoolgFire, 4277, 2430, 1},
        {"lava monster", InitLavaThrow, 2355, 2196, 1},
        {"girl ninja", InitEnemyMine, 5162, 2223, 1},
    };
    for (const Case& c : cases) {
        std::int16_t raiser = add_sprite(room, -4000, 0, 0, PIC, 0, 0);
        std::int16_t a = Enemy(0, 0, c.attacker);
        // Each attacker gets a foreign owner, so a missile owned by the raiser can be told from
        // one owned by its thrower; the nuke alone takes the raiser.
        sprite[a].owner = raiser;
        sprite[a].ang = 0;
        sprite[a].z = -16384; // high enough that the nuke's steep placing stays above the floor
        User[a]->tgt_sp = pp->SpriteP;
        c.spell(a);
        std::vector<std::int16_t> thrown = Thrown(c.missile);
        ASSERT_EQ(thrown.size(), c.count) << c.name;
        for (std::int16_t w : thrown) {
            EXPECT_EQ(sprite[w].owner, c.attacker == 1095 ? raiser : a) << c.name;
            if (c.spell != InitEnemyMine) {
                // 64 is a thirty-second of the 2048-unit circle, about 11 degrees. GetDeltaAngle
                // allows for the wrap, so 2040 counts as 8 off.
                EXPECT_LT(std::abs(GetDeltaAngle(sprite[w].ang, 0)), 64) << c.name;
            }
        }
        if (c.spell == InitZillaRocket) {
            int seekers = 0;
            for (std::int16_t w : thrown)
                seekers += (User[w]->Flags & UF_ROCKET_SEEK) != 0;
            EXPECT_EQ(seekers, 2);
        }
        if (c.spell == InitSerpSpell) {
            // The product is negative just when the two meteors lie on opposite sides of the line
            // of attack; the cast keeps it from overflowing 32 bits.
            EXPECT_LT(static_cast<std::int64_t>(sprite[thrown[0]].y) * sprite[thrown[1]].y, 0)
                << "one meteor to each side";
            EXPECT_EQ(User[thrown[0]]->StateEnd, s_MirvMeteorExp);
        }
        ClearMissiles();
        KillSprite(a);
        KillSprite(raiser);
    }
}

TEST_F(Spells, TheSumosSkullsAlternateTheOrbitFlagFromThrowToThrow) {
    std::int16_t sumo = Enemy(0, 0, 1210);
    std::vector<bool> flags;
    for (int k = 0; k < 3; ++k) {
        std::int16_t before = headspritestat[STAT_ENEMY];
        InitSumoSkull(sumo);
        std::int16_t skull = headspritestat[STAT_ENEMY];
        ASSERT_NE(skull, before);
        EXPECT_EQ(User[skull]->ID, 820);
        EXPECT_EQ(sprite[skull].owner, sumo);
        EXPECT_EQ(User[skull]->Health, 100);
        EXPECT_TRUE(sprite[skull].extra & SPRX_PLAYER_OR_ENEMY);
        flags.push_back((User[skull]->Flags & UF_BOUNCE) != 0);
    }
    EXPECT_NE(flags[0], flags[1]);
    EXPECT_NE(flags[1], flags[2]);
}

TEST_F(Spells, AVolcanoThrowsBouldersAsItsMarkerSays) {
    std::int16_t v = add_sprite(room, 0, 0, 0, 2307, 0, 0);
    sprite[v].ang = 512;
    sprite[v].xvel = 0;
    sprite[v].yvel = 1000;
    // The high byte, 0x30, is the least rise and the low byte, 0x10, the spread on top, both times
    // 256. Up is negative, so zchange runs from -12288 to just short of -16384.
    sprite[v].zvel = static_cast<std::int16_t>(0x3010);
    std::int16_t b = InitVulcanBoulder(v);
    ASSERT_GE(b, 0);
    EXPECT_EQ(sprite[b].ang, 512) << "aimed along the marker";
    EXPECT_GE(sprite[b].xvel, 750);
    EXPECT_LE(sprite[b].xvel, 1000);
    EXPECT_LE(User[b]->zchange, -0x30 * 256);
    EXPECT_GT(User[b]->zchange, -(0x30 + 0x10) * 256);
    EXPECT_EQ(sprite[b].owner, v);
    // With zvel at 0 the rise falls back to a range of 50 up to 90 times 256, which is -12800 to
    // just short of -23040.
    sprite[v].zvel = 0;
    b = InitVulcanBoulder(v);
    EXPECT_LE(User[b]->zchange, -50 * 256);
    EXPECT_GT(User[b]->zchange, -90 * 256);
}

} // namespace
} // namespace weapons_test
