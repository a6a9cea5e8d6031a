// The console: the command table with its matching, the built-in commands, the argument store, the
// history and the message formatting, the inspection handlers the table does not carry (with the
// runtime heap's check and walk), and the damage table with its editor.
#include "game/front/console.h"

#include "engine/build.h"
#include "game/actors/miscactr.h"
#include "game/actors/user.h"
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
#include "game/weapons/panel.h"
#include "game/weapons/weapon.h"
#include "game/world/jsector.h"
#include "platform/dos/runtime.h"
#include "utility/control.h"
#include "utility/file_lib.h"
#include "utility/zone.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Filled from index 0 by CON_AddCommand and searched in that order by FindCommand. Only the first
// numcommands entries are in use. The name is kept as a pointer, not copied, so a registered
// string has to stay alive as long as the table is searched.
CON_COMMAND commandlist[MAX_CONSOLE_COMMANDS];
std::int16_t numcommands;
// Words are stored in lower case, each cut to 255 characters. Entries below con_argnum are the
// valid ones.
char user_args[MAX_USER_ARGS][256];
std::uint8_t con_argnum;
// Row 0 is the newest line and higher rows are older. Each row has the size of MessageInputString,
// because CON_CommandHistory copies a whole row into it.
char command_history[MAX_HISTORY][256];
// numhistory counts the filled rows and stops at MAX_HISTORY; curr_history is the row last
// recalled. Adding a line shifts the rows but leaves curr_history where it was.
std::int16_t numhistory, curr_history;
// Shared by CON_Message and CON_ConMessage, so each new message overwrites the one before.
char con_message[80];
// CON_ProcessUserCommand answers an unknown word only while this is nonzero; otherwise the word is
// ignored without a message.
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
    // Only a space ends the word, so text that starts with a space gives an empty word, which
    // FindCommand rejects. The array is passed by reference, so sizeof word is 256 and the loop
    // leaves room for the terminator.
    std::size_t n = 0;
    while (text[n] && text[n] != ' ' && n < sizeof word - 1) {
        word[n] = text[n];
        ++n;
    }
    word[n] = 0;
}

// Returns the first entry that matches, so a later duplicate name is never reached. The lengths
// are compared before the characters because CON_CommandCmp does not look for terminators.
// "qxjump7" therefore fails against "qxjump##", while "qxjump07" matches it.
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
    // CON_GetHelp takes its keyword from MessageInputString and not from a parameter, so the help
    // request is written there first. This replaces the typed line; a handler must have finished
    // reading its words before it calls this.
    std::snprintf(MessageInputString, sizeof MessageInputString, "help %s", keyword);
    CON_GetHelp();
}

// Commands that change the game state are refused while a demo records or plays: the demo holds
// only the input, so a change it cannot replay would put the playback out of step.
bool RefusedDuringDemo() {
    // Prints the refusal itself, so a caller only has to return on true. It has to be asked before
    // the first change to the game state.
    if (!DemoRecording && !DemoPlaying) return false;
    CON_ConMessage("%s", "Not while a demo is recorded or played.");
    return true;
}

// Lower-cases a word in place.
void Lower(char* word) {
    for (char* p = word; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

// Fills con_message for both message functions. vsnprintf stops at 79 characters plus the
// terminator, so longer text is cut instead of running over the buffer.
void Format(const char* format, va_list args) {
    std::vsnprintf(con_message, sizeof con_message, format, args);
    // The lines hold no line end of their own; the printed copy gets exactly one.
    std::size_t n = std::strlen(con_message);
    // Strips any run of trailing line ends, so "ok\r\n" becomes "ok". The test on n comes first,
    // so a message made of nothing but line ends shrinks to an empty string without reading before
    // the buffer.
    while (n > 0 && (con_message[n - 1] == '\n' || con_message[n - 1] == '\r'))
        con_message[--n] = 0;
}

} // namespace

// Nothing is stored on a refusal. Typed lines are lower-cased before the search, so a name
// registered with capitals or with a space in it could not be reached from the input line.
bool CON_AddCommand(const char* name, ConsoleHandler handler) {
    if (!name || !handler || numcommands >= MAX_CONSOLE_COMMANDS) return false;
    commandlist[numcommands].command = name;
    commandlist[numcommands].function = handler;
    ++numcommands;
    return true;
}

void CON_ProcessOptions() {}

// Copies the built-in table into commandlist up to its null entry. Call it once: a second call
// would append the same names again, use up slots, and leave the copies hidden behind the first
// ones.
void CON_InitConsole() {
    for (const CON_COMMAND* c = pre_commands; c->command; ++c)
        if (!CON_AddCommand(c->command, c->function)) {
            std::printf("CON_InitConsole: Failed to add command contained in pre_commands list.\n");
            TerminateGame();
            qxexit(1); // a start that failed never reports success
        }
    CON_ProcessOptions();
}

// The caller must make sure that both strings hold at least length characters, as nothing here
// stops at a terminator. A "#" on either side matches one decimal digit on the other, or another
// "#". The casts to unsigned char are needed because isdigit is undefined for negative char
// values.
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
    // The search works on a lower-cased copy, so MessageInputString keeps the case that was typed.
    // Handlers parse MessageInputString themselves and see that case; those that compare keywords
    // without regard to it, such as CON_GetHelp and CON_Tweak, lower-case their own copy.
    std::snprintf(line, sizeof line, "%s", MessageInputString);
    Lower(line);
    char word[256];
    FirstWord(line, word);
    if (const CON_COMMAND* c = FindCommand(word)) {
        c->function();
        // Only lines whose first word was found reach the history, and only after the handler has
        // returned.
        CON_AddHistory(MessageInputString);
        return;
    }
    if (ConPanel) CON_ConMessage("%s", "Syntax Error or Command not enabled!");
}

