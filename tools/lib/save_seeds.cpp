/*
 * Makes saved games by running the game's own code on scripted input. For each map it resets the
 * machine, opens the group and the art, sets the level up, feeds 80 tics of input through player
 * 0's ring, saves slot 0 and moves the file into the corpus. All of this works on the game's
 * globals, so the level and the group are closed before the next map begins.
 */
#include "tools/lib/save_seeds.h"

#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/save.h"
#include "game/frame/scrip2.h"
#include "game/front/menus.h"
#include "game/front/vis.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/light.h"
#include "game/world/sector.h"
#include "game/world/track.h"
#include "platform/pc/machine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace sample {
namespace {

// The level start's set-up of the world and one player, as the level life cycle runs it.
bool StartLevel(const char* map) {
    // A game of one: the chain of players starts at 0, and the link of -1 ends it there.
    numplayers = 1;
    myconnectindex = connecthead = 0;
    connectpoint2[0] = -1;
    NewGame = 1;
    PLAYER* pp = &Player[0];
    InitLevelGlobals();
    if (loadboard(map, &pp->posx, &pp->posy, &pp->posz, &pp->pang, &pp->cursectnum) != 0) return false;
    std::snprintf(LevelName, sizeof LevelName, "%s", map);
    NormalVisibility = static_cast<std::int16_t>(visibility);
    randomseed = 1;
    QueueReset();
    PreMapCombineFloors();
    SpriteSetup();
    SpriteSetupPost();
    InitLighting();
    TrackSetup();
    SectorSetup();
    PlaceSectorObjectsOnTracks();
    PlaceActorsOnTracks();
    PostSetupSectorObject();
    InitNetVars();
    InitTimingVars();
    InitAllPlayers();
    InitMultiPlayerInfo();
    InitAllPlayerSprites();
    return true;
}

} // namespace

bool write_saved_game_seeds(const std::string& game_folder, const std::string& corpus) {
    namespace fs = std::filesystem;
    std::string dir = corpus + "/game_save";
    fs::create_directories(dir);
    ::setenv("QX_DRIVE_C", fs::absolute(game_folder).c_str(), 1);
    // The group, the art and the save are named without a folder, so the loop must run inside the
    // game folder; the old folder is restored after a failed load too.
    fs::path here = fs::current_path();
    fs::current_path(game_folder);
    bool ok = true;
    for (const char* map : {"$ferry.map", "$market.map", "$mines.map"}) {
        pc::reset_machine();
        if (initgroupfile("qx.grp") < 0 || loadpics("tiles000.art") != 0 || !StartLevel(map)) {
            ok = false;
            break;
        }
        for (int tic = 0; tic < 80; ++tic) {
            // The mask wraps the index round the ring, which needs MOVEFIFOSIZE to be a power of
            // two.
            INPUT_PACKET& in = Player[0].InputRing[movefifoplc & (MOVEFIFOSIZE - 1)];
            in = INPUT_PACKET{};
            in.vel = static_cast<std::int16_t>(tic < 40 ? 700 : -300);
            in.angvel = static_cast<std::int8_t>(tic % 7);
            domovethings();
        }
        std::snprintf(SaveGameDescr[0], sizeof SaveGameDescr[0], "%s", map);
        if (SaveGame(0) != 0) {
            std::fprintf(stderr, "make_sample_data: %s not saved: %s\n", map, SaveGameError());
            ok = false;
        }
        std::error_code error;
        // Skipping the leading $ turns "$ferry.map" into "ferry.map.sav". The error code keeps a
        // failed move from throwing.
        fs::rename("0game0.sav", fs::path(dir) / (std::string(map + 1) + ".sav"), error);
        ok = !error && ok;
        TerminateLevel();
        uninitgroupfile();
    }
    fs::current_path(here);
    return ok;
}

} // namespace sample
