// A player's death: frags and obituaries by killer, the death modes, the hurled head, the reload
// offer and the respawn key.
#include "game/frame/input.h"
#include "game/front/menus.h"
#include "tests/game/player/player_fixture.h"

#include <cstring>

namespace {

using namespace player_test;
using namespace world_test;

// The shifts start from an unsigned one because bit 31 is the sign bit of a 32-bit signed int.
constexpr std::uint32_t SK_SHOOT = 1u << 17, SK_SPACE = 1u << 31;

// A test calls Level first to build the room and start the players, then brings the death about
// with Kill or, to pick the death type itself, with DoPlayerBeginDie. Loops over cases call SetUp
// and TearDown by hand so that each case begins from a fresh level.
class PlayerDeath : public PlayerLevel {
  protected:
    PLAYER* other = &Player[1];

    // The two names are what the obituary checks look for later. The room is a single box with its
    // ceiling far up, since z grows downward.
    void Level(std::int16_t players) {
        std::int16_t room = add_box(0, 0, 8192, 8192, -400000, 0);
        Start(1024, 2048, room, 0, players);
        std::strcpy(pp->PlayerName, "Ann");
        if (players > 1) {
            std::strcpy(other->PlayerName, "Bob");
            other->posx = 7000; // out of kicking reach
            other->posy = 7000;
        }
        // Console lines left by the start or by an earlier case go before the tics, so a later
        // check can't be met by an old message.
        std::memset(con_quote, 0, sizeof con_quote);
        Tic();
        Tic();
    }
    // The killer is given as a sprite number, not a player number, and -1 means that nobody did
    // it. Health has to be 0 before the check for the call to be a death.
    void Kill(PLAYER* victim, std::int16_t killer) {
        User[victim->PlayerSprite]->Health = 0;
        PlayerCheckDeath(victim, killer);
    }
    static bool Quoted(const std::string& text) {
        for (const auto& q : user_quote)
            if (text == q) return true;
        return false;
    }
    // A search with rfind from position 0 can match only at the very start, so this is a prefix
    // test. "Ann " finds a line that opens with her name but not one that has it further on, and
    // an emptied line never matches.
    static bool QuotedStartingWith(const std::string& text) {
        for (const auto& q : user_quote)
            if (std::string(q).rfind(text, 0) == 0) return true;
        return false;
    }
    // These globals outlive the fixture, so they go back to their idle values here. In the tests
    // that loop, this runs at the end of the last case and once more after the test body, so it
    // has to bear two calls in a row.
    void TearDown() override {
        gNet = {};
        QuickLoadNum = -1;
        ReloadPrompt = 0;
        ExitLevel = 0;
        PlayerLevel::TearDown();
    }
};

// Dying to the world or by one's own hand costs the victim a frag and gives nobody one. Killing a
// team mate costs both players one, and a monster's kill changes neither count.
TEST_F(PlayerDeath, FragsAndObituariesByKiller) {
    enum Killer { World, Self, Other, TeamMate, Monster };
    const struct {
        Killer killer;
        std::int16_t victim_kills, killer_kills;
        bool obituary;
    } cases[] = {
        {World, -1, 0, true},     {Self, -1, 0, true},    {Other, 0, 1, true},
        {TeamMate, -1, -1, true}, {Monster, 0, 0, false},
    };
    for (const auto& c : cases) {
        SetUp();
        std::memset(user_quote, 0, sizeof user_quote);
        Level(2);
        gNet.MultiGameType = 1;
        if (c.killer == TeamMate) {
            gNet.TeamPlay = 1;
            // Team play alone doesn't make the two a team here: the killer also gets the victim's
            // palette.
            User[other->PlayerSprite]->spal = User[pp->PlayerSprite]->spal;
        }
        std::int16_t monster = add_sprite(0, 4000, 4000, 0, 2307, 0, 0);
        sprite[monster].extra = SPRX_PLAYER_OR_ENEMY;
        SpawnUser(monster, 0, nullptr);
        std::int16_t k = c.killer == World     ? -1
                         : c.killer == Self    ? pp->PlayerSprite
                         : c.killer == Monster ? monster
                                               : other->PlayerSprite;
        Kill(pp, k);
        EXPECT_TRUE(pp->Flags & PLF_DEAD) << c.killer;
        EXPECT_EQ(pp->Kills, c.victim_kills) << c.killer;
        EXPECT_EQ(other->Kills, c.killer_kills) << c.killer;
        if (c.killer == World || c.killer == Self) {
            EXPECT_TRUE(QuotedStartingWith("Ann ")) << c.killer; // "%s %s" with a suicide note
        } else if (c.killer == Other || c.killer == TeamMate) {
            // KilledPlayer is counted on the killer and indexed by the victim's player number,
            // here 0 for Ann.
            EXPECT_EQ(other->KilledPlayer[0], 1) << c.killer; // the text is made on Bob's machine
        }
        if (!c.obituary) {
            EXPECT_FALSE(QuotedStartingWith("Ann")) << c.killer;
        }
        TearDown();
    }
}

// The roles are turned round: the player at this machine is the killer, so the line has to show up
// in the local messages, with both names in the same line.
TEST_F(PlayerDeath, TheKillersOwnMachineMakesTheObituary) {
    Level(2);
    gNet.MultiGameType = 1;
    std::memset(user_quote, 0, sizeof user_quote);
    Kill(other, pp->PlayerSprite);
    EXPECT_EQ(pp->KilledPlayer[1], 1);
    bool found = false;
    for (const auto& q : user_quote)
        found |= std::strstr(q, "Ann") && std::strstr(q, "Bob");
    EXPECT_TRUE(found);
}

TEST_F(PlayerDeath, ObituaryFormatsKeepTheirArgumentOrders) {
    Level(2);
    other->HitBy = -1;
    // The question is put many times so that different wordings can come up. Whichever comes, it
    // must hold both names and no percent sign, which would be a conversion left unfilled.
    for (int i = 0; i < 64; ++i) {
        std::string text = KilledPlayerMessage(other, pp);
        EXPECT_NE(text.find("Ann"), std::string::npos) << text;
        EXPECT_NE(text.find("Bob"), std::string::npos) << text;
        EXPECT_EQ(text.find("%"), std::string::npos) << text;
    }
    // With the killer's own body as the thing that hit, the wording is fixed, which lets the whole
    // sentence and its order, victim first, be compared.
    other->HitBy = pp->PlayerSprite;
    EXPECT_EQ(std::string(KilledPlayerMessage(other, pp)), "Bob was killed by Ann.");
}

TEST_F(PlayerDeath, EachDeathTypeTakesItsRoutine) {
    const struct {
        std::int16_t type;
        PLAYER_ACTION action;
        STATE_GROUP* group;
    } cases[] = {
        {0, DoPlayerDeathFlip, &sg_PlayerDeath},      {1, DoPlayerDeathCrumble, &sg_PlayerHeadFly},
        {2, DoPlayerDeathExplode, &sg_PlayerHeadFly}, {3, DoPlayerDeathFlip, &sg_PlayerDeath},
        {4, DoPlayerDeathExplode, &sg_PlayerHeadFly}, {5, DoPlayerDeathDrown, &sg_PlayerDeath},
    };
    for (const auto& c : cases) {
        SetUp();
        Level(1);
        pp->DeathType = c.type;
        Body()->Health = 0;
        // Calling this directly keeps the death type set above. Types 0 and 3 share the flip and
        // types 2 and 4 the explosion, while the crumble and the drowning have routines of their
        // own.
        DoPlayerBeginDie(pp);
        EXPECT_EQ(pp->DoPlayerAction, c.action) << c.type;
        EXPECT_EQ(Body()->Rot, c.group) << c.type;
        EXPECT_TRUE(pp->Flags & PLF_DEAD) << c.type;
        TearDown();
    }
}

TEST_F(PlayerDeath, ASinglePlayerWithAQuickSaveIsOfferedTheReload) {
    // Slot 0 is a real quick save and only -1 means none, so the offer has to depend on the number
    // being at least 0, not on its being nonzero.
    for (std::int16_t quick : {-1, 0}) {
        SetUp();
        Level(1);
        QuickLoadNum = quick;
        ReloadPrompt = 0;
        Kill(pp, -1);
        EXPECT_EQ(ReloadPrompt, quick >= 0 ? 1 : 0) << quick;
        EXPECT_EQ(ConsoleSaid("Press SPACE to restart"), quick < 0) << quick;
        TearDown();
    }
}

TEST_F(PlayerDeath, SpaceRestartsTheLevelForASinglePlayer) {
    Level(1);
    Kill(pp, -1);
    // Waiting alone must not restart the level; ExitLevel may change only on the tic that carries
    // the key.
    for (int i = 0; i < 60; ++i)
        Tic();
    EXPECT_EQ(ExitLevel, 0);
    Tic(SK_SPACE);
    EXPECT_EQ(ExitLevel, 1);
    EXPECT_FALSE(pp->Flags & PLF_DEAD);
}

TEST_F(PlayerDeath, InANetworkGameFireHurlsTheHeadWhichTheTurnInputTurnsAndSpaceRespawns) {
    Level(2);
    gNet.MultiGameType = 1;
    pp->DeathType = PLAYER_DEATH_CRUMBLE;
    Body()->Health = 0;
    DoPlayerBeginDie(pp);
    // The body has to come to rest before the head can be tested. The limit of 200 tics keeps a
    // body that never lands from hanging the run, and the assertion after the loop then reports
    // it.
    for (int i = 0; i < 200 && (pp->Flags & (PLF_JUMPING | PLF_FALLING)); ++i)
        Tic();
    ASSERT_FALSE(pp->Flags & (PLF_JUMPING | PLF_FALLING));
    Tic();
    Tic(SK_SHOOT);
    EXPECT_TRUE(pp->Flags & PLF_HEAD_HURLED);
    EXPECT_EQ(Body()->Rot, &sg_PlayerHeadHurl);
    std::int16_t ang = pp->pang;
    for (int i = 0; i < 5; ++i)
        Tic(0, 0, 0, 40);
    EXPECT_NE(pp->pang, ang);
    Tic(SK_SPACE);
    EXPECT_FALSE(pp->Flags & PLF_DEAD);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_EQ(Body()->ID, 4096);
    // Both bits are compared together, so the respawned body must block movement (1) as well as
    // shots (0x100) again.
    EXPECT_EQ(sprite[pp->PlayerSprite].cstat & 0x101, 0x101);
    EXPECT_EQ(ExitLevel, 0);
}

} // namespace
