// The cliff road on the sample data: stepping on the gate fires the three traps along their angle at
// the player, and a recorded run past the gate, under the traps' and a ninja's fire, plays back in
// sync with sound on and off.
#include "game/actors/user.h"
#include "game/weapons/weapon.h"

#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

TEST(Cliff, TheGateFiresTheTrapsAlongTheirAngleAtThePlayer) {
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_EQ(loadpics("tiles000.art"), 0) << "the shots' heights are their pictures'";
    ASSERT_TRUE(test_support::LoadSampleLevel("$cliff.map"));
    PLAYER* pp = &Player[0];
    std::set<std::int16_t> fired;
    std::int16_t health = User[pp->PlayerSprite]->Health;
    // The player stands on the gate.
    pp->posx = pp->SpriteP->x = 2560;
    updatesector(pp->posx, pp->posy, &pp->cursectnum);
    ASSERT_EQ(sector[pp->cursectnum].lotag, 43);
    for (int tic = 0; tic < 200; ++tic) {
        test_support::PlayTic(pp, 0, 0);
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i]) {
            std::int16_t id = User[i] ? User[i]->ID : 0;
            if (id != 2035 && id != 2018 && id != 2230) continue;
            fired.insert(id);
            EXPECT_EQ(sprite[i].ang, 1024) << id;
        }
    }
    EXPECT_EQ(fired, (std::set<std::int16_t>{2018, 2035, 2230}));
    EXPECT_LT(User[pp->PlayerSprite]->Health, health) << "the shots reach the player";
    test_support::EndSampleLevel();
}

TEST(CliffRun, ARunUnderTheTrapsAndANinjasFirePlaysBackInSync) {
    fs::path dir = fs::temp_directory_path() / ("qx_cliffrun_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    auto run = [&](const std::string& args, const char* script, const char* cards = "none") {
        std::string cmd = "cd " + dir.string() + " && QX_HOST=headless QX_CARDS=" + cards +
                          " QX_POLL_STEP_NS=100000 QX_INPUT=" + script + " timeout 120 " +
                          (test_support::build_dir() / "game" / "qxmd").string() + " " + args +
                          " > out.txt 2>&1";
        return std::system(cmd.c_str());
    };
    // Forward onto the gate, then standing under fire; a screenshot of the shots.
    std::ofstream(dir / "record.txt") << "500 key up down\n2300 key up up\n3500 screenshot cliff.png\n"
                                         "6000 quit\n";
    std::ofstream(dir / "play.txt") << "60000 quit\n";
    ASSERT_EQ(run("-level21 -dr", "record.txt"), 0) << read_file(dir / "out.txt");
    ASSERT_TRUE(fs::exists(dir / "cliff.png"));
    fs::copy_file(dir / "cliff.png", test_support::build_dir() / "cliff_traps.png",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(run("-level21 -dp -demosyncrecord", "play.txt"), 0);
    std::string quiet = read_file(dir / "demo.dms");
    ASSERT_EQ(run("-level21 -dp -demosyncrecord", "play.txt", "sb16:port=220,irq=5,dma=1,hdma=5"), 0);
    EXPECT_EQ(read_file(dir / "demo.dms"), quiet) << "the same sync bytes with sound on and off";
    EXPECT_EQ(run("-level21 -dp -demosynctest", "play.txt"), 0);
    EXPECT_EQ(read_file(dir / "out.txt").find("out of sync"), std::string::npos)
        << read_file(dir / "out.txt");
    if (!HasFailure()) fs::remove_all(dir);
}

} // namespace
