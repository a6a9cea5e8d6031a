// The game's globals that cases change, put back after every case by the tests' fixture: the options
// record as the program starts with it, no sector records, and a game of one local player.
#include "game/actors/user.h"
#include "game/frame/qxconfig.h"
#include "tests/game/single_player.h"
#include "tests/support/process_state.h"

namespace {

const GAME_OPTIONS StartOptions = gs;

const bool Registered = test_support::after_each_case([] {
    gs = StartOptions;
    SectUserTerminate();
    RestoreSinglePlayer();
});

} // namespace
