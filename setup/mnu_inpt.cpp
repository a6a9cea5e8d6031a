/*
 * Runs keyboard-driven dialogs in centred text windows: draw the state, wait for a key, loop until
 * the user accepts or gives up. Number entry is built on text entry, repeating the text prompt
 * until the answer is blank or is a number in range. The pickers first build a list of records,
 * from a file, a name table or a directory search, then hand it to one common list dialog, which
 * copies the chosen fields to the destinations in the menu entry. Callers' variables take a new
 * value only on acceptance; an abort leaves them as they were.
 */
#include "setup/mnu_inpt.h"

#include "platform/dos/files.h"
#include "setup/config.h"
#include "setup/text_lib.h"
#include "setup/wndo_lib.h"
#include "utility/file_lib.h"
#include "utility/keyboard.h"
#include "utility/tokenlib.h"
#include "utility/util_lib.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* EditFooter = "Escape to abort  Enter to end";
constexpr const char* SliderFooter = "\x1b\x1a Move Slider  Enter Accepts  Escape Aborts";
constexpr const char* PickTitle = "Choose an entry from the list";
constexpr const char* PickFooter = "Esc Exits  \x18\x19 Move  \x11\xc4\xd9 Selects";
constexpr std::int32_t DialogForeground = TEXT_CYAN;
constexpr std::int32_t DialogBackground = TEXT_BLUE;
constexpr std::int32_t SliderCells = 30;
constexpr std::int32_t SliderWidth = 42;
// The tallest picker window is 19 high and lists on rows 2 to 17, which is these 16 rows. The
// scrolling and the page keys rely on the same number, so it must change together with
// PickerHeight.
constexpr std::int32_t PickRows = 16;

// Being constexpr lets the result serve as a case label in the key switches below.
constexpr std::int32_t Extended(std::uint8_t scancode) {
    return key_Extended | scancode;
}

std::int32_t Length(const char* text) {
    return static_cast<std::int32_t>(std::strlen(text));
}

// Between keys, 0 <= cursor <= length <= size - 1 holds and text[length] is the terminator. Each
// edit in EditKey has to keep all of this, because the drawing and the final copy trust it.
struct Editor {
    char text[MAXINPUTSTRING + 1];
    std::int32_t length;
    std::int32_t cursor;
    std::int32_t size; // the text holds at most size - 1 characters
};

// Recolours the cell in place by flipping three bits of both colours, so the character under the
// cursor stays readable. Nothing undoes the flip: the cursor goes away because DrawEditField
// repaints the whole field before the next key.
void DrawCursor(std::int32_t window, std::int32_t col, std::int32_t row) {
    std::uint8_t ch;
    std::int32_t fg, bg;
    GetWindowCharacter(window, col, row, &ch, &fg, &bg);
    DrawWindowCharacter(window, col, row, ch, fg ^ 0x0E, bg ^ 0x0E);
}

void DrawEditField(std::int32_t window, const Editor& e) {
    // The field is size cells wide although the text fills at most size - 1 of them. The spare
    // cell is where the cursor stands when it is behind the last character of a full text.
    std::int32_t col = (WindowWidth(window) - e.size) / 2;
    // Blanking first removes characters left over from a longer text, since the string drawn next
    // covers only its own length.
    for (std::int32_t i = 0; i < e.size; ++i)
        DrawWindowCharacter(window, col + i, 2, ' ', WindowForegroundColor(window), TEXT_BLACK);
    DrawWindowString(window, col, 2, e.text, WindowForegroundColor(window), TEXT_BLACK);
    DrawCursor(window, col + e.cursor, 2);
}

