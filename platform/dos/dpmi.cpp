/*
 * Answers INT 31h by finding AX in a table of functions and running the matching handler on the
 * caller's registers. The carry is cleared before the handler runs, so a handler acts only to
 * report failure. Descriptors, lock counts and program data regions live in the DPMI records of
 * the DOS state, while linear memory and interrupt vectors belong to the machine. The DOS memory
 * functions tie a DosMemory block to a descriptor, and the two must be created, resized and
 * released together.
 */
#include "platform/dos/dpmi.h"
#include "platform/dos/dpmi_internal.h"

#include "platform/dos/runtime.h"
#include "platform/pc/machine.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace dos {

using namespace detail;

namespace {

constexpr std::uint32_t low_area_end = 0x500; // the vector table and the BIOS data area
constexpr int first_descriptor = 16;
constexpr int descriptor_count = 1024;
constexpr std::uint16_t segment_alias_rights = 0x00F3;
constexpr std::uint32_t page_size = 4096;

DpmiRecords& records() {
    return dos_state().dpmi();
}

// The table index starts at bit 3; the low three bits select the local table at privilege level 3.
// Index 16 gives 87h, so no selector made here is 0, which leaves 0 free to mean failure.
std::uint16_t selector_of(int index) {
    return static_cast<std::uint16_t>((index << 3) | 7);
}

// `count` consecutive free selectors, the lowest first; 0 when there is no such run.
std::uint16_t allocate_descriptors(int count, Descriptor d) {
    auto& table = records().descriptors;
    for (int first = first_descriptor; first + count <= descriptor_count; ++first) {
        int run = 0;
        while (run < count && !table.contains(selector_of(first + run)))
            ++run;
        // A run broken by a used selector cannot start anywhere before it, so the search skips
        // past. Asking for 3 from index 16 with 18 in use gives a run of 2; `first` becomes 18 and
        // the loop's increment makes it 19.
        if (run < count) {
            first += run;
            continue;
        }
        for (int i = 0; i < count; ++i)
            table[selector_of(first + i)] = d;
        return selector_of(first);
    }
    return 0;
}

Descriptor* descriptor(std::uint16_t selector) {
    auto found = records().descriptors.find(selector);
    return found == records().descriptors.end() ? nullptr : &found->second;
}

// A count of zero fails in the same way as a full table.
void allocate_selectors(Registers& r) {
    std::uint16_t first = r.cx() ? allocate_descriptors(r.cx(), Descriptor{}) : 0;
    if (!first) return fail(r, error_descriptor_unavailable);
    r.set_ax(first);
}

void free_selector(Registers& r) {
    if (!records().descriptors.erase(r.bx())) fail(r, error_invalid_selector);
}

// The same segment always gives the same selector, as the host's table is never cleared of them.
void segment_to_selector(Registers& r) {
    // A segment is 16 bytes, so B800h has its base at B8000h. Base and rights must both match
    // before a selector is reused, which keeps ordinary descriptors with the same base out of it.
    std::uint32_t base = static_cast<std::uint32_t>(r.bx()) << 4;
    for (const auto& [selector, d] : records().descriptors)
        if (d.rights == segment_alias_rights && d.base == base) {
            r.set_ax(selector);
            return;
        }
    // The limit is the last valid offset, so FFFFh covers 64 KB. The final 0 says that no DOS
    // block belongs to this selector.
    std::uint16_t selector = allocate_descriptors(1, Descriptor{base, 0xFFFF, segment_alias_rights, 0});
    if (!selector) return fail(r, error_descriptor_unavailable);
    r.set_ax(selector);
}

// Neighbouring table indexes give selectors 8 apart, which is how a caller steps through a run
// from function 0000h.
void selector_increment(Registers& r) {
    r.set_ax(8);
}

// Looks up the selector in BX and applies `change` to the stored descriptor itself, so an edit
// takes effect at once. For an unknown selector `change` never runs.
template <class Change> void with_descriptor(Registers& r, Change change) {
    Descriptor* d = descriptor(r.bx());
    if (!d) return fail(r, error_invalid_selector);
    change(*d);
}

void get_base(Registers& r) {
    // The high half goes in CX: a base of B8000h comes back as CX 000Bh and DX 8000h.
    with_descriptor(r, [&r](Descriptor& d) {
        r.set_cx(static_cast<std::uint16_t>(d.base >> 16));
        r.set_dx(static_cast<std::uint16_t>(d.base & 0xFFFF));
    });
}

void set_base(Registers& r) {
    with_descriptor(r, [&r](Descriptor& d) { d.base = join(r.cx(), r.dx()); });
}

void set_limit(Registers& r) {
    with_descriptor(r, [&r](Descriptor& d) { d.limit = join(r.cx(), r.dx()); });
}

void set_rights(Registers& r) {
    with_descriptor(r, [&r](Descriptor& d) { d.rights = r.cx(); });
}

void allocate_dos_memory(Registers& r) {
    DosMemory& memory = dos_state().memory();
    std::optional<std::uint16_t> segment = memory.allocate(r.bx());
    if (!segment) {
        fail(r, 0x0008);
        // BX held the request until now; on failure it carries the largest block that could be
        // had, so the caller can ask again for less.
        r.set_bx(memory.largest_free());
        return;
    }
    // 10h paragraphs are 100h bytes, giving a limit of FFh. The allocator refuses zero paragraphs,
    // so the subtraction cannot wrap.
    std::uint32_t bytes = static_cast<std::uint32_t>(r.bx()) << 4;
    std::uint16_t selector = allocate_descriptors(
        1, Descriptor{static_cast<std::uint32_t>(*segment) << 4, bytes - 1, 0x0093, *segment});
    // Without a selector the caller could never free the block, so it is given back before
    // failing.
    if (!selector) {
        memory.free(*segment);
        return fail(r, error_descriptor_unavailable);
    }
    r.set_ax(*segment);
    r.set_dx(selector);
}

// The DOS block behind a selector from 0100h, or nullptr.
Descriptor* dos_block(std::uint16_t selector) {
    Descriptor* d = descriptor(selector);
    // Arena segments start at 0C00h, so a `dos_segment` of 0 can mark a descriptor that owns no
    // block.
    return d && d->dos_segment ? d : nullptr;
}

void free_dos_memory(Registers& r) {
    Descriptor* d = dos_block(r.dx());
    if (!d) return fail(r, error_invalid_selector);
    // The block is freed first because erasing the record destroys the descriptor `d` points to.
    dos_state().memory().free(d->dos_segment);
    records().descriptors.erase(r.dx());
}

void resize_dos_memory(Registers& r) {
    Descriptor* d = dos_block(r.dx());
    if (!d) return fail(r, error_invalid_selector);
    DosMemory& memory = dos_state().memory();
    // The block grows or shrinks in place, so the base and selector stay valid and only the limit
    // changes. On failure the descriptor is left alone and BX gets the most this block could
    // reach.
    if (!memory.resize(d->dos_segment, r.bx())) {
        fail(r, 0x0008);
        r.set_bx(memory.largest_for(d->dos_segment));
        return;
    }
    d->limit = (static_cast<std::uint32_t>(r.bx()) << 4) - 1;
}

void get_protected_vector(Registers& r) {
    r.set_cx(code_selector);
    r.edx = code_offset(get_vector(r.bl()));
}

void set_protected_vector(Registers& r) {
    pc::InterruptHandler handler = handler_at(r.edx);
    if (r.cx() != code_selector) return fail(r, error_invalid_selector);
    // Offset 0 is accepted and stores a null handler; any other offset must name a registered
    // interrupt handler.
    if (!handler && r.edx != 0) return fail(r, error_invalid_value);
    set_vector(r.bl(), handler);
}

void version(Registers& r) {
    r.set_ax(0x005A); // 0.90
    r.set_bx(0x0001); // 32-bit programs
    r.set_cl(4);      // a 486
    r.set_dx(0x0870); // the PIC's vector bases
}

// Fields of the 30h-byte block; what the host does not track reads FFFFFFFFh.
void free_memory_information(Registers& r) {
    std::uint8_t* block = caller_buffer(r.edi, 0x30);
    if (!block) return fail(r, error_invalid_value);
    std::uint32_t bytes = free_memory();
    std::uint32_t fields[12];
    std::fill(std::begin(fields), std::end(fields), 0xFFFFFFFFu);
    fields[0] = bytes;
    fields[1] = fields[2] = bytes / page_size;             // largest unlocked and locked allocations
    fields[4] = fields[5] = fields[6] = bytes / page_size; // unlocked, free and physical pages
    // Twelve fields of four bytes fill the 30h bytes. Writing them byte by byte, lowest first,
    // fixes the layout whatever the host's byte order or the buffer's alignment.
    for (int i = 0; i < 12; ++i)
        for (int b = 0; b < 4; ++b)
            block[4 * i + b] = static_cast<std::uint8_t>(fields[i] >> (8 * b));
}

void lock_region(Registers& r) {
    // Locks are counted for each exact pair of address and size, and a new pair starts from zero.
    ++records().locks[{join(r.bx(), r.cx()), join(r.si(), r.di())}];
}

void unlock_region(Registers& r) {
    auto& locks = records().locks;
    auto found = locks.find({join(r.bx(), r.cx()), join(r.si(), r.di())});
    // Only the same address and size undo a lock. An unlock with no match changes nothing and
    // still succeeds.
    if (found != locks.end() && --found->second == 0) locks.erase(found);
}

// Only what is really there maps: the frame buffers and the first megabyte.
void map_physical(Registers& r) {
    std::uint32_t address = join(r.bx(), r.cx());
    std::uint32_t size = join(r.si(), r.di());
    // On success the registers stay as they came, since BX:CX already holds the mapped address.
    if (size == 0 || !linear(address, size)) return fail(r, error_invalid_value);
}

// Nothing is left to do, as the dispatcher has already cleared the carry.
void succeed(Registers&) {}

struct Function {
    std::uint16_t number;
    void (*handler)(Registers& r);
};

// The table is searched from the top by number, so order does not matter to the result as long as
// each number appears once.
constexpr Function functions[] = {
    {0x0000, allocate_selectors},
    {0x0001, free_selector},
    {0x0002, segment_to_selector},
    {0x0003, selector_increment},
    {0x0006, get_base},
    {0x0007, set_base},
    {0x0008, set_limit},
    {0x0009, set_rights},
    {0x0100, allocate_dos_memory},
    {0x0101, free_dos_memory},
    {0x0102, resize_dos_memory},
    {0x0200, get_real_vector},
    {0x0201, set_real_vector},
    {0x0204, get_protected_vector},
    {0x0205, set_protected_vector},
    {0x0300, real_mode_call},
    {0x0301, far_call},
    {0x0302, far_call},
    {0x0303, allocate_callback},
    {0x0304, free_callback},
    {0x0400, version},
    {0x0500, free_memory_information},
    {0x0600, lock_region},
    {0x0601, unlock_region},
    {0x0800, map_physical},
    {0x0801, succeed},
};

} // namespace

