// Fatal errors, the shutdown hook, command-line search, number parsing, byte order, heap sort and
// allocation that never fails.
#pragma once

#include <cstddef>
#include <cstdint>

// The runtime's command line; the program's main stores it.
extern int _argc;
extern char** _argv;

// The fatal error routine. The setup build carries the library's own; the game supplies its own in
// its place, so every fatal message of the library reaches the game's routine.
[[noreturn]] void Error(const char* error, ...);
void RegisterShutdownFunction(void (*shutdown)());

void* SafeMalloc(std::int32_t size);
void SafeRealloc(void** ptr, std::int32_t newsize);
void SafeFree(void* ptr);
std::int32_t SafeMallocSize(void* ptr);

std::int32_t CheckParm(const char* check);
std::int32_t ParseHex(const char* hex);
std::int32_t ParseNum(const char* str);

std::int16_t MotoShort(std::int16_t l);
std::int16_t IntelShort(std::int16_t l);
std::int32_t MotoLong(std::int32_t l);
std::int32_t IntelLong(std::int32_t l);

void HeapSort(char* base, std::int32_t nel, std::int32_t width, std::int32_t (*compare)(char*, char*),
              void (*switchfunc)(char*, char*));
