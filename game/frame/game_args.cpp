// The command line: lower-cased, '/' made '-', matched against the option chain by fixed-length
// prefixes; the first entry that matches wins and unknown words are ignored.
#include "engine/build.h"
#include "game/frame/cache.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/front/console.h"
#include "game/frame/net.h"
#include "game/frame/predict.h"
#include "game/frame/sync.h"
#include "game/frame/tenqx.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the words of the command line into global settings that start-up reads later.
// ParseCommandLine cleans one word at a time, walks OptionChain from the top and calls the handler
// of the first entry whose prefix fits. Handlers share the Words cursor, so one that needs a value
// takes the next word and the main loop then passes over it. Settings are written as the words are
// met, so a later word overrides an earlier one that sets the same variable. The usage screen and
// a user map that cannot be opened end the program from inside the parse.
struct CliArg {
    const char* notation;
    std::int16_t length;
    const char* form;
    const char* text;
};

// Help text alone: ShowUsage prints form and text, while matching goes by OptionChain, so a new
// option needs an entry in both to be accepted and listed.
const CliArg cli_arg[] = {
    {"/?", 2, "-?", "This help message"},
    {"/map", 4, "-map [mapname]", "Load a map"},
    {"/nocdaudio", 5, "-nocd<audio>", "No CD Red Book Audio"},
    {"/name", 5, "-name [playername]", "Player Name"},
    {"/s", 2, "-s#", "Skill (1-4)"},
    {"/f#", 3, "-f#", "Packet Duplication - 2, 4, 8"},
    {"/nopredict", 7, "-nopred<ict>", "Disable Net Prediction Method"},
    {"/level#", 5, "-level#", "Start at level# (1 to 28)"},
    {"/dr", 3, "-dr[filename.dmo]", "Demo record. NOTE: Must use -level# with this option."},
    {"/dp", 3, "-dp[filename.dmo]", "Demo playback. NOTE: Must use -level# with this option."},
    {"/m", 6, "-monst<ers>", "No Monsters"},
    {"/nodemo", 6, "-nodemo", "No demos on game startup"},
    {"/nometers", 9, "-nometers", "Don't show air or boss meter bars in game"},
    {"/movescale #", 9, "-movescale", "Adjust movement scale: 256 = 1 unit"},
    {"/turnscale #", 9, "-turnscale", "Adjust turning scale: 256 = 1 unit"},
    {"/extcompat", 9, "-extcompat", "Controller compatibility mode (with Brax 3D)"},
    {"/jy", 3, "-jy", "Saltmarch mode, requires SALTMRCH.GRP"},
    {"/zk", 3, "-zk", "Grimspire mode, requires ZK.GRP"},
};

// The words being read, and the one after the current word.
struct Words {
    int argc;
    char** argv;
    int i;
    const char* arg() const { return argv[i]; }
    bool has_next() const { return i + 1 < argc; }
    // Has no bounds check, so has_next must hold first. The word keeps its case and is taken even
    // when it looks like an option: "-name -nodemo" gives the name "-nodemo".
    const char* take_next() { return argv[++i]; }
};

using OptionHandler = void (*)(Words& w);

// length is how much of text must match; the rest of the word is free. With length 4 "-allsync"
// accepts any word starting "-all", and with length 6 "-level" leaves the digits of "-level12" to
// its handler.
struct Option {
    const char* text;
    std::size_t length;
    OptionHandler handler;
};

// The number after the option's first `skip` characters; 0 for none, as the runtime's atoi reads it.
int NumberAfter(const char* arg, std::size_t skip) {
    return std::atoi(arg + skip);
}

// A demo name after the option's letters: ".dmo" added when it has no '.'.
void SetDemoName(const char* arg, std::size_t skip) {
    if (std::strlen(arg) <= skip) return;
    const char* name = arg + skip;
    std::snprintf(DemoFileName, sizeof DemoFileName, std::strchr(name, '.') ? "%s" : "%s.dmo", name);
}

void OptAutoNet(Words& w) {
    AutoNet = 1;
    if (!w.has_next()) return;
    // A short list fills the first entries and leaves the rest of Auto as it was; ApplyAutoNet
    // copies all ten either way.
    std::sscanf(w.take_next(), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &Auto[0], &Auto[1], &Auto[2], &Auto[3],
                &Auto[4], &Auto[5], &Auto[6], &Auto[7], &Auto[8], &Auto[9]);
}

