/*
 * Gives the other code its common ground: a fatal exit that runs one registered shutdown routine
 * first, allocation that ends in Error rather than a null result, argument search, number parsing,
 * byte swapping and an in-place heap sort. The pieces are mostly independent, but the allocation
 * and parsing routines rely on Error not returning. ShutDown and the sort's settings are static
 * state, so a later registration replaces an earlier one and the comparison routine must not start
 * a sort of its own.
 */
#include "utility/util_lib.h"

#include "platform/pc/machine.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

int _argc = 0;
char** _argv = nullptr;

namespace {
void (*ShutDown)() = nullptr;
} // namespace

void RegisterShutdownFunction(void (*shutdown)()) {
    ShutDown = shutdown;
}

#if defined(QX_SETUP_BUILD)
namespace {
bool ErrorRunning = false;
} // namespace

void Error(const char* error, ...) {
    if (ErrorRunning)
        pc::exit_program(1); // a fault inside the shutdown routine ends that routine, not this report
    ErrorRunning = true;
    // The report is printed after the shutdown routine has run; a ProgramExit thrown inside that
    // routine is caught, so the message still comes out.
    if (ShutDown) {
        try {
            ShutDown();
        } catch (const pc::ProgramExit&) {
        }
    }
    va_list argptr;
    va_start(argptr, error);
    std::vprintf(error, argptr);
    va_end(argptr);
    std::printf("\n");
    std::fflush(stdout);
    ErrorRunning = false;
    pc::exit_program(1);
}
#endif

void* SafeMalloc(std::int32_t size) {
    // Size 0 asks for one byte, because malloc(0) may return null and would look like a failure.
    void* ptr = size >= 0 ? std::malloc(static_cast<std::size_t>(size) + (size == 0)) : nullptr;
    if (!ptr)
        Error("SafeMalloc failure for %lu bytes",
              static_cast<unsigned long>(static_cast<std::uint32_t>(size)));
    return ptr;
}

void SafeRealloc(void** ptr, std::int32_t newsize) {
    void* grown =
        newsize >= 0 ? std::realloc(*ptr, static_cast<std::size_t>(newsize) + (newsize == 0)) : nullptr;
    if (!grown) Error("SafeRealloc failure for %ld bytes", static_cast<long>(newsize));
    *ptr = grown;
}

void SafeFree(void* ptr) {
    if (!ptr) Error("SafeFree : Tried to free a freed pointer\n");
    std::free(ptr);
}

std::int32_t SafeMallocSize(void* ptr) {
    return static_cast<std::int32_t>(malloc_usable_size(ptr));
}

namespace {

bool IsParmSeparator(char c) {
    return c == '\\' || c == '-' || c == '/';
}

// The first word of an argument: leading separators skipped, cut at the next one.
bool ParmMatches(const char* arg, const char* check) {
    while (IsParmSeparator(*arg))
        ++arg;
    std::size_t n = 0;
    while (arg[n] && !IsParmSeparator(arg[n]))
        ++n;
    // Lengths must agree: with check "level", "-LEVEL-3" matches but "-lev" does not.
    return std::strlen(check) == n && strncasecmp(arg, check, n) == 0;
}

} // namespace

std::int32_t CheckParm(const char* check) {
    // Argument 0 is passed over, so 0 can mean not found. The 8-bit index wraps from 255 to 0, and
    // the i != 0 test ends the loop there.
    for (std::uint8_t i = 1; i < _argc && _argv && i != 0; ++i)
        if (_argv[i] && ParmMatches(_argv[i], check)) return i;
    return 0;
}

std::int32_t ParseHex(const char* hex) {
    std::int32_t num = 0;
    for (const char* s = hex; *s; ++s) {
        int digit;
        if (*s >= '0' && *s <= '9')
            digit = *s - '0';
        else if (*s >= 'a' && *s <= 'f')
            digit = *s - 'a' + 10;
        else if (*s >= 'A' && *s <= 'F')
            digit = *s - 'A' + 10;
        else
            Error("Bad hex number: %s", hex);
        // Shifting as unsigned avoids signed overflow; "1F" gives 1, then 16 + 15 = 31. Beyond
        // eight digits the leading ones drop out.
        num = static_cast<std::int32_t>(static_cast<std::uint32_t>(num) << 4) + digit;
    }
    return num;
}

std::int32_t ParseNum(const char* str) {
    if (str[0] == '$') return ParseHex(str + 1);
    if (str[0] == '0' && str[1] == 'x') return ParseHex(str + 2);
    return static_cast<std::int32_t>(std::strtol(str, nullptr, 10));
}

std::int16_t MotoShort(std::int16_t l) {
    auto u = static_cast<std::uint16_t>(l);
    // 1234h becomes 3412h; the unsigned copy keeps the right shift from dragging the sign in.
    return static_cast<std::int16_t>((u >> 8) | (u << 8));
}

std::int16_t IntelShort(std::int16_t l) {
    return l;
}

std::int32_t MotoLong(std::int32_t l) {
    auto u = static_cast<std::uint32_t>(l);
    return static_cast<std::int32_t>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
}

std::int32_t IntelLong(std::int32_t l) {
    return l;
}

namespace {

// The sort's state lives here, as the routine keeps it: not re-entrant.
char* HeapBase;
std::int32_t HeapWidth;
std::int32_t (*HeapCompare)(char*, char*);
void (*HeapSwitch)(char*, char*);

// Elements are numbered from 1.
char* HeapElement(std::int32_t i) {
    return HeapBase + static_cast<std::ptrdiff_t>(i - 1) * HeapWidth;
}

void HeapSiftDown(std::int32_t i, std::int32_t count) {
    while (2 * i <= count) {
        std::int32_t child = 2 * i;
        if (child + 1 <= count && HeapCompare(HeapElement(child + 1), HeapElement(child)) > 0) ++child;
        if (HeapCompare(HeapElement(child), HeapElement(i)) <= 0) return;
        HeapSwitch(HeapElement(i), HeapElement(child));
        i = child;
    }
}

} // namespace

void HeapSort(char* base, std::int32_t nel, std::int32_t width, std::int32_t (*compare)(char*, char*),
              void (*switchfunc)(char*, char*)) {
    HeapBase = base;
    HeapWidth = width;
    HeapCompare = compare;
    HeapSwitch = switchfunc;
    // Elements past nel / 2 have no children, so building starts there: with 5 elements, at 2 and
    // then 1.
    for (std::int32_t i = nel / 2; i >= 1; --i)
        HeapSiftDown(i, nel);
    // The largest element sits at 1; it moves to the end and the heap shrinks by one, giving
    // ascending order.
    for (std::int32_t count = nel; count >= 2; --count) {
        HeapSwitch(HeapElement(1), HeapElement(count));
        HeapSiftDown(1, count - 1);
    }
}
