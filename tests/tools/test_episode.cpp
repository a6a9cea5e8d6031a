// The sample episode, set up as the level start does: the levels chain from the episode menu's second
// entry, each has its secret, exit and movers, skill adds enemies; and the art and sounds it shows.
#include "engine/build.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/world/light.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "game/world/track.h"
#include "platform/pc/machine.h"
#include "tools/lib/levels.h"
#include "tools/lib/palette.h"
#include "tools/lib/pictures.h"
#include "tools/lib/sounds_gen.h"
#include "tools/lib/state_pictures.h"
#include "tests/support/sample_level.h"
#include "game/player/player.h"
#include "game/weapons/panel_weapons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

void LoadLevel(const std::string& map, std::int16_t skill) {
    pc::reset_machine();
    sample::compile_level(sample::level_description(map));
    std::int16_t kept = Skill;
    Skill = skill;
    randomseed = 1;
    SpriteSetup();
    SpriteSetupPost();
    InitLighting();
    SectorSetup();
    Skill = kept;
}

int Count(std::int16_t stat, std::int16_t pic) {
    int n = 0;
    for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
        if (pic < 0 || sprite[i].picnum == pic) ++n;
    return n;
}

// The level table's number of a map.
int LevelOf(const std::string& map) {
    for (int i = 0; LevelInfo[i].LevelName; ++i)
        if (map == LevelInfo[i].LevelName) return i;
    return -1;
}

struct EpisodeLevel {
    const char* map;
    int next; // the exit switch's level, 0 for the one after in the table
    bool rides, drives, dives;
};

constexpr EpisodeLevel episode[] = {{"$canal.map", 10, true, false, false},
                                    {"$vault.map", 11, false, false, false},
                                    {"$bridge.map", 20, false, false, true},
                                    {"$volcano.map", 0, false, true, false}};

TEST(Episode, LevelsChainFromTheSecondEpisodesFirstLevelEachWithSecretExitMoversAndMoreFoesAtHarderSkill) {
    ASSERT_EQ(LevelOf(episode[0].map), 5) << "the episode menu's second entry starts at level 5";
    for (std::size_t k = 0; k < std::size(episode); ++k) {
        const EpisodeLevel& e = episode[k];
        SCOPED_TRACE(e.map);
        if (k + 1 < std::size(episode)) {
            EXPECT_EQ(e.next, LevelOf(episode[k + 1].map));
        }
        LoadLevel(e.map, 0);
        int easy = Count(STAT_ENEMY, -1);
        int secrets = 0;
        for (int s = 0; s < numsectors; ++s)
            secrets += sector[s].lotag == 217;
        EXPECT_GE(secrets, 1);
        int exits = 0;
        for (int i = 0; i < MAXSPRITES; ++i)
            if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == 2470 && sprite[i].lotag == 116) {
                ++exits;
                EXPECT_EQ(sprite[i].hitag, e.next);
            }
        EXPECT_EQ(exits, 1);
        int movers = 0;
        for (int s = 0; s < numsectors; ++s)
            movers += (sector[s].extra & SECTFX_VATOR) != 0;
        EXPECT_GE(movers, 2) << "doors and lifts";
        // The player keeps 256 from walls (his sprite's clipdist 64, four times): a doorway he fits
        // through is wider than 512.
        for (int sect = 0; sect < numsectors; ++sect) {
            if (!(sector[sect].extra & SECTFX_VATOR) || sector[sect].ceilingz != sector[sect].floorz)
                continue;
            for (int w = sector[sect].wallptr; w < sector[sect].wallptr + sector[sect].wallnum; ++w) {
                if (wall[w].nextsector < 0) continue;
                const walltype& next = wall[wall[w].point2];
                EXPECT_GT(std::abs(next.x - wall[w].x) + std::abs(next.y - wall[w].y), 512)
                    << "the door of sector " << sect;
            }
        }
        // A track number from 90 up names a driving mode (98 a tank, 99 a boat), not a track to ride.
        auto any_object = [](auto test) {
            return std::any_of(std::begin(SectorObject), std::end(SectorObject),
                               [&](const SECTOR_OBJECT& so) { return so.num_sectors > 0 && test(so.track); });
        };
        EXPECT_EQ(any_object([](std::int16_t t) { return t >= 0 && t < 90; }), e.rides);
        EXPECT_EQ(any_object([](std::int16_t t) { return t == 98 || t == 99; }), e.drives);
        bool surface = false, under = false; // a dive link's two ends
        for (int sect = 0; sect < numsectors; ++sect)
            surface = surface || (sector[sect].extra & 0x80), under = under || (sector[sect].extra & 0x100);
        EXPECT_EQ(surface && under, e.dives);
        LoadLevel(e.map, 1);
        const int second = Count(STAT_ENEMY, -1);
        LoadLevel(e.map, 3);
        EXPECT_GT(easy, 0);
        EXPECT_GT(Count(STAT_ENEMY, -1), second) << "the hardest skill places more than the second";
        EXPECT_GT(second, easy) << "the second skill places more than the easiest";
    }
}

