// Reads a text in memory as blank-separated tokens or whole lines, with comments and line counting.
#pragma once

#include <cstdint>

constexpr int MAXTOKENFILES = 20;
// Counts the closing zero, so a token has at most 127 characters.
constexpr int MAXTOKEN = 128;
constexpr int MAXTOKENFILENAME = 128;

// One open text; cursor runs from buffer to end, which is one past the last byte, and the text has
// no closing zero.
struct TokenFile {
    char filename[MAXTOKENFILENAME];
    char* buffer;
    char* cursor;
    char* end;
    // Starts at 1 and rises as the cursor passes a line feed.
    std::int32_t line;
    // 1 makes the next TOKEN_Get or TOKEN_GetLine leave token as it is.
    std::int32_t unget;
};

extern TokenFile* tokenfiles[MAXTOKENFILES];
extern char token[MAXTOKEN];

std::int32_t TOKEN_Load(const char* filename);
std::int32_t TOKEN_Parse(const char* data, std::int32_t length, const char* name);
std::int32_t TOKEN_New();
void TOKEN_Free(std::int32_t tokenhandle);
void TOKEN_Reset(std::int32_t tokenhandle);
std::int32_t TOKEN_GetLineNumber(std::int32_t tokenhandle);
bool TOKEN_TokenAvailable(std::int32_t tokenhandle, bool crossline);
bool TOKEN_CommentAvailable(std::int32_t tokenhandle, bool crossline);
void TOKEN_Get(std::int32_t tokenhandle, bool crossline);
void TOKEN_GetLine(std::int32_t tokenhandle, bool crossline);
void TOKEN_GetRaw(std::int32_t tokenhandle);
bool TOKEN_GetSpecific(std::int32_t tokenhandle, const char* string);
void TOKEN_GetInteger(std::int32_t tokenhandle, std::int32_t* number, bool crossline);
void TOKEN_GetDouble(std::int32_t tokenhandle, double* number, bool crossline);
void TOKEN_UnGet(std::int32_t tokenhandle);
std::int32_t TOKEN_LinesInFile(std::int32_t tokenhandle);
bool SkipToEOL(char** position, const char* end);
