// DPMI services through interrupt 31h: memory locking and conventional memory.
#pragma once

#include <cstdint>

enum DPMI_Errors { DPMI_Warning = -2, DPMI_Error = -1, DPMI_Ok = 0 };

int DPMI_LockMemory(const void* address, std::uint32_t length);
int DPMI_UnlockMemory(const void* address, std::uint32_t length);

// A block of conventional memory (function 0x0100): the host pointer of its first byte and the
// selector that frees it (function 0x0101).
int DPMI_GetDOSMemory(std::uint8_t** ptr, int* descriptor, std::uint32_t length);
int DPMI_FreeDOSMemory(int descriptor);

// Conventional memory seen from both sides: the host pointer of a physical address and back.
std::uint8_t* DPMI_Pointer(std::uint32_t linear, std::uint32_t length);
std::uint32_t DPMI_Linear(const void* pointer);

// Locks or unlocks one variable.
template <class T> int DPMI_Lock(const T& variable) {
    return DPMI_LockMemory(&variable, sizeof(T));
}
template <class T> int DPMI_Unlock(const T& variable) {
    return DPMI_UnlockMemory(&variable, sizeof(T));
}
