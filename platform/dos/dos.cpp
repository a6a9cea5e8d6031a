/*
 * Building a Dos fills the interrupt vector table and the BIOS keyboard pointers, then installs
 * the services for INT 21h, 2Fh and 31h. The INT 21h and 2Fh services change the caller's
 * registers in place and find their state through dos_state(), so memory, multiplex entries and
 * driver records belong to the current machine. Failing INT 21h calls end in refuse(), which sets
 * carry and puts the error in AX. The free functions at the end forward to that same object.
 */
#include "platform/dos/dos.h"

#include "platform/dos/dpmi.h"
#include "platform/dos/files.h"
#include "platform/pc/bios.h"

#include <string>

namespace dos {

namespace {

constexpr std::uint16_t bios_stub_segment = 0xF100;
constexpr std::uint16_t error_invalid_function = 0x0001;
constexpr std::uint16_t error_path_not_found = 0x0003;
constexpr std::uint8_t drive_letters = 26;
constexpr std::uint32_t max_path = 128;
constexpr std::uint16_t error_no_memory = 0x0008;
constexpr std::uint16_t error_bad_block = 0x0009;
constexpr std::uint16_t keyboard_buffer_start = 0x001E;

void refuse(Registers& r, std::uint16_t error) {
    r.carry = true;
    r.set_ax(error);
}

void allocate_memory(Registers& r) {
    DosMemory& memory = dos_state().memory();
    if (auto segment = memory.allocate(r.bx())) {
        r.set_ax(*segment);
        return;
    }
    // BX returns the largest free block, so a program can ask for 0xFFFF paragraphs, fail, and
    // retry with the size it gets back.
    refuse(r, error_no_memory);
    r.set_bx(memory.largest_free());
}

void resize_memory(Registers& r) {
    DosMemory& memory = dos_state().memory();
    // The block is checked first, so an unknown segment gives error 9 and only a real block that
    // cannot reach the size gives error 8.
    if (!memory.size_of(r.es)) return refuse(r, error_bad_block);
    if (!memory.resize(r.es, r.bx())) {
        refuse(r, error_no_memory);
        r.set_bx(memory.largest_for(r.es));
    }
}

// The folder name at DS:EDX, ended by its zero within max_path bytes; refused when longer.
void change_folder(Registers& r) {
    std::string name;
    // The zero has to fall within the limit, so a name has at most 127 characters. An unmapped
    // address, a missing zero and a folder that cannot be entered all end in the same error 3.
    for (std::uint32_t i = 0; i < max_path; ++i) {
        const std::uint8_t* c = linear(r.edx + i);
        if (!c) break;
        if (*c == 0) {
            if (change_directory(name.c_str())) return;
            break;
        }
        name.push_back(static_cast<char>(*c));
    }
    refuse(r, error_path_not_found);
}

void dos_service(Registers& r) {
    // Carry starts clear, so a case only has to act on it when it fails.
    r.carry = false;
    switch (r.ah()) {
    case 0x0E:
        // DOS counts drives from 0 and this code from 1: DL 2 selects drive 3, which is C.
        // Function 19h subtracts the one again.
        select_drive(r.dl() + 1);
        r.set_al(drive_letters);
        break;
    case 0x19:
        r.set_al(static_cast<std::uint8_t>(current_drive() - 1));
        break;
    case 0x25:
        // Offset 0 clears the vector, since handler_at(0) is null. Any other offset that the
        // registry does not know leaves the vector as it was.
        if (r.edx == 0 || handler_at(r.edx)) set_vector(r.al(), handler_at(r.edx));
        break;
    case 0x35:
        r.es = code_selector;
        // An empty vector reads as offset 0, which function 25h accepts back, so a program can
        // save and restore it.
        r.ebx = code_offset(get_vector(r.al()));
        break;
    case 0x3B:
        change_folder(r);
        break;
    case 0x48:
        allocate_memory(r);
        break;
    case 0x49:
        if (!dos_state().memory().free(r.es)) refuse(r, error_bad_block);
        break;
    case 0x4A:
        resize_memory(r);
        break;
    case 0x4C:
        pc::exit_program(r.al());
    default:
        refuse(r, error_invalid_function);
        break;
    }
}

void multiplex_service(Registers& r) {
    if (InterruptService service = dos_state().multiplex(r.ah())) service(r);
}

} // namespace

std::uint32_t power_on_real_vector(int number) {
    // Segment in the high word, offset in the low: interrupt 21h gives 0xF1000084. Four bytes per
    // number keep each interrupt's address distinct.
    return (static_cast<std::uint32_t>(bios_stub_segment) << 16) |
           static_cast<std::uint32_t>((number & 0xFF) * 4);
}

Dos::Dos(pc::Machine& m) : machine_(m) {
    for (int n = 0; n < 256; ++n) {
        std::uint32_t vector = power_on_real_vector(n);
        // Entry n lies at linear address n * 4, low byte first, offset before segment: 21h is
        // stored at 0x84 as 84 00 00 F1.
        std::uint8_t* entry = m.memory().at(static_cast<std::uint32_t>(n) * 4, 4);
        entry[0] = vector & 0xFF;
        entry[1] = (vector >> 8) & 0xFF;
        entry[2] = (vector >> 16) & 0xFF;
        entry[3] = vector >> 24;
    }
    pc::Bios& bios = m.device<pc::Bios>();
    // The BIOS keyboard buffer, empty: head and tail at its start (offsets in segment 40h).
    bios.write_word(pc::bda_keyboard_head, keyboard_buffer_start);
    bios.write_word(pc::bda_keyboard_tail, keyboard_buffer_start);
    bios.write_word(pc::bda_keyboard_buffer_start, keyboard_buffer_start);
    // The buffer's 32 bytes hold 16 two-byte key entries and end at 0x3E.
    bios.write_word(pc::bda_keyboard_buffer_end, keyboard_buffer_start + 32);
    start_ticks_ = bios.ticks();
    set_service(0x21, dos_service);
    set_service(0x2F, multiplex_service);
    set_service(0x31, dpmi_service);
}

Dos::~Dos() {
    // The machine's memory is a separate object, so the mappings of these regions must be removed
    // here or they would stay behind.
    for (const DataRegion& region : dpmi_.data)
        machine_.memory().unmap(region.address);
}

Dos& dos_state() {
    return pc::machine().device<Dos>();
}

void set_multiplex_service(std::uint8_t ah, InterruptService service) {
    dos_state().set_multiplex(ah, service);
}

void set_far_call_target(std::uint16_t segment, FarCallTarget target) {
    dos_state().set_far_call_target(segment, target);
}

bool Dos::driver_record_registered(std::uint32_t address, std::uint32_t length) const {
    // The start must match exactly and the length may be shorter: with 64 bytes registered at
    // 0x5000, 32 bytes at 0x5000 pass, but 16 bytes at 0x5010 do not.
    for (const auto& [start, size] : driver_records_)
        if (address == start && length <= size) return true;
    return false;
}

void register_driver_record(std::uint32_t address, std::uint32_t length) {
    dos_state().register_driver_record(address, length);
}

bool driver_record_registered(std::uint32_t address, std::uint32_t length) {
    return dos_state().driver_record_registered(address, length);
}

} // namespace dos
