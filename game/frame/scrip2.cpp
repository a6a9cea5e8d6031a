// The tokenizer: tokens are runs of bytes above 32 without '#'; '#' comments run to the line's end.
#include "game/frame/scrip2.h"

#include "game/frame/game.h"
#include "utility/util_lib.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Reads a text file into one buffer and cuts it into tokens, from which two loaders fill
// aVoxelArray. The cursor, line count and current token are shared globals, so one script is open
// at a time and each GetToken overwrites the last token. A loader reads a record's first token
// with crossline true and the rest with false, which makes a record cut short by a line end a
// fatal error. LoadKVXFromScript resets the whole array, so it has to run before
// LoadPLockFromScript.
VOXEL_ENTRY aVoxelArray[MAXTILES];

namespace scrip2 {
std::uint8_t* scriptbuffer;
std::uint8_t* script_p;
std::uint8_t* scriptend_p;
std::int32_t scriptline;
char token[MAXTOKEN];
std::uint8_t endofscript;
std::uint8_t tokenready;
} // namespace scrip2

using namespace scrip2;

namespace {
char scriptname[64]; // the loaded list, for its errors
} // namespace

// Callers rely on this not returning: LoadScriptFile would go on to read into a null buffer.
void Error(const char* error, ...) {
    va_list args;
    va_start(args, error);
    std::vprintf(error, args);
    va_end(args);
    std::printf("\n");
    qxexit(1);
}

bool LoadScriptFile(const char* filename) {
    int fp = kopen4load(filename, 0);
    if (fp == -1) return false;
    std::snprintf(scriptname, sizeof scriptname, "%s", filename);
    std::int32_t size = kfilelength(fp);
    if (size < 0) size = 0;
    // The extra byte keeps the request above zero for an empty file; the script's end is
    // scriptend_p, not a terminator.
    scriptbuffer = static_cast<std::uint8_t*>(AllocMem(static_cast<std::size_t>(size) + 1));
    if (!scriptbuffer) {
        kclose(fp);
        Error("LoadScriptFile: out of memory for %s", filename);
    }
    std::int32_t got = kread(fp, scriptbuffer, size);
    kclose(fp);
    script_p = scriptbuffer;
    // The end follows the bytes really read, so a failed read gives an empty script.
    scriptend_p = scriptbuffer + (got > 0 ? got : 0);
    scriptline = 1;
    endofscript = 0;
    tokenready = 0;
    return true;
}

namespace {

// At the end of the data: a broken record without crossline, else the end of the script.
bool AtEnd(bool crossline) {
    if (script_p < scriptend_p) return false;
    if (!crossline) Error("Line %i is incomplete in %s\n", scriptline, scriptname);
    endofscript = 1;
    return true;
}

// Skips blanks and comments; false when the script ended.
bool SkipSpace(bool crossline) {
    for (;;) {
        if (AtEnd(crossline)) return false;
        while (*script_p <= 32) {
            if (*script_p++ == '\n') {
                if (!crossline) Error("Line %i is incomplete in %s\n", scriptline, scriptname);
                scriptline++;
            }
            if (AtEnd(crossline)) return false;
        }
        if (*script_p != '#') return true;
        if (!crossline) Error("Line %i is incomplete in %s\n", scriptline, scriptname);
        while (*script_p++ != '\n')
            if (script_p >= scriptend_p) {
                endofscript = 1;
                return false;
            }
        scriptline++;
    }
}

} // namespace

// At the end of the script token keeps its old text, so callers test endofscript before using it.
void GetToken(bool crossline) {
    if (tokenready) {
        tokenready = 0;
        return;
    }
    if (!SkipSpace(crossline)) return;
    int length = 0;
    while (script_p<scriptend_p&& * script_p> 32 && *script_p != '#') {
        // A longer token is cut to 254 characters, but its remaining bytes are still consumed and
        // don't become the next token.
        if (length < MAXTOKEN - 1) token[length++] = static_cast<char>(*script_p);
        script_p++;
    }
    token[length] = 0;
}

// The next GetToken hands out the same token again, whatever its crossline, without moving
// script_p.
void UnGetToken() {
    tokenready = 1;
}

// Looks ahead on the current line only and leaves script_p where it is.
bool TokenAvailable() {
    for (std::uint8_t* search = script_p; search < scriptend_p; search++) {
        if (*search == '\n' || *search == '#') return false;
        if (*search > 32) return true;
    }
    return false;
}

namespace {

void FreeScript() {
    FreeMem(scriptbuffer);
    scriptbuffer = nullptr;
    script_p = nullptr;
    scriptend_p = nullptr;
}

bool TileInRange(long tile) {
    return tile >= 0 && tile < MAXTILES;
}

} // namespace

void LoadKVXFromScript(const char* filename) {
    // Done before the file is opened, so a missing list leaves no replacements.
    for (VOXEL_ENTRY& entry : aVoxelArray)
        entry = {-1, -1};
    if (!LoadScriptFile(filename)) return;
    while (script_p < scriptend_p) {
        GetToken(true);
        if (endofscript) break;
        long tile = std::strtol(token, nullptr, 10);
        GetToken(false);
        long slot = std::strtol(token, nullptr, 10);
        // The file name stays in token for qloadkvx: "610 3 gun.kvx" loads slot 3 and then sets
        // entry 610's Voxel to 3.
        GetToken(false);
        // Slots outside the engine's voxel table load nothing.
        bool loaded = slot >= 0 && slot < MAXVOXELS && qloadkvx(static_cast<std::int32_t>(slot), token) == 0;
        if (loaded && TileInRange(tile)) aVoxelArray[tile].Voxel = static_cast<std::int16_t>(slot);
    }
    FreeScript();
}

void LoadPLockFromScript(const char* filename) {
    if (!LoadScriptFile(filename)) return;
    while (script_p < scriptend_p) {
        GetToken(true);
        if (endofscript) break;
        long tile = std::strtol(token, nullptr, 10);
        GetToken(false);
        long replacement = std::strtol(token, nullptr, 10);
        // A pair with either tile out of range is skipped and reading goes on.
        if (TileInRange(tile) && TileInRange(replacement))
            aVoxelArray[tile].Parental = static_cast<std::int16_t>(replacement);
    }
    FreeScript();
}
