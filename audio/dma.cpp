/*
 * Programs the PC's two DMA controllers through port writes so that a sound card can move samples
 * by itself, and reads back how far a transfer has got. The channel number indexes a port table,
 * and each transfer call first passes it through DMA_VerifyChannel, which records the reason for a
 * refusal in DMA_ErrorCode. Setup masks the channel, loads its registers and unmasks it last, so
 * it never runs half programmed.
 */
#include "audio/dma.h"

#include "platform/pc/ports.h"

#include <array>

int DMA_ErrorCode = DMA_Ok;

namespace {

struct DMA_PORT {
    int Valid;
    int Width; // 0 8-bit, 1 16-bit
    int Mask;
    int Mode;
    int Clear;
    int Page;
    int Address;
    int Length;
};

// Channel 2 serves the floppy and channel 4 the cascade.
constexpr std::array<DMA_PORT, 8> DMA_PortInfo{{
    {1, 0, 0x0A, 0x0B, 0x0C, 0x87, 0x00, 0x01},
    {1, 0, 0x0A, 0x0B, 0x0C, 0x83, 0x02, 0x03},
    {0, 0, 0x0A, 0x0B, 0x0C, 0x81, 0x04, 0x05},
    {1, 0, 0x0A, 0x0B, 0x0C, 0x82, 0x06, 0x07},
    {0, 1, 0xD4, 0xD6, 0xD8, 0x8F, 0xC0, 0xC2},
    {1, 1, 0xD4, 0xD6, 0xD8, 0x8B, 0xC4, 0xC6},
    {1, 1, 0xD4, 0xD6, 0xD8, 0x89, 0xC8, 0xCA},
    {1, 1, 0xD4, 0xD6, 0xD8, 0x8A, 0xCC, 0xCE},
}};

// Indexed by the DMA_Modes value; the low two bits are zero, leaving room for the channel number.
constexpr std::array<int, 4> mode_bytes{0x48, 0x44, 0x58, 0x54};

} // namespace

const char* DMA_ErrorString(int ErrorNumber) {
    if (ErrorNumber == DMA_Error) ErrorNumber = DMA_ErrorCode;
    switch (ErrorNumber) {
    case DMA_Ok:
        return "DMA channel ok.";
    case DMA_ChannelOutOfRange:
        return "DMA channel out of valid range.";
    case DMA_InvalidChannel:
        return "Unsupported DMA channel.";
    default:
        return "Unknown DMA error code.";
    }
}

int DMA_VerifyChannel(int channel) {
    if (channel < 0 || channel > 7) {
        DMA_ErrorCode = DMA_ChannelOutOfRange;
        return DMA_Error;
    }
    if (!DMA_PortInfo[channel].Valid) {
        DMA_ErrorCode = DMA_InvalidChannel;
        return DMA_Error;
    }
    return DMA_Ok;
}

int DMA_SetupTransfer(int channel, std::uint32_t address, int length, int mode) {
    if (DMA_VerifyChannel(channel) != DMA_Ok) return DMA_Error;
    const DMA_PORT& port = DMA_PortInfo[channel];
    int count;
    std::uint32_t start;
    // A 16-bit channel addresses and counts words, and the controller moves one unit more than the
    // count: 2048 bytes give 1023, and an odd 5 bytes round up to 3 words, stored as 2.
    if (port.Width) {
        count = (length + 1) / 2 - 1;
        start = address >> 1;
    } else {
        count = length - 1;
        start = address;
    }
    int channel_select = channel & 3;
    outp(port.Mask, 4 | channel_select);
    // Resets the byte flip-flop so that the paired writes below land as low byte, then high byte.
    outp(port.Clear, 0);
    // A mode outside 0 to 3 leaves the mode register as it was.
    if (mode >= 0 && mode < 4) outp(port.Mode, mode_bytes[mode] + channel_select);
    outp(port.Address, start & 0xFF);
    outp(port.Address, (start >> 8) & 0xFF);
    // The page comes from the unshifted address: 0x12000 on a 16-bit channel gives start 0x9000
    // and page 1.
    outp(port.Page, (address >> 16) & 0xFF);
    outp(port.Length, count & 0xFF);
    outp(port.Length, (count >> 8) & 0xFF);
    outp(port.Mask, channel_select);
    return DMA_Ok;
}

int DMA_EndTransfer(int channel) {
    if (DMA_VerifyChannel(channel) != DMA_Ok) return DMA_Error;
    const DMA_PORT& port = DMA_PortInfo[channel];
    outp(port.Mask, 4 | (channel & 3));
    outp(port.Clear, 0);
    return DMA_Ok;
}

// The flip-flop is not cleared first: the drivers read right after their own sequences.
std::uint32_t DMA_GetCurrentPos(int channel) {
    if (DMA_VerifyChannel(channel) != DMA_Ok) return 0;
    const DMA_PORT& port = DMA_PortInfo[channel];
    auto low = static_cast<std::uint32_t>(inp(port.Address) & 0xFF);
    auto high = static_cast<std::uint32_t>(inp(port.Address) & 0xFF);
    auto page = static_cast<std::uint32_t>(inp(port.Page) & 0xFF);
    // On a 16-bit channel bit 16 arrives in both high and page, so the parts are joined with OR,
    // not added.
    std::uint32_t address = port.Width ? (high << 9) | (low << 1) : (high << 8) | low;
    return address | (page << 16);
}

int DMA_GetTransferCount(int channel) {
    if (DMA_VerifyChannel(channel) != DMA_Ok) return 0;
    const DMA_PORT& port = DMA_PortInfo[channel];
    outp(port.Clear, 0);
    int count = inp(port.Length) & 0xFF;
    count |= (inp(port.Length) & 0xFF) << 8;
    return port.Width ? count * 2 : count;
}