// The word is not lower-cased here, so a caller that wants a match regardless of case must lower
// the text first.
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

// Sends the formatted text to the console lines with addconquote, where CON_Message uses
// adduserquote. Format has removed trailing line ends, so the printf adds the single one the
// printed copy needs.
void CON_ConMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Format(format, args);
    va_end(args);
    addconquote(con_message);
    std::printf("%s\n", con_message);
}

// An empty first character is enough to blank a line; the bytes after it are left in place.
void CON_ClearConsole() {
    for (auto& line : con_quote)
        line[0] = 0;
}

// ---- Arguments and history

void CON_StoreArg(char* arg) {
    // Words beyond MAX_USER_ARGS are dropped silently. The limit of 100 also keeps con_argnum well
    // inside its 8 bits.
    if (con_argnum >= MAX_USER_ARGS) return;
    // Lower-cases the caller's own buffer before copying it, so arg must be writable and must not
    // be a string literal.
    Lower(arg);
    std::snprintf(user_args[con_argnum], sizeof user_args[con_argnum], "%s", arg);
    ++con_argnum;
}

// Compares the whole word exactly. The stored words are lower case, so text has to be lower case
// too or it cannot match.
bool CON_CheckParm(const char* text) {
    for (int i = 0; i < con_argnum; ++i)
        if (std::strcmp(user_args[i], text) == 0) return true;
    return false;
}

// Moves the rows down starting from the oldest. Going the other way would copy row 0 over every
// other row. Once the history is full, the line in row 19 is lost with each new one.
void CON_AddHistory(const char* text) {
    for (int i = MAX_HISTORY - 1; i > 0; --i)
        std::memcpy(command_history[i], command_history[i - 1], sizeof command_history[i]);
    std::snprintf(command_history[0], sizeof command_history[0], "%s", text);
    if (numhistory < MAX_HISTORY) ++numhistory;
}

// The first test stops a step past the oldest filled row: with 3 lines and curr_history at 2, a
// delta of 1 gives 3 and is ignored. A step below row 0 passes that test and is then clamped back
// to 0, so asking for a newer line at the newest one recalls it again.
void CON_CommandHistory(std::int8_t delta) {
    if (curr_history + delta < numhistory) curr_history = static_cast<std::int16_t>(curr_history + delta);
    if (curr_history < 0) curr_history = 0;
    if (curr_history > MAX_HISTORY - 1) curr_history = MAX_HISTORY - 1;
    // The memcpy takes the size of the destination, so a row shorter than MessageInputString would
    // be read past its end. The assertion stops the build if the two sizes drift apart.
    static_assert(sizeof MessageInputString == sizeof command_history[0]);
    std::memcpy(MessageInputString, command_history[curr_history], sizeof MessageInputString);
}

// ---- Routines shared by the handlers

bool CheckValidSprite(std::int16_t n) {
    // Checks only the index range. A slot inside the range may still be free, so callers that need
    // a live sprite test statnum as well.
    if (n >= 0 && n < MAXSPRITES) return true;
    CON_ConMessage("ERROR: Sprite %d is out of range.", n);
    return false;
}

void CON_GetHelp() {
    char command[256], keyword[256];
    // A width of 255 leaves room for the terminator in each 256-byte buffer. sscanf gives a
    // negative result for an empty line, which also counts as fewer than 2 words.
    if (std::sscanf(MessageInputString, "%255s %255s", command, keyword) < 2) {
        CON_ConMessage("%s", "Usage: help [keyword]");
        return;
    }
    Lower(keyword);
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
    // Valid sound numbers run from 0 to DIGI_MAX - 1; the check comes before PlaySound is given
    // the number.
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
    // The length check above guarantees that the name and its terminator fit. The name is stored
    // before CONFIG_ReadSetup, which is given no file name of its own, and the control system is
    // started again after the setup has been read.
    std::memcpy(setupfilename, file, std::strlen(file) + 1);
    initkeys();
    CONFIG_ReadSetup();
    CONTROL_Startup(ControllerType, GetTime, 120);
    SetupGameButtons();
    if (CONTROL_JoystickEnabled)
        CONTROL_CenterJoystick(CenterCenter, UpperLeft, LowerRight, CenterThrottle, CenterRudder);
    CON_ConMessage("%s", "Loaded new config file.");
}

void CON_MultiNameChange() {
    // The buffers are sized for this one command: its word has 6 letters and the new name is cut
    // to 12 characters, each with a terminator. A line without a name is ignored silently, and the
    // name keeps its typed case.
    char command[7], name[13];
    if (std::sscanf(MessageInputString, "%6s %12s", command, name) < 2) return;
    SendMulitNameChange(name);
}

