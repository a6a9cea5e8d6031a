// The game's globals that cases change, put back after every case by the tests' fixture: the options
// record as the program starts with it, an empty world with none of the last map's animations,
// interpolations, sine waves or sector records, no picture sizes (art a case loaded goes with it),
// and a game of one local player.
#include "engine/build.h"
#include "game/actors/user.h"
#include "game/frame/qxconfig.h"
#include "game/world/interp.h"
#include "game/world/interpsh.h"
#include "game/world/sector.h"
#include "tests/game/single_player.h"
#include "tests/support/process_state.h"

#include <algorithm>
#include <iterator>

namespace {

const GAME_OPTIONS StartOptions = gs;

const bool Registered = test_support::after_each_case([] {
    gs = StartOptions;
    std::fill(std::begin(tilesizx), std::end(tilesizx), 0);
    std::fill(std::begin(tilesizy), std::end(tilesizy), 0);
    std::fill(std::begin(picanm), std::end(picanm), 0);
    std::fill(std::begin(waloff), std::end(waloff), nullptr);
    SectUserTerminate();
    AnimClear();
    clearinterpolations();
    short_clearinterpolations();
    numsectors = numwalls = 0;
    initspritelists();
    SectorSetup();
    RestoreSinglePlayer();
});

} // namespace
