// The damage model: the table's damage at a distance, what each weapon identity does to a player and
// to an actor, slides, the rules of who may hurt whom, deaths and kill credit.
#include "game/weapons/weapons_fixture.h"

#include "game/actors/miscactr.h"
#include "game/frame/qxconfig.h"

#include <cstdlib>

namespace weapons_test {
namespace {

// Places a victim and a weapon sprite in one room and calls the damage code directly. GetDamage
// gives the harm of a table row at a distance, and DoDamage applies everything a weapon sprite
// does to one victim: health, slide, and the weapon's own removal. The health, slide, permission
// and death functions are also called alone. Harm is a negative number when passed and shows as
// lost Health afterwards. Game type, team settings and god mode are shared state, so a test writes
// the ones it depends on before it calls.
class Damage : public Weapons {};

TEST_F(Damage, TheTableGivesItsRowsDamageAtADistance) {
    EXPECT_STREQ(damagename[WPN_FIST], "WPN_FIST");
    EXPECT_STREQ(damagename[DMG_BLADE], "DMG_BLADE");
    std::int16_t victim = Enemy(0, 0);
    // Takes away the victim's own size, so the distances in the table are exact at the edge of a
    // radius.
    sprite[victim].clipdist = 0;
    struct Case {
        std::int16_t row;
        std::int32_t distance;
        std::int32_t damage;
    } cases[] = {
        {WPN_SHOTGUN, 0, -4},        // equal bounds, no radius: no draw
        {DMG_SERP_SLASH, 5000, -75}, // no radius: distance does not matter
        {DMG_GRENADE_EXP, 0, -105},  // three quarters of 140, never 140
        {DMG_GRENADE_EXP, 6500, 0},  // exactly at the radius
        {DMG_GRENADE_EXP, 9000, 0},
        {DMG_NUCLEAR_EXP, 0, -600}, // (800 << 16) / 30000 loses a little: 799 in full
        {DMG_BASIC_EXP, 500, -9},   // half way: 12 in full, three quarters -9
    };
    for (const Case& c : cases) {
        std::int16_t w = Weapon(1, c.distance, 0);
        // Counts the random numbers drawn so far. An unchanged count shows that these cases are
        // fully fixed by the row and the distance.
        std::int32_t before = krandcount;
        EXPECT_EQ(GetDamage(victim, w, c.row), c.damage) << damagename[c.row] << " at " << c.distance;
        EXPECT_EQ(krandcount, before) << "no random number for " << damagename[c.row];
        // Leaves the room with no weapon but the next case's own.
        KillSprite(w);
    }
    std::int16_t w = Weapon(1, 6600, 0);
    // The weapon is 6600 away, outside the radius of 6500, but clipdist counts in steps of 4: 6600
    // - 400 = 6200 is inside.
    sprite[victim].clipdist = 100; // 400 units of the victim's size reach into the blast
    EXPECT_LT(GetDamage(victim, w, DMG_GRENADE_EXP), 0);
    // This row has bounds that differ, so it draws a random number; fifty draws must all stay
    // within 5 to 7.
    for (int k = 0; k < 50; ++k) {
        std::int32_t d = GetDamage(victim, w, WPN_UZI);
        EXPECT_TRUE(d <= -5 && d >= -7) << d;
    }
}

TEST_F(Damage, HealthAndArmourChangeByTheirEncodings) {
    // A size above 1000 is a code, and what exceeds it is the amount: 1030 heals 30, -1500 harms
    // 500, -2500 harms 500 without touching armour. Where there is armour it takes three fifths of
    // a hit, even more than it has left: of 20 it takes 12 with only 10 remaining, and health
    // loses 8, from 100 to 92.
    struct Case {
        std::int16_t health, max_health, armor, value;
        std::int16_t health_after, max_after, armor_after;
        bool god, dead;
    } cases[] = {
        {100, 100, 50, -1500, 0, 100, 0, false, false},  // 500: armour 300 (to 0), health 200
        {100, 100, 50, -2500, 0, 100, 50, false, false}, // 500 past the armour
        {50, 100, 0, 1100, 100, 100, 0, false, false},   // 150 computed, clamped
        {150, 200, 0, -60, 90, 100, 0, false, false},    // the raised limit is lost
        {100, 100, 0, 20, 100, 100, 0, false, false},    // healing only below the limit...
        {50, 100, 0, 1030, 80, 100, 0, false, false},    // ...unless past it
        {100, 100, 0, -30, 100, 100, 0, true, false},    // god mode
        {100, 100, 0, 30, 100, 100, 0, true, false},     {40, 100, 0, -30, 40, 100, 0, false, true}, // dead
        {100, 100, 10, -20, 92, 100, 0, false, false}, // 12 to the armour, capped at its 10
    };
    for (const Case& c : cases) {
        PLAYER* pp = Body(c.health, c.max_health);
        pp->Armor = c.armor;
        GodMode = c.god;
        // Overwrites all the flags, so a death marked in one case does not carry over to the next.
        pp->Flags = c.dead ? PLF_DEAD : 0;
        PlayerUpdateHealth(pp, c.value);
        USER* u = User[pp->PlayerSprite];
        EXPECT_EQ(u->Health, c.health_after) << c.value;
        EXPECT_EQ(pp->MaxHealth, c.max_after) << c.value;
        EXPECT_EQ(pp->Armor, c.armor_after) << c.value;
    }
    // God mode is global and would make the hits below harmless.
    GodMode = 0;
    PLAYER* pp = Body(100, 100);
    pp->Flags = 0;
    pp->Armor = 20;
    PlayerUpdateHealth(pp, -1);
    // Three fifths of 1 is less than a point, yet the armour still loses one; health may stay at
    // 100 or drop to 99.
    EXPECT_EQ(pp->Armor, 19);
    EXPECT_GE(User[pp->PlayerSprite]->Health, 99);
    EXPECT_EQ(User[pp->PlayerSprite]->LastDamage, 1);
    // Above 1000 the armour is set to the excess: 1050 turns 100 into 50. Other values are added:
    // -30 leaves 70, and 200 is held at 100.
    for (auto [value, armor] : {std::pair{1050, 50}, {1100, 100}, {-30, 70}, {200, 100}}) {
        pp->Armor = 100;
        PlayerUpdateArmor(pp, static_cast<std::int16_t>(value));
        EXPECT_EQ(pp->Armor, armor) << value;
    }
}

TEST_F(Damage, HitsSlidePlayersAndActorsByTheirSize) {
    PLAYER* pp = Body();
    // The pairs sit at the edges of the steps: up to 5 no push, 6 to 10 a speed of 16, 11 to 20 a
    // speed of 64, and above that six times the damage, 21 x 6 = 126. The sign does not matter:
    // -30 gives 180.
    for (auto [damage, speed] :
         {std::pair{5, 0}, {6, 16}, {10, 16}, {11, 64}, {20, 64}, {21, 126}, {-30, 180}}) {
        // Cleared for each pair, so a push left from the last one cannot be taken for a new one.
        pp->slide_xvect = pp->slide_yvect = 0;
        EXPECT_EQ(PlayerDamageSlide(pp, static_cast<std::int16_t>(damage), 2048), speed != 0) << damage;
        EXPECT_EQ(pp->slide_xvect, speed << 15) << damage << ": angle 2048 is east";
        EXPECT_EQ(pp->slide_yvect, 0);
    }
    std::int16_t a = Enemy(100, 0, 4096, 3000);
    // Hits of 10 and 20 give fixed speeds. The large ones fit six times the damage less MaxHealth:
    // 3600 - 3000 = 600, while 1200 - 3000 = -1800 is held at -1000.
    for (auto [damage, speed] : {std::pair{-10, 64}, {-20, 128}, {-600, 600}, {-200, -1000}}) {
        User[a]->MaxHealth = static_cast<std::int16_t>(damage == -600 ? 3000 : damage == -200 ? 3000 : 100);
        if (damage == -600) User[a]->MaxHealth = 3000;
        ASSERT_TRUE(ActorDamageSlide(a, static_cast<std::int16_t>(damage), 512));
        EXPECT_EQ(User[a]->slide_vel, damage == -600 ? 600 : speed) << damage;
        EXPECT_EQ(User[a]->slide_dec, 5);
    }
    EXPECT_FALSE(ActorDamageSlide(a, 0, 512));
    User[a]->Flags |= UF_Z_FREE;
    EXPECT_FALSE(ActorDamageSlide(a, -50, 512)) << "a climbing actor is not pushed";
}

TEST_F(Damage, TheTrashCanIgnoresSmallHitsButNotAStickyMine) {
    std::int16_t can = Enemy(200, 0, 2540, 60);
    ActorHealth(can, -74);
    EXPECT_EQ(User[can]->Health, 60);
    // The hit of 74 exceeds the can's 60 health and still costs nothing, and LastDamage is not the
    // 74 that was passed.
    EXPECT_EQ(User[can]->LastDamage, 100);
    std::int16_t blast = Weapon(3122, 200, 0);
    User[blast]->Radius = 6500;
    DoDamage(can, blast);
    EXPECT_EQ(User[can]->Health, 60 - 500);
    // DoDamage zeroes the identity of this blast after its hit, which stops it from harming a
    // second victim.
    EXPECT_EQ(User[blast]->ID, 0) << "the blast harms nothing more";
}

// Who may hurt whom: by game type, team colour and whose missile it is.
TEST_F(Damage, GameTypesDecideWhoHurtsWhom) {
    PLAYER* me = Body();
    // The second player is put together by hand. The PlayerP link is what ties its sprite to a
    // player.
    PLAYER* other = &Player[1];
    other->PlayerSprite = add_sprite(room, 500, 500, 0, PIC, 0, 0);
    other->SpriteP = &sprite[other->PlayerSprite];
    SpawnUser(other->PlayerSprite, 4096, nullptr)->PlayerP = other;
    // The last argument is the owner. Ownership, not position, decides whose missile this is, so
    // both rockets may lie on the same spot.
    std::int16_t my_rocket = Weapon(2018, 0, 0, me->PlayerSprite);
    std::int16_t his_rocket = Weapon(2018, 0, 0, other->PlayerSprite);
    std::int16_t zombie = Weapon(1095, 0, 0, me->PlayerSprite);
    std::int16_t trap = Weapon(2030);
    enum Team { Same, Different };
    // weapon is a sprite number; -1 means that no sprite did the harm, and such harm counts even
    // with team play on.
    struct Case {
        std::int16_t type;
        bool team_play, hurt_mates;
        Team team;
        std::int16_t weapon;
        bool hurts;
    } cases[] = {
        {0, false, false, Same, zombie, false}, // one's own zombie, alone
        {0, false, false, Same, his_rocket, true},
        {1, true, false, Same, his_rocket, false},          // a team mate's missile
        {1, true, false, Same, other->PlayerSprite, false}, // or fist
        {1, true, false, Same, my_rocket, true},            // one's own missile hurts
        {1, true, false, Different, his_rocket, true},
        {1, true, true, Same, his_rocket, true},
        {1, false, false, Same, his_rocket, true},
        {3, false, false, Different, his_rocket, false}, // co-op: players spare each other
        {3, false, false, Different, me->PlayerSprite, true},
        {3, false, false, Different, trap, true},
        {3, false, true, Different, his_rocket, true},
        {4, false, false, Same, his_rocket, true},
        {1, true, false, Same, -1, true},
    };
    for (const Case& c : cases) {
        gNet.MultiGameType = c.type;
        gNet.TeamPlay = c.team_play;
        gNet.HurtTeammate = c.hurt_mates;
        User[me->PlayerSprite]->spal = 16;
        // Teams are told apart by spal alone: 16 against 16 are mates, 16 against 17 are not.
        User[other->PlayerSprite]->spal = c.team == Same ? 16 : 17;
        EXPECT_EQ(PlayerTakeDamage(me, c.weapon), c.hurts)
            << "type " << c.type << " weapon " << c.weapon << " team " << c.team;
    }
}

TEST_F(Damage, DeathTypeFollowsTheLastHitAndTheKiller) {
    std::int16_t ripper = Weapon(1580);
    std::int16_t rocket = Weapon(2018);
    // The last hit decides: below 25 type 0, from 25 to 64 type 1, from 65 type 2. The 1580 sprite
    // turns that last one into 3. The values 24, 25, 64 and 65 sit on the edges.
    struct Case {
        std::int16_t last_damage, weapon, death_type;
    } cases[] = {{24, rocket, 0}, {25, rocket, 1}, {64, rocket, 1},
                 {65, rocket, 2}, {65, ripper, 3}, {30, -1, 1}};
    for (const Case& c : cases) {
        PLAYER* pp = Body(0);
        pp->Flags = 0;
        // Clears the killer left by the previous case.
        pp->Killer = -1;
        User[pp->PlayerSprite]->LastDamage = c.last_damage;
        EXPECT_TRUE(PlayerCheckDeath(pp, c.weapon));
        EXPECT_EQ(pp->DeathType, c.death_type) << c.last_damage;
        EXPECT_TRUE(pp->Flags & PLF_DEAD);
        EXPECT_EQ(pp->HitBy, c.weapon);
        // The first call has set PLF_DEAD, so a second one returns false and a death is handled
        // once.
        EXPECT_FALSE(PlayerCheckDeath(pp, c.weapon)) << "dead already";
    }
    PLAYER* pp = Body(10);
    pp->Flags = 0;
    EXPECT_FALSE(PlayerCheckDeath(pp, rocket)) << "health left";
}

TEST_F(Damage, KillsAreCreditedToTheFirstPlayerAndFragsWrap) {
    std::int16_t ninja = Enemy(500, 0);
    // Game types 0 and 3 credit player 0 with the kill; type 1 credits nobody, since there the
    // count holds frags.
    for (auto [type, credit] : {std::pair{0, 1}, {3, 1}, {1, 0}}) {
        gNet.MultiGameType = static_cast<std::int16_t>(type);
        Player[0].Kills = Player[1].Kills = 0;
        UpdateSinglePlayKills(ninja);
        EXPECT_EQ(Player[0].Kills, credit) << "game type " << type;
        EXPECT_EQ(Player[1].Kills, 0);
    }
    gNet.MultiGameType = 1;
    // Going past 999 starts again at 0, while -99 is a floor: one less stays at -99.
    for (auto [kills, value, after] : {std::tuple{999, 1, 0}, {-99, -1, -99}, {5, 2, 7}}) {
        Player[0].Kills = static_cast<std::int16_t>(kills);
        PlayerUpdateKills(&Player[0], static_cast<std::int16_t>(value));
        EXPECT_EQ(Player[0].Kills, after);
    }
    gNet.MultiGameType = 3;
    PlayerUpdateKills(&Player[0], 1);
    // The 7 is left over from the last pair above; an added frag would have made it 8.
    EXPECT_EQ(Player[0].Kills, 7) << "no frags in co-op";
}

// Each identity's row: the harm lies in its range, and the player is pushed, the weapon removed or
// its identity cleared as the row says. Blasts stand on their victim.
TEST_F(Damage, EachIdentityHitsPlayersAndActorsByItsRow) {
    struct Case {
        std::int16_t id;
        std::int32_t lo, hi; // harm to a player
        bool slides, removed, id_cleared;
        // Left at 0 for weapons that are not blasts; a blast needs it, because its harm falls off
        // with distance.
        std::int32_t radius = 0;
    } cases[] = {
        {800, 5, 10, true, false, false},
        {1367, 10, 20, true, false, false},
        {1719, 5, 15, true, true, false},
        {2016, 135, 150, true, true, false}, // the row's harm and its bolt blast (120)
        {2017, 65, 104, false, true, true},
        {2018, 150, 180, true, true, false},
        {2030, 15, 20, true, true, true},
        {2049, 5, 10, true, true, true},
        {2098, 35, 65, true, true, false},
        {2146, 5, 7, false, false, true},
        {2147, 4, 4, false, false, true},
        {2196, 100, 100, true, true, true},
        {2218, 15, 30, false, true, false},
        {3100, 120, 120, true, false, false, 3200},
        {3121, 105, 105, true, false, false, 6500},
        {3122, 85, 86, true, false, true, 6500},
        {3212, 2, 2, false, false, false},
        {3258, 2, 6, false, false, true, 5000},
        {4096, 10, 40, true, false, false},
        {360, 10, 20, true, false, false}, // a blade: its countdown starts at 0
    };
    for (const Case& c : cases) {
        PLAYER* pp = Body(500, 500);
        pp->Flags = 0;
        pp->slide_xvect = pp->slide_yvect = 0;
        // Ten units to the west of the player, so a push away from it has a part along x, the
        // component tested below.
        std::int16_t w = Weapon(c.id, -10, 0);
        User[w]->Radius = c.radius;
        DoDamage(pp->PlayerSprite, w);
        std::int32_t harm = 500 - User[pp->PlayerSprite]->Health;
        EXPECT_GE(harm, c.lo) << c.id;
        EXPECT_LE(harm, c.hi) << c.id;
        // Hits of 5 or less never push a player, so a row such as 800, with 5 to 10 harm, is
        // checked for a slide only when the roll was higher.
        if (c.slides && harm > 5) {
            EXPECT_NE(pp->slide_xvect, 0) << c.id;
        } else if (!c.slides) {
            EXPECT_EQ(pp->slide_xvect, 0) << c.id;
        }
        EXPECT_EQ(Removed(w), c.removed) << c.id;
        // The user data can still be read here, because a removed weapon is only marked; the
        // KillSprite calls below free it.
        EXPECT_EQ(User[w]->ID == 0, c.id_cleared) << c.id;

        std::int16_t a = Enemy(-10 + 1, 0, 1469);
        // A new weapon for the actor: the first may already be marked for removal or have lost its
        // identity, and would then do nothing.
        std::int16_t aw = Weapon(c.id, -10, 0);
        User[aw]->Radius = c.radius;
        DoDamage(a, aw);
        std::int32_t actor_harm = 1000 - User[a]->Health;
        // The blade is held only to its upper bound on an actor, so a smaller harm, or none,
        // passes.
        if (c.id != 360) {
            EXPECT_GE(actor_harm, c.lo) << "actor " << c.id;
        }
        EXPECT_LE(actor_harm, c.hi) << "actor " << c.id;
        EXPECT_EQ(Removed(aw), c.removed) << "actor " << c.id;
        EXPECT_EQ(User[aw]->ID == 0, c.id_cleared) << "actor " << c.id;
        KillSprite(a);
        KillSprite(w);
        KillSprite(aw);
    }
}

TEST_F(Damage, RemovedOrDeadSpritesTakeNoHarm) {
    PLAYER* pp = Body(100, 100);
    std::int16_t w = Weapon(2018);
    // Marks the rocket for removal while it still exists, which is enough to make it harmless.
    SetSuicide(w);
    DoDamage(pp->PlayerSprite, w);
    EXPECT_EQ(User[pp->PlayerSprite]->Health, 100);
    std::int16_t a = Enemy(100, 0);
    User[a]->Flags |= UF_DEAD;
    DoDamage(a, Weapon(2018));
    EXPECT_EQ(User[a]->Health, 1000);
    std::int16_t none = Weapon(9999);
    DoDamage(a, none);
    EXPECT_FALSE(Removed(none)) << "an identity without a row does nothing";
    std::int16_t mine = Actor(room, 300, 0, STAT_MINE_STUCK);
    DoDamage(mine, Weapon(2018));
    bool blast = false;
    // The explosion is a new sprite of unknown number, so the missile list is walked until -1.
    // Sprites without user data are skipped before their ID is read.
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        blast |= User[i] && User[i]->ID == 3122;
    EXPECT_TRUE(blast) << "the mine's explosion";
    EXPECT_EQ(User[mine], nullptr) << "a stuck mine goes off and goes";
}

TEST_F(Damage, AnActorKilledByAnExplosiveIsThrownToPieces) {
    // With 10 health the actor cannot survive a blast of this strength from 10 units away.
    std::int16_t a = Enemy(100, 0, 1469, 10);
    std::int16_t rocket = Weapon(3121, 90, 0);
    User[rocket]->Radius = 6500;
    DoDamage(a, rocket);
    EXPECT_LE(User[a]->Health, 0);
    // A status list's head is -1 while the list is empty, so 0 or more means that at least one
    // piece was created.
    EXPECT_GE(headspritestat[STAT_SKIP4], 0) << "its pieces fly";
    std::int16_t b = Enemy(300, 0, 1469, 10);
    User[b]->Health = 5;
    EXPECT_FALSE(ActorChooseDeath(Enemy(400, 0), rocket)) << "health left";
    // ActorChooseDeath takes no health itself; it acts on what it finds, so the zero is set by
    // hand.
    User[b]->Health = 0;
    EXPECT_TRUE(ActorChooseDeath(b, Weapon(2146)));
    EXPECT_TRUE(User[b]->Flags & UF_DEAD) << "any other weapon: the ordinary death";
}

TEST_F(Damage, DeathStringsNameTheWeapon) {
    EXPECT_STREQ(DeathString(Weapon(2146)), "Uzi");
    // An identity without a name of its own here gives a single blank, not a null pointer or an
    // empty string.
    EXPECT_STREQ(DeathString(Weapon(4096)), " ");
    // The same identity, 2049, is named by this setting. It is shared, so it ends at 0 again.
    gs.Darts = 1;
    EXPECT_STREQ(DeathString(Weapon(2049)), "dart");
    gs.Darts = 0;
    EXPECT_STREQ(DeathString(Weapon(2049)), "shuriken");
}

} // namespace
} // namespace weapons_test
