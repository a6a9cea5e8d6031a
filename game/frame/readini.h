// A section-and-key reader of text files ("[Section]" lines, "key=value" lines, ';' comments).
#pragma once

#include <cstdint>
#include <cstdio>

char* strtoupper(char* text);
// Positions the file after the line of the section; false when there is none.
bool FindSection(std::FILE* fp, const char* section);
// Copies at most size - 1 characters of the key's value into value; its length, 0 when absent.
std::int32_t GetOption(std::FILE* fp, const char* key, char* value, std::int32_t size);
