// The game's globals that cases change, put back after every case by the tests' fixture: the options
// record, network rules and skill as the program starts with them, no level ending, reload offer or
// prediction, no pictures (the picture data a case loaded goes with them), the 320x200 screen, an empty
// world with none of the last map's actor records, animations, interpolations, sine waves, sector
// records, tracks, sector objects, 3D sounds, visibility or sky, no mirrors and no picture marked seen
// by the last frame, the 3D view without the debug lines, no sound cached, no message or console
// lines, no cheats on, no key held or pause set, the random numbers from their start, and a game of
// one local player.
#include "engine/build.h"
#include "engine/render.h"
#include "game/actors/user.h"
#include "game/frame/cheats.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/predict.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/draw.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/front/vis.h"
#include "game/weapons/weapon.h"
#include "game/world/interp.h"
#include "game/world/interpsh.h"
#include "game/world/jsector.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/track.h"
#include "tests/game/single_player.h"
#include "tests/support/process_state.h"
#include "utility/keyboard.h"

#include <algorithm>
#include <iterator>

namespace {

const GAME_OPTIONS StartOptions = gs;
const NET_RULES StartNet = gNet;
const std::int16_t StartSkill = Skill;
const std::int32_t StartVisibility = visibility, StartSkyScale = parallaxyscale;
const std::int32_t StartZoom = zoom, StartRandomSeed = randomseed;
const std::int32_t StartQuoteBot = quotebot, StartQuoteBotGoal = quotebotgoal;
const std::int32_t StartConBot = conbot, StartConBotGoal = conbotgoal, StartInfoTime = GlobInfoStringTime;

const bool Registered = test_support::after_each_case([] {
    gs = StartOptions;
    gNet = StartNet;
    ExitLevel = FinishedLevel = ReloadPrompt = Prediction = 0;
    FinishTimer = 0;
    Skill = StartSkill;
    visibility = StartVisibility;
    NormalVisibility = 0;
    pskybits = 0;
    std::fill(std::begin(pskyoff), std::end(pskyoff), std::int16_t{0});
    parallaxyscale = StartSkyScale;
    std::fill(std::begin(tilesizx), std::end(tilesizx), std::int16_t{0});
    std::fill(std::begin(tilesizy), std::end(tilesizy), std::int16_t{0});
    std::fill(std::begin(picanm), std::end(picanm), 0);
    std::fill(std::begin(waloff), std::end(waloff), nullptr);
    engine::reset_screen(320, 200);
    SetupAspectRatio();
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        FreeUser(i);
    Terminate3DSounds();
    for (SOUND_ENTRY& v : voc) { // the cache a case filled goes with its pictures
        v.data = nullptr;
        v.lock = 0;
    }
    SectUserTerminate();
    AnimClear();
    clearinterpolations();
    short_clearinterpolations();
    numsectors = numwalls = 0;
    initspritelists();
    QueueReset(); // the decal rings named sprites of the world just cleared
    TrackTerminate();
    SectorSetup();
    RestoreSinglePlayer();
    mirrorcnt = 0;
    std::fill(std::begin(gotpic), std::end(gotpic), std::uint8_t{0});
    GlobStackSect[0] = GlobStackSect[1] = 0;
    dimensionmode = 3;
    zoom = StartZoom;
    LocationInfo = SpriteInfo = 0;
    MarkedTarget = -1;
    std::fill(&user_quote[0][0], &user_quote[0][0] + sizeof user_quote, '\0');
    std::fill(std::begin(user_quote_time), std::end(user_quote_time), std::int16_t{0});
    std::fill(&con_quote[0][0], &con_quote[0][0] + sizeof con_quote, '\0');
    quotebot = StartQuoteBot, quotebotgoal = StartQuoteBotGoal;
    conbot = StartConBot, conbotgoal = StartConBotGoal;
    GlobInfoStringTime = StartInfoTime;
    GodMode = 0;
    randomseed = StartRandomSeed;
    EveryCheat = CheatInputMode = 0;
    CheatInputString[0] = '\0';
    KB_ClearKeysDown();
    KB_FlushKeyboardQueue();
    PauseKeySet = GamePaused = 0;
});

} // namespace
