// The actor record's life cycle: defaults, list-class flags and the enemies' stagger, links between
// sprites, and removal with every reference to the removed sprite cleared.
#include "game/actors/actors_fixture.h"

#include "game/actors/actor.h"
#include "game/actors/state.h"
#include "game/weapons/weapon.h"

#include <cstddef>
#include <cstring>

namespace actors_test {
namespace {

// Runs the game's own spawn, list, link and kill functions on sprites in a newly built box sector,
// then reads the results straight from the engine's globals. A sprite and its USER record share
// one index into sprite and User, so a test keeps just that number. The status lists and the
// stagger counter are global too, so the expected values count on a clean world at the start.
class ActorRecord : public Actors {};

TEST_F(ActorRecord, SpawnSpriteSetsTheRecordsDefaultsAndWrapsTheAngle) {
    std::int16_t s = add_box(0, 0, 4096, 4096, -16384, 0);
    PlacePlayer(s, 100, 100);
    std::int16_t i = SpawnSprite(STAT_MISSILE, 1234, nullptr, s, 512, 640, -256, 2100, 77);
    const spritetype& sp = sprite[i];
    // A full turn is 2048 units, so 2100 comes back as 2100 - 2048 = 52.
    EXPECT_EQ(sp.ang, 52);
    EXPECT_EQ(sp.xvel, 77);
    EXPECT_EQ(sp.owner, -1);
    EXPECT_EQ(sp.xrepeat, 64);
    const USER* u = User[i];
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->ID, 1234);
    EXPECT_EQ(u->Health, 100);
    EXPECT_EQ(u->Radius, 220);
    EXPECT_EQ(u->overlap_z, 1024);
    EXPECT_EQ(u->active_range, 20000);
    EXPECT_EQ(u->floor_dist, 5120);
    EXPECT_EQ(u->ceiling_dist, 2048);
    EXPECT_EQ(u->blur_dist, 256);
    // These are links by index, where 0 could be a real entry, so -1 stands for none.
    for (std::int16_t v : {u->goal, u->attach, u->track, u->spare_link, u->flame})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(u->tgt_sp, Player[0].SpriteP);
    EXPECT_EQ(u->hiz, -16384);
    EXPECT_EQ(u->loz, 0);
    EXPECT_EQ(u->lo_sectp, &sector[s]);
    EXPECT_EQ(u->ox, 512);
    EXPECT_EQ(u->Flags, UF_SKIP2) << "the list-class flag of the list it was put in";
}

TEST_F(ActorRecord, ASpriteSpawnedIntoAFreedSlotKeepsNothingOfTheOldOne) {
    std::int16_t s = add_box(0, 0, 4096, 4096, -16384, 0);
    std::int16_t old = SpawnSprite(STAT_MISSILE, 1234, nullptr, s, 512, 640, -256, 0, 77);
    // SpawnSprite takes no yvel argument, so a value left in the slot would show up after the
    // reuse.
    sprite[old].yvel = 99;
    KillSprite(old);
    std::int16_t i = SpawnSprite(STAT_MISSILE, 1234, nullptr, s, 512, 640, -256, 0, 77);
    ASSERT_EQ(i, old) << "the freed slot is taken again";
    EXPECT_EQ(sprite[i].yvel, 0);
    EXPECT_EQ(sprite[i].filler, 0);
}

TEST_F(ActorRecord, ListClassFlagsFollowTheList) {
    std::int16_t s = add_box(0, 0, 4096, 4096, -16384, 0);
    std::int16_t i = Actor(s, 64, 64, STAT_MISC);
    struct Case {
        std::int16_t stat;
        std::int32_t flags;
    };
    const Case cases[] = {
        {STAT_MISC, 0},        {STAT_MISSILE, UF_SKIP2}, {STAT_SKIP2, UF_SKIP2},     {STAT_SKIP4, UF_SKIP4},
        {STAT_ITEM, UF_SKIP4}, {STAT_NO_STATE, 0},       {STAT_DEAD_ACTOR, UF_SKIP2}};
    // One sprite goes through the whole table, so a move must also drop the flag of the list it
    // leaves: from STAT_SKIP2 to STAT_SKIP4 the masked flags go from UF_SKIP2 to UF_SKIP4, not to
    // both.
    for (const Case& c : cases) {
        change_sprite_stat(i, c.stat);
        EXPECT_EQ(sprite[i].statnum, c.stat);
        EXPECT_EQ(User[i]->Flags & (UF_SKIP2 | UF_SKIP4), c.flags) << c.stat;
    }
}

TEST_F(ActorRecord, EnemiesEnteringTheirListAreStaggeredAndTheTwentyFirstWraps) {
    std::int16_t s = add_box(0, 0, 4096, 4096, -16384, 0);
    for (int k = 1; k <= 21; ++k) {
        std::int16_t i = Actor(s, 64 * k, 64, k == 7 ? STAT_ENEMY_SKIP4 : STAT_ENEMY);
        // The counter rises by 18 an enemy: the first gets 18, the twentieth 360, and the
        // twenty-first 0 instead of 378. The seventh goes into STAT_ENEMY_SKIP4 and still gets
        // 126, so both lists draw on one counter.
        EXPECT_EQ(User[i]->wait_active_check, k <= 20 ? 18 * k : 0) << k;
        EXPECT_TRUE(User[i]->Flags & UF_FLOOR_SHADE);
    }
    EXPECT_EQ(wait_active_check_offset, 0);
}

TEST_F(ActorRecord, OwnersAndAttachments) {
    std::int16_t s = add_box(0, 0, 4096, 4096, -16384, 0);
    std::int16_t parent = Actor(s, 64, 64, STAT_MISC), child = Actor(s, 128, 64, STAT_MISC);
    // Set by hand so that SetOwner(-1, child) has an owner to clear while the parent is still
    // unmarked.
    sprite[child].owner = parent;
    SetOwner(-1, child);
    EXPECT_EQ(sprite[child].owner, -1);
    EXPECT_FALSE(User[parent]->Flags2 & UF2_CHILDREN) << "an owner of -1 marks nobody";
    SetOwner(parent, child);
    EXPECT_EQ(sprite[child].owner, parent);
    EXPECT_TRUE(User[parent]->Flags2 & UF2_CHILDREN);
    // Wiped so that the flag seen after SetAttach is its own doing and not left over from
    // SetOwner.
    User[parent]->Flags2 = 0;
    SetAttach(parent, child);
    EXPECT_EQ(User[child]->attach, parent);
    EXPECT_TRUE(User[parent]->Flags2 & UF2_CHILDREN);
}

TEST_F(ActorRecord, NoKillFreesOnlyTheWallShades) {
    std::int16_t s = add_box(0, 0, 4096, 4096, -16384, 0);
    std::int16_t i = Actor(s, 64, 64, STAT_LIGHTING);
    USER* u = User[i];
    u->wall_shade = static_cast<std::int8_t*>(CallocMem(4, 1));
    u->wall_shade_size = 4;
    u->Flags |= UF_NO_KILL;
    KillSprite(i);
    EXPECT_EQ(User[i], u);
    EXPECT_EQ(u->wall_shade, nullptr);
    EXPECT_EQ(sprite[i].statnum, STAT_LIGHTING);
    EXPECT_EQ(sprite[i].x, 64);
}

TEST_F(ActorRecord, AKilledSpriteReadsTheFillPatternButItsListAndSector) {
    std::int16_t s = add_box(0, 0, 4096, 4096, -16384, 0);
    std::int16_t i = Actor(s, 64, 64, STAT_MISC);
    KillSprite(i);
    EXPECT_EQ(User[i], nullptr);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&sprite[i]);
    // Both fields are two bytes wide, hence the + 2 below; the deletion gives them values of their
    // own, checked after the loop.
    const std::size_t sect = offsetof(spritetype, sectnum), stat = offsetof(spritetype, statnum);
    for (std::size_t b = 0; b < sizeof(spritetype); ++b) {
        if ((b >= sect && b < sect + 2) || (b >= stat && b < stat + 2)) continue;
        ASSERT_EQ(bytes[b], 0xCC) << "byte " << b;
    }
    EXPECT_EQ(sprite[i].statnum, MAXSTATUS) << "the deletion's values stay";
    EXPECT_EQ(sprite[i].sectnum, MAXSECTORS);
    KillSprite(i); // a second kill of a free slot leaves the engine's lists alone
    // The sprite was alone in this list, so -1, an empty list, shows that neither kill left it
    // linked.
    EXPECT_EQ(headspritestat[STAT_MISC], -1);
}

