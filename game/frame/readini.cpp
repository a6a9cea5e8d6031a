/*
 * Looks up values in a text file of sections and keys through an open stream. FindSection rewinds
 * and leaves the stream just after the heading it wanted; GetOption then scans from there to the
 * next heading and puts the position back, so the keys of one section can be asked for in any
 * order. Names are upper-cased on both sides before they are compared.
 */
#include "game/frame/readini.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int LINE_LENGTH = 128;

void CopyUpper(char* to, std::size_t size, const char* from, std::size_t length) {
    std::size_t n = length < size - 1 ? length : size - 1;
    for (std::size_t i = 0; i < n; i++)
        to[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(from[i])));
    to[n] = 0;
}

// The key of a line: leading blanks skipped, up to a blank or '=', upper-cased.
void LineKey(const char* line, char* key, std::size_t size) {
    while (*line == ' ' || *line == '\t')
        line++;
    CopyUpper(key, size, line, std::strcspn(line, " \t="));
}

} // namespace

char* strtoupper(char* text) {
    for (char* c = text; *c; c++)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return text;
}

bool FindSection(std::FILE* fp, const char* section) {
    char line[LINE_LENGTH];
    char wanted[LINE_LENGTH];
    CopyUpper(wanted, sizeof wanted, section, std::strlen(section));
    std::rewind(fp);
    while (std::fgets(line, sizeof line, fp)) {
        char name[LINE_LENGTH] = "";
        if (const char* open = std::strchr(line, '[')) {
            open++;
            std::size_t length = std::strcspn(open, "]\r\n");
            CopyUpper(name, sizeof name, open, length);
        }
        if (std::strcmp(name, wanted) == 0) return true;
    }
    return false;
}

std::int32_t GetOption(std::FILE* fp, const char* key, char* value, std::int32_t size) {
    char line[LINE_LENGTH];
    char name[LINE_LENGTH] = "";
    char wanted[LINE_LENGTH];
    CopyUpper(wanted, sizeof wanted, key, std::strlen(key));
    long start = std::ftell(fp);
    bool found = false;
    while (std::fgets(line, sizeof line, fp)) {
        line[std::strcspn(line, "\r\n")] = 0;
        // A comment line leaves name as the previous line set it. That name has already failed
        // both tests below, so the comment is passed over.
        if (line[0] != ';') LineKey(line, name, sizeof name);
        if (name[0] == '[') break;
        if (std::strcmp(name, wanted) == 0) {
            found = true;
            break;
        }
    }
    std::fseek(fp, start, SEEK_SET);
    // An absent key leaves value untouched, so a default that the caller put there survives.
    if (!found || size <= 0) return 0;
    // A key without '=' yields the whole line as its value.
    const char* equals = std::strchr(line, '=');
    std::strncpy(value, equals ? equals + 1 : line, static_cast<std::size_t>(size - 1));
    value[size - 1] = 0;
    return static_cast<std::int32_t>(std::strlen(value));
}