void CON_WinPachinko() {
    // CommEnabled is tested first, so in a network game the command does nothing and prints
    // nothing, while during a demo RefusedDuringDemo explains the refusal.
    if (CommEnabled || RefusedDuringDemo()) return;
    Pachinko_Win_Cheat = !Pachinko_Win_Cheat;
    PutStringInfo(&Player[myconnectindex],
                  Pachinko_Win_Cheat ? "Pachinko Win Cheat Enabled" : "Pachinko Win Cheat Disabled");
}

void CON_Bunny() {
    // Same order of refusals as in CON_WinPachinko. The flag lives in the local player's own
    // structure, so the toggle affects that player alone.
    if (CommEnabled || RefusedDuringDemo()) return;
    PLAYER* pp = &Player[myconnectindex];
    pp->BunnyMode = !pp->BunnyMode;
    PutStringInfo(pp, pp->BunnyMode ? "Bunny rockets enabled!" : "Bunny rockets disabled!");
}

// ---- Handlers the table does not carry

namespace {

// A number typed for a sprite, refused with its message when it names no slot of the table.
bool ValidSpriteNumber(int n) {
    // The range is checked on the full int before the cast to 16 bits. Without it 65541 would wrap
    // to 5 and pass CheckValidSprite as a different sprite.
    if (n < -32768 || n > 32767) {
        CON_ConMessage("ERROR: Sprite %d is out of range.", n);
        return false;
    }
    return CheckValidSprite(static_cast<std::int16_t>(n));
}

// One word after the command as a number; false (with the help on keyword) when it is missing.
bool ReadNumber(const char* keyword, int& n) {
    // n is set only when the result is true. Callers therefore put this call first in a chain of
    // || tests, so that later tests and the code below never read an unset number.
    char command[256];
    if (std::sscanf(MessageInputString, "%255s %d", command, &n) == 2) return true;
    UsageFallback(keyword);
    return false;
}

enum class RepeatAxis { X, Y };

// Shared body of the xrepeat and yrepeat commands. It needs three numbers after the command: the
// value, a user ID and a sprite number. The ID only selects sprites when the sprite number is -1;
// with a real sprite number it must still be typed but has no effect.
void ModRepeat(RepeatAxis axis) {
    const char* keyword = axis == RepeatAxis::X ? "xrepeat" : "yrepeat";
    const char* name = axis == RepeatAxis::X ? "Xrepeat" : "Yrepeat";
    char command[256];
    int value, id, n;
    if (std::sscanf(MessageInputString, "%255s %d %d %d", command, &value, &id, &n) < 4) {
        UsageFallback(keyword);
        return;
    }
    // Asked after parsing, so a badly typed line still gets its help during a demo, but before the
    // first sprite is written.
    if (RefusedDuringDemo()) return;
    auto set = [&](int i) {
        std::uint8_t& repeat = axis == RepeatAxis::X ? sprite[i].xrepeat : sprite[i].yrepeat;
        repeat = static_cast<std::uint8_t>(value);
    };
    // With both numbers at -1 each slot of the sprite table is written, free ones included. With
    // an ID given, only sprites that have a User record carrying that ID are changed; the null
    // test must precede the read of ID.
    if (n == -1) {
        for (int i = 0; i < MAXSPRITES; ++i)
            if (id == -1 || (User[i] && User[i]->ID == id)) set(i);
        if (id == -1)
            CON_ConMessage("%s set to %d for all u->ID's for all sprites.", name, value);
        else
            CON_ConMessage("%s set to %d for u->ID = %d for all sprites.", name, value, id);
        return;
    }
    if (!ValidSpriteNumber(n)) return;
    set(n);
    CON_ConMessage("%s set to %d for sprite %d.", name, value, n);
}

// Both ends are inclusive. The pair {0, -1} is an empty range, since a loop from 0 while t <= -1
// never runs.
struct TileRange {
    int first, last;
};
// An actor's art may lie in two separate blocks of tiles, and base is the tile by which it is
// looked up. The entry for 960, for example, covers 57 tiles from 960 to 1016 and 15 from 1300 to
// 1314, 72 in all.
struct ActorTiles {
    int base;
    TileRange ranges[2];
};
constexpr ActorTiles actor_tiles[] = {
    {800, {{800, 811}, {0, -1}}},         {817, {{817, 819}, {0, -1}}},
    {820, {{820, 854}, {0, -1}}},         {960, {{960, 1016}, {1300, 1314}}},
    {1024, {{1024, 1175}, {0, -1}}},      {1320, {{1320, 1396}, {0, -1}}},
    {1400, {{1400, 1440}, {4260, 4266}}}, {1441, {{1441, 1450}, {4267, 4312}}},
    {1469, {{1469, 1497}, {1504, 1518}}}, {1580, {{1580, 1644}, {0, -1}}},
    {2000, {{2000, 2002}, {0, -1}}},      {2004, {{2004, 2009}, {2040, 2043}}},
    {2010, {{2010, 2019}, {0, -1}}},      {2050, {{2050, 2053}, {0, -1}}},
    {2054, {{2054, 2057}, {0, -1}}},      {2070, {{2070, 2077}, {0, -1}}},
    {2080, {{2080, 2083}, {0, -1}}},      {2121, {{2121, 2126}, {0, -1}}},
    {2130, {{2130, 2137}, {0, -1}}},      {2211, {{2211, 2216}, {2225, 2227}}},
    {2220, {{2220, 2224}, {0, -1}}},      {2540, {{2540, 2546}, {0, -1}}},
    {4090, {{4090, 4093}, {0, -1}}},      {4096, {{4096, 4239}, {0, -1}}},
    {4320, {{4320, 4427}, {0, -1}}},      {4430, {{4430, 4479}, {0, -1}}},
    {4490, {{4490, 4544}, {0, -1}}},      {5023, {{5023, 5026}, {0, -1}}},
    {5032, {{5032, 5035}, {0, -1}}},
};
// CON_Cache keeps this actor out of its actor total and adds its full range only in the last line
// of the report.
constexpr int HERO_TILE = 1024;

// One byte per pixel, width times height. The tile number is used as an index unchecked, so
// callers must stay within 0 to MAXTILES - 1.
std::int32_t TileSize(int tile) {
    return static_cast<std::int32_t>(tilesizx[tile]) * tilesizy[tile];
}

// Matches only the base tile. A tile from the middle of a range, such as 801, finds nothing.
const ActorTiles* FindActorTiles(int tile) {
    for (const ActorTiles& a : actor_tiles)
        if (a.base == tile) return &a;
    return nullptr;
}

} // namespace

