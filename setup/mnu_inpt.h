// The modal input dialogs: the one-line text editor, the number editor, the slider, and the list
// pickers that choose a record of a file, a game function, a name or a file by wildcard.
#pragma once

#include "setup/menu_lib.h"

#include <cstdint>
#include <string>

constexpr int MAXINPUTSTRING = 80;

// Returns 1 accepted (the buffer holds the text), 0 aborted (the buffer unchanged).
std::int32_t InputString(char* buffer, const char* title, std::int32_t abortable, std::int32_t size);
std::int32_t MenuInputString(char* buffer, const char* title, std::int32_t abortable, std::int32_t size);
std::int32_t MenuInputValue(std::int32_t* variable, const char* label, std::int32_t abortable,
                            std::int32_t hexadecimal, std::int32_t min, std::int32_t max);
void MenuInputSlider(std::int32_t* variable, const char* title, std::int32_t min, std::int32_t max,
                     std::int32_t scaled, std::int32_t base);
void DrawSlider(std::int32_t window, std::int32_t col, std::int32_t row, std::int32_t position,
                std::int32_t length, std::int32_t vertical);

// One record of a picker's list: one to three fields.
struct FILEENTRY {
    std::string field[3];
};

// The pickers copy into destination strings of the size the entry gives (its args[4]; the game
// function and name pickers fill slots of MAXFUNCTIONLENGTH).
void DoFromFile(ENTRY* entry);
void DoFromFunctions(ENTRY* entry);
void DoFromPickList(ENTRY* entry);
void DoChooseFile(ENTRY* entry);
void DoFromList(ENTRY* entry, FILEENTRY* list, std::int32_t count);
void SortFileEntries(FILEENTRY* list, std::int32_t count);
