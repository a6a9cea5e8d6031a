// The console: the command table with its matching, the built-in commands, the argument store, the
// history and the message formatting.
#include "game/front/console.h"

#include "engine/build.h"
#include "game/actors/miscactr.h"
#include "game/frame/cheats.h"
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/kbd.h"
#include "game/frame/net.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "utility/control.h"
#include "utility/file_lib.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

CON_COMMAND commandlist[MAX_CONSOLE_COMMANDS];
std::int16_t numcommands;
char user_args[MAX_USER_ARGS][256];
std::uint8_t con_argnum;
char command_history[MAX_HISTORY][256];
std::int16_t numhistory, curr_history;
char con_message[80];
std::uint8_t SpriteInfo;
std::uint8_t ConPanel;

namespace {

// The cheat words are entries 1 to 10; the table's order is the matching order.
const CON_COMMAND pre_commands[] = {
    {"qxbelt", CheatInput},    {"qxplumb", CheatInput},  {"qxjump##", CheatInput},
    {"qxmound", CheatInput},   {"qxfaint", CheatInput},  {"qxfresh", CheatInput},
    {"qxlow", CheatInput},     {"qxpos", CheatInput},    {"qxatl", CheatInput},
    {"qxkeep", CheatInput},    {"sound", CON_SoundTest}, {"fortunedrop", CON_WinPachinko},
    {"config", CON_LoadSetup}, {"qxhops", CON_Bunny},    {"blhbcr", CON_MultiNameChange},
    {nullptr, nullptr},
};

// The first word of text (up to the first blank), at most 255 characters.
void FirstWord(const char* text, char (&word)[256]) {
    std::size_t n = 0;
    while (text[n] && text[n] != ' ' && n < sizeof word - 1) {
        word[n] = text[n];
        ++n;
    }
    word[n] = 0;
}

const CON_COMMAND* FindCommand(const char* word) {
    if (!word[0]) return nullptr;
    int length = static_cast<int>(std::strlen(word));
    for (int i = 0; i < numcommands; ++i) {
        const char* name = commandlist[i].command;
        if (static_cast<int>(std::strlen(name)) == length && CON_CommandCmp(word, name, length))
            return &commandlist[i];
    }
    return nullptr;
}

// A handler given fewer words than it needs answers with the help on its keyword.
void UsageFallback(const char* keyword) {
    std::snprintf(MessageInputString, sizeof MessageInputString, "help %s", keyword);
    CON_GetHelp();
}

// Commands that change the game state are refused while a demo records or plays: the demo holds
// only the input, so a change it cannot replay would put the playback out of step.
bool RefusedDuringDemo() {
    if (!DemoRecording && !DemoPlaying) return false;
    CON_ConMessage("%s", "Not while a demo is recorded or played.");
    return true;
}

void Format(const char* format, va_list args) {
    std::vsnprintf(con_message, sizeof con_message, format, args);
    // The lines hold no line end of their own; the printed copy gets exactly one.
    std::size_t n = std::strlen(con_message);
    while (n > 0 && (con_message[n - 1] == '\n' || con_message[n - 1] == '\r'))
        con_message[--n] = 0;
}

} // namespace

bool CON_AddCommand(const char* name, ConsoleHandler handler) {
    if (!name || !handler || numcommands >= MAX_CONSOLE_COMMANDS) return false;
    commandlist[numcommands].command = name;
    commandlist[numcommands].function = handler;
    ++numcommands;
    return true;
}

void CON_ProcessOptions() {}

void CON_InitConsole() {
    for (const CON_COMMAND* c = pre_commands; c->command; ++c)
        if (!CON_AddCommand(c->command, c->function)) {
            std::printf("CON_InitConsole: Failed to add command contained in pre_commands list.\n");
            TerminateGame();
            qxexit(1); // a start that failed never reports success
        }
    CON_ProcessOptions();
}

bool CON_CommandCmp(const char* typed, const char* name, int length) {
    for (int i = 0; i < length; ++i) {
        char a = typed[i], b = name[i];
        bool digit_for_hash = (a == '#' && std::isdigit(static_cast<unsigned char>(b))) ||
                              (b == '#' && std::isdigit(static_cast<unsigned char>(a)));
        if (a != b && !digit_for_hash) return false;
    }
    return true;
}

void CON_ProcessUserCommand() {
    char line[256];
    std::snprintf(line, sizeof line, "%s", MessageInputString);
    for (char* p = line; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    char word[256];
    FirstWord(line, word);
    if (const CON_COMMAND* c = FindCommand(word)) {
        c->function();
        CON_AddHistory(MessageInputString);
        return;
    }
    if (ConPanel) CON_ConMessage("%s", "Syntax Error or Command not enabled!");
}

bool IsCommand(const char* text) {
    char word[256];
    FirstWord(text, word);
    return FindCommand(word) != nullptr;
}

// ---- Messages

void CON_Message(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Format(format, args);
    va_end(args);
    adduserquote(con_message);
}

void CON_ConMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Format(format, args);
    va_end(args);
    addconquote(con_message);
    std::printf("%s\n", con_message);
}