TEST_F(ActorRecord, AnEnemyKilledDuringTheSpritePassLeavesNoReferenceBehind) {
    std::int16_t s = add_box(0, 0, 8192, 8192, -16384, 0);
    PlacePlayer(s, 4096, 4096);
    std::int16_t victim = Actor(s, 4000, 4000, STAT_ENEMY);
    std::int16_t hunter = Actor(s, 4100, 4000, STAT_ENEMY);
    std::int16_t missile = Actor(s, 4200, 4000, STAT_MISSILE);
    std::int16_t child = Actor(s, 4300, 4000, STAT_SKIP4);
    std::int16_t rider = Actor(s, 4400, 4000, STAT_LIGHTING); // attachments are cleared in every list
    std::int16_t fire = Actor(s, 4500, 4000, STAT_MISC);
    sprite[victim].extra |= SPRX_PLAYER_OR_ENEMY;
    // The links to the victim are spread over several lists and the player's record, so a kill
    // that searched just the enemies' list would miss some.
    User[hunter]->tgt_sp = &sprite[victim];
    User[missile]->goal = victim;
    SetOwner(victim, child);
    SetAttach(victim, rider);
    // This link points the other way, from the victim to its flame: the flame is told to end
    // itself instead of having a field cleared.
    User[victim]->flame = fire;
    Player[0].Killer = victim;
    // The victim removes itself in its own step of the enemies' pass.
    User[victim]->ActorActionFunc = [](std::int16_t SpriteNum) {
        // The sprite goes while the pass is still walking the list it stands in, so the walk must
        // not depend on the removed entry.
        KillSprite(SpriteNum);
        return 0;
    };
    Tic(2);
    EXPECT_EQ(User[victim], nullptr);
    EXPECT_EQ(User[hunter]->tgt_sp, Player[0].SpriteP) << "the hunter picked a new target";
    EXPECT_EQ(User[missile]->goal, -1);
    EXPECT_EQ(sprite[child].owner, -1);
    EXPECT_EQ(User[rider]->attach, -1);
    EXPECT_EQ(Player[0].Killer, -1);
    EXPECT_TRUE(User[fire]->Flags & UF_SUICIDE);
}

} // namespace
} // namespace actors_test