std::int32_t TileRangeMem(int tile) {
    const ActorTiles* a = FindActorTiles(tile);
    if (!a) return 0;
    std::int32_t size = 0;
    for (const TileRange& r : a->ranges)
        for (int t = r.first; t <= r.last; ++t)
            size += TileSize(t);
    return size;
}

void CON_ModXrepeat() {
    ModRepeat(RepeatAxis::X);
}

void CON_ModYrepeat() {
    ModRepeat(RepeatAxis::Y);
}

void CON_ModTranslucent() {
    int n;
    // The order matters: n is unset until ReadNumber succeeds, and the sprite is looked up only
    // after the number has been found in range.
    if (!ReadNumber("translucent", n) || RefusedDuringDemo() || !ValidSpriteNumber(n)) return;
    spritetype& sp = sprite[n];
    if (sp.cstat & 2)
        CON_ConMessage("Translucence RESET for sprite %d.", n);
    else
        CON_ConMessage("Translucence SET for sprite %d.", n);
    // Flips bit 2 of cstat and leaves the other bits alone. The message is chosen before this line
    // because it depends on the old state of the bit.
    sp.cstat = static_cast<std::int16_t>(sp.cstat ^ 2);
}

void CON_Reverb() {
    int n;
    if (!ReadNumber("reverb", n)) return;
    CON_ConMessage("Reverb is now set to %d.", n);
    COVER_SetReverb(n);
    Player[screenpeek].ReverbLevel = static_cast<std::int16_t>(n);
}

void CON_Heap() {
    std::int32_t free_memory = Z_AvailHeap();
    CON_ConMessage("Total heap at game startup = %" PRId32, TotalMemory);
    CON_ConMessage("ActualHeap reserved for non-cache use = %" PRId32, ActualHeap);
    CON_ConMessage("Total unallocated blocks in bytes minus reserved heap = %" PRId32, free_memory);
    CON_ConMessage("%s", "NOTE: Allocation exceeding ActualHeap will result in out of memory");
    // Finds the largest block that can be had, to within 1024 bytes, by asking for less each time
    // until an allocation succeeds. If ActualHeap is 50000 and the first three requests fail, the
    // fourth asks for 46928 and 3072 is reported as used. The block is freed at once, so the test
    // leaves nothing allocated.
    for (std::int32_t size = ActualHeap; size > 0; size -= 1024) {
        void* block = AllocMem(static_cast<std::size_t>(size));
        if (!block) continue;
        CON_ConMessage("%s", "Heap test result (+ or - 1k):");
        CON_ConMessage("%s", "=============================");
        CON_ConMessage("Unallocated heap space remaining  = %" PRId32, size);
        CON_ConMessage("Unallocated heap space used  = %" PRId32, ActualHeap - size);
        FreeMem(block);
        break;
    }
    if (ActualHeap < 50000) CON_ConMessage("%s", "ALERT: Memory is critically low!");
}

// Estimates the art memory the current level needs. Tiles are first marked and then summed, so a
// tile used on many walls counts once. Walls and floors are summed separately from sprites, so a
// tile used by both kinds is counted in both totals.
void CON_Cache() {
    // Static storage keeps its contents between calls, so the marks are cleared before each of the
    // two passes.
    static bool marked[MAXTILES];
    // Ignores numbers outside the tile table, so a bad picnum in the level data cannot write
    // outside marked.
    auto mark = [](int tile) {
        if (tile >= 0 && tile < MAXTILES) marked[tile] = true;
    };
    std::memset(marked, 0, sizeof marked);
    for (int i = 0; i < numsectors; ++i) {
        mark(sector[i].ceilingpicnum);
        mark(sector[i].floorpicnum);
    }
    for (int i = 0; i < numwalls; ++i) {
        mark(wall[i].picnum);
        if (wall[i].overpicnum >= 0) mark(wall[i].overpicnum);
    }
    std::int32_t tiles = 0, sprites = 0, actors = 0;
    for (int t = 0; t < MAXTILES; ++t)
        if (marked[t]) tiles += TileSize(t);
    std::memset(marked, 0, sizeof marked);
    for (int i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS) mark(sprite[i].picnum);
    for (int t = 0; t < MAXTILES; ++t) {
        if (!marked[t]) continue;
        // A sprite showing an actor's base tile is charged with the actor's whole tile ranges, as
        // its other frames will be needed too. A sprite showing any other tile, or HERO_TILE, adds
        // just that one tile to the sprite total.
        if (t != HERO_TILE && FindActorTiles(t))
            actors += TileRangeMem(t);
        else
            sprites += TileSize(t);
    }
    static constexpr const char* slashes = "/////////////////////////////////////////////";
    CON_ConMessage("%s", slashes);
    CON_ConMessage("%s", "Current Memory Consumption:");
    CON_ConMessage("Total Tiles        = %" PRId32, tiles);
    CON_ConMessage("Total Sprites      = %" PRId32, sprites);
    CON_ConMessage("Total Actors       = %" PRId32, actors);
    CON_ConMessage("Total Memory       = %" PRId32, tiles + sprites + actors);
    CON_ConMessage("Total with LoKesh  = %" PRId32, tiles + sprites + actors + TileRangeMem(HERO_TILE));
    CON_ConMessage("%s", slashes);
}