// One key of the editor: 1 accept, 0 abort, -1 go on.
std::int32_t EditKey(Editor& e, std::int32_t key, bool abortable) {
    if (key >= 32 && key <= 126) {
        if (e.length < e.size - 1) {
            // The + 1 takes the terminator along. With "abc" and the cursor at 1, three bytes move
            // ("bc" and the terminator), which opens a gap at index 1 for the new character.
            std::memmove(e.text + e.cursor + 1, e.text + e.cursor,
                         static_cast<std::size_t>(e.length - e.cursor + 1));
            e.text[e.cursor++] = static_cast<char>(key);
            ++e.length;
        }
        // A printable key is used up even when the field is full; the text then stays as it is.
        return -1;
    }
    switch (key) {
    case key_Backspace:
        if (e.cursor > 0) {
            // Closes the gap over the character before the cursor, terminator included, so the
            // text needs no separate termination after the edit.
            std::memmove(e.text + e.cursor - 1, e.text + e.cursor,
                         static_cast<std::size_t>(e.length - e.cursor + 1));
            --e.cursor;
            --e.length;
        }
        return -1;
    case Extended(sc_DeleteE):
    case Extended(sc_kpad_Period):
        if (e.cursor < e.length) {
            // Starts one past the cursor, so length - cursor bytes already include the terminator:
            // "abc" with the cursor at 1 moves two bytes and leaves "ac". The cursor keeps its
            // index.
            std::memmove(e.text + e.cursor, e.text + e.cursor + 1,
                         static_cast<std::size_t>(e.length - e.cursor));
            --e.length;
        }
        return -1;
    case Extended(sc_HomeE):
    case Extended(sc_Home):
        e.cursor = 0;
        return -1;
    case Extended(sc_EndE):
    case Extended(sc_End):
        e.cursor = e.length;
        return -1;
    case Extended(sc_LeftArrowE):
    case Extended(sc_LeftArrow):
        if (e.cursor > 0) --e.cursor;
        return -1;
    case Extended(sc_RightArrowE):
    case Extended(sc_RightArrow):
        if (e.cursor < e.length && e.cursor < e.size - 1) ++e.cursor;
        return -1;
    case key_Return:
    case key_Tab:
    case Extended(sc_kpad_Enter):
        return 1;
    case key_Escape:
        // When aborting is not allowed, Escape is ignored and the dialog can end only by
        // acceptance.
        return abortable ? 0 : -1;
    default:
        return -1;
    }
}

// Counts digits without the sign; zero has one digit. Widening before abs matters because the
// lowest 32-bit value has no positive 32-bit counterpart. For 255 in base 16, one division gives
// 15, so the result is 2.
std::int32_t DigitsIn(std::int32_t value, std::int32_t base) {
    std::int64_t v = std::abs(static_cast<std::int64_t>(value));
    std::int32_t digits = 1;
    while (v >= base) {
        v /= base;
        ++digits;
    }
    return digits;
}

// A typed number read whole in the base; false for anything else.
bool ParseValue(const char* text, bool hexadecimal, std::int32_t* value) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, hexadecimal ? 16 : 10);
    // end == text means no digits were found, and a nonzero *end means something follows the
    // number. A number too large even for long long is returned as that type's limit, so the range
    // test rejects it too.
    if (end == text || *end || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<std::int32_t>(v);
    return true;
}

void DrawSliderRow(std::int32_t window, std::int32_t value, std::int32_t min, std::int32_t max, bool scaled,
                   std::int32_t base) {
    // The row is laid out from this column: one end mark, 30 track cells, the other end mark, a
    // blank, then the number at offset 33.
    std::int32_t col = (WindowWidth(window) - SliderWidth) / 2;
    // The difference of two 32-bit values, and its product with the cell count, can exceed 32
    // bits, hence the 64-bit arithmetic. A range of 0 to 100 with value 50 gives 50 * 30 / 100 =
    // cell 15. The maximum gives 30, one past the last cell, so the draw call caps it at 29.
    std::int64_t range = std::int64_t{max} - min;
    std::int32_t position =
        range > 0 ? static_cast<std::int32_t>((std::int64_t{value} - min) * SliderCells / range) : 0;
    DrawSlider(window, col, 2, std::min(position, SliderCells - 1), SliderCells, 0);
    char number[32], shown[32];
    if (scaled)
        std::snprintf(number, sizeof(number), "(%7.2f)", static_cast<double>(value) / base);
    else
        std::snprintf(number, sizeof(number), "(%d)", value);
    // Padding to ten characters overwrites the tail of a longer number drawn before, as when 100
    // drops to 99.
    std::snprintf(shown, sizeof(shown), "%-10s", number);
    DrawWindowString(window, col + 33, 2, shown, WindowForegroundColor(window),
                     WindowBackgroundColor(window));
}

// Copies a record's field into a destination of `size` bytes.
void CopyField(char* dest, std::int32_t size, const std::string& field) {
    // The size includes the terminator, and a longer field is cut to fit. A null destination or a
    // size of zero or less skips the copy.
    if (dest && size > 0) std::snprintf(dest, static_cast<std::size_t>(size), "%s", field.c_str());
}