namespace detail {

std::uint8_t* caller_buffer(std::uint32_t address, std::uint32_t length) {
    return address < low_area_end ? nullptr : linear(address, length);
}

} // namespace detail

void dpmi_service(Registers& r) {
    for (const Function& f : functions)
        if (f.number == r.ax()) {
            // This has to come before the call, or it would wipe out a failure the handler
            // reports.
            r.carry = false;
            f.handler(r);
            return;
        }
    fail(r, error_unsupported);
}

std::uint8_t* linear(std::uint32_t address, std::uint32_t length) {
    return pc::machine().memory().at(address, length);
}

std::uint32_t data_address(void* data, std::uint32_t length) {
    if (!data || length == 0) return 0;
    DpmiRecords& d = records();
    // A region is reused for the same pointer if it is long enough. A longer request for that
    // pointer gets a new region at a new address.
    for (const DataRegion& region : d.data)
        if (region.data == data && region.length >= length) return region.address;
    std::uint32_t address = d.next_data_address;
    // Lengths round up to 16 bytes, so 20 bytes advance the next address by 32 and regions never
    // overlap.
    d.next_data_address += (length + 15) & ~15u;
    pc::machine().memory().map(address, std::span(static_cast<std::uint8_t*>(data), length));
    d.data.push_back(DataRegion{data, length, address});
    return address;
}

pc::InterruptHandler get_vector(int number) {
    return pc::machine().vectors().get(number);
}
void set_vector(int number, pc::InterruptHandler handler) {
    pc::machine().vectors().set(number, handler);
}

// A vector that held no handler chains to nothing.
void chain_interrupt(pc::InterruptHandler handler) {
    if (handler) handler();
}

} // namespace dos