void CON_SpriteInfo() {
    // Steps through 0, 1, 2 and back to 0. The result also indexes levels below, so the 3 has to
    // match the number of texts there.
    SpriteInfo = static_cast<std::uint8_t>((SpriteInfo + 1) % 3);
    static constexpr const char* levels[] = {"Sprite information is OFF.",
                                             "Sprite information is ON (Brief Mode).",
                                             "Sprite information is ON (Verbose Mode)."};
    CON_ConMessage("%s", levels[SpriteInfo]);
}

void CON_KillSprite() {
    int n;
    if (!ReadNumber("kill", n) || RefusedDuringDemo()) return;
    if (n == -1) {
        // Sprites without a User record are passed over, and those whose record points to a player
        // are spared. The User test comes first because the slot may hold a null pointer.
        for (int i = 0; i < MAXSPRITES; ++i)
            if (User[i] && !User[i]->PlayerP) SetSuicide(static_cast<std::int16_t>(i));
        CON_ConMessage("%s", "Killed all sprites except Players.");
        return;
    }
    // A free slot holds no sprite to remove.
    if (!ValidSpriteNumber(n) || sprite[n].statnum >= MAXSTATUS) return;
    SetSuicide(static_cast<std::int16_t>(n));
    CON_ConMessage("Killed sprite %d.", n);
}

void CON_SpriteDetail() {
    int n;
    if (!ReadNumber("showsprite", n) || !ValidSpriteNumber(n)) return;
    const spritetype& s = sprite[n];
    CON_ConMessage("x = %" PRId32 ", y = %" PRId32 ", z = %" PRId32, s.x, s.y, s.z);
    CON_ConMessage("cstat = %d, picnum = %d", s.cstat, s.picnum);
    CON_ConMessage("shade = %d, pal = %d, clipdist = %d", s.shade, s.pal, s.clipdist);
    CON_ConMessage("xrepeat = %d, yrepeat = %d", s.xrepeat, s.yrepeat);
    CON_ConMessage("xoffset = %d, yoffset = %d", s.xoffset, s.yoffset);
    CON_ConMessage("sectnum = %d, statnum = %d", s.sectnum, s.statnum);
    CON_ConMessage("ang = %d, owner = %d", s.ang, s.owner);
    CON_ConMessage("xvel = %d, yvel = %d, zvel = %d", s.xvel, s.yvel, s.zvel);
    CON_ConMessage("lotag = %d, hitag = %d, extra = %d", s.lotag, s.hitag, s.extra);
}

void CON_UserDetail() {
    int n;
    // The User test comes last, as n must be in range before it can index the array. A sprite
    // without a User record ends the command with no output.
    if (!ReadNumber("showsprite", n) || !ValidSpriteNumber(n) || !User[n]) return;
    const USER& u = *User[n];
    // Converts data pointers to integers for printing. ActorActionFunc is cast separately below
    // because a function pointer does not convert implicitly to const void*.
    auto hex = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    CON_ConMessage("State = %#08" PRIxPTR ", Rot = %#08" PRIxPTR, hex(u.State), hex(u.Rot));
    CON_ConMessage("StateStart = %#08" PRIxPTR ", StateEnd = %#08" PRIxPTR, hex(u.StateStart),
                   hex(u.StateEnd));
    CON_ConMessage("ActorActionFunc = %#08" PRIxPTR, reinterpret_cast<std::uintptr_t>(u.ActorActionFunc));
    CON_ConMessage("ActorActionSet = %#08" PRIxPTR, hex(u.ActorActionSet));
    CON_ConMessage("Personality = %#08" PRIxPTR, hex(u.Personality));
    CON_ConMessage("Attrib = %#08" PRIxPTR, hex(u.Attrib));
    CON_ConMessage("Flags = %" PRId32 ", Flags2 = %" PRId32 ", Tics = %" PRId32, u.Flags, u.Flags2, u.Tics);
    CON_ConMessage("RotNum = %d, ID = %d", u.RotNum, u.ID);
    CON_ConMessage("Health = %d, MaxHealth = %d", u.Health, u.MaxHealth);
    CON_ConMessage("LastDamage = %d, PainThreshold = %d", u.LastDamage, u.PainThreshold);
    CON_ConMessage("jump_speed = %d, jump_grav = %d", u.jump_speed, u.jump_grav);
    CON_ConMessage("xchange = %" PRId32 ", ychange = %" PRId32 ", zchange = %" PRId32, u.xchange, u.ychange,
                   u.zchange);
    CON_ConMessage("ret = %" PRId32 ", WaitTics = %d, spal = %d", u.ret, u.WaitTics, u.spal);
}

