/*
 * Prints debug text by storing characters directly in monochrome text memory. Strings, numbers and
 * formatted output all end in DB_PutChar, which writes at one shared cursor, disp_offset, and
 * moves it on. Scrolling is put off until the next character arrives with the cursor past the last
 * text row, so a full bottom row stays visible until then.
 */
#include "audio/debugio.h"

#include "platform/pc/machine.h"

#include <cstdarg>
#include <cstdint>
#include <utility>

namespace {

constexpr std::uint32_t mono_screen = 0xB0000;
constexpr int row_bytes = 160;
constexpr int last_row = 23 * row_bytes; // 0xE60
constexpr int bottom = 24 * row_bytes;   // 0xF00

// Byte offset, two per cell; it may rest at or beyond bottom between calls.
int disp_offset = 0;

std::uint8_t* screen() {
    return pc::machine().memory().at(mono_screen, 25 * row_bytes);
}

// Steps over the odd bytes, so each cell keeps its attribute.
void blank(std::uint8_t* text, int from, int to) {
    for (int i = from; i < to; i += 2)
        text[i] = ' ';
}

void scroll(std::uint8_t* text) {
    for (int i = 0; i < last_row; i += 2)
        text[i] = text[i + row_bytes];
    blank(text, last_row, bottom);
    // Column is lost too: output resumes at the left edge of row 23.
    disp_offset = last_row;
}

// Digits least significant first, then reversed; capitals above 9.
int print_unsigned(unsigned long number, int radix, bool negative) {
    char buffer[100];
    // Testing after the first digit makes 0 print as "0". For -42 the buffer collects "24-", which
    // reverses to "-42".
    int length = 0;
    do {
        int digit = static_cast<int>(number % static_cast<unsigned long>(radix));
        buffer[length++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        number /= static_cast<unsigned long>(radix);
    } while (number != 0 && length < 99);
    if (negative) buffer[length++] = '-';
    for (int i = 0; i < length / 2; i++)
        std::swap(buffer[i], buffer[length - 1 - i]);
    buffer[length] = 0;
    return DB_PrintString(buffer);
}

} // namespace

void DB_SetXY(int x, int y) {
    disp_offset = y * row_bytes + x * 2;
}

int DB_PutChar(char ch) {
    std::uint8_t* text = screen();
    if (disp_offset >= bottom) scroll(text);
    auto c = static_cast<std::uint8_t>(ch);
    if (c >= 32) {
        // Cells left of the screen start are skipped but still counted, so text set at a negative
        // position appears once it reaches offset 0.
        if (disp_offset >= 0) text[disp_offset] = c;
        disp_offset += 2;
    } else if (c == 13) {
        disp_offset -= disp_offset % row_bytes;
    } else if (c == 10) {
        disp_offset += row_bytes;
        // A line feed keeps the column and clears from there to the row's end: offset 170 becomes
        // 330, and 330 to 480 is blanked.
        if (disp_offset < bottom) blank(text, disp_offset, disp_offset - disp_offset % row_bytes + row_bytes);
    }
    return 1;
}

int DB_PrintString(const char* string) {
    int count = 0;
    for (; string[count]; count++)
        DB_PutChar(string[count]);
    return count;
}

int DB_PrintNum(int number) {
    // Negating in unsigned arithmetic keeps the lowest int well defined.
    unsigned long magnitude = number < 0 ? 0ul - static_cast<unsigned long>(static_cast<long>(number))
                                         : static_cast<unsigned long>(number);
    return print_unsigned(magnitude, 10, number < 0);
}

int DB_PrintUnsigned(unsigned long number, int radix) {
    return print_unsigned(number, radix, false);
}

int DB_printf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int count = 0;
    for (const char* p = fmt; *p; p++) {
        if (*p != '%') {
            count += DB_PutChar(*p);
            continue;
        }
        switch (*++p) {
        // A lone percent sign at the end gives -1, though the text before it is already on screen.
        case 0:
            va_end(args);
            return -1;
        case 'd':
            count += DB_PrintNum(va_arg(args, int));
            break;
        case 'u':
            count += DB_PrintUnsigned(va_arg(args, unsigned), 10);
            break;
        case 'x':
        case 'X':
            count += DB_PrintUnsigned(va_arg(args, unsigned), 16);
            break;
        case 's':
            count += DB_PrintString(va_arg(args, const char*));
            break;
        default:
            break;
        }
    }
    va_end(args);
    return count;
}
