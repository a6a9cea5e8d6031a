// The game's globals that cases change, put back after every case by the tests' fixture: the options
// record as the program starts with it, an empty world with none of the last map's animations,
// interpolations, sine waves, sector records, tracks or sector objects, no mirrors, the 3D view without
// the debug lines, and a game of one local player.
#include "engine/build.h"
#include "game/actors/user.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/front/draw.h"
#include "game/world/interp.h"
#include "game/world/interpsh.h"
#include "game/world/jsector.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/track.h"
#include "tests/game/single_player.h"
#include "tests/support/process_state.h"

namespace {

const GAME_OPTIONS StartOptions = gs;
const std::int32_t StartZoom = zoom;

const bool Registered = test_support::after_each_case([] {
    gs = StartOptions;
    SectUserTerminate();
    AnimClear();
    clearinterpolations();
    short_clearinterpolations();
    numsectors = numwalls = 0;
    initspritelists();
    TrackTerminate();
    SectorSetup();
    RestoreSinglePlayer();
    mirrorcnt = 0;
    GlobStackSect[0] = GlobStackSect[1] = 0;
    dimensionmode = 3;
    zoom = StartZoom;
    LocationInfo = SpriteInfo = 0;
    MarkedTarget = -1;
});

} // namespace
