// Recorded runs that show one capability each on a sample level: a scripted input stream the game
// program records a demo from, headless. Their expected traces are played back by the Traces cases
// (game/frame/test_demo_traces.cpp); the cases of the capability replay their packets in the test
// process and check what the run did.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace scripted_runs {

// The level starts about 1,175 ms into the program's run; plans count tics of 25 ms from there (the
// game's tics fall a little behind them where frames cost more).
constexpr int LEVEL_START_MS = 1175;

// The canal's route on the second skill, at the program's own poll step: the quay door, the office
// switch on the warehouse's south wall, the red key in the office, the lift ridden up,
// the launcher on the bank, the red lock beside the red door, the door, and across the canal onto the
// wharf.
inline constexpr const char* CanalRoute =
    "750 key lctrl down\n750 key up down\n1300 press space\n4500 key lctrl up\n4500 key 0x34 down\n"
    "4575 key up up\n4800 key 0x34 up\n4875 key up down\n5250 key up up\n5300 key right down\n"
    "5900 key right up\n5950 key 0x34 down\n6025 key 0x34 up\n6250 press space\n6350 key 0x34 down\n"
    "6525 key 0x34 up\n6650 key down down\n8000 key down up\n8050 key up down\n8500 key up up\n"
    "8550 key left down\n9150 key left up\n9200 key up down\n9600 key up up\n"
    "10250 key up down\n10450 key up up\n10500 key left down\n11100 key left up\n11200 press space\n"
    "11550 key right down\n12125 press 2\n12200 key right up\n12225 key lctrl down\n12225 mouse -30 0\n"
    "12225 key up down\n12600 key 0x34 down\n13250 key 0x34 up\n13275 key up up\n13300 press space\n"
    "13350 key down down\n13450 key down up\n13500 key 0x33 down\n13725 key 0x33 up\n13750 key lctrl up\n"
    "13775 key up down\n13925 press space\n15750 quit\n";

// The canal played whole on the second skill, from the route's wharf: stopped at the closed exit door,
// the player turns back west and fires missiles at the ninja on guard and at the serpent, strafing to
// and fro; once the serpent is dead (its door opens) it turns east, goes through the door into the
// exit room and uses the exit switch, which ends the level.
inline constexpr const char* CanalFight =
    "16500 key up up\n16550 press 5\n16600 key left down\n17580 key left up\n17650 key lctrl down\n"
    "20700 key 0x34 down\n21300 key 0x34 up\n21400 key 0x33 down\n22000 key 0x33 up\n"
    "22100 key 0x34 down\n22700 key 0x34 up\n22800 key 0x33 down\n23400 key 0x33 up\n"
    "23500 key 0x34 down\n24100 key 0x34 up\n24200 key 0x33 down\n24800 key 0x33 up\n"
    "24900 key 0x34 down\n25300 key lctrl up\n25500 key 0x34 up\n25600 key right down\n"
    "26575 key right up\n31000 key 0x34 down\n31125 key 0x34 up\n31500 key up down\n32400 key up up\n"
    "32500 key 0x34 down\n32625 key 0x34 up\n33100 press space\n36000 quit\n";

// The route without its quit, then the fight to the level's end.
inline std::string CanalWhole() {
    std::string route = CanalRoute;
    return route.erase(route.rfind("15750 quit")) + CanalFight;
}

// Keys are held for several tics: a press shorter than a frame can reach the packet's raw key bit
// without the control layer's function.
struct Step {
    int tic;
    const char* event; // an input-script event: "key up down", ...
};

struct ScriptedRun {
    std::string name;  // of the trace file
    std::string level; // -level#
    std::vector<Step> steps;
    int end; // the tic the program quits
};

inline std::string Script(const ScriptedRun& run) {
    std::ostringstream s;
    for (const Step& step : run.steps)
        s << LEVEL_START_MS + step.tic * 25 << ' ' << step.event << '\n';
    s << LEVEL_START_MS + run.end * 25 << " quit\n";
    return s.str();
}

