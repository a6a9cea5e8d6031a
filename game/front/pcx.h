// A 320 x 200 PCX picture of 256 colours, shown straight in the standard VGA mode's screen memory.
#pragma once

// 1; every failure ends the program through PcxError.
int DisplayPCX(const char* filename);
[[noreturn]] void PcxError(const char* text);