// Three more than the record count leaves one row per record between the dividers. The minimum of
// 6 keeps the scroll bar, which is height - 5 cells long, at one cell or more for very short
// lists.
std::int32_t PickerHeight(std::int32_t count) {
    std::int32_t height = count > 15 ? 19 : count + 3;
    return std::max(height, 6);
}

void DrawFromFile(std::int32_t window, const FILEENTRY* list, std::int32_t count, std::int32_t current) {
    std::int32_t width = WindowWidth(window);
    std::int32_t height = WindowHeight(window);
    std::int32_t fg = WindowForegroundColor(window), bg = WindowBackgroundColor(window);
    for (std::int32_t row = 2; row <= height - 2; ++row)
        ClearWindowLine(window, row);
    // Keeps the current record about halfway down, except near the ends of the list. With 40
    // records and current 20, the view is 12 to 27. With current 38 it would start at 30 and run
    // past the end, so it is pulled back to 24 to 39.
    std::int32_t first = std::max(current - PickRows / 2, 0);
    if (first + PickRows - 1 > count - 1) first = std::max(count - PickRows, 0);
    std::int32_t last = std::min(first + PickRows - 1, count - 1);
    char text[128];
    for (std::int32_t i = first; i <= last; ++i) {
        // The size argument limits the text to width - 3 characters from column 2, so a long
        // record stops short of the scroll bar in the last column.
        std::snprintf(text, static_cast<std::size_t>(std::max(width - 2, 1)), "%s", list[i].field[0].c_str());
        bool highlighted = i == current;
        DrawWindowString(window, 2, 2 + i - first, text, highlighted ? bg : fg, highlighted ? fg : bg);
    }
    // With its two end marks the bar spans rows 2 to height - 2, the same rows as the list.
    std::int32_t cells = height - 5;
    DrawSlider(window, width, 2, count < 2 ? 0 : std::min(current * cells / count, cells - 1), cells, 1);
}

// The next record after `current` (or from the first) that starts with the letter; `current` when none.
std::int32_t FindLetter(const FILEENTRY* list, std::int32_t count, std::int32_t current, char letter) {
    // An empty field is fine here: indexing a std::string at its size yields a null character,
    // which matches no letter.
    auto starts = [&](std::int32_t i) {
        return std::tolower(static_cast<unsigned char>(list[i].field[0][0])) == letter;
    };
    // Pressing the same letter again steps through its matches, while a new letter searches from
    // the top and may move upwards. There is no wrap: on the last match the selection stays put.
    // The list need not be sorted.
    for (std::int32_t i = starts(current) ? current + 1 : 0; i < count; ++i)
        if (starts(i)) return i;
    return current;
}

// One key of the picker: the new current record, or -1 to end (chosen tells how).
std::int32_t PickKey(std::int32_t key, std::int32_t current, std::int32_t count, const FILEENTRY* list,
                     bool* done, bool* chosen) {
    switch (key) {
    case Extended(sc_UpArrowE):
    case Extended(sc_UpArrow):
        return std::max(current - 1, 0);
    case Extended(sc_DownArrowE):
    case Extended(sc_DownArrow):
        return std::min(current + 1, count - 1);
    case Extended(sc_PgUpE):
    case Extended(sc_PgUp):
        // Movement stops at the ends of the list, so the index stays valid for the next redraw and
        // for the final copy.
        return current > PickRows ? current - PickRows : 0;
    case Extended(sc_PgDnE):
    case Extended(sc_PgDn):
        // With 40 records, 22 moves on to 38, but from 23 the jump goes straight to the last
        // record, 39.
        return current < count - 17 ? current + PickRows : count - 1;
    case Extended(sc_HomeE):
    case Extended(sc_Home):
        return 0;
    case Extended(sc_EndE):
    case Extended(sc_End):
        return count - 1;
    case key_Return:
    case Extended(sc_kpad_Enter):
        *done = *chosen = true;
        return current;
    case key_Escape:
        *done = true;
        return current;
    default:
        // The range test must come first, because isalpha is defined only for unsigned char values
        // and EOF, and extended key codes also arrive here.
        if (key < 128 && std::isalpha(key))
            return FindLetter(list, count, current, static_cast<char>(std::tolower(key)));
        return current;
    }
}

