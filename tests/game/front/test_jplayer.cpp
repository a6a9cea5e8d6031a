// Computer players: the fighting distances and item values, firing by skill and the near-wall rule,
// the path search through closed doors, walking to items, jumping a blocking step and the tic the
// routine leaves open.
#include "game/actors/actors_fixture.h"

#include "game/actors/user.h"
#include "game/front/jplayer.h"

#include <initializer_list>
#include <vector>

namespace {

using namespace actors_test;

// Asks the computer player for one input packet at a time and checks the packet's bits together
// with the goals the routine leaves behind. Each map case builds boxes in code, places its players
// with Put and calls the routine mostly through Ask, while the table case needs no map. No
// movement code runs between packets, so a bot stays where Put left it. The goals live in global
// arrays indexed by player and carry over from one packet to the next.
constexpr std::uint32_t FIRE = 1u << 17, JUMP = 1u << 19;

class Bots : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        Skill = 3;
        // Each bot starts with itself as goalplayer, so another number found there later was the
        // routine's choice.
        for (int p = 0; p < 8; ++p)
            goalplayer[p] = p, goalsect[p] = goalwall[p] = goalsprite[p] = -1, clipmovecount[p] = 0,
            goalx[p] = goaly[p] = goalz[p] = 0;
    }
    void TearDown() override {
        // Cuts the player list back to player 0 before the base class tears down, undoing
        // TwoPlayers.
        numplayers = 1;
        connectpoint2[0] = -1;
        Actors::TearDown();
    }
    // A player with a body and a record in the sector at (x, y), looking level along angle.
    void Put(int p, std::int16_t sect, std::int32_t x, std::int32_t y, std::int16_t angle, int weapon = 1) {
        PLAYER& pp = Player[p];
        // z grows downward, so subtracting 0x3a00 puts the view above the floor.
        pp.posx = x, pp.posy = y, pp.posz = sector[sect].floorz - 0x3a00;
        pp.cursectnum = sect, pp.pang = angle, pp.horiz = 100, pp.pnum = static_cast<std::int16_t>(p);
        // The sprite comes first because SpawnUser and the User record are indexed by it. A second
        // Put for the same player adds another sprite and leaves the former one in the map.
        pp.PlayerSprite = add_sprite(sect, x, y, sector[sect].floorz, 0, 0, 0);
        pp.SpriteP = &sprite[pp.PlayerSprite];
        SpawnUser(pp.PlayerSprite, 0, nullptr);
        User[pp.PlayerSprite]->WeaponNum = static_cast<std::int8_t>(weapon);
        User[pp.PlayerSprite]->Health = pp.MaxHealth = 100;
    }
    void TwoPlayers() {
        numplayers = 2;
        connecthead = 0, connectpoint2[0] = 1, connectpoint2[1] = -1;
    }
    INPUT_PACKET Ask(int p) {
        INPUT_PACKET out{};
        computergetinput(p, &out);
        return out;
    }
};

TEST(BotTables, FightingDistancesAndItemValues) {
    const struct {
        int row, column, distance;
    } distances[] = {{0, 7, 128}, {1, 4, 2560},  {2, 12, 2560}, {5, 4, 2048}, {6, 4, 512},
                     {8, 7, 512}, {11, 7, 1024}, {12, 0, 0},    {10, 3, 512}};
    for (const auto& d : distances)
        EXPECT_EQ(fdmatrix[d.row][d.column], d.distance) << d.row << "," << d.column;
    // Picture 1802 scores 0, which is why it serves as the decoy in the item case below.
    const struct {
        int picture, value;
    } items[] = {{1793, 5},   {1799, 15},  {1807, 20},  {1823, 30},  {1831, 50},  {1820, 60}, {3035, 70},
                 {1812, 80},  {1843, 100}, {1900, 120}, {2307, 120}, {2313, 120}, {2314, 0},  {1794, 130},
                 {1842, 150}, {1824, 160}, {1814, 170}, {1811, 180}, {1818, 200}, {1802, 0},  {0, 0}};
    for (const auto& i : items)
        EXPECT_EQ(getspritescore(0, i.picture), i.value) << i.picture;
}

TEST_F(Bots, AtTheHighestSkillABotInSightFiresInEveryPacket) {
    std::int16_t room = add_box(-4096, -4096, 4096, 4096, -32768, 0);
    TwoPlayers();
    Put(0, room, 2000, 0, 1024);
    Put(1, room, 0, 0, 0);
    for (int n = 0; n < 40; ++n)
        ASSERT_NE(Ask(1).bits & FIRE, 0u) << n;
    EXPECT_EQ(goalplayer[1], 0);
}

