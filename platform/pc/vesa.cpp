/*
 * Answers the INT 10h AH = 4Fh calls on the caller's registers: each handler reads its inputs from
 * them, fills or reads a block at ES:DI where the call has one, and leaves the result in AX. The
 * handlers share the current mode, the display start and one frame buffer, which is mapped into
 * machine memory on the first call. Vga and Vesa call each other: a VESA mode is laid over VGA
 * mode 13h, and setting a VGA mode ends the VESA mode.
 */
#include "platform/pc/vesa.h"

#include "platform/pc/vga.h"

#include <algorithm>
#include <cstring>

namespace pc {

namespace {

constexpr std::uint16_t vbe_version = 0x0200;
constexpr std::uint16_t total_memory_64k = lfb_size / 0x10000;
constexpr std::uint16_t mode_list_offset = 0x22;
// The smaller block leaves 256 - 34 = 222 bytes from 22h on, or 111 words: 110 mode numbers and
// the end mark.
constexpr std::size_t mode_list_room = (256 - mode_list_offset) / 2 - 1; // and the end mark
constexpr char oem_string[] = "Virtual VGA";
constexpr std::uint16_t oem_string_offset = 0x0100; // in the video ROM segment

//   bit 0 supported, 1 extended information, 3 colour, 4 graphics, 7 linear frame buffer
constexpr std::uint16_t mode_attributes = 0x009B;
constexpr std::uint8_t packed_pixel = 4;

void put16(std::uint8_t* at, std::uint32_t v) {
    at[0] = v & 0xFF;
    at[1] = (v >> 8) & 0xFF;
}

void put32(std::uint8_t* at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
}

// Splits a linear address so that the offset stays below 16: C0100h becomes C010:0000. The address
// must lie below 1 MiB, or put16 drops the top bits of the segment.
void put_far(std::uint8_t* at, std::uint32_t linear) {
    put16(at, linear & 0xF);
    put16(at + 2, linear >> 4);
}

} // namespace

// Bits 9 to 15 are ignored, so 4101h finds mode 101h. The result points into the constant table
// and needs no freeing.
const VesaMode* find_vesa_mode(int number) {
    for (const VesaMode& mode : vesa_modes)
        if (mode.number == (number & 0x1FF)) return &mode;
    return nullptr;
}

// The Vga may still be under construction here, as it holds this object as a member, so the
// reference is only stored. The string is copied with its final zero, since callers reach it
// through a bare far pointer.
Vesa::Vesa(Machine& m, Vga& vga) : machine_(m), vga_(vga), version_(vbe_version) {
    for (const VesaMode& mode : vesa_modes)
        listed_.push_back(mode.number);
    std::uint8_t* rom = m.memory().at(video_rom + oem_string_offset, sizeof oem_string);
    std::memcpy(rom, oem_string, sizeof oem_string);
}

// Unmapped here, before the member lfb_ is destroyed; if no VESA call came, nothing was mapped.
Vesa::~Vesa() {
    if (!lfb_.empty()) machine_.memory().unmap(lfb_address);
}

// The frame buffer takes 4 MiB: it is made when a program first asks for VESA.
void Vesa::map_frame_buffer() {
    if (!lfb_.empty()) return;
    lfb_.assign(lfb_size, 0);
    machine_.memory().map(lfb_address, lfb_);
}

std::uint8_t* Vesa::caller_block(const dos::Registers& r, std::uint32_t length) {
    return machine_.memory().at(real_to_linear(r.es, r.di()), length);
}

void Vesa::service(dos::Registers& r) {
    map_frame_buffer();
    switch (r.al()) {
    case 0x00:
        controller_info(r);
        break;
    case 0x01:
        mode_info(r);
        break;
    case 0x02:
        set_mode(r);
        break;
    case 0x03:
        current_mode(r);
        break;
    case 0x07:
        display_start(r);
        break;
    case 0x08:
        dac_width(r);
        break;
    case 0x09:
        palette(r);
        break;
    default:
        r.set_ah(0x01);
        break;
    }
}

void Vesa::controller_info(dos::Registers& r) {
    // The signature is read before the block is cleared, as it alone tells how many bytes the
    // caller has set aside.
    std::uint8_t* probe = caller_block(r, 4);
    bool vbe2 = probe && std::memcmp(probe, "VBE2", 4) == 0;
    std::uint8_t* block = caller_block(r, vbe2 ? 512 : 256);
    if (!block) {
        r.set_ax(vbe_failed);
        return;
    }
    std::memset(block, 0, vbe2 ? 512 : 256);
    std::memcpy(block, "VESA", 4);
    put16(block + 0x04, version_);
    put_far(block + 0x06, video_rom + oem_string_offset);
    put_far(block + 0x0E, real_to_linear(r.es, r.di()) + mode_list_offset);
    put16(block + 0x12, total_memory_64k);
    if (vbe2)
        for (int field : {0x16, 0x1A, 0x1E})
            put_far(block + field, video_rom + oem_string_offset);
    std::uint8_t* list = block + mode_list_offset;
    for (std::size_t i = 0; i < listed_.size() && i < mode_list_room; ++i, list += 2)
        put16(list, listed_[i]);
    put16(list, 0xFFFF);
    r.set_ax(vbe_ok);
}

//   10h bytes per line  12h width  14h height  18h planes  19h bits  1Bh memory model  28h PhysBasePtr
void Vesa::mode_info(dos::Registers& r) {
    const VesaMode* mode = find_vesa_mode(r.cx());
    std::uint8_t* block = caller_block(r, 256);
    if (!mode || !block) {
        r.set_ax(vbe_failed);
        return;
    }
    std::memset(block, 0, 256);
    std::uint32_t frame = static_cast<std::uint32_t>(mode->width) * mode->height;
    put16(block + 0x00, mode_attributes);
    block[0x02] = 0x07; // window A: exists, readable, writable
    put16(block + 0x04, 64);
    put16(block + 0x06, 64);
    put16(block + 0x08, 0xA000);
    put16(block + 0x10, mode->width);
    put16(block + 0x12, mode->width);
    put16(block + 0x14, mode->height);
    block[0x16] = 8;
    block[0x17] = 16;
    block[0x18] = 1;
    block[0x19] = 8;
    block[0x1A] = 1;
    block[0x1B] = packed_pixel;
    // Pages beyond the first that fit in the buffer: at 640x480, 4194304 / 307200 gives 13, so 12
    // is stored. The cap keeps a very small mode from wrapping the byte.
    block[0x1D] = static_cast<std::uint8_t>(std::min<std::uint32_t>(lfb_size / frame - 1, 255));
    block[0x1E] = 1;
    put32(block + 0x28, lfb_address);
    r.set_ax(vbe_ok);
}

// Only the linear frame buffer is offered: a VESA mode asked for without bit 14 is refused.
void Vesa::set_mode(dos::Registers& r) {
    std::uint16_t number = r.bx() & 0x3FFF;
    if (number < 0x100) {
        r.set_ax(vga_.set_mode(number | (r.bx() & 0x8000 ? 0x80 : 0)) ? vbe_ok : vbe_failed);
        return;
    }
    const VesaMode* mode = find_vesa_mode(number);
    if (!mode || !(r.bx() & 0x4000)) {
        r.set_ax(vbe_failed);
        return;
    }
    // This call ends any VESA mode through leave(), so mode_ must be set after it, not before. It
    // also stops the text screen and loads the default palette.
    vga_.set_mode(0x13 | (r.bx() & 0x8000 ? 0x80 : 0));
    if (!(r.bx() & 0x8000)) std::fill(lfb_.begin(), lfb_.end(), 0);
    mode_ = mode;
    display_start_ = 0;
    r.set_ax(vbe_ok);
}

void Vesa::current_mode(dos::Registers& r) {
    r.set_bx(mode_ ? static_cast<std::uint16_t>(mode_->number | 0x4000)
                   : static_cast<std::uint16_t>(vga_.mode()));
    r.set_ax(vbe_ok);
}

void Vesa::display_start(dos::Registers& r) {
    if (!mode_) {
        r.set_ax(vbe_failed);
        return;
    }
    if (r.bl() == 0x01) {
        r.set_bh(0);
        r.set_cx(static_cast<std::uint16_t>(display_start_ % mode_->width));
        r.set_dx(static_cast<std::uint16_t>(display_start_ / mode_->width));
        r.set_ax(vbe_ok);
        return;
    }
    std::uint64_t start = static_cast<std::uint64_t>(r.dx()) * mode_->width + r.cx();
    std::uint64_t frame = static_cast<std::uint64_t>(mode_->width) * mode_->height;
    if ((r.bl() != 0x00 && r.bl() != 0x80) || start + frame > lfb_size) {
        r.set_ax(vbe_failed);
        return;
    }
    display_start_ = static_cast<std::uint32_t>(start);
    r.set_ax(vbe_ok);
}

void Vesa::dac_width(dos::Registers& r) {
    if (r.bl() > 1) {
        r.set_ax(vbe_failed);
        return;
    }
    r.set_bh(6);
    r.set_ax(vbe_ok);
}

void Vesa::palette(dos::Registers& r) {
    bool set = r.bl() == 0x00 || r.bl() == 0x80;
    std::uint32_t first = r.dx();
    std::uint32_t count = r.cx();
    std::uint8_t* table = caller_block(r, count * 4);
    // first + count may be exactly 256, which ends at the last of the 768 palette bytes.
    if ((!set && r.bl() != 0x01) || first + count > 256 || !table) {
        r.set_ax(vbe_failed);
        return;
    }
    std::uint8_t* entry = vga_.palette().data() + 3 * first;
    for (std::uint32_t i = 0; i < count; ++i, entry += 3, table += 4) {
        // The caller's entries run blue, green, red and the palette's red, green, blue, hence 2 -
        // c: red, c = 0, is table[2].
        for (int c = 0; c < 3; ++c) {
            if (set)
                entry[c] = table[2 - c] & 0x3F;
            else
                table[2 - c] = entry[c];
        }
        if (!set) table[3] = 0;
    }
    r.set_ax(vbe_ok);
}

} // namespace pc
