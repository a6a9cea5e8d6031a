// The console: the table of typed commands and their handlers, the command-line argument store, the
// history of executed lines, and the formatting of text into the message and console lines.
#pragma once

#include <cstdint>

using ConsoleHandler = void (*)();

struct CON_COMMAND {
    const char* command; // lower case; "#" stands for one decimal digit
    ConsoleHandler function;
};

constexpr int MAX_CONSOLE_COMMANDS = 100, MAX_USER_ARGS = 100, MAX_HISTORY = 20;

extern CON_COMMAND commandlist[MAX_CONSOLE_COMMANDS];
extern std::int16_t numcommands;
extern char user_args[MAX_USER_ARGS][256];
extern std::uint8_t con_argnum;
extern char command_history[MAX_HISTORY][256];
extern std::int16_t numhistory, curr_history;
extern char con_message[80];
// The level of the aimed-at-sprite overlay: 0 off, 1 brief, 2 verbose.
extern std::uint8_t SpriteInfo;
// Set while the console panel is open; nothing opens it.
extern std::uint8_t ConPanel;

// Registers the built-in commands; a refusal ends the program.
void CON_InitConsole();
// Appends a command; false (nothing stored) for a null name or handler or a full table.
bool CON_AddCommand(const char* name, ConsoleHandler handler);
// Runs the command MessageInputString names and adds the line to the history.
void CON_ProcessUserCommand();
// Whether the text's first word, as typed, names a command.
bool IsCommand(const char* text);
bool CON_CommandCmp(const char* typed, const char* name, int length);
// Formatted text (cut to 79 characters) into the message lines or the console lines; the console
// lines are also printed on the program's output, one line each.
void CON_Message(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CON_ConMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CON_StoreArg(char* arg);
bool CON_CheckParm(const char* text);
void CON_AddHistory(const char* text);
// +1 recalls an older line into MessageInputString, -1 a newer one.
void CON_CommandHistory(std::int8_t delta);
void CON_ClearConsole();
void CON_ProcessOptions();
bool CheckValidSprite(std::int16_t n);
void CON_GetHelp();

void CON_SoundTest();
void CON_LoadSetup();
void CON_MultiNameChange();
void CON_WinPachinko();
void CON_Bunny();

// Handlers the table does not carry.
void CON_ModXrepeat();
void CON_ModYrepeat();
void CON_ModTranslucent();
void CON_Reverb();
void CON_Heap();
void CON_Cache();
void CON_SpriteInfo();
void CON_KillSprite();
void CON_SpriteDetail();
void CON_UserDetail();
void CON_Quit();
void CON_Tweak();
void CON_ShowMirror();
void CON_DumpSoundList();

// Art bytes of the tile ranges of the actor whose base tile this is; 0 for any other tile.
std::int32_t TileRangeMem(int tile);
