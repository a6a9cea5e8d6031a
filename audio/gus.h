// The UltraSound card: the toolkit started and stopped on behalf of its users (the digital voices and
// the MIDI back end), and the UltraSound error texts.
#pragma once

#include "platform/kits/ultrasound.h"

#include <cstdint>

enum GUS_Errors {
    GUS_Warning = -2,
    GUS_Error = -1,
    GUS_Ok = 0,
    GUS_OutOfMemory,
    GUS_OutOfDosMemory,
    GUS_OutOfDRAM,
    GUS_GF1Error,
    GUS_InvalidIrq,
    GUS_ULTRADIRNotSet,
    GUS_MissingConfig,
    GUS_FileError
};

extern std::int32_t GUS_Installed;
extern std::int32_t GUS_ErrorCode;
extern std::int32_t GUS_AuxError;
extern GF1_DMA_BUFF GUS_HoldBuffer;
extern std::uint32_t GUS_TotalMemory;
extern std::int32_t GUS_MemConfig;

const char* GUS_ErrorString(int ErrorNumber);
int GUS_Init();
void GUS_Shutdown();