// The number of the first line the token reader would refuse as too long, or 0.
std::int32_t LongLine(const char* text, std::int32_t length) {
    // The run restarts at each newline, and other bytes count, a carriage return included. A line
    // of MAXTOKEN - 2 bytes passes; one byte more is reported.
    std::int32_t line = 1, run = 0;
    for (std::int32_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            ++line;
            run = 0;
        } else if (++run >= MAXTOKEN - 1) {
            return line;
        }
    }
    return 0;
}

// Sorts copies of the names, so the caller's table keeps its order. A temporary entry is built
// because DoFromList expects a field count, destinations and a size in args, while the menu entry
// carries its destination in data.
void PickFromNames(ENTRY* entry, const char* const* names, std::int32_t count) {
    std::vector<FILEENTRY> list(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        list[i].field[0] = names[i];
    SortFileEntries(list.data(), count);
    ENTRY pick{};
    pick.args[0] = 1;
    pick.args[1] = entry->data.string;
    pick.args[4] = MAXFUNCTIONLENGTH;
    DoFromList(&pick, list.data(), count);
}

} // namespace

std::int32_t InputString(char* buffer, const char* title, std::int32_t abortable, std::int32_t size) {
    FlushMenuKeys();
    KB_TurnKeypadOn();
    // The upper limit keeps the text and its terminator inside Editor::text. The size counts the
    // terminator, so a size of 9 accepts eight characters.
    size = std::clamp(size, 1, MAXINPUTSTRING);
    std::int32_t width = std::max({size + 4, Length(title) - 1, Length(EditFooter) - 1});
    std::int32_t window = OpenCenteredWindow(width, 4, DialogForeground, DialogBackground);
    DrawWindowCenteredString(window, 0, title, DialogForeground, DialogBackground);
    DrawWindowDivider(window, 1);
    DrawWindowDivider(window, 3);
    DrawWindowCenteredString(window, 4, EditFooter, DialogForeground, DialogBackground);
    Editor e{};
    // An initial text longer than the field is cut here, and accepting it unedited stores the cut
    // form.
    std::snprintf(e.text, static_cast<std::size_t>(size), "%s", buffer);
    e.length = e.cursor = Length(e.text);
    e.size = size;
    std::int32_t result = -1;
    while (result == -1) {
        DrawEditField(window, e);
        result = EditKey(e, GetMenuKey(), abortable != 0);
    }
    // Copies the terminator as well, so the buffer must have room for size bytes. This is the only
    // write to it.
    if (result == 1) std::memcpy(buffer, e.text, static_cast<std::size_t>(e.length) + 1);
    CloseWindow(window);
    FlushMenuKeys();
    KB_TurnKeypadOff();
    return result;
}

std::int32_t MenuInputString(char* buffer, const char* title, std::int32_t abortable, std::int32_t size) {
    DrawHelpString("Enter text for the given string");
    return InputString(buffer, title, abortable, size);
}

std::int32_t MenuInputValue(std::int32_t* variable, const char* label, std::int32_t abortable,
                            std::int32_t hexadecimal, std::int32_t min, std::int32_t max) {
    char title[160], help[80];
    std::snprintf(title, sizeof(title), "Enter a value to %s in %s.", label,
                  hexadecimal ? "hexadecimal" : "decimal");
    std::snprintf(help, sizeof(help),
                  hexadecimal ? "Enter a value between %x and %x" : "Enter a value between %d and %d", min,
                  max);
    // One more than the digits of the maximum, for the terminator: 65535 in decimal gives 6, in
    // hexadecimal 5.
    std::int32_t size = DigitsIn(max, hexadecimal ? 16 : 10) + 1;
    char text[MAXINPUTSTRING + 1] = "";
    // A value of -1 stands for "not set" and is offered as an empty field; accepting an empty
    // field stores -1 again, without a range check.
    if (*variable != -1) std::snprintf(text, sizeof(text), hexadecimal ? "%x" : "%d", *variable);
    // A rejected number goes round again with text still holding what was typed, so the user can
    // correct it.
    for (;;) {
        DrawHelpString(help);
        if (!InputString(text, title, abortable, size)) return 0;
        if (!*text) {
            *variable = -1;
            return 1;
        }
        std::int32_t value;
        if (ParseValue(text, hexadecimal != 0, &value) && value >= min && value <= max) {
            *variable = value;
            return 1;
        }
    }
}