void CON_Quit() {
    // With two or more players a separate flag is raised, so that leaving a network game can be
    // handled differently from a plain quit.
    if (CommPlayers >= 2)
        MultiPlayQuitFlag = 1;
    else
        QuitFlag = 1;
}

void CON_Tweak() {
    char command[256], keyword[256];
    int n;
    if (std::sscanf(MessageInputString, "%255s %255s %d", command, keyword, &n) < 3) {
        UsageFallback("tweak");
        return;
    }
    // The keyword is matched regardless of case, and one that is neither adjust nor adjustv
    // changes nothing and prints nothing.
    Lower(keyword);
    if (std::strcmp(keyword, "adjust") == 0) {
        ADJUST = static_cast<std::int16_t>(n);
        CON_ConMessage("Zvelocity ADJUST set to %d.", ADJUST);
    } else if (std::strcmp(keyword, "adjustv") == 0) {
        ADJUSTV = n;
        CON_ConMessage("Zvelocity ADJUSTV set to %" PRId32 ".", ADJUSTV);
    }
}

void CON_ShowMirror() {
    int n;
    if (!ReadNumber("showmirror", n)) return;
    // The range is checked before the reference to mirror[n] is formed further down.
    if (n < 0 || n >= MAXMIRRORS) {
        CON_ConMessage("%s", "Mirror number is out of range!");
        return;
    }
    for (const char* legend : {"camera is the ST1 sprite used as the view spot",
                               "camspite is the SpriteNum of the drawtotile tile in editart",
                               "camspic is the tile number of the drawtotile in editart",
                               "iscamera is whether or not this mirror is a camera type", " "})
        CON_ConMessage("%s", legend);
    const MIRROR& m = mirror[n];
    CON_ConMessage("mirror[%d].mirrorwall = %d", n, m.mirrorwall);
    CON_ConMessage("mirror[%d].mirrorsector = %d", n, m.mirrorsector);
    CON_ConMessage("mirror[%d].camera = %d", n, m.camera);
    CON_ConMessage("mirror[%d].camsprite = %d", n, m.camsprite);
    CON_ConMessage("mirror[%d].campic = %d", n, m.campic);
    CON_ConMessage("mirror[%d].iscamera = %d", n, m.iscamera);
}

namespace {

// The runtime's words for a heap status, as the check and the walk end with them.
const char* HeapStatusText(dos::HeapStatus status) {
    // The texts end in a line end for heap_dump, which writes them with fputs. CON_CheckHeap sends
    // the same texts through CON_ConMessage, whose formatting strips it. The empty string after
    // the switch covers a status value outside the listed ones.
    switch (status) {
    case dos::HeapStatus::ok:
        return "OK - heap is good\n";
    case dos::HeapStatus::empty:
        return "OK - heap is empty\n";
    case dos::HeapStatus::damaged:
        return "ERROR - heap is damaged\n";
    case dos::HeapStatus::bad_node:
        return "ERROR - bad node in heap\n";
    case dos::HeapStatus::end:
        return "OK - end of heap\n";
    }
    return "";
}

void heap_dump() {
    // The callback prints one line per block as the walk reaches it, and the status the walk ends
    // with is printed last. The output goes to standard output only, not to the console lines.
    dos::HeapStatus status = dos::heap_walk([](const dos::HeapBlock& b) {
        std::printf("  %s block at %p of size %4.4zX\n", b.used ? "USED" : "FREE", b.address, b.size);
    });
    std::fputs(HeapStatusText(status), stdout);
}

} // namespace

void CON_CheckHeap() {
    CON_ConMessage("%s", HeapStatusText(dos::heap_check()));
}

void CON_DumpHeap() {
    heap_dump();
}

void CON_DumpSoundList() {
    DumpSounds();
    CON_Message("%s", "Sounds dumped to dbg.foo");
}

// The arguments follow the field order of DAMAGE_DATA, with the maximum ammunition before the
// minimum. Swapping them would still compile.
#define ROW(fn, lo, hi, r, max, min, ammo)                                                                   \
    { fn, lo, hi, r, max, min, ammo }
