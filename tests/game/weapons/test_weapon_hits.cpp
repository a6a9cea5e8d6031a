// Hit resolution and area damage: what a missile's hit code leads to, the weapon triggers' filters,
// the victims of a blast, breakable walls and wall movers; and auto-aim.
#include "game/weapons/weapons_fixture.h"

#include "game/world/sector.h"
#include "game/world/tags.h"
#include "game/world/wallmove.h"

namespace weapons_test {
namespace {

class Hits : public Weapons {
  protected:
    // A missile with a z range, moving east, that hit what the code says.
    std::int16_t Missile(std::int16_t id, std::int32_t z, std::int32_t ret, std::int16_t weapon_num = 4) {
        std::int16_t m = Weapon(id, 0, 0);
        sprite[m].z = z;
        USER* u = User[m];
        u->hiz = sector[room].ceilingz;
        u->loz = sector[room].floorz;
        u->ret = ret;
        u->WeaponNum = static_cast<std::int8_t>(weapon_num);
        return m;
    }
    // A weapon trigger: its match moves the wall mover of the same match, so a fired trigger shows.
    std::int16_t Trigger(std::int16_t filter, std::int16_t match) {
        std::int16_t t = add_sprite(room, 4000, 0, -8192, 80, match, 257);
        sprite[t].zvel = static_cast<std::int16_t>(filter << 8);
        return t;
    }
};

TEST_F(Hits, TriggersAnswerOnlyTheWeaponsOfTheirFilter) {
    struct Case {
        std::int16_t filter;
        std::vector<int> fire;
    } cases[] = {
        {0, {4, 7, 10, 12}},
        {1, {4, 7, 8, 10, 12}},
        {2, {2, 3, 4, 7, 8, 10, 12}},
        {3, {0, 1, 2, 3, 4, 7, 8, 10, 12, 13}},
        {4, {}},
        {5, {}},
        {255, {}},
    };
    std::int16_t m = Missile(2018, -4096, 0);
    for (const Case& c : cases) {
        std::int16_t t = Trigger(c.filter, 1);
        for (int n = 0; n <= 13; ++n) {
            bool expected = std::find(c.fire.begin(), c.fire.end(), n) != c.fire.end();
            EXPECT_EQ(MissileHitMatch(m, static_cast<std::int16_t>(n), t) != 0, expected)
                << "filter " << c.filter << " weapon " << n;
            User[m]->WeaponNum = static_cast<std::int8_t>(n);
            EXPECT_EQ(MissileHitMatch(m, -1, t) != 0, expected) << "filter " << c.filter << " own " << n;
        }
        KillSprite(t);
    }
    std::int16_t t4 = Trigger(4, 1);
    User[m]->Flags2 |= UF2_VEHICLE_SHOT;
    EXPECT_TRUE(MissileHitMatch(m, -1, t4)) << "the vehicle gun fires filter 4";
    EXPECT_FALSE(MissileHitMatch(m, 4, t4)) << "only by its own weapon number";
    EXPECT_FALSE(MissileHitMatch(-1, -1, t4)) << "a hitscan without a sprite has no weapon number";
    EXPECT_TRUE(MissileHitMatch(-1, 12, Trigger(0, 1))) << "a hitscan passes its own";
}

TEST_F(Hits, AMissileMeetsFloorsCeilingsSkyAndItsOwner) {
    // Into the owner: nothing harmed; the trigger and switch tests only.
    PLAYER* pp = Body(100, 100, 100, 0);
    std::int16_t m = Missile(2018, -4096, 0xC000 | pp->PlayerSprite);
    sprite[m].owner = pp->PlayerSprite;
    EXPECT_TRUE(WeaponMoveHit(m));
    EXPECT_EQ(User[pp->PlayerSprite]->Health, 100);
    EXPECT_FALSE(Removed(m));
    sprite[m].owner = -1;
    EXPECT_TRUE(WeaponMoveHit(m));
    EXPECT_LT(User[pp->PlayerSprite]->Health, 100) << "another's missile harms";

    // A floor of water splashes; a trigger lying on it answers instead.
    SECT_USER* su = GetSectUser(room);
    su->depth = 12;
    sector[room].extra |= 0x400;
    std::int16_t f = Missile(2018, -100, 0x4000 | room);
    EXPECT_TRUE(WeaponMoveHit(f));
    EXPECT_EQ(Effects(772), 1);
    User[f]->lo_sp = &sprite[Trigger(0, 2)];
    EXPECT_TRUE(WeaponMoveHit(f));
    EXPECT_EQ(Effects(772), 1) << "the trigger answers, no second splash";
    EXPECT_FALSE(WeaponMoveHit(Missile(2018, -100, 0))) << "nothing hit";

    // The sky swallows a missile only within its own height (64 rows: 16384) of the ceiling.
    sector[room].ceilingstat |= 1;
    struct Case {
        std::int16_t ceilingpic;
        std::int32_t z;
        bool swallowed;
    } cases[] = {{20, -32768 + 16000, true}, {20, -32768 + 16500, false}, {2356, -32768 + 100, false}};
    for (const Case& c : cases) {
        sector[room].ceilingpicnum = c.ceilingpic;
        std::int16_t s = Missile(2018, c.z, 0x4000 | room);
        EXPECT_TRUE(WeaponMoveHit(s));
        EXPECT_EQ(Removed(s), c.swallowed) << c.ceilingpic << " at " << c.z;
    }
    std::int16_t sky = Missile(2018, -20000, 0x2000);
    EXPECT_TRUE(WeaponMoveHit(sky));
    EXPECT_TRUE(Removed(sky));
}

TEST_F(Hits, ABlastSparesStuckMinesAndReachesList61WithoutSight) {
    // A wall between the blast and its victims: a solid room beyond.
    std::int16_t beyond = add_box(8192, -1024, 9216, 1024, -32768, 0);
    std::int16_t blast = Weapon(3121, 8000, 0);
    sprite[blast].z = -4096;
    User[blast]->Radius = 6500;
    std::int16_t hidden = Actor(beyond, 8600, 0, STAT_ENEMY);
    std::int16_t seen_61 = Actor(beyond, 8600, 200, 61);
    for (std::int16_t i : {hidden, seen_61}) {
        User[i]->Health = 1000;
        sprite[i].cstat |= 0x101;
        sprite[i].picnum = PIC;
    }
    std::int16_t mine = Actor(room, 7900, 0, STAT_MINE_STUCK);
    sprite[mine].cstat |= 0x101;
    std::int16_t near = Enemy(7800, 0);
    change_sprite_stat(blast, STAT_MINE_STUCK);
    DoExpDamageTest(blast);
    EXPECT_NE(User[mine], nullptr) << "a mine going off spares the stuck mines";
    EXPECT_EQ(User[hidden]->Health, 1000) << "no sight, no harm";
    EXPECT_LT(User[seen_61]->Health, 1000) << "list 61 needs no sight";
    EXPECT_LT(User[near]->Health, 1000);
    change_sprite_stat(blast, STAT_MISSILE);
    DoExpDamageTest(blast);
    EXPECT_EQ(User[mine], nullptr) << "another blast sets the mine off";
    // One mine sets off the next, one per call.
    std::int16_t m1 = Actor(room, 0, 0, STAT_MINE_STUCK), m2 = Actor(room, 10, 0, STAT_MINE_STUCK),
                 m3 = Actor(room, 20, 0, STAT_MINE_STUCK);
    for (std::int16_t i : {m1, m2, m3}) {
        User[i]->Radius = 200;
        sprite[i].cstat |= 0x100;
    }
    DoMineExpMine(m1);
    EXPECT_EQ((User[m2] == nullptr) + (User[m3] == nullptr), 1) << "one mine per call";
    EXPECT_NE(User[m1], nullptr);
}

TEST_F(Hits, ABlastBreaksAtMostFiveNearWallsAndMovesTheNearestWallMover) {
    // Eight breakable walls of a ring of small rooms around the blast: each wall of the centre room.
    clear_map();
    room = add_room(
        {{-512, -512}, {0, -512}, {512, -512}, {512, 0}, {512, 512}, {0, 512}, {-512, 512}, {-512, 0}},
        -32768, 0);
    for (std::int16_t w = sector[room].wallptr; w < sector[room].wallptr + sector[room].wallnum; ++w)
        wall[w].lotag = 307;
    TraverseBreakableWalls(room, 0, 0, -4096, 0, 6500);
    int broken = 0;
    for (std::int16_t w = sector[room].wallptr; w < sector[room].wallptr + sector[room].wallnum; ++w)
        broken += wall[w].lotag == 0;
    EXPECT_EQ(broken, 5);
    // The sector's last wall is looked at too: a single breakable wall there breaks.
    for (std::int16_t w = sector[room].wallptr; w < sector[room].wallptr + sector[room].wallnum; ++w)
        wall[w].lotag = 0;
    std::int16_t last = static_cast<std::int16_t>(sector[room].wallptr + sector[room].wallnum - 1);
    wall[last].lotag = 307;
    TraverseBreakableWalls(room, 0, 0, -4096, 0, 6500);
    EXPECT_EQ(wall[last].lotag, 0);

    // A wall whose opening spans its whole room (the room beyond is taller both ways) breaks where the
    // blast sees it at the blast's own height.
    clear_map();
    room = add_box(-1024, -1024, 0, 1024, -32768, 0);
    add_box(0, -1024, 2048, 1024, -40960, 8192);
    link_walls();
    const std::int16_t shared = sector[room].wallptr + 1;
    ASSERT_GE(wall[shared].nextsector, 0);
    wall[shared].lotag = 307;
    TraverseBreakableWalls(room, -512, 0, -4096, 0, 6500);
    EXPECT_EQ(wall[shared].lotag, 0);

    // Far walls are out of reach whatever the blast: 2000 at most.
    clear_map();
    room = add_box(-4096, -4096, 4096, 4096, -32768, 0);
    for (std::int16_t w = 0; w < 4; ++w)
        wall[w].lotag = 307;
    TraverseBreakableWalls(room, 0, 0, -4096, 0, 30000);
    for (std::int16_t w = 0; w < 4; ++w)
        EXPECT_EQ(wall[w].lotag, 307);

    // Two wall movers within a quarter of the radius: the nearer moves, the farther stays.
    std::int16_t b = Weapon(3121, 0, 0);
    sprite[b].z = -4096;
    User[b]->Radius = 30000;
    for (std::int16_t w = 0; w < 4; ++w)
        wall[w].lotag = 0;
    auto mover = [this](std::int32_t x, std::int32_t y) {
        std::int16_t m = add_marker(room, x, y, 0, 103, 0);
        sprite[m].xoffset = 64;
        sprite[m].owner = 0x100;
        sprite[m].ang = 512;
        changespritestat(m, STAT_WALL_MOVE);
        return m;
    };
    mover(-4096, -4096); // corner of walls 0 and 3: farther
    mover(4096, 4096);
    sprite[b].x = 3000, sprite[b].y = 3000;
    DoExpDamageTest(b);
    EXPECT_EQ(wall[2].y, 4096 + 64) << "the nearest corner moved";
    EXPECT_EQ(wall[0].y, -4096) << "one mover per blast";
}

// Auto-aim: the target pick's weights and order, and the aim at the picked target.
class AutoAim : public Weapons {
  protected:
    std::int16_t Shooter() {
        std::int16_t s = Actor(room, 0, 0, STAT_MISC);
        sprite[s].z = -8192;
        sprite[s].ang = 0;
        sprite[s].picnum = PIC;
        return s;
    }
};

TEST_F(AutoAim, TargetsAreWeighedByAngleAndDistance) {
    clear_map();
    room = add_box(-40000, -40000, 40000, 40000, -65536, 0);
    std::int16_t s = Shooter();
    // FindDistance3D gives 1000 and 30000 for these.
    std::int16_t far = Enemy(32000, 0), near = Enemy(1066, 0);
    sprite[far].z = sprite[near].z = -8192;
    EXPECT_EQ(DoPickTarget(&sprite[s], 128, 0), near);
    ASSERT_EQ(TargetSortCount, 2);
    EXPECT_EQ(TargetSort[0].weight, 64224);
    EXPECT_EQ(TargetSort[1].weight, 26214);
    EXPECT_EQ(TargetSort[1].sprite, far);

    sprite[s].ang = 1024;
    EXPECT_EQ(DoPickTarget(&sprite[s], 128, 0), -1);
    EXPECT_EQ(TargetSortCount, 0);
    EXPECT_EQ(TargetSort[0].sprite, -1);

    // One exactly at the limit: no angle share, still picked.
    sprite[s].ang = 0;
    KillSprite(far);
    sprite[near].x = 1000, sprite[near].y = 0;
    std::int16_t edge = Enemy(0, 0);
    sprite[edge].z = -8192;
    sprite[edge].x = 1000 * sintable[(64 + 512) & 2047] / 16384;
    sprite[edge].y = 1000 * sintable[64] / 16384;
    std::uint32_t limit = static_cast<std::uint32_t>(
        std::abs(GetDeltaAngle(0, static_cast<std::int16_t>(getangle(sprite[edge].x, sprite[edge].y)))));
    KillSprite(near);
    EXPECT_EQ(DoPickTarget(&sprite[s], limit, 0), edge);
    EXPECT_EQ(TargetSort[0].dang, static_cast<std::int16_t>(limit));
    EXPECT_EQ(DoPickTarget(&sprite[s], limit - 1, 0), -1);
}

// New sprites join the head of their list, so the one made first is found last.
TEST_F(AutoAim, AFullListKeepsTheNearerAndEqualWeightsKeepTheirOrder) {
    for (std::int32_t last_x : {2250, 9000}) {
        clear_map();
        room = add_box(-40000, -40000, 40000, 40000, -65536, 0);
        std::int16_t s = Shooter();
        std::int16_t last = Enemy(last_x, 0);
        std::vector<std::int16_t> targets; // found from the back: 2700, 2600, ... 2000, 2700, ...
        for (int k = 0; k < 16; ++k)
            targets.push_back(Enemy(2000 + 100 * (k % 8), 0));
        for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
            sprite[i].z = -8192;
        EXPECT_EQ(DoPickTarget(&sprite[s], 64, 0), targets[8]) << "nearest, found before its twin";
        ASSERT_EQ(TargetSortCount, 16);
        EXPECT_EQ(TargetSort[1].sprite, targets[0]) << "the same weight: found order kept";
        bool last_in = false, first_found_in = false;
        for (int k = 0; k < 16; ++k) {
            last_in = last_in || TargetSort[k].sprite == last;
            first_found_in = first_found_in || TargetSort[k].sprite == targets[15];
        }
        if (last_x == 2250) {
            EXPECT_TRUE(last_in) << "the 17th takes the first farther entry's place";
            EXPECT_FALSE(first_found_in) << "the first found, at 2700, made room";
        } else {
            EXPECT_FALSE(last_in) << "none farther: dropped";
            EXPECT_TRUE(first_found_in);
        }
    }
}

TEST_F(AutoAim, AMissileTurnsToItsTargetAndMeetsItsTopOrMiddle) {
    std::int16_t s = Shooter();
    std::int16_t t = Enemy(4000, 0);
    std::int32_t size = 64 * 256, top_z = -size; // the target stands on the floor
    struct Case {
        std::int32_t missile_z, aim;
    } cases[] = {
        {-8192, top_z + size / 4},
        {-40000, top_z + size / 2}, // far above the head: its middle
        {30000, top_z + size / 8},  // far below: near the top
    };
    for (const Case& c : cases) {
        std::int16_t m = Weapon(2018, 0, 0);
        sprite[m].z = c.missile_z;
        sprite[m].xvel = 800;
        sprite[m].ang = 700;
        EXPECT_EQ(WeaponAutoAim(&sprite[s], m, 32, false), t);
        EXPECT_EQ(sprite[m].ang, 0);
        EXPECT_EQ(sprite[m].zvel, static_cast<std::int16_t>(800 * (c.aim - c.missile_z) / 4000))
            << c.missile_z;
        EXPECT_EQ(User[m]->goal, t);
        EXPECT_TRUE(User[t]->Flags & UF_MISSILE_LOCK);
    }
    // Straight above: the heading turns, the vertical speed stays.
    std::int16_t m = Weapon(2018, 4000, 0);
    sprite[m].zvel = 123;
    sprite[m].z = -60000;
    sprite[s].x = 3000;
    EXPECT_EQ(WeaponAutoAim(&sprite[s], m, 32, false), t);
    EXPECT_EQ(sprite[m].zvel, 123);
    // Auto-aim off: nothing changes.
    PLAYER* pp = Body(100, 100, 0, 0);
    User[pp->PlayerSprite]->PlayerP = pp;
    pp->Flags &= ~PLF_AUTO_AIM;
    std::int16_t m2 = Weapon(2018, 0, 0);
    sprite[m2].ang = 700;
    sprite[m2].zvel = 5;
    EXPECT_EQ(WeaponAutoAim(&sprite[pp->PlayerSprite], m2, 32, false), -1);
    EXPECT_EQ(sprite[m2].ang, 700);
    EXPECT_EQ(sprite[m2].zvel, 5);
    std::int32_t z = 77;
    std::int16_t ang = 64;
    EXPECT_EQ(WeaponAutoAimHitscan(&sprite[pp->PlayerSprite], &z, &ang, false), -1);
    EXPECT_EQ(z, 77);
    EXPECT_EQ(ang, 64);
}

TEST_F(AutoAim, HitscansGetASlopeToTheirTarget) {
    std::int16_t s = Shooter();
    std::int16_t t = Enemy(4000, 0);
    std::int32_t z = -8192;
    std::int16_t ang = 64;
    EXPECT_EQ(WeaponAutoAimHitscan(&sprite[s], &z, &ang, false), t);
    EXPECT_EQ(ang, 0);
    std::int32_t aim = -64 * 256 + 64 * 256 / 4;
    EXPECT_EQ(z, 16384 * (aim + 8192) / 4000);
    User[s]->tgt_sp = &sprite[t];
    z = -8192;
    EXPECT_EQ(AimHitscanToTarget(&sprite[s], &z, &ang, 1000), t);
    EXPECT_EQ(AimHitscanToTarget(&sprite[s], &(z = -300000), &ang, 2), -1) << "too steep";
    EXPECT_EQ(WeaponHitscanShootFeet(&sprite[s], &sprite[t], &z), 16384 * (5120 + 8192) / 4000);
}

} // namespace
} // namespace weapons_test