void CON_ClearConsole() {
    for (auto& line : con_quote)
        line[0] = 0;
}

// ---- Arguments and history

void CON_StoreArg(char* arg) {
    if (con_argnum >= MAX_USER_ARGS) return;
    for (char* p = arg; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    std::snprintf(user_args[con_argnum], sizeof user_args[con_argnum], "%s", arg);
    ++con_argnum;
}

bool CON_CheckParm(const char* text) {
    for (int i = 0; i < con_argnum; ++i)
        if (std::strcmp(user_args[i], text) == 0) return true;
    return false;
}

void CON_AddHistory(const char* text) {
    for (int i = MAX_HISTORY - 1; i > 0; --i)
        std::memcpy(command_history[i], command_history[i - 1], sizeof command_history[i]);
    std::snprintf(command_history[0], sizeof command_history[0], "%s", text);
    if (numhistory < MAX_HISTORY) ++numhistory;
}

void CON_CommandHistory(std::int8_t delta) {
    if (curr_history + delta < numhistory) curr_history = static_cast<std::int16_t>(curr_history + delta);
    if (curr_history < 0) curr_history = 0;
    if (curr_history > MAX_HISTORY - 1) curr_history = MAX_HISTORY - 1;
    static_assert(sizeof MessageInputString == sizeof command_history[0]);
    std::memcpy(MessageInputString, command_history[curr_history], sizeof MessageInputString);
}

// ---- Routines shared by the handlers

bool CheckValidSprite(std::int16_t n) {
    if (n >= 0 && n < MAXSPRITES) return true;
    CON_ConMessage("ERROR: Sprite %d is out of range.", n);
    return false;
}

void CON_GetHelp() {
    char command[256], keyword[256];
    if (std::sscanf(MessageInputString, "%255s %255s", command, keyword) < 2) {
        CON_ConMessage("%s", "Usage: help [keyword]");
        return;
    }
    for (char* p = keyword; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    static constexpr const char* ids = "   [User ID (-1 for all ID's)], [SpriteNum (-1 for all of type ID)]";
    if (std::strcmp(keyword, "xrepeat") == 0) {
        CON_ConMessage("%s", "Usage: xrepeat [repeat value 0-255],");
        CON_ConMessage("%s", ids);
    } else if (std::strcmp(keyword, "yrepeat") == 0) {
        CON_ConMessage("%s", "Usage: yrepeat [repeat value 0-255],");
        CON_ConMessage("%s", ids);
    } else if (std::strcmp(keyword, "translucent") == 0) {
        CON_ConMessage("%s", "Usage: translucent [OFF/ON 0-1],");
        CON_ConMessage("%s", ids);
    } else
        CON_ConMessage("%s", "No help was located on that subject.");
}

// ---- The commands in the table

void CON_SoundTest() {
    char command[256];
    int n;
    if (std::sscanf(MessageInputString, "%255s %d", command, &n) < 2) {
        UsageFallback("sound");
        return;
    }
    if (n < 0 || n > DIGI_MAX - 1) {
        CON_ConMessage("%s", "Sound number out of range.");
        return;
    }
    std::int32_t where = n;
    PlaySound(n, &where, &where, &where, V3DF_NONE);
}

void CON_LoadSetup() {
    char command[256], file[256];
    if (std::sscanf(MessageInputString, "%255s %255s", command, file) < 2) {
        UsageFallback("config");
        return;
    }
    // A name the setup file name cannot hold would be cut into the name of another file.
    if (std::strlen(file) >= sizeof setupfilename || !SafeFileExists(file)) {
        CON_ConMessage("CON_LoadSetup: %s does not exist.", file);
        return;
    }
    std::snprintf(setupfilename, sizeof setupfilename, "%s", file);
    initkeys();
    CONFIG_ReadSetup();
    CONTROL_Startup(ControllerType, GetTime, 120);
    SetupGameButtons();
    if (CONTROL_JoystickEnabled)
        CONTROL_CenterJoystick(CenterCenter, UpperLeft, LowerRight, CenterThrottle, CenterRudder);
    CON_ConMessage("%s", "Loaded new config file.");
}

void CON_MultiNameChange() {
    char command[7], name[13];
    if (std::sscanf(MessageInputString, "%6s %12s", command, name) < 2) return;
    SendMulitNameChange(name);
}

void CON_WinPachinko() {
    if (CommEnabled || RefusedDuringDemo()) return;
    Pachinko_Win_Cheat = !Pachinko_Win_Cheat;
    PutStringInfo(&Player[myconnectindex],
                  Pachinko_Win_Cheat ? "Pachinko Win Cheat Enabled" : "Pachinko Win Cheat Disabled");
}

void CON_Bunny() {
    if (CommEnabled || RefusedDuringDemo()) return;
    PLAYER* pp = &Player[myconnectindex];
    pp->BunnyMode = !pp->BunnyMode;
    PutStringInfo(pp, pp->BunnyMode ? "Bunny rockets enabled!" : "Bunny rockets disabled!");
}
