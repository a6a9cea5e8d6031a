// Melee attacks and contact damage: the reach, angle and list rules of the enemies' slashes, the
// shock, sting and stomp that hit only the target, the blade's line and the static flames.
#include "game/weapons/weapons_fixture.h"

#include "game/actors/user.h"

namespace weapons_test {
namespace {

// Calls the melee and contact damage functions directly on actors placed at chosen spots in one
// room and reads the outcome from their health. The attacker usually stands at the origin, so x is
// mostly distance ahead and y distance aside. New sprites go in at the head of their list, so the
// order of creation decides who comes before the attacker, and swapping two lines can change a
// result. Victims are killed between cases so that they don't stand in for later ones.
class Melee : public Weapons {
  protected:
    static bool Hurt(std::int16_t i) { return User[i]->Health < User[i]->MaxHealth; }
    // True when a comes before b in their list.
    static bool Before(std::int16_t a, std::int16_t b) {
        for (std::int16_t i = headspritestat[sprite[a].statnum]; i >= 0; i = nextspritestat[i]) {
            if (i == a) return true;
            if (i == b) return false;
        }
        return false;
    }
};

TEST_F(Melee, SlashesHurtWhatIsInReachAndAngleBeforeTheAttackerInItsList) {
    struct Case {
        const char* name;
        int (*slash)(std::int16_t);
        std::int16_t id;
        std::int32_t reach;
    } cases[] = {
        {"ripper", InitRipperSlash, 1580, 600}, {"bunny", InitBunnySlash, 4550, 600},
        {"serpent", InitSerpSlash, 1300, 800},  {"coolie ghost", InitCoolgBash, 4277, 600},
        {"skeleton", InitSkelSlash, 1367, 600}, {"guardian", InitGoroChop, 1469, 700},
    };
    for (const Case& c : cases) {
        // Same spot as inner below, but created before the attacker and so behind it in the list;
        // list order is the one thing that can make their results differ.
        std::int16_t listed_after = Enemy(c.reach - 50, 0);
        std::int16_t attacker = Enemy(0, 0, c.id);
        // So large a radius keeps the sum of the two radii from being the limit, which leaves the
        // slash's own reach to decide. With a reach of 600 the victims stand at 550 and 650.
        User[attacker]->Radius = 4000;
        std::int16_t inner = Enemy(c.reach - 50, 0);
        std::int16_t outer = Enemy(c.reach + 50, 0);
        std::int16_t aside = Enemy(0, c.reach - 50);
        ASSERT_TRUE(Before(inner, attacker) && Before(outer, attacker) && !Before(listed_after, attacker));
        PLAYER* pp = Body(100, 100, c.reach - 100, 20);
        c.slash(attacker);
        EXPECT_TRUE(Hurt(inner)) << c.name;
        EXPECT_TRUE(User[pp->PlayerSprite]->Health < 100) << c.name << ": the player's list is walked whole";
        EXPECT_FALSE(Hurt(outer)) << c.name << ": out of reach";
        EXPECT_FALSE(Hurt(aside)) << c.name << ": beside the attacker";
        EXPECT_FALSE(Hurt(listed_after)) << c.name << ": listed after the attacker";
        for (std::int16_t i : {listed_after, attacker, inner, outer, aside})
            KillSprite(i);
        User[pp->PlayerSprite]->Health = 100;
    }
}

TEST_F(Melee, TheRippersReachAndTheGhostsBashAskMoreOfTheVictim) {
    std::int16_t ripper = Enemy(0, 0, 1580);
    // 500 lies inside the 600 that the ripper covers when its radius is 4000, so the miss here
    // comes from the radii alone.
    std::int16_t victim = Enemy(500, 0);
    InitRipperSlash(ripper);
    EXPECT_FALSE(Hurt(victim)) << "the ripper reaches only as far as the two radii";
    KillSprite(ripper);
    std::int16_t ghost = Enemy(0, 0, 4277);
    std::int16_t no_bullets = Enemy(500, 0);
    sprite[no_bullets].extra &= ~SPRX_PLAYER_OR_ENEMY;
    std::int16_t bleeds = Enemy(500, 0);
    InitCoolgBash(ghost);
    EXPECT_FALSE(Hurt(no_bullets));
    EXPECT_TRUE(Hurt(bleeds));
}

TEST_F(Melee, ShockStingAndStompHitOnlyTheTarget) {
    std::int16_t target = Enemy(400, 0);
    std::int16_t other = Enemy(400, 40);
    std::int16_t eel = Enemy(0, 0, 3780);
    User[eel]->Radius = 2000;
    User[eel]->tgt_sp = &sprite[target];
    InitEelFire(eel);
    EXPECT_TRUE(Hurt(target));
    EXPECT_FALSE(Hurt(other));

    User[target]->Health = 1000;
    std::int16_t hornet = Enemy(0, 0, 800);
    // The sting takes its victim from the result of the last move: 0xC000 marks a sprite hit and
    // the low bits hold the sprite's number.
    User[hornet]->ret = 0xC000 | target;
    InitHornetSting(hornet);
    EXPECT_TRUE(Hurt(target));
    EXPECT_FALSE(Hurt(other));
    KillSprite(other);
    User[hornet]->ret = 0xC000 | other;
    InitHornetSting(hornet);
    SUCCEED() << "a sting of a removed sprite does nothing";

    // The stomp looks at the head of each list only.
    for (std::int16_t i : {target, eel, hornet})
        KillSprite(i);
    std::int16_t sumo = Enemy(0, 0, 1210);
    std::int16_t second = Enemy(3000, 0);
    std::int16_t head = Enemy(3000, 500);
    ASSERT_EQ(headspritestat[STAT_ENEMY], head);
    User[sumo]->tgt_sp = &sprite[second];
    InitSumoStompAttack(sumo);
    EXPECT_FALSE(Hurt(second)) << "not at the head of its list";
    User[sumo]->tgt_sp = &sprite[head];
    InitSumoStompAttack(sumo);
    EXPECT_TRUE(Hurt(head));
    PLAYER* pp = Body(100, 100, 3000, -500);
    User[sumo]->tgt_sp = pp->SpriteP;
    InitSumoStompAttack(sumo);
    EXPECT_LT(User[pp->PlayerSprite]->Health, 100) << "a player heads his own list";
}

TEST_F(Melee, BladesCutAlongTheirLine) {
    // The width table is shared with other tests, so it is put back at the end; an early return
    // from this test would leave 64 behind for them.
    std::int16_t saved = tilesizx[PIC];
    tilesizx[PIC] = 64;
    std::int16_t blade = Actor(room, 0, 0, STAT_ENEMY);
    User[blade]->ID = 360;
    sprite[blade].picnum = PIC;
    // Wall-aligned in Build: seen from above, the blade is a line running across its angle. At 0
    // it lies along y, so (20, 300) touches it; at 512 it lies along x and the same point is 300
    // off.
    sprite[blade].cstat = 0x10;
    struct Case {
        std::int32_t x, y;
        std::int16_t ang;
        bool cut;
    } cases[] = {
        {0, 0, 0, true},    {20, 300, 0, true},   {100, 0, 0, false},
        {0, 600, 0, false}, {300, 20, 512, true}, {20, 300, 512, false},
    };
    for (const Case& c : cases) {
        sprite[blade].ang = c.ang;
        std::int16_t v = Enemy(c.x, c.y);
        sprite[v].clipdist = 8;
        EXPECT_EQ(WallSpriteInsideSprite(&sprite[blade], &sprite[v]), c.cut)
            << c.x << "," << c.y << " " << c.ang;
        DoBladeDamage(blade);
        EXPECT_EQ(Hurt(v), c.cut) << c.x << "," << c.y << " " << c.ang;
        KillSprite(v);
    }
    tilesizx[PIC] = saved;
}

TEST_F(Melee, StaticFlamesBurnWhatTheyTouchAndTheLargeOnesWhatTheySee) {
    std::int16_t near = Enemy(0, 0);
    User[near]->Radius = 100;
    std::int16_t far = Enemy(1500, 0);
    std::int16_t flame = Actor(room, 0, 0, STAT_STATIC_FIRE);
    User[flame]->ID = 3212;
    User[flame]->Radius = 200;
    DoStaticFlamesDamage(flame);
    EXPECT_TRUE(Hurt(near));
    EXPECT_FALSE(Hurt(far));
    // Same flame and same actors with only Radius changed, so the limit between burning by touch
    // and burning by sight lies above 200 and at most at 300.
    User[flame]->Radius = 300;
    DoStaticFlamesDamage(flame);
    EXPECT_TRUE(Hurt(far));
    std::int16_t bare = add_sprite(room, 0, 0, 0, PIC, 0, 0);
    changespritestat(bare, STAT_STATIC_FIRE);
    DoStaticFlamesDamage(bare);
    SUCCEED() << "a flame without a record burns nothing";
}

TEST_F(Melee, TheFistsFlashMarksEveryVictimButOneBeingRemoved) {
    std::int16_t v = Enemy(1000, 0);
    std::int16_t fx = SpawnDemonFist(v);
    ASSERT_GE(fx, 0);
    EXPECT_EQ(sprite[fx].pal, 25);
    EXPECT_EQ(User[fx]->spal, 25);
    // Of Build's blocking (0x1), centring (0x80) and hittable (0x100) bits just the centring one
    // is set, so the flash neither blocks movement nor catches shots.
    EXPECT_EQ(sprite[fx].cstat & 0x181, 0x80);
    EXPECT_EQ(User[fx]->Radius, static_cast<std::int32_t>(DamageData[DMG_BASIC_EXP].radius));
    User[v]->Flags |= UF_SUICIDE;
    EXPECT_EQ(SpawnDemonFist(v), -1);
}

} // namespace
} // namespace weapons_test