TEST_F(Bots, BlastWeaponsHoldFireBeforeANearWall) {
    std::int16_t room = add_box(-4096, -4096, 4096, 4096, -32768, 0);
    TwoPlayers();
    Put(0, room, 2000, 0, 1024);
    // At x = 1400 the wall at 4096 is 2696 units off and weapon 4 fires; at 1700 it is 2396 off
    // and the weapon holds, so the limit lies between. The opponent at 2000 is nearer in both rows
    // and does not hold the fire. Weapon 1 ignores the rule even 1096 units from the wall.
    const struct {
        int weapon;
        std::int32_t x;
        bool fires;
    } cases[] = {{4, 0, true},     {4, 1400, true},  {4, 1700, false},
                 {5, 3000, false}, {7, 3000, false}, {1, 3000, true}};
    for (const auto& c : cases) {
        Put(1, room, c.x, 0, 0, c.weapon);
        // Facing east, toward the wall at 4096 and away from the opponent when past him.
        for (int n = 0; n < 10; ++n) {
            Player[1].pang = 0;
            EXPECT_EQ((Ask(1).bits & FIRE) != 0, c.fires) << c.weapon << " at " << c.x;
        }
    }
}

TEST_F(Bots, TheTicLeftOpenKeepsThePacket) {
    std::int16_t room = add_box(-4096, -4096, 4096, 4096, -32768, 0);
    Put(0, room, 0, 0, 0);
    MoveSkip4 = 0;
    // Ask would zero the packet, so the routine is called directly with values that show any
    // overwriting.
    INPUT_PACKET out{};
    out.vel = 77, out.bits = 5;
    computergetinput(0, &out);
    EXPECT_EQ(out.vel, 77);
    std::uint32_t bits = out.bits; // the packet is packed: no reference to its fields
    EXPECT_EQ(bits, 5u);
}

TEST_F(Bots, ThePathLeadsThroughAClosedDoorButNotAWall) {
    // The middle sector has floor and ceiling both at 0, so it is shut; only its lotag makes it a
    // door, and with lotag 0 it counts as a wall.
    for (std::int16_t door_lotag : {15, 22, 0}) {
        clear_map();
        std::int16_t a = add_box(0, 0, 2048, 2048, -32768, 0);
        std::int16_t door = add_box(2048, 0, 2304, 2048, 0, 0);
        std::int16_t b = add_box(2304, 0, 4352, 2048, -32768, 0);
        // Joins the walls the boxes share; without it no wall would have a nextsector to search
        // through.
        link_walls();
        sector[door].lotag = door_lotag;
        TwoPlayers();
        Put(0, b, 3500, 1024, 0);
        Put(1, a, 1024, 1024, 0);
        Ask(1);
        ASSERT_EQ(goalsect[1], door_lotag ? door : -1) << door_lotag;
        if (door_lotag) {
            EXPECT_EQ(wall[goalwall[1]].nextsector, door);
            EXPECT_EQ(goalx[1], 2048 + 64) << "64 units past the wall, into the door";
        }
        (void)b;
    }
}

TEST_F(Bots, WithNoOneToFightABotWalksToAnItemItSees) {
    std::int16_t room = add_box(-4096, -4096, 4096, 4096, -32768, 0);
    Put(0, room, 0, 0, 0);
    add_sprite(room, -2000, 0, 0, 1802, 0, 0); // worth nothing
    std::int16_t item = add_sprite(room, 2000, 0, 0, 1803, 0, 0);
    INPUT_PACKET out = Ask(0);
    EXPECT_EQ(goalsprite[0], item);
    EXPECT_EQ(goalx[0], 2000);
    EXPECT_GT(out.vel, 2000) << "full speed toward it";
}

TEST_F(Bots, ABotBlockedByAStepJumpsOnTheFourthTicAndForgetsAfter32) {
    std::int16_t low = add_box(0, 0, 2048, 2048, -32768, 0);
    std::int16_t step = add_box(2048, 0, 4096, 2048, -32768, -0x2800);
    link_walls();
    Put(0, low, 1900, 1024, 0);
    // Speed toward the step at x = 2048, 148 units ahead, which the bot never covers.
    Player[0].xvect = 16384 * 400;
    std::vector<int> jumps;
    for (int call = 1; call <= 40; ++call) {
        goalx[0] = 3500, goaly[0] = 1024; // the item it walks to
        if (Ask(0).bits & JUMP) jumps.push_back(call);
        if (call == 32) {
            EXPECT_EQ(clipmovecount[0], 32);
        }
        if (call == 33) {
            EXPECT_EQ(clipmovecount[0], 0);
        }
    }
    // The count reaches 4 on call 4, is back at 0 on call 33 and reaches 4 again on call 37.
    EXPECT_EQ(jumps, (std::vector<int>{4, 37}));
    (void)step;
}

} // namespace