void OptTurnScale(Words& w) {
    if (w.has_next()) std::sscanf(w.take_next(), "%d", &turn_scale);
}

void OptMoveScale(Words& w) {
    if (w.has_next()) std::sscanf(w.take_next(), "%d", &move_scale);
}

// Multiplies whatever is set at this point, so position matters: "-turnscale 256 -extcompat" ends
// at 1280, the reverse order at 256.
void OptExtCompat(Words&) {
    move_scale *= 5;
    turn_scale *= 5;
}

void OptConsumeNext(Words& w) {
    if (w.has_next()) w.take_next();
}

void OptUsage(Words& w) {
    ShowUsage(w.argv[0]);
}

void OptName(Words& w) {
    if (w.has_next()) std::snprintf(PlayerNameArg, sizeof PlayerNameArg, "%s", w.take_next());
}

void OptPackets(Words& w) {
    MovesPerPacket = static_cast<std::int16_t>(w.arg()[2] - '0');
}

void OptColor(Words& w) {
    if (!w.has_next()) return;
    int color = 0;
    std::sscanf(w.take_next(), "%d", &color);
    AutoColor = static_cast<std::uint8_t>(color);
    HasAutoColor = 1;
}

void OptLevel(Words& w) {
    if (std::strlen(w.arg()) <= 6) return;
    int level = NumberAfter(w.arg(), 6);
    // Row 29 has a null name, so the range stops at 28. "-levelx" reads as 0 and picks the title
    // map.
    if (level >= 0 && level <= 28)
        std::snprintf(UserMapName, sizeof UserMapName, "%s", LevelInfo[level].LevelName);
}

void OptSkill(Words& w) {
    // The user counts from 1, Skill from 0: "-s3" stores 2, "-s9" gives 8 and is cut to 3, "-s0"
    // gives -1 and is raised to 0. A bare "-s" keeps the current value.
    if (std::strlen(w.arg()) > 2) Skill = static_cast<std::int16_t>(NumberAfter(w.arg(), 2) - 1);
    if (Skill < 0) Skill = 0;
    if (Skill > 3) Skill = 3;
}

void OptFakePlayers(Words& w, std::size_t skip, std::int16_t game_type) {
    // Without a count nothing changes, not even the game type: "-coop4" asks for four slots of
    // type 3, "-coop" alone is ignored.
    if (std::strlen(w.arg()) <= skip) return;
    int count = NumberAfter(w.arg(), skip);
    // A slot count the player table cannot hold is cut to its size.
    FakeMultiNumPlayers = static_cast<std::uint8_t>(count < 0                ? 0
                                                    : count > MAX_QX_PLAYERS ? MAX_QX_PLAYERS
                                                                             : count);
    gNet.MultiGameType = game_type;
    // The slots are filled by computer players: nothing else inserts them.
    BotMode = FakeMultiNumPlayers > 0;
}

// Recording and playback switch each other off, so the last of "-dr", "-ddr" and "-dp" wins.
// DemoDebugMode is only switched on here; a later "-dr" does not clear it.
void DemoRecord(const char* arg, std::size_t skip, std::uint8_t debug) {
    DemoRecCnt = 0;
    DemoRecording = 1;
    DemoPlaying = 0;
    if (debug) DemoDebugMode = 1;
    SetDemoName(arg, skip);
}

void OptDemoPlay(Words& w) {
    DemoPlaying = 1;
    PreCaching = 1;
    DemoRecording = 0;
    SetDemoName(w.arg(), 3);
}

void OptDemoSync(bool test) {
    DemoSyncTest = test;
    DemoSyncRecord = !test;
    NumSyncBytes = 8;
}

void UpperName(char* name) {
    for (char* c = name; *c; c++)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}