// Rows are found by position, so their order must be that of DAMAGE_INDEX. The last argument names
// another row whose ammunition is spent: rows 10 and 11 use 8, WPN_HOTHEAD, and row 12 uses 4,
// WPN_MICRO. Rows from 14 on are damage kinds with no function to bring up a weapon.
DAMAGE_DATA DamageData[MAX_WEAPONS_DAMAGE] = {
    ROW(InitWeaponFist, 10, 40, 0, -1, -1, -1),
    ROW(InitWeaponStar, 5, 10, 0, 99, 3, -1),
    ROW(InitWeaponShotgun, 4, 4, 0, 52, 1, -1),
    ROW(InitWeaponUzi, 5, 7, 0, 200, 1, -1),
    ROW(InitWeaponMicro, 15, 30, 0, 50, 1, -1),
    ROW(InitWeaponGrenade, 15, 30, 0, 50, 1, -1),
    ROW(InitWeaponMine, 5, 10, 0, 20, 1, -1),
    ROW(InitWeaponRail, 40, 60, 0, 20, 1, -1),
    ROW(InitWeaponHothead, 10, 25, 0, 80, 1, -1),
    ROW(InitWeaponHeart, 75, 100, 0, 5, 1, -1),
    ROW(InitWeaponHothead, 50, 100, 0, 100, 40, 8),
    ROW(InitWeaponHothead, 15, 50, 0, 100, 20, 8),
    ROW(InitWeaponMicro, 30, 60, 0, 100, 1, 4),
    ROW(InitWeaponSword, 50, 80, 0, -1, -1, -1),
    ROW(nullptr, 90, 150, 0, -1, -1, -1),
    ROW(nullptr, 35, 65, 0, -1, -1, -1),
    ROW(nullptr, 7, 15, 0, -1, -1, -1),
    ROW(nullptr, 2, 6, 0, -1, -1, -1),
    ROW(nullptr, 50, 100, 3200, -1, -1, -1),
    ROW(nullptr, 80, 160, 3200, -1, -1, -1),
    ROW(nullptr, 80, 200, 4500, -1, -1, -1),
    ROW(nullptr, -1, -1, 1000, -1, -1, -1),
    ROW(nullptr, 60, 90, 3200, -1, -1, -1),
    ROW(nullptr, 40, 75, 4500, -1, -1, -1),
    ROW(nullptr, 10, 25, 1000, -1, -1, -1),
    ROW(nullptr, 70, 140, 6500, -1, -1, -1),
    ROW(nullptr, 85, 115, 6500, -1, -1, -1),
    ROW(nullptr, 15, 30, 0, -1, -1, -1),
    ROW(nullptr, 50, 100, 4500, -1, -1, -1),
    ROW(nullptr, 0, 800, 30000, -1, -1, -1),
    ROW(nullptr, 2, 6, 5000, -1, -1, -1),
    ROW(nullptr, 100, 150, 16384, -1, -1, -1),
    ROW(nullptr, 2, 6, 300, -1, -1, -1),
    ROW(nullptr, 10, 30, 0, -1, -1, -1),
    ROW(nullptr, 10, 20, 0, -1, -1, -1),
    ROW(nullptr, 10, 20, 0, -1, -1, -1),
    ROW(nullptr, 15, 30, 0, -1, -1, -1),
    ROW(nullptr, 20, 40, 0, -1, -1, -1),
    ROW(nullptr, 5, 20, 0, -1, -1, -1),
    ROW(nullptr, 75, 75, 0, -1, -1, -1),
    ROW(nullptr, 100, 100, 0, -1, -1, -1),
    ROW(nullptr, 25, 25, 0, -1, -1, -1),
    ROW(nullptr, 5, 10, 0, -1, -1, -1),
    ROW(nullptr, 10, 40, 3400, -1, -1, -1),
    ROW(nullptr, 15, 20, 0, -1, -1, -1),
    ROW(nullptr, 5, 15, 0, -1, -1, -1),
    ROW(nullptr, 10, 20, 0, -1, -1, -1),
    ROW(nullptr, 10, 20, 0, -1, -1, -1),
};
#undef ROW

// Must stay in step with DAMAGE_INDEX and DamageData, one name per row. A new kind needs an enum
// entry, a table row and a name, and MAX_WEAPONS_DAMAGE must be raised by hand because its value
// is written out in the enum.
const char* const damagename[MAX_WEAPONS_DAMAGE - 1] = {
    "WPN_FIST",
    "WPN_STAR",
    "WPN_SHOTGUN",
    "WPN_UZI",
    "WPN_MICRO",
    "WPN_GRENADE",
    "WPN_MINE",
    "WPN_RAIL",
    "WPN_HOTHEAD",
    "WPN_HEART",
    "WPN_NAPALM",
    "WPN_RING",
    "WPN_ROCKET",
    "WPN_SWORD",
    "DMG_NAPALM",
    "DMG_MIRV_METEOR",
    "DMG_SERP_METEOR",
    "DMG_ELECTRO_SHARD",
    "DMG_SECTOR_EXP",
    "DMG_BOLT_EXP",
    "DMG_TANK_SHELL_EXP",
    "DMG_FIREBALL_EXP",
    "DMG_NAPALM_EXP",
    "DMG_SKULL_EXP",
    "DMG_BASIC_EXP",
    "DMG_GRENADE_EXP",
    "DMG_MINE_EXP",
    "DMG_MINE_SHRAP",
    "DMG_MICRO_EXP",
    "DMG_NUCLEAR_EXP",
    "DMG_RADIATION_CLOUD",
    "DMG_FLASHBOMB",
    "DMG_FIREBALL_FLAMES",
    "DMG_RIPPER_SLASH",
    "DMG_SKEL_SLASH",
    "DMG_COOLG_BASH",
    "DMG_COOLG_FIRE",
    "DMG_GORO_CHOP",
    "DMG_GORO_FIREBALL",
    "DMG_SERP_SLASH",
    "DMG_LAVA_BOULDER",
    "DMG_LAVA_SHARD",
    "DMG_HORNET_STING",
    "DMG_EEL_ELECTRO",
    "DMG_SPEAR_TRAP",
    "DMG_VOMIT",
    "DMG_BLADE",
};