void MenuInputSlider(std::int32_t* variable, const char* title, std::int32_t min, std::int32_t max,
                     std::int32_t scaled, std::int32_t base) {
    FlushMenuKeys();
    DrawHelpString("Use the arrow keys, home and end to adjust the value");
    std::int32_t width = std::max({SliderWidth, Length(title) - 1, Length(SliderFooter) - 1});
    std::int32_t window = OpenCenteredWindow(width, 4, DialogForeground, DialogBackground);
    DrawWindowCenteredString(window, 0, title, DialogForeground, DialogBackground);
    DrawWindowDivider(window, 1);
    DrawWindowDivider(window, 3);
    DrawWindowCenteredString(window, 4, SliderFooter, DialogForeground, DialogBackground);
    // An unscaled slider crosses its range in about 30 steps: 0 to 255 moves by 8. A scaled one
    // moves by a tenth of the base, so by about 0.1 as displayed. The minimum of 1 keeps the
    // arrows working on small ranges, such as 0 to 10.
    std::int32_t step =
        std::max(scaled ? base / 10 : static_cast<std::int32_t>((std::int64_t{max} - min) / 30), 1);
    std::int32_t old = *variable;
    // Needs min <= max. Only the working copy is brought into range: Enter stores it even if no
    // key moved it, while Escape leaves the original value, even one out of range.
    std::int32_t value = std::clamp(*variable, min, max);
    for (bool done = false; !done;) {
        DrawSliderRow(window, value, min, max, scaled != 0, base);
        switch (GetMenuKey()) {
        case Extended(sc_HomeE):
        case Extended(sc_Home):
            value = min;
            break;
        case Extended(sc_EndE):
        case Extended(sc_End):
            value = max;
            break;
        case Extended(sc_LeftArrowE):
        case Extended(sc_LeftArrow):
            // Stepping in 64 bits and then limiting avoids overflow when a bound lies near the end
            // of the 32-bit range.
            value = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{value} - step, min));
            break;
        case Extended(sc_RightArrowE):
        case Extended(sc_RightArrow):
            value = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{value} + step, max));
            break;
        case key_Return:
        case Extended(sc_kpad_Enter):
            *variable = value;
            done = true;
            break;
        case key_Escape:
            *variable = old;
            done = true;
            break;
        default:
            break;
        }
    }
    CloseWindow(window);
    FlushMenuKeys();
}

// Takes length + 2 cells, since an end mark stands on each side of the track. A position outside 0
// to length - 1 draws a track with no marker.
void DrawSlider(std::int32_t window, std::int32_t col, std::int32_t row, std::int32_t position,
                std::int32_t length, std::int32_t vertical) {
    std::int32_t fg = WindowForegroundColor(window);
    std::int32_t dx = vertical ? 0 : 1, dy = vertical ? 1 : 0;
    DrawWindowCharacter(window, col, row, vertical ? 31 : 16, fg, TEXT_BLACK);
    for (std::int32_t i = 0; i < length; ++i)
        DrawWindowCharacter(window, col + dx * (i + 1), row + dy * (i + 1), i == position ? 219 : 176, fg,
                            TEXT_BLACK);
    DrawWindowCharacter(window, col + dx * (length + 1), row + dy * (length + 1), vertical ? 30 : 17, fg,
                        TEXT_BLACK);
}

// Ignores case, and moves whole records, so the other fields stay with their first one. Names that
// differ only in case keep their previous order.
void SortFileEntries(FILEENTRY* list, std::int32_t count) {
    std::stable_sort(list, list + count, [](const FILEENTRY& a, const FILEENTRY& b) {
        return strcasecmp(a.field[0].c_str(), b.field[0].c_str()) < 0;
    });
}