// On the sample data, the rope bridge's river: crouching in its south reach dives into the sunken reach.
TEST(EpisodeBridge, CrouchingInTheRiverDivesIntoTheSunkenReach) {
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$bridge.map"));
    PLAYER* pp = &Player[0];
    std::int16_t surface = -1;
    for (std::int16_t s = 0; s < numsectors; ++s)
        if (sector[s].extra & 0x80) surface = s;
    ASSERT_GE(surface, 0);
    pp->posx = pp->oposx = 4096, pp->posy = pp->oposy = 1600;
    pp->posz = pp->oposz = sector[surface].floorz - PLAYER_HEIGHT;
    pp->cursectnum = surface;
    DoPlayerZrange(pp);
    for (int i = 0; i < 60; ++i)
        test_support::PlayTic(pp, 0, 0);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerWade) << pp->cursectnum << " " << surface;
    for (int i = 0; i < 10 && !(pp->Flags & PLF_UNDER_WATER); ++i)
        test_support::PlayTic(pp, SK_CRAWL, 0);
    EXPECT_TRUE(pp->Flags & PLF_UNDER_WATER);
    EXPECT_GT(pp->posx, 16384) << "in the reach built apart";
    test_support::EndSampleLevel();
}

// The canal's raft rides its track, and in the counting house the well drops the player into the shaft
// under it; the vault has room to stand in, and its exit switch is used from its floor.
TEST(EpisodeMovers, TheRaftRidesAndTheWellDropsIntoTheVault) {
    const std::int16_t level = Level;
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$canal.map"));
    PLAYER* pp = &Player[0];
    ASSERT_GT(SectorObject[0].num_sectors, 0);
    std::int16_t raft = SectorObject[0].sector_nums[0];
    std::int32_t x = wall[sector[raft].wallptr].x;
    for (int i = 0; i < 80; ++i)
        test_support::PlayTic(pp, 0, 0);
    EXPECT_GT(wall[sector[raft].wallptr].x, x) << "riding east along its track";
    test_support::EndSampleLevel();

    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_EQ(loadpics("tiles000.art"), 0) << "a switch is used by its picture's size";
    ASSERT_TRUE(test_support::LoadSampleLevel("$vault.map"));
    std::int16_t well = -1, shaft = -1;
    for (std::int16_t s = 0; s < numsectors; ++s) {
        if (sector[s].floorpicnum == 2356) well = s;
        if (sector[s].ceilingpicnum == 2356) shaft = s;
    }
    ASSERT_GE(well, 0);
    ASSERT_GE(shaft, 0);
    pp->posx = pp->oposx = 3072, pp->posy = pp->oposy = 1024;
    pp->posz = pp->oposz = sector[well].floorz - PLAYER_HEIGHT;
    pp->cursectnum = well;
    DoPlayerZrange(pp);
    for (int i = 0; i < 80 && pp->cursectnum != shaft; ++i)
        test_support::PlayTic(pp, 0, 0);
    EXPECT_EQ(pp->cursectnum, shaft);
    pp->posx = pp->oposx = 3392, pp->posy = pp->oposy = 2170, pp->pang = 512;
    updatesector(pp->posx, pp->posy, &pp->cursectnum);
    pp->posz = pp->oposz = sector[pp->cursectnum].floorz - PLAYER_HEIGHT;
    UpdatePlayerSprite(pp);
    for (int i = 0; i < 20; ++i)
        test_support::PlayTic(pp, 0, 0);
    EXPECT_FALSE(DoPlayerTestCrawl(pp)) << "standing room in the vault";
    for (int i = 0; i < 4 && !ExitLevel; ++i)
        test_support::PlayTic(pp, SK_OPERATE, 0);
    EXPECT_TRUE(ExitLevel) << "the exit switch on the vault's south wall";
    EXPECT_EQ(Level, 11);
    ExitLevel = 0, Level = level;
    test_support::EndSampleLevel();
}

