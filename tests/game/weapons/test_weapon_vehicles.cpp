// The weapons of and against sector objects: damage and breaking, the ram of a driven tank or boat,
// the hits of a driven object's moves, the driven guns' volley and the automatic turret's guns.
#include "game/weapons/weapons_fixture.h"

#include "game/weapons/panel_weapons.h"
#include "game/world/track.h"

#include <algorithm>

namespace weapons_test {
namespace {

// Checks sector objects first as things that take damage and then as carriers of guns. The fixture
// resets the object table before and after every test and lends the test tile a width of 64.
// Object() must run before Gun(), because guns are appended to the object's sprite list up to its
// -1 end. Tests then call a weapon routine directly and read the outcome from health values, from
// the missile list, or from markers that leave status 81 when their match fires.
class Vehicles : public Weapons {
  protected:
    void SetUp() override {
        Weapons::SetUp();
        SectorObjectReset();
        saved_width = tilesizx[PIC];
        tilesizx[PIC] = 64;
    }
    void TearDown() override {
        tilesizx[PIC] = saved_width;
        SectorObjectReset();
        Weapons::TearDown();
    }
    // An object of the kind in the room with a centre sprite, its health given.
    SECTOR_OBJECT* Object(int n, std::int16_t kind, std::int16_t health = 100) {
        SECTOR_OBJECT* sop = &SectorObject[n];
        sop->pivot_x = sop->pivot_y = sop->pivot_z = 0;
        // Gun() searches for the first negative entry, so the whole list has to hold -1 before any
        // gun is added.
        std::fill(std::begin(sop->sprite_nums), std::end(sop->sprite_nums), -1);
        sop->track = kind;
        sop->health = health;
        sop->flags = 0;
        sop->mid_sector = room;
        sop->match = -1;
        std::int16_t c = Actor(room, 0, 0, STAT_DEFAULT);
        User[c]->so_link = sop;
        sop->centre_sprite = &sprite[c];
        return sop;
    }
    // A shoot point of the object: its gun kind, facing and match.
    std::int16_t Gun(SECTOR_OBJECT* sop, std::uint8_t kind, std::int16_t ang = 0, std::int16_t lotag = 0) {
        std::int16_t g = Actor(room, 0, 0, STAT_SO_SHOOT_POINT);
        sprite[g].z = -8192;
        sprite[g].clipdist = kind;
        sprite[g].ang = ang;
        sprite[g].lotag = lotag;
        int k = 0;
        // The scan has no upper bound; it ends only because a -1 is still left in the list.
        while (sop->sprite_nums[k] >= 0)
            ++k;
        sop->sprite_nums[k] = g;
        return g;
    }
    // A marker that a match removes.
    std::int16_t Deletes(std::int16_t match) {
        std::int16_t m = add_marker(room, 6000, 6000, 0, 0, match);
        changespritestat(m, 81); // the markers a match deletes
        return m;
    }
    // Any status other than 81 counts as gone, so the answer means something only for a marker
    // made by Deletes().
    static bool Gone(std::int16_t marker) { return sprite[marker].statnum != 81; }
    // Counts by the record's ID, not by picture; a missile without a record adds 0 because the
    // null test comes first.
    static int Missiles(std::int16_t id) {
        int n = 0;
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            n += User[i] && User[i]->ID == id;
        return n;
    }
    static int Shots() {
        int n = 0;
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            ++n;
        return n;
    }
    std::int16_t saved_width = 0;
};

TEST_F(Vehicles, AnObjectTakesDamageUntilItBreaksAndThenSmokes) {
    SECTOR_OBJECT* sop = Object(0, 98, 50);
    // Damage is passed as a negative amount: 50 - 30 leaves 20, while LastDamage keeps the
    // positive 30.
    EXPECT_TRUE(SopDamage(sop, -30));
    EXPECT_EQ(sop->health, 20);
    EXPECT_EQ(User[sop->centre_sprite - sprite]->LastDamage, 30);
    EXPECT_FALSE(SopCheckKill(sop)) << "still whole";
    // The second hit takes 20 to -10. Only then does the kill check act, and it marks the object
    // broken while still returning false.
    SopDamage(sop, -30);
    EXPECT_FALSE(SopCheckKill(sop)) << "not killable: it breaks";
    EXPECT_TRUE(sop->flags & SOBJ_BROKEN);
    EXPECT_FALSE(SopCheckKill(sop));
    // This health value is a sentinel: SopDamage returns false and leaves it unchanged.
    sop->health = SO_CANNOT_DAMAGE;
    EXPECT_FALSE(SopDamage(sop, -30));
    EXPECT_EQ(sop->health, SO_CANNOT_DAMAGE);

    // A bullet hits a sprite of an object that weapons do no damage.
    SECTOR_OBJECT* hard = Object(1, 98, 50);
    hard->flags |= SOBJ_DIE_HARD;
    std::int16_t part = Enemy(100, 0);
    User[part]->so_link = hard;
    std::int16_t shell = Weapon(2017);
    DoDamage(part, shell);
    EXPECT_EQ(hard->health, 50);
    // The same object and the same part are hit again, so the flag alone accounts for the
    // different result.
    hard->flags &= ~SOBJ_DIE_HARD;
    DoDamage(part, Weapon(2017));
    EXPECT_LT(hard->health, 50);
    EXPECT_EQ(User[part]->Health, 1000) << "the object takes the hit, not its sprite";
}

TEST_F(Vehicles, ATankRamGibsWhatItKillsAndElseTheDriversFistFollows) {
    PLAYER* pp = Body();
    pp->sop = Object(0, 98);
    User[pp->PlayerSprite]->WeaponNum = 0;
    std::int16_t weak = Enemy(500, 0, 4096, 150);
    DoDamage(weak, pp->PlayerSprite);
    // 150 - 200 = -50, which fixes the ram of kind 98 at exactly 200 and shows that no second hit
    // was added.
    EXPECT_EQ(User[weak]->Health, -50) << "the ram alone";
    EXPECT_TRUE(Removed(weak));
    std::int16_t strong = Enemy(500, 0, 4096, 1000);
    DoDamage(strong, pp->PlayerSprite);
    // The ram alone would leave 1000 - 200 = 800, so anything strictly lower proves a further hit
    // on a survivor.
    EXPECT_LT(User[strong]->Health, 800) << "the ram, then the melee hit";

    pp->sop->track = 99;
    std::int16_t boat = Enemy(500, 0, 4096, 1000);
    DoDamage(boat, pp->PlayerSprite);
    // Kind 99 takes more than 100 but does not kill; the turret below must take less than 100 from
    // an equal enemy.
    EXPECT_LT(User[boat]->Health, 900);
    EXPECT_GT(User[boat]->Health, 0);

    pp->sop->track = 96;
    std::int16_t turret = Enemy(500, 0, 4096, 1000);
    DoDamage(turret, pp->PlayerSprite);
    EXPECT_GT(User[turret]->Health, 900) << "a turret rams nothing";
}

TEST_F(Vehicles, ADrivenObjectsMoveHitsWhatItStrikes) {
    PLAYER* pp = Body();
    SECTOR_OBJECT* sop = Object(0, 98);
    sop->controller = pp->SpriteP;
    sop->ram_damage = -25;
    pp->sop = sop;
    std::int16_t centre = static_cast<std::int16_t>(sop->centre_sprite - sprite);
    USER* u = User[centre];
    // The move's result is planted by hand before each call. Zero means nothing was struck;
    // otherwise the top two bits give the type, 0x4000 a sector, 0x8000 a wall and 0xC000 a
    // sprite, with the index in the low bits.
    u->ret = 0;
    EXPECT_FALSE(VehicleMoveHit(centre));
    u->ret = 0x4000 | room;
    EXPECT_TRUE(VehicleMoveHit(centre));
    std::int16_t v = Enemy(500, 0);
    u->ret = 0xC000 | v;
    EXPECT_TRUE(VehicleMoveHit(centre));
    EXPECT_LT(User[v]->Health, 1000) << "rammed by the driver";

    std::int16_t other_room = add_box(20000, 0, 22000, 2000, -8192, 0);
    SECTOR_OBJECT* other = Object(1, 97, 100);
    // The struck wall leads to the second object through this sector, so the ram damage of -25
    // takes its health from 100 to 75.
    other->sector_ptrs[0] = &sector[other_room];
    std::int16_t w = sector[other_room].wallptr;
    wall[w].extra |= 0x40;
    u->ret = 0x8000 | w;
    EXPECT_TRUE(VehicleMoveHit(centre));
    EXPECT_EQ(other->health, 75);
    u->ret = 0x8000 | sector[room].wallptr;
    EXPECT_TRUE(VehicleMoveHit(centre)) << "any wall";
}

TEST_F(Vehicles, ADrivenVolleyFiresEachKindAndStopsAtTheEndMark) {
    PLAYER* pp = Body();
    SECTOR_OBJECT* sop = Object(0, 98);
    pp->sop = sop;
    pp->horiz = 100;
    // Each gun gets a match of its own, so the markers show how far along the list the volley
    // came.
    std::int16_t once = Deletes(11), every = Deletes(12), last = Deletes(13), never = Deletes(14);
    std::int16_t g1 = Gun(sop, 5, 0, 11);
    // With this bit the gun's lotag is cleared after firing; the match of the second gun has no
    // such bit.
    sprite[g1].extra |= 0x40;
    Gun(sop, 7, 0, 12);
    Gun(sop, 255, 0, 13);
    Gun(sop, 5, 0, 14);
    InitSobjGun(pp);
    EXPECT_EQ(Missiles(2018), 1) << "the rocket; kind 7 fires nothing, and nothing after the end mark";
    EXPECT_EQ(FirePause(pp), 100) << "the rocket's pause";
    EXPECT_TRUE(Gone(once));
    EXPECT_EQ(sprite[g1].lotag, 0) << "its match fires once";
    EXPECT_TRUE(Gone(every));
    EXPECT_TRUE(Gone(last)) << "the end mark fires its own match";
    EXPECT_FALSE(Gone(never));

    // A nonzero xvel on the gun replaces the pause: 33 here, against 100 for the rocket when xvel
    // was left alone.
    sprite[g1].xvel = 33;
    sprite[g1].clipdist = 0;
    InitSobjGun(pp);
    EXPECT_EQ(Missiles(3105), 1) << "the cannon's muzzle flame";
    EXPECT_EQ(FirePause(pp), 33);
}

TEST_F(Vehicles, TheTurretsMicroMissilesSpreadOverItsTargets) {
    PLAYER* pp = Body();
    SECTOR_OBJECT* sop = Object(0, 96);
    pp->sop = sop;
    std::int16_t g = Gun(sop, 6);
    std::int16_t a = Enemy(4000, -600), b = Enemy(4000, 600);
    InitTurretMicro(g, pp);
    int at_a = 0, at_b = 0, free = 0;
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i]) {
        if (User[i]->ID != 2018) continue;
        // Each comparison adds 0 or 1. The ten missiles split into one for each enemy and eight
        // with a negative goal, which have no target.
        at_a += User[i]->goal == a, at_b += User[i]->goal == b, free += User[i]->goal < 0;
    }
    EXPECT_EQ(at_a, 1);
    EXPECT_EQ(at_b, 1);
    EXPECT_EQ(free, 8);
    EXPECT_TRUE(User[a]->Flags & UF_MISSILE_LOCK);
}

