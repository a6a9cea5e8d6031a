/*
 * Turns a text held in memory into tokens or lines for callers that refer to it by a small integer
 * handle. TOKEN_Load or TOKEN_Parse copies the text into a free slot of tokenfiles, the TOKEN_Get
 * family moves that slot's cursor forward and leaves its result in the shared token array, and
 * TOKEN_Free gives the slot back. Since token is one array for all handles, a result must be used
 * or copied before the next read. In the reading calls a bad handle, an early end or an overlong
 * token goes to Error, which does not return.
 */
#include "utility/tokenlib.h"

#include "utility/file_lib.h"
#include "utility/util_lib.h"

#include <cstdlib>
#include <cstring>

TokenFile* tokenfiles[MAXTOKENFILES];
char token[MAXTOKEN];

namespace {

bool IsBlank(char c) {
    // The cast keeps bytes from 80h up out of the blanks where char is signed; control characters,
    // the zero byte included, count as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}
bool IsComment(char c) {
    return c == ';' || c == '#';
}

TokenFile* ValidToken(std::int32_t tokenhandle, const char* message) {
    if (tokenhandle < 0 || tokenhandle >= MAXTOKENFILES || !tokenfiles[tokenhandle]) Error("%s", message);
    return tokenfiles[tokenhandle];
}

char* EndOfLine(char* at, const char* end) {
    while (at < end && *at != '\n')
        ++at;
    return at;
}

void TooLarge(const TokenFile* tf) {
    Error("Token too large on line %i\nin file %s\n", tf->line, tf->filename);
}

} // namespace

// Leaves the position on the line feed, not after it, so the caller still sees the line end; true
// means the text ran out first.
bool SkipToEOL(char** position, const char* end) {
    *position = EndOfLine(*position, end);
    return *position >= end;
}

void TOKEN_CheckOverflow(std::int32_t tokenhandle) {
    TokenFile* tf = ValidToken(tokenhandle, "TOKEN_CheckOverflow: not a valid tokenhandle\n");
    if (tf->cursor >= tf->end) Error("End of token file reached prematurely reading %s\n", tf->filename);
}

void TOKEN_SkipWhiteSpace(std::int32_t tokenhandle, bool crossline) {
    TokenFile* tf = ValidToken(tokenhandle, "TOKEN_SkipWhiteSpace: not a valid tokenhandle\n");
    TOKEN_CheckOverflow(tokenhandle);
    while (IsBlank(*tf->cursor)) {
        // The line feed is passed before the crossline test, but the line is counted after it, so
        // the message names the line that ended too early.
        if (*tf->cursor++ == '\n') {
            if (!crossline) Error("Line %i is incomplete\nin file %s\n", tf->line, tf->filename);
            ++tf->line;
        }
        TOKEN_CheckOverflow(tokenhandle);
    }
}

void TOKEN_SkipNonToken(std::int32_t tokenhandle, bool crossline) {
    TokenFile* tf = ValidToken(tokenhandle, "TOKEN_SkipNonToken: not a valid tokenhandle\n");
    for (;;) {
        TOKEN_SkipWhiteSpace(tokenhandle, crossline);
        if (!IsComment(*tf->cursor)) return;
        // The cursor stops on the line feed, so the next pass counts the line, or reports it as
        // incomplete when crossline is false.
        tf->cursor = EndOfLine(tf->cursor, tf->end);
    }
}

std::int32_t TOKEN_New() {
    for (std::int32_t i = 0; i < MAXTOKENFILES; ++i) {
        if (!tokenfiles[i]) {
            tokenfiles[i] = static_cast<TokenFile*>(SafeMalloc(sizeof(TokenFile)));
            std::memset(tokenfiles[i], 0, sizeof(TokenFile));
            return i;
        }
    }
    Error("TOKEN_New: No free token file slots available\n");
}

std::int32_t TOKEN_Parse(const char* data, std::int32_t length, const char* name) {
    std::int32_t handle = TOKEN_New();
    TokenFile* tf = tokenfiles[handle];
    if (length < 0) length = 0;
    // SafeMalloc gives a real block even for length 0, so TOKEN_Free has a non-null buffer to hand
    // to SafeFree.
    tf->buffer = static_cast<char*>(SafeMalloc(length));
    if (length) std::memcpy(tf->buffer, data, static_cast<std::size_t>(length));
    tf->end = tf->buffer + length;
    std::strncpy(tf->filename, name, MAXTOKENFILENAME - 1);
    tf->filename[MAXTOKENFILENAME - 1] = '\0';
    TOKEN_Reset(handle);
    return handle;
}

std::int32_t TOKEN_Load(const char* filename) {
    void* image;
    std::int32_t length = LoadFile(filename, &image);
    std::int32_t handle = TOKEN_Parse(static_cast<const char*>(image), length, filename);
    SafeFree(image);
    return handle;
}

void TOKEN_Free(std::int32_t tokenhandle) {
    if (tokenhandle < 0 || tokenhandle >= MAXTOKENFILES || !tokenfiles[tokenhandle]) return;
    SafeFree(tokenfiles[tokenhandle]->buffer);
    SafeFree(tokenfiles[tokenhandle]);
    tokenfiles[tokenhandle] = nullptr;
}

void TOKEN_Reset(std::int32_t tokenhandle) {
    TokenFile* tf = ValidToken(tokenhandle, "TOKEN_Reset: not a valid tokenhandle\n");
    tf->cursor = tf->buffer;
    tf->line = 1;
    tf->unget = 0;
}

std::int32_t TOKEN_GetLineNumber(std::int32_t tokenhandle) {
    return ValidToken(tokenhandle, "TOKEN_GetLineNumber: not a valid tokenhandle\n")->line;
}

bool TOKEN_TokenAvailable(std::int32_t tokenhandle, bool crossline) {
    TokenFile* tf = ValidToken(tokenhandle, "TOKEN_TokenAvailable: not a valid tokenhandle\n");
    for (char* at = tf->cursor;;) {
        if (at >= tf->end) return false;
        if (IsBlank(*at)) {
            if (*at == '\n' && !crossline) return false;
            ++at;
        } else if (IsComment(*at)) {
            if (SkipToEOL(&at, tf->end)) return false;
        } else {
            return true;
        }
    }
}

bool TOKEN_CommentAvailable(std::int32_t tokenhandle, bool crossline) {
    TokenFile* tf = ValidToken(tokenhandle, "TOKEN_CommentAvailable: not a valid tokenhandle\n");
    for (char* at = tf->cursor; at < tf->end; ++at) {
        if (!IsBlank(*at)) return true;
        if (*at == '\n' && !crossline) return false;
    }
    return false;
}

void TOKEN_Get(std::int32_t tokenhandle, bool crossline) {
    TokenFile* tf = ValidToken(tokenhandle, "TOKEN_Get: not a valid tokenhandle\n");
    // After TOKEN_UnGet the text is still in token, so clearing the flag is enough to hand it out
    // again.
    if (tf->unget) {
        tf->unget = 0;
        return;
    }
    TOKEN_SkipNonToken(tokenhandle, crossline);
    int n = 0;
    while (tf->cursor < tf->end && !IsBlank(*tf->cursor) && !IsComment(*tf->cursor)) {
        // Room is kept for the closing zero: 127 characters fit, the 128th is fatal.
        if (n == MAXTOKEN - 1) TooLarge(tf);
        token[n++] = *tf->cursor++;
    }
    token[n] = '\0';
}

void TOKEN_GetLine(std::int32_t tokenhandle, bool crossline) {
    TokenFile* tf = ValidToken(tokenhandle, "TOKEN_GetLine: not a valid tokenhandle\n");
    if (tf->unget) {
        tf->unget = 0;
        return;
    }
    TOKEN_SkipNonToken(tokenhandle, crossline);
    char* stop = EndOfLine(tf->cursor, tf->end);
    // A line may hold 126 characters here, one less than a token in TOKEN_Get. A comment after the
    // first token stays part of the line.
    if (stop - tf->cursor >= MAXTOKEN - 1) TooLarge(tf);
    std::size_t n = static_cast<std::size_t>(stop - tf->cursor);
    std::memcpy(token, tf->cursor, n);
    token[n] = '\0';
    tf->cursor = stop;
}

void TOKEN_GetRaw(std::int32_t tokenhandle) {
    TokenFile* tf = ValidToken(tokenhandle, "TOKEN_GetRaw: not a valid tokenhandle\n");
    TOKEN_SkipWhiteSpace(tokenhandle, true);
    char* stop = EndOfLine(tf->cursor, tf->end);
    if (stop - tf->cursor >= MAXTOKEN - 1) TooLarge(tf);
    if (stop < tf->end) ++stop; // the line feed goes with the line
    std::memset(token, 0, sizeof token);
    std::memcpy(token, tf->cursor, static_cast<std::size_t>(stop - tf->cursor));
    tf->cursor = stop;
    // The skip above ended on a non-blank character, so stop is at least one past the old cursor
    // and stop[-1] is inside the text.
    if (stop[-1] == '\n') ++tf->line;
}

bool TOKEN_GetSpecific(std::int32_t tokenhandle, const char* string) {
    ValidToken(tokenhandle, "TOKEN_GetSpecific: not a valid tokenhandle\n");
    // Tokens before the match are consumed; on success token holds the match and the cursor stands
    // right after it.
    while (TOKEN_TokenAvailable(tokenhandle, true)) {
        TOKEN_Get(tokenhandle, true);
        if (std::strcmp(token, string) == 0) return true;
    }
    return false;
}

void TOKEN_GetInteger(std::int32_t tokenhandle, std::int32_t* number, bool crossline) {
    ValidToken(tokenhandle, "TOKEN_GetInteger: not a valid tokenhandle\n");
    TOKEN_Get(tokenhandle, crossline);
    *number = static_cast<std::int32_t>(std::strtol(token, nullptr, 10));
}

void TOKEN_GetDouble(std::int32_t tokenhandle, double* number, bool crossline) {
    ValidToken(tokenhandle, "TOKEN_GetDouble: not a valid tokenhandle\n");
    TOKEN_Get(tokenhandle, crossline);
    *number = std::strtod(token, nullptr);
}

void TOKEN_UnGet(std::int32_t tokenhandle) {
    ValidToken(tokenhandle, "TOKEN_UnGet: not a valid tokenhandle\n")->unget = 1;
}

std::int32_t TOKEN_LinesInFile(std::int32_t tokenhandle) {
    TokenFile* tf = ValidToken(tokenhandle, "TOKEN_LinesInFile: not a valid tokenhandle\n");
    // The copy holds position, line and unget flag, so the count can run from the top and be
    // undone; token is not restored and keeps the last line read.
    TokenFile saved = *tf;
    TOKEN_Reset(tokenhandle);
    std::int32_t lines = 0;
    // Blank lines and lines with nothing but a comment are not counted, as TOKEN_TokenAvailable
    // and TOKEN_GetLine pass over them.
    while (TOKEN_TokenAvailable(tokenhandle, true)) {
        TOKEN_GetLine(tokenhandle, true);
        ++lines;
    }
    *tf = saved;
    return lines;
}