// The canal's lift waits at the warehouse's floor while the bank's ninjas, who see the player in the
// warehouse below them, come to its edge: only the player moves it.
TEST(EpisodeMovers, TheCanalsLiftWaitsForThePlayer) {
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$canal.map"));
    std::int16_t lift = -1;
    updatesector(4608, 512, &lift);
    ASSERT_GE(lift, 0);
    const std::int32_t bottom = sector[lift].floorz;
    PLAYER* pp = &Player[0];
    pp->posx = pp->oposx = 3800, pp->posy = pp->oposy = 512, pp->pang = 0;
    updatesector(pp->posx, pp->posy, &pp->cursectnum);
    pp->posz = pp->oposz = sector[pp->cursectnum].floorz - PLAYER_HEIGHT;
    UpdatePlayerSprite(pp);
    for (int i = 0; i < 800; ++i) {
        test_support::PlayTic(pp, 0, 0);
        ASSERT_EQ(sector[lift].floorz, bottom) << "at tic " << i;
    }
    test_support::EndSampleLevel();
}

// On the fire mountain's rim the player meets a tank before the causeway: he gets in with use and
// drives it along the causeway, between the lava fields, to the forge's door.
TEST(EpisodeDrive, TheTankOnTheRimDrivesAlongTheCausewayToTheForge) {
    DebugOperate = 1;
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$volcano.map"));
    PLAYER* pp = &Player[0];
    SECTOR_OBJECT* tank = nullptr;
    for (SECTOR_OBJECT& so : SectorObject)
        if (so.num_sectors > 0 && so.track == 98) tank = &so;
    ASSERT_NE(tank, nullptr);
    EXPECT_TRUE(tank->flags & SOBJ_RECT_CLIP);
    EXPECT_LT(pp->posx, tank->pivot_x) << "the start is west of it";
    pp->posx = tank->pivot_x - 128, pp->posy = tank->pivot_y;
    pp->cursectnum = tank->mid_sector;
    pp->posz = sector[tank->mid_sector].floorz - PLAYER_HEIGHT;
    UpdatePlayerSprite(pp);
    test_support::PlayTic(pp, 0, 0);
    test_support::PlayTic(pp, SK_OPERATE, 0);
    test_support::PlayTic(pp, 0, 0);
    ASSERT_EQ(pp->sop, tank);
    for (int t = 0; t < 600 && tank->pivot_x < 5632; ++t)
        test_support::PlayTic(pp, 0, 64);
    EXPECT_GE(tank->pivot_x, 5632) << "at the forge's door, at " << tank->pivot_x << "," << tank->pivot_y;
    test_support::PlayTic(pp, SK_OPERATE, 0);
    EXPECT_EQ(pp->sop, nullptr) << "and out";
    test_support::EndSampleLevel();
    DebugOperate = 0;
}

