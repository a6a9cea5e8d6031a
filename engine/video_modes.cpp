// Video modes: the VESA mode list the card reports (8-bit packed-pixel modes up to MAXXDIM x
// MAXYDIM, smallest first) and the mode change, through the video BIOS.
//
//   vidoption 1: a VESA mode with a linear frame buffer; any other: mode 13h at 320x200.
#include "engine/render.h"

#include "platform/dos/regs.h"
#include "platform/pc/machine.h"
#include "platform/pc/vesa.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>

namespace {

std::array<std::uint16_t, 256> validmodenumber;
bool modes_listed = false;

std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A conventional-memory block for the BIOS calls: DPMI's, else the device's own mode table is read.
struct DosBlock {
    std::uint16_t segment = 0, selector = 0;
    bool ok = false;
    DosBlock() {
        dos::Registers r;
        r.eax = 0x0100;
        r.ebx = 512 / 16;
        dos::int386(0x31, r);
        ok = !r.carry;
        segment = r.ax();
        selector = r.dx();
    }
    ~DosBlock() {
        if (!ok) return;
        dos::Registers r;
        r.eax = 0x0101;
        r.edx = selector;
        dos::int386(0x31, r);
    }
    DosBlock(const DosBlock&) = delete;
    DosBlock& operator=(const DosBlock&) = delete;
    std::uint8_t* bytes() { return pc::machine().memory().at(pc::real_to_linear(segment, 0), 512); }
};

void add_mode(std::uint16_t number, std::int32_t w, std::int32_t h) {
    if (w <= 0 || h <= 0 || w > MAXXDIM || h > MAXYDIM || validmodecnt >= 256) return;
    for (std::int32_t i = 0; i < validmodecnt; ++i)
        if (validmodexdim[i] == w && validmodeydim[i] == h) return;
    validmodexdim[validmodecnt] = w;
    validmodeydim[validmodecnt] = h;
    validmodenumber[validmodecnt] = number;
    ++validmodecnt;
}

void list_from_bios(DosBlock& block) {
    std::uint8_t* info = block.bytes();
    std::memcpy(info, "VBE2", 4);
    dos::Registers r;
    r.eax = 0x4F00;
    r.es = block.segment;
    dos::int386(0x10, r);
    if (r.ax() != pc::vbe_ok) return;
    // The mode list is a far pointer; copy it before the block is reused for the mode details.
    std::uint32_t list = pc::real_to_linear(get16(info + 0x10), get16(info + 0x0E));
    std::vector<std::uint16_t> numbers;
    for (std::uint8_t* p = pc::machine().memory().at(list, 2);
         p != nullptr && get16(p) != 0xFFFF && numbers.size() < 256;
         p = pc::machine().memory().at(list += 2, 2))
        numbers.push_back(get16(p));
    for (std::uint16_t number : numbers) {
        dos::Registers m;
        m.eax = 0x4F01;
        m.ecx = number;
        m.es = block.segment;
        dos::int386(0x10, m);
        const std::uint8_t* mi = block.bytes();
        bool usable = m.ax() == pc::vbe_ok && (get16(mi) & 0x81) == 0x81 && mi[0x19] == 8 && mi[0x1B] == 4;
        if (usable) add_mode(number, get16(mi + 0x12), get16(mi + 0x14));
    }
}

void sort_modes() {
    std::array<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::uint16_t>, 256> modes;
    for (std::int32_t i = 0; i < validmodecnt; ++i)
        modes[i] = {validmodexdim[i] * validmodeydim[i], validmodexdim[i], validmodeydim[i],
                    validmodenumber[i]};
    std::sort(modes.begin(), modes.begin() + validmodecnt);
    for (std::int32_t i = 0; i < validmodecnt; ++i)
        std::tie(std::ignore, validmodexdim[i], validmodeydim[i], validmodenumber[i]) = modes[i];
}

} // namespace

void getvalidvesamodes() {
    validmodecnt = 0;
    DosBlock block;
    if (block.ok && block.bytes() != nullptr) {
        list_from_bios(block);
    } else {
        for (const pc::VesaMode& m : pc::vesa_modes)
            add_mode(m.number, m.width, m.height);
    }
    sort_modes();
    modes_listed = true;
}

int setgamemode(std::uint8_t davidoption, std::int32_t daxdim, std::int32_t daydim) {
    dos::Registers r;
    if (davidoption == 1) {
        if (!modes_listed) getvalidvesamodes();
        std::int32_t found = -1;
        for (std::int32_t i = 0; i < validmodecnt && found < 0; ++i)
            if (validmodexdim[i] == daxdim && validmodeydim[i] == daydim) found = i;
        if (found < 0) return -1;
        r.eax = 0x4F02;
        r.ebx = 0x4000u | validmodenumber[found];
        dos::int386(0x10, r);
        if (r.ax() != pc::vbe_ok) return -1;
    } else {
        r.eax = 0x0013;
        dos::int386(0x10, r);
        daxdim = 320;
        daydim = 200;
    }
    vidoption = davidoption;
    numpages = 1;
    engine::reset_screen(daxdim, daydim);
    // A mode set reloads the card's default colours: put the game's back when it gave some.
    if (std::any_of(std::begin(curpalette), std::end(curpalette), [](std::uint8_t v) { return v != 0; }))
        setbrightness(curbrightness, curpalette);
    engine::redraw_kept_tiles();
    return 0;
}
