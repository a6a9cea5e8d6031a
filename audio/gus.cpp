/*
 * Starts the GF1 driver once and shares it between callers by counting. The first GUS_Init reads
 * the configuration, gets a conventional memory buffer, loads the driver and measures the card's
 * memory; later ones only raise GUS_Installed, and the matching last GUS_Shutdown unloads the
 * driver. A failure sets GUS_ErrorCode, and GUS_AuxError holds the driver's own code when the
 * driver is the cause.
 */
#include "audio/gus.h"

#include "audio/dpmi.h"

#include <cstring>

std::int32_t GUS_Installed = 0;
std::int32_t GUS_ErrorCode = GUS_Ok;
std::int32_t GUS_AuxError = 0;
GF1_DMA_BUFF GUS_HoldBuffer;
std::uint32_t GUS_TotalMemory = 0;
std::int32_t GUS_MemConfig = 0;

namespace {

constexpr std::uint32_t HoldBufferSize = 2048;

// Outlives GUS_Shutdown, so a later GUS_Init reuses the buffer instead of taking another 2048
// bytes.
bool HoldBufferAllocated = false;
ULTRA_CFG GUS_Config;

int set_error(int code) {
    GUS_ErrorCode = code;
    return GUS_Error;
}

// Conventional memory through DPMI: the block's linear address, or 0.
std::uint32_t D32DosMemAlloc(std::uint32_t bytes) {
    std::uint8_t* ptr = nullptr;
    int descriptor = 0;
    if (DPMI_GetDOSMemory(&ptr, &descriptor, bytes) != DPMI_Ok || !ptr) return 0;
    return DPMI_Linear(ptr);
}

} // namespace

const char* GUS_ErrorString(int ErrorNumber) {
    if (ErrorNumber == GUS_Warning || ErrorNumber == GUS_Error) ErrorNumber = GUS_ErrorCode;
    switch (ErrorNumber) {
    case GUS_Ok:
        return "Ultrasound music ok.";
    case GUS_OutOfMemory:
        return "Out of memory in GusMidi.";
    case GUS_OutOfDosMemory:
        return "Out of conventional (640K) memory in GusMidi.";
    case GUS_GF1Error:
        return gf1_error_str(GUS_AuxError);
    case GUS_InvalidIrq:
        return "Ultrasound IRQ must be 7 or less.";
    case GUS_ULTRADIRNotSet:
        return "ULTRADIR environment variable not set.";
    case GUS_MissingConfig:
        return "Can't find ULTRAMID.INI file.";
    case GUS_FileError:
        return std::strerror(GUS_AuxError);
    default:
        return "Unknown Ultrasound error code.";
    }
}

int GUS_Init() {
    if (GUS_Installed > 0) {
        GUS_Installed++;
        return GUS_Ok;
    }
    GUS_ErrorCode = GUS_Ok;
    std::memset(&GUS_Config, 0, sizeof GUS_Config);
    if (!GetUltraCfg(&GUS_Config)) {
        GUS_AuxError = 1;
        return set_error(GUS_GF1Error);
    }
    if (GUS_Config.gf1_irq_num > 7) return set_error(GUS_InvalidIrq);
    if (!HoldBufferAllocated) {
        std::uint32_t linear = D32DosMemAlloc(HoldBufferSize);
        if (linear == 0) return set_error(GUS_OutOfDosMemory);
        GUS_HoldBuffer.vptr = linear;
        GUS_HoldBuffer.paddr = linear;
        HoldBufferAllocated = true;
    }
    GUS_Config.version = 24;
    if (int error = gf1_load_os(&GUS_Config)) {
        GUS_AuxError = error;
        return set_error(GUS_GF1Error);
    }
    GUS_TotalMemory = gf1_mem_avail(0);
    // Numbers the memory size in 256K steps from 0: 262144 bytes give 0 and 1048576 give 3.
    GUS_MemConfig = static_cast<std::int32_t>((GUS_TotalMemory - 1) >> 18);
    // Set last, so a failed start leaves the count at 0 and the next call tries again.
    GUS_Installed = 1;
    return GUS_Ok;
}

void GUS_Shutdown() {
    // The count is tested before it is lowered, so a surplus shutdown leaves it at 0 and unloads
    // nothing.
    if (GUS_Installed > 0 && --GUS_Installed == 0) gf1_unload_os();
}