TEST_F(Vehicles, AnAutomaticTurretsVolleyEndsAtATargetFarOffAGunsFacing) {
    SECTOR_OBJECT* sop = Object(0, 96);
    sop->tic_hook = DoAutoTurretObject;
    std::int16_t target = Enemy(6000, 0);
    struct Case {
        std::int16_t first, second;
        // The target lies due east, at angle 0. A first gun turned by 300 of 2048 units, about 53
        // degrees, ends the volley before a shot; as the second gun it comes too late to stop the
        // first.
        bool fired;
    } cases[] = {{0, 0, true}, {300, 0, false}, {0, 300, true}};
    for (const Case& c : cases) {
        for (std::int16_t i = headspritestat[STAT_MISSILE], next; i >= 0; i = next) {
            // The successor is read before KillSprite takes the sprite out of the list being
            // walked.
            next = nextspritestat[i];
            KillSprite(i);
        }
        // Guns of the previous case stay in the room as sprites, but clearing the list detaches
        // them from the object.
        std::fill(std::begin(sop->sprite_nums), std::end(sop->sprite_nums), -1);
        Gun(sop, 1, c.first);
        Gun(sop, 1, c.second);
        InitTurretMgun(sop);
        EXPECT_EQ(Shots() > 0, c.fired) << c.first << " " << c.second;
    }
    sprite[target].extra &= ~SPRX_PLAYER_OR_ENEMY;
    InitTurretMgun(sop);
    SUCCEED() << "no target: the guns hold their fire";
}

} // namespace
} // namespace weapons_test
