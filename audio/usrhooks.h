// The memory hooks the program that links the sound library provides.
#pragma once

#include <cstdint>

// 0 on success; any other result is a failure.
int USRHOOKS_GetMem(void** ptr, std::uint32_t size);
int USRHOOKS_FreeMem(void* ptr);