// Every picture the state tables show is drawn, and a figure's rotations and frames differ.
TEST(EpisodeArt, StatePicturesAreDrawnAndFiguresTurnAndMove) {
    std::map<int, sample::Tile> tiles;
    for (sample::Tile& t : sample::make_tiles())
        tiles.emplace(t.number, std::move(t));
    std::map<int, sample::Shown> shown = sample::game_state_pictures();
    std::map<std::pair<int, int>, int> first_of; // (rotation, frame) of the ninja's run -> picture
    for (const auto& [pic, how] : shown) {
        SCOPED_TRACE(pic);
        ASSERT_TRUE(tiles.count(pic));
        const sample::Image& img = tiles.at(pic).image;
        EXPECT_TRUE(std::any_of(img.pixels.begin(), img.pixels.end(),
                                [](std::uint8_t p) { return p != sample::transparent_colour; }));
    }
    const STATE* run0 = NinjaActionSet.Run->Rotation[0];
    const STATE* run2 = NinjaActionSet.Run->Rotation[2];
    ASSERT_TRUE(run0 && run2 && run0->NextState);
    EXPECT_NE(tiles.at(run0->Pic).image.pixels, tiles.at(run2->Pic).image.pixels) << "front and side";
    EXPECT_NE(tiles.at(run0->Pic).image.pixels, tiles.at(run0->NextState->Pic).image.pixels) << "two steps";
}

// A weapon's every picture is a hand, the rows a routine steps to as well as those the links name (the
// uzi fires with its table's second and third rows); at rest a weapon's picture stands on the screen's
// bottom row, the forearm along it, and holstered (its height lower) it is out of sight.
TEST(EpisodeArt, TheWeaponsInTheHandsStandOnTheScreensBottomEdgeAndHideBelowIt) {
    std::map<int, sample::Shown> shown = sample::game_state_pictures();
    for (const PANEL_STATE& row : {ps_FireUzi[1], ps_FireUzi[3], ps_ShotgunRecoil[3]}) {
        ASSERT_TRUE(shown.count(row.pic));
        EXPECT_EQ(shown.at(row.pic).look, sample::Look::hand) << row.pic;
    }
    std::map<int, sample::Tile> tiles;
    for (sample::Tile& t : sample::make_tiles())
        tiles.emplace(t.number, std::move(t));
    // The rest picture and the rest height of the shotgun, the heart and the fists.
    for (auto [pic, rest_y] :
         {std::pair{ps_ShotgunRest[0].pic, 200}, {ps_HeartRest[0].pic, 212}, {ps_FistRest[0].pic, 200}}) {
        SCOPED_TRACE(pic);
        const sample::Tile& tile = tiles.at(pic);
        int h = tile.image.height, y_offset = static_cast<std::int8_t>((tile.picanm >> 16) & 255);
        int top = rest_y - (h / 2 + y_offset);
        EXPECT_EQ(top + h, 200) << "the bottom row on the screen's";
        EXPECT_TRUE(std::any_of(tile.image.pixels.end() - tile.image.width, tile.image.pixels.end(),
                                [](std::uint8_t p) { return p != sample::transparent_colour; }));
        int holstered_top = rest_y + h - (h / 2 + y_offset);
        EXPECT_GE(holstered_top, 200) << "holstered, out of sight";
    }
}

TEST(EpisodeSounds, EverySoundIsAudible) {
    for (int n = 0; n < DIGI_MAX; ++n) {
        if (voc[n].name[0] == 0) continue;
        SCOPED_TRACE(voc[n].name);
        sample::Bytes s = sample::synth_sound(voc[n].name, (voc[n].sound_flags & VF_LOOP) != 0);
        int peak = 0;
        for (std::uint8_t v : s)
            peak = std::max(peak, std::abs(v - 128));
        EXPECT_GE(peak, 32);
    }
}

} // namespace

// On the sample data, the cold ridge holds every map item kind and item spots of every code; its
// gate's match fills them and leaves only the spot of extra 0x40.
TEST(EpisodeRidge, TheGateFillsTheSpotsOfEveryCode) {
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$ridge.map"));
    auto count = [](std::int16_t stat) {
        int n = 0;
        for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
            ++n;
        return n;
    };
    EXPECT_EQ(count(STAT_ITEM_SPOT), 48);
    EXPECT_EQ(count(STAT_ITEM), 43);
    SpawnItemsMatch(77);
    EXPECT_EQ(count(STAT_ITEM_SPOT), 1);
    // 44 items and keys: the three bunny codes hatch bunnies, and the medkit's spot (extra 0x80) finds
    // the map's medkit in its sector.
    EXPECT_EQ(count(STAT_ITEM) + count(STAT_SKIP4), 43 + 44);
    EXPECT_GT(count(STAT_SKIP4), 0);
}