// The lagoon's vehicles, one run each.
inline const std::vector<ScriptedRun>& Runs() {
    static const std::vector<ScriptedRun> runs = {
        // The start is on the tank that clips by its rectangle: get in, drive it east over a crate, a
        // pot and two ninjas until the yard's east wall stops it, and get out.
        {"lagoon_crusher",
         "16",
         {{20, "press space"}, {30, "key up down"}, {680, "key up up"}, {690, "press space"}},
         720},
        // Walk west into the booth and drive the first tank by remote control from its spot: turn it
        // and drive it north until the yard's wall stops it; get out facing it.
        {"lagoon_remote",
         "16",
         {{20, "key backspace down"},
          {26, "key backspace up"},
          {40, "key up down"},
          {140, "key up up"},
          {160, "key space down"},
          {166, "key space up"},
          {180, "key left down"},
          {270, "key left up"},
          {280, "key up down"},
          {390, "key up up"},
          {410, "key space down"},
          {416, "key space up"}},
         480},
        // Walk west onto the tank that clips by its clip points and get in; turn it and drive it
        // north-west until the yard's north wall stops it and it slides into the corner; fire its gun
        // and get out.
        {"lagoon_tank",
         "16",
         {{20, "key backspace down"},
          {26, "key backspace up"},
          {40, "key up down"},
          {75, "key up up"},
          {100, "key space down"},
          {106, "key space up"},
          {120, "key left down"},
          {205, "key left up"},
          {220, "key up down"},
          {340, "key up up"},
          {360, "key lctrl down"},
          {366, "key lctrl up"},
          {400, "key lctrl down"},
          {406, "key lctrl up"},
          {440, "key space down"},
          {446, "key space up"}},
         480},
        // Walk west and south onto the turret and get in; fire its machine gun at the crate ahead, turn it
        // to either end of its arc, firing at each, and get out.
        {"lagoon_turret",
         "16",
         {{20, "key backspace down"}, {26, "key backspace up"}, {40, "key up down"},
          {79, "key up up"},          {95, "key left down"},    {119, "key left up"},
          {130, "key up down"},       {170, "key up up"},       {190, "key space down"},
          {196, "key space up"},      {210, "key lctrl down"},  {216, "key lctrl up"},
          {240, "key right down"},    {275, "key right up"},    {290, "key lctrl down"},
          {296, "key lctrl up"},      {330, "key left down"},   {400, "key left up"},
          {410, "key lctrl down"},    {416, "key lctrl up"},    {450, "key space down"},
          {456, "key space up"}},
         480},
        // Walk south, then sideways east over the repair kit, past the broken tank and back onto it;
        // get in, which uses the kit, and drive it east until the yard's east wall stops it; get out.
        {"lagoon_repair",
         "16",
         {{20, "key right down"},
          {44, "key right up"},
          {60, "key up down"},
          {95, "key up up"},
          {110, "key lalt down"},
          {112, "key left down"},
          {184, "key left up"},
          {188, "key lalt up"},
          {235, "key space down"},
          {241, "key space up"},
          {280, "key up down"},
          {340, "key up up"},
          {360, "key space down"},
          {366, "key space up"}},
         400},
        // Walk south through the gate to the water onto the boat; get in and steer it east until the
        // lagoon's east wall stops it; get out.
        {"lagoon_boat",
         "16",
         {{20, "key right down"},
          {44, "key right up"},
          {60, "key up down"},
          {155, "key up up"},
          {175, "key space down"},
          {181, "key space up"},
          {220, "key up down"},
          {450, "key up up"},
          {470, "key space down"},
          {476, "key space up"}},
         510},
    };
    return runs;
}

inline const ScriptedRun& Run(const std::string& name) {
    for (const ScriptedRun& run : Runs())
        if (run.name == name) return run;
    throw std::out_of_range("no scripted run " + name);
}

} // namespace scripted_runs
