// Debug text with 50 switchable levels and a general switch, sent to one of four output modes.
#pragma once

#include <cstdint>

// Sets the sizes, output modes and shared state of the debug text system; callers choose a mode
// with DBG_Startup, switch levels on, then print.
constexpr int MAXDEBUGLEVELS = 50;
constexpr int MAXDEBUGMODES = 4;
// Counts the terminator and the line feed added to messages that lack one, so a message may be at
// most 398 characters before that line feed.
constexpr int DEBUGSTRINGLENGTH = 400;

// Values index DBG_Out directly, so their order must match its rows and their number
// MAXDEBUGMODES.
enum { DBG_ScreenMode, DBG_FileMode, DBG_UserMode1, DBG_UserMode2 };

// Any of the three may be null, in which case that step is skipped. The text given to print lives
// in a local buffer, so a routine that needs it later must copy it.
struct DBG_OutputFunctions {
    void (*start)();
    void (*print)(const char* string);
    void (*stop)();
};

extern std::int32_t DBG_DebugMask[MAXDEBUGLEVELS];
extern std::int32_t DBG_GeneralDebug;
extern std::int32_t DBG_Started;
extern std::int32_t DBG_OutMode;
extern DBG_OutputFunctions DBG_Out[MAXDEBUGMODES];
extern std::int32_t DBG_FileOutputStarted;
extern std::int32_t DBG_FileOutputHandle;

void DBG_Startup(std::int32_t unused1, std::int32_t unused2, std::int32_t mode);
void DBG_Shutdown();
void DBG_SetDebugOutputMode(std::int32_t mode);
std::int32_t DBG_GetDebugOutputMode();
void DBG_RegisterOutputFunction(std::int32_t mode, void (*start)(), void (*print)(const char*),
                                void (*stop)());
void DBG_StartDebugOutput();
void DBG_CloseDebugOutput();
void DBG_EnableDebugLevel(std::int32_t level);
void DBG_DisableDebugLevel(std::int32_t level);
void DBG_DisableAllDebugLevels();
void DBG_EnableGeneralDebug();
void DBG_DisableGeneralDebug();
void DBG_DebugString(std::int32_t level, const char* format, ...);
void DBG_DbgString(const char* format, ...);
void DBG_ScreenPrint(const char* string);
void DBG_FileStartup();
void DBG_FilePrint(const char* string);
void DBG_FileShutdown();