// Shows the records in the order given; callers that want them sorted do so first. An empty list
// returns at once, with no window and the destinations unchanged.
void DoFromList(ENTRY* entry, FILEENTRY* list, std::int32_t count) {
    if (count <= 0) return;
    std::int32_t widest = 0;
    for (std::int32_t i = 0; i < count; ++i)
        widest = std::max(widest, static_cast<std::int32_t>(list[i].field[0].size()));
    // A record too wide for the screen is shown cut, not refused.
    std::int32_t width =
        std::min(std::max({widest + 4, Length(PickTitle) - 1, Length(PickFooter) - 1}), maxtextwidth - 3);
    std::int32_t height = PickerHeight(count);
    std::int32_t window = OpenCenteredWindow(width, height, DialogForeground, DialogBackground);
    DrawWindowCenteredString(window, 0, PickTitle, DialogForeground, DialogBackground);
    DrawWindowDivider(window, 1);
    DrawWindowDivider(window, height - 1);
    DrawWindowCenteredString(window, height, PickFooter, DialogForeground, DialogBackground);
    FlushMenuKeys();
    std::int32_t current = 0;
    bool done = false, chosen = false;
    while (!done) {
        DrawFromFile(window, list, count, current);
        current = PickKey(GetMenuKey(), current, count, list, &done, &chosen);
    }
    if (chosen) {
        // The first argument is the number of fields to copy, args[1] to args[3] are their
        // destinations, and args[4] is the size applied to each of them.
        std::int32_t fields = std::clamp(entry->args[0].number, 1, 3);
        for (std::int32_t f = 0; f < fields; ++f)
            CopyField(entry->args[1 + f].string, entry->args[4].number, list[current].field[f]);
    }
    CloseWindow(window);
}

void DoFromFile(ENTRY* entry) {
    const char* name = entry->data.text;
    if (!SafeFileExists(name)) {
        char message[160];
        std::snprintf(message, sizeof(message), "%s does not exist, cannot continue.", name);
        ErrorWindow(message);
        return;
    }
    void* buffer = nullptr;
    std::int32_t length = LoadFile(name, &buffer);
    // Must run before the parse, because the token reader would refuse such a line.
    if (std::int32_t line = LongLine(static_cast<const char*>(buffer), length)) {
        char message[160];
        std::snprintf(message, sizeof(message), "%s has a line too long on line %d.", name, line);
        SafeFree(buffer);
        ErrorWindow(message);
        return;
    }
    std::int32_t tokens = TOKEN_Parse(static_cast<const char*>(buffer), length, name);
    std::int32_t fields = std::clamp(entry->args[0].number, 1, 3);
    // Consecutive lines form one record, and an incomplete last record is dropped: 7 lines with 2
    // fields make 3 records.
    std::int32_t count = TOKEN_LinesInFile(tokens) / fields;
    std::vector<FILEENTRY> list(static_cast<std::size_t>(count));
    for (FILEENTRY& record : list)
        for (std::int32_t f = 0; f < fields; ++f) {
            TOKEN_GetLine(tokens, true);
            // Copied, because the next TOKEN_GetLine replaces token. The loop then strips trailing
            // control characters such as a carriage return, but keeps trailing spaces.
            std::string line = token;
            while (!line.empty() && static_cast<unsigned char>(line.back()) < 32)
                line.pop_back();
            record.field[f] = line;
        }
    DoFromList(entry, list.data(), count);
    TOKEN_Free(tokens);
    SafeFree(buffer);
}

void DoFromFunctions(ENTRY* entry) {
    PickFromNames(entry, gamefunctions, NUMGAMEFUNCTIONS);
}

// Here args[0] is the name table and args[1] its count, unlike the layout DoFromList reads, so the
// entry cannot be passed on directly.
void DoFromPickList(ENTRY* entry) {
    PickFromNames(entry, entry->args[0].names, entry->args[1].number);
}

void DoChooseFile(ENTRY* entry) {
    std::string pattern = entry->args[0].text;
    if (pattern.empty() || pattern.back() != '\\') pattern += '\\';
    pattern += entry->args[1].text;
    std::vector<FILEENTRY> list;
    // The strict comparison leaves room for the terminator: a size of 13 admits names of up to 12
    // characters.
    for (const dos::FindEntry& found : dos::find_files(pattern.c_str()))
        // Names that the destination cannot hold whole are not offered.
        if (!found.directory && static_cast<std::int32_t>(found.name.size()) < entry->args[4].number)
            list.push_back({{found.name, "", ""}});
    if (list.empty()) {
        char message[160];
        std::snprintf(message, sizeof(message), "No files matching %s found.\n", entry->args[1].text);
        ErrorWindow(message);
        return;
    }
    SortFileEntries(list.data(), static_cast<std::int32_t>(list.size()));
    // The destination receives the bare file name, without the directory that was searched.
    ENTRY pick{};
    pick.args[0] = 1;
    pick.args[1] = entry->data.string;
    pick.args[4] = entry->args[4];
    DoFromList(&pick, list.data(), static_cast<std::int32_t>(list.size()));
}