namespace {

// A decimal word of at most 32 bits; false for anything else.
bool ReadUnsigned(const char* word, std::uint32_t& out) {
    // strtoull would accept leading blanks and a minus sign, turning "-1" into a huge number.
    // Requiring a digit first rules out both, and the empty word as well.
    if (!std::isdigit(static_cast<unsigned char>(word[0]))) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(word, &end, 10);
    // *end is nonzero when something follows the digits, as in "12x". ERANGE catches what
    // overflows 64 bits and the last test what does not fit in 32; out is left untouched on
    // failure.
    if (*end || errno == ERANGE || v > 0xFFFFFFFFull) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

// Signed counterpart of ReadUnsigned, needed because -1 is a valid row word for the listing. The
// comparison with the INT32 limits matters where long has 64 bits, since the cast to int would
// otherwise drop the upper part.
bool ReadRow(const char* word, int& out) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word, &end, 10);
    if (end == word || *end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// The caller must pass a row from 0 to 46: the row indexes damagename, which is one entry shorter
// than DamageData.
void ShowDamageRow(int row) {
    const DAMAGE_DATA& d = DamageData[row];
    CON_ConMessage("%s", " ");
    CON_ConMessage("Item = %s:", damagename[row]);
    CON_ConMessage("damage_lo = %d, damag_hi = %d", d.damage_lo, d.damage_hi);
    CON_ConMessage("radius = %u", static_cast<unsigned>(d.radius));
    CON_ConMessage("min_ammo = %d, max_ammo = %d", d.min_ammo, d.max_ammo);
    CON_ConMessage("%s", " ");
}

void ListDamageNames(std::uint32_t first) {
    // Prints up to six lines of two names each. Starting from 0 it shows rows 0 to 11; starting
    // from 40 it stops after the pair at 46. A start of 47 or more prints nothing, including
    // values near the 32-bit limit, where first + 10 wraps round to a small number.
    for (std::uint32_t i = first; i <= first + 10 && i < MAX_WEAPONS_DAMAGE - 1; i += 2) {
        // Row 47 has no name: the pair ending a listing at 46 shows an empty second name.
        const char* second = i + 1 < MAX_WEAPONS_DAMAGE - 1 ? damagename[i + 1] : "";
        CON_ConMessage("[%d] = %s  [%d] = %s", static_cast<int>(i), damagename[i], static_cast<int>(i + 1),
                       second);
    }
}

} // namespace

// Handles three forms of the line: "show" with a row prints that row, "show -1" with a start value
// lists names, and a field name with a row and a value stores the value. The checks run in that
// order, so a missing value is no error for the first form.
void CON_DamageData() {
    char command[256] = {}, field[256] = {}, row_word[256] = {}, value_word[256] = {};
    int words =
        std::sscanf(MessageInputString, "%255s %255s %255s %255s", command, field, row_word, value_word);
    int row = 0;
    // The word count is tested first. The row is parsed strictly, so "5x" gets the help and not
    // row 5.
    if (words < 3 || !ReadRow(row_word, row)) {
        UsageFallback("damage");
        return;
    }
    bool is_show = std::strcmp(field, "show") == 0;
    // Only the listing has a row -1; a setter there would write before the table.
    if (row < -1 || row > MAX_WEAPONS_DAMAGE - 2 || (row == -1 && !is_show)) {
        CON_ConMessage("%s", "Damage Data index is out of range.");
        return;
    }
    if (is_show && row >= 0) {
        ShowDamageRow(row);
        return;
    }
    std::uint32_t value = 0;
    // Without a value there is nothing to store or to list from.
    if (words < 4 || !ReadUnsigned(value_word, value)) return;
    if (is_show) {
        ListDamageNames(value);
        return;
    }
    DAMAGE_DATA& d = DamageData[row];
    // The damage and ammunition fields keep only the low 16 bits. A typed "-1" is refused by
    // ReadUnsigned, but 65535 is stored as -1, the value the table uses for no ammunition.
    auto low16 = static_cast<std::int16_t>(value & 0xFFFF);
    int shown = static_cast<std::int32_t>(value);
    // A field word that matches none of these names leaves the row unchanged and prints nothing.
    // The radius is the one field that takes the full 32-bit value.
    if (std::strcmp(field, "damage_lo") == 0) {
        d.damage_lo = low16;
        CON_ConMessage("DamageData[%s].damage_lo = %d", damagename[row], shown);
    } else if (std::strcmp(field, "damage_hi") == 0) {
        d.damage_hi = low16;
        CON_ConMessage("DamageData[%s].damage_hi = %d", damagename[row], shown);
    } else if (std::strcmp(field, "radius") == 0) {
        d.radius = value;
        CON_ConMessage("DamageData[%s].radius = %d", damagename[row], shown);
    } else if (std::strcmp(field, "max_ammo") == 0) {
        d.max_ammo = low16;
        CON_ConMessage("DamageData[%s].max_ammo = %d", damagename[row], shown);
    } else if (std::strcmp(field, "min_ammo") == 0) {
        d.min_ammo = low16;
        CON_ConMessage("DamageData[%s].min_ammo = %d", damagename[row], shown);
    }
}
