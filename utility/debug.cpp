/*
 * Formats debug messages, ends each with a line feed and passes it to the print routine of the
 * current output mode. A message is dropped before formatting unless its level, or the general
 * switch, is on. DBG_OutMode picks a row of DBG_Out, whose start and stop routines open and close
 * the destination. Changing the mode stops the old row before starting the new one.
 */
#include "utility/debug.h"

#include "utility/file_lib.h"
#include "utility/util_lib.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

std::int32_t DBG_DebugMask[MAXDEBUGLEVELS];
std::int32_t DBG_GeneralDebug;
std::int32_t DBG_Started;
std::int32_t DBG_OutMode;
// Rows follow the mode enum. The screen needs no start or stop, and the two user modes stay silent
// until routines are registered; a null entry is skipped.
DBG_OutputFunctions DBG_Out[MAXDEBUGMODES] = {
    {nullptr, DBG_ScreenPrint, nullptr},
    {DBG_FileStartup, DBG_FilePrint, DBG_FileShutdown},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
};
std::int32_t DBG_FileOutputStarted;
std::int32_t DBG_FileOutputHandle;

namespace {

// Modes come from the program; one outside the table is taken as having no routines.
DBG_OutputFunctions* CurrentOut() {
    return DBG_OutMode >= 0 && DBG_OutMode < MAXDEBUGMODES ? &DBG_Out[DBG_OutMode] : nullptr;
}

void FormatAndPrint(const char* overflow, const char* format, va_list args) {
    char string[DEBUGSTRINGLENGTH];
    int length = std::vsnprintf(string, sizeof string, format, args);
    // Room is kept for an added line feed and the terminator: 398 characters without a line feed
    // just fit, and 399 fit only if the last is a line feed. Error must not return, because a
    // negative or too large length would index outside the buffer below.
    if (length < 0 ||
        (length >= DEBUGSTRINGLENGTH - 1 && (length >= DEBUGSTRINGLENGTH || string[length - 1] != '\n')))
        Error(overflow, string);
    if (length == 0 || string[length - 1] != '\n') {
        string[length] = '\n';
        string[length + 1] = '\0';
    }
    DBG_OutputFunctions* out = CurrentOut();
    if (out && out->print) out->print(string);
}

} // namespace

void DBG_StartDebugOutput() {
    DBG_OutputFunctions* out = CurrentOut();
    if (out && out->start) out->start();
}

void DBG_CloseDebugOutput() {
    DBG_OutputFunctions* out = CurrentOut();
    if (out && out->stop) out->stop();
}

void DBG_Startup(std::int32_t, std::int32_t, std::int32_t mode) {
    // On a restart the stop routine runs here and again inside DBG_SetDebugOutputMode, so a
    // registered stop must accept a call with no start before it.
    if (DBG_Started) DBG_CloseDebugOutput();
    DBG_Started = 1;
    DBG_DisableAllDebugLevels();
    DBG_SetDebugOutputMode(mode);
}

void DBG_Shutdown() {
    if (!DBG_Started) return;
    DBG_Started = 0;
    DBG_CloseDebugOutput();
}

void DBG_SetDebugOutputMode(std::int32_t mode) {
    // Closing has to come first, since it finds its routine through the old DBG_OutMode.
    DBG_CloseDebugOutput();
    DBG_OutMode = mode;
    DBG_StartDebugOutput();
}

std::int32_t DBG_GetDebugOutputMode() {
    return DBG_OutMode;
}

void DBG_RegisterOutputFunction(std::int32_t mode, void (*start)(), void (*print)(const char*),
                                void (*stop)()) {
    // Registration just fills the row. If the mode is already current, the new start routine is
    // not called until output is started again.
    if (mode >= 0 && mode < MAXDEBUGMODES) DBG_Out[mode] = {start, print, stop};
}

void DBG_EnableDebugLevel(std::int32_t level) {
    if (level >= 0 && level < MAXDEBUGLEVELS) DBG_DebugMask[level] = 1;
}

void DBG_DisableDebugLevel(std::int32_t level) {
    if (level >= 0 && level < MAXDEBUGLEVELS) DBG_DebugMask[level] = 0;
}

void DBG_DisableAllDebugLevels() {
    std::memset(DBG_DebugMask, 0, sizeof DBG_DebugMask);
}
void DBG_EnableGeneralDebug() {
    DBG_GeneralDebug = 1;
}
void DBG_DisableGeneralDebug() {
    DBG_GeneralDebug = 0;
}

void DBG_DebugString(std::int32_t level, const char* format, ...) {
    if (level < 0 || level >= MAXDEBUGLEVELS || !DBG_DebugMask[level]) return;
    va_list args;
    va_start(args, format);
    FormatAndPrint("Debug: debug string length exceeded %s\n", format, args);
    va_end(args);
}

void DBG_DbgString(const char* format, ...) {
    if (!DBG_GeneralDebug) return;
    va_list args;
    va_start(args, format);
    FormatAndPrint("Debug: dbg string length exceeded %s\n", format, args);
    va_end(args);
}

void DBG_ScreenPrint(const char* string) {
    std::fputs(string, stdout);
}

void DBG_FileStartup() {
    // Opening again would truncate debug.txt and lose the handle already held.
    if (DBG_FileOutputStarted) return;
    DBG_FileOutputHandle = SafeOpenWrite("debug.txt", filetype_text);
    DBG_FileOutputStarted = 1;
}

void DBG_FilePrint(const char* string) {
    if (DBG_FileOutputStarted) SafeWriteString(DBG_FileOutputHandle, string);
}

void DBG_FileShutdown() {
    if (!DBG_FileOutputStarted) return;
    SafeClose(DBG_FileOutputHandle);
    DBG_FileOutputStarted = 0;
}