void OptMap(Words& w) {
    if (!w.has_next()) return;
    const char* name = w.take_next();
    int n = std::snprintf(UserMapName, sizeof UserMapName, std::strchr(name, '.') ? "%s" : "%s.map", name);
    // A name the level's map field cannot hold is reported as not found rather than cut to another name.
    bool fits = n > 0 && static_cast<std::size_t>(n) < sizeof LevelName;
    // Opened just to prove that the map exists. LevelName holds 19 characters and the null, so a
    // 15-letter name plus ".map" fits, while a 16-letter one never reaches kopen4load.
    int fil = fits ? kopen4load(UserMapName, 0) : -1;
    if (fil == -1) {
        char upper[sizeof UserMapName + 8];
        std::snprintf(upper, sizeof upper, std::strchr(name, '.') ? "%s" : "%s.map", name);
        UpperName(upper);
        std::printf("ERROR: Could not find user map %s!\n\n", upper);
        qxexit(1);
    }
    kclose(fil);
}

// Order decides between overlapping prefixes. "-s" matches any word that starts with it, so
// "-setupfile" and "-short" must stand above it; below it they would be read as skill settings.
// The lambdas capture nothing, which lets them convert to the plain function pointer in Option.
const Option OptionChain[] = {
    {"-autonet", 8, OptAutoNet},
    {"-turnscale", 10, OptTurnScale},
    {"-movescale", 10, OptMoveScale},
    {"-extcompat", 10, OptExtCompat},
    {"-cacheprint", 11, [](Words&) { CachePrintMode = 1; }},
    {"-setupfile", 9, OptConsumeNext},
    {"-net", 4, OptConsumeNext},
    {"control", 7, OptConsumeNext},
    {"-control", 8, OptConsumeNext},
    {"-?", 2, OptUsage},
    {"-short", 6, [](Words&) { ShortGameMode = 1; }},
    {"-nodemo", 7, [](Words&) { NoDemoStartup = 1; }},
    {"-allsync", 4, [](Words&) { NumSyncBytes = 8; }},
    {"-name", 5, OptName},
    {"-f8", 3, OptPackets},
    {"-f4", 3, OptPackets},
    {"-f2", 3, OptPackets},
    {"-monst", 6, [](Words&) { DebugActor = 1; }},
    {"-nopredict", 9, [](Words&) { PredictionOn = 0; }},
    {"-ten", 4, [](Words&) { gTenActivated = 1; }},
    {"-col", 4, OptColor},
    {"-level", 6, OptLevel},
    {"-s", 2, OptSkill},
    {"-jy", 3, [](Words&) { PickMod = 1; }},
    {"-zk", 3, [](Words&) { PickMod = 2; }},
    {"-duzuvur", 8, [](Words& w) { OptFakePlayers(w, 8, 1); }},
    {"-nometers", 9, [](Words&) { NoMeters = 1; }},
    {"-coop", 5, [](Words& w) { OptFakePlayers(w, 5, 3); }},
    {"-ddr", 4, [](Words& w) { DemoRecord(w.arg(), 4, 1); }},
    {"-dr", 3, [](Words& w) { DemoRecord(w.arg(), 3, 0); }},
    {"-dp", 3, OptDemoPlay},
    {"-win95awe32", 6, [](Words&) { DoubleInitAWE32 = 1; }},
    {"-cheat", 6, [](Words&) { ArgCheat = 1; }},
    {"-demosynctest", 13, [](Words&) { OptDemoSync(true); }},
    {"-demosyncrecord", 13, [](Words&) { OptDemoSync(false); }},
    {"-cam", 4, [](Words&) { CameraTestMode = 1; }},
    {"-map", 4, OptMap},
};

// Edits argv in place. The unsigned char cast is needed because tolower is undefined for most
// negative values, which a plain char can hold.
void LowerArgument(char* arg) {
    for (char* c = arg; *c; c++)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    if (arg[0] == '/') arg[0] = '-';
}

} // namespace

void ShowUsage(const char* program) {
    std::printf("Usage: %s [options] [map]\n", program);
    std::printf("options:  ('/' may be used instead of '-', <> text is optional)\n\n");
    for (const CliArg& row : cli_arg)
        std::printf(" %-20s   %-30s\n", row.form, row.text);
    qxexit(0);
}

void ParseCommandLine(int argc, char** argv) {
    Words w{argc, argv, 1};
    for (; w.i < argc; w.i++) {
        // Must come before the compare, since the chain's texts are lower case and start with '-'
        // where they have a sign.
        LowerArgument(argv[w.i]);
        CON_StoreArg(argv[w.i]);
        for (const Option& option : OptionChain)
            if (std::strncmp(w.arg(), option.text, option.length) == 0) {
                option.handler(w);
                break;
            }
    }
}
