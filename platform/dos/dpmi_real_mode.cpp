// Real mode seen from the DPMI host: the vector table in low memory, interrupts and far calls made
// for the program (0300h-0302h), and callbacks into protected mode (0303h, 0304h).
//
// Nothing runs real-mode instructions. A real-mode interrupt whose vector DOS left alone reaches the
// interrupt's service; one the program pointed at a callback, or at a stub that far-calls one (9Ah
// offset segment), reaches the callback's routine; any other goes to the service as well. A far
// call reaches a callback, a stub calling one, or the resident code a device registered for CS.
#include "platform/dos/dpmi.h"
#include "platform/dos/dpmi_internal.h"

#include "platform/pc/machine.h"

#include <cstring>

namespace dos {

namespace {

constexpr std::uint16_t callback_segment = 0xF200;
constexpr std::uint16_t callback_spacing = 0x10;
constexpr std::uint8_t far_call_opcode = 0x9A;

std::uint16_t word_at(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t real_vector(int number) {
    const std::uint8_t* entry = linear(static_cast<std::uint32_t>(number & 0xFF) * 4, 4);
    return detail::join(word_at(entry + 2), word_at(entry));
}

Registers to_registers(const RealModeCall& c) {
    Registers r;
    r.eax = c.eax;
    r.ebx = c.ebx;
    r.ecx = c.ecx;
    r.edx = c.edx;
    r.esi = c.esi;
    r.edi = c.edi;
    r.ebp = c.ebp;
    r.ds = c.ds;
    r.es = c.es;
    r.fs = c.fs;
    r.gs = c.gs;
    r.carry = c.flags & 1;
    return r;
}

void from_registers(const Registers& r, RealModeCall& c) {
    c.eax = r.eax;
    c.ebx = r.ebx;
    c.ecx = r.ecx;
    c.edx = r.edx;
    c.esi = r.esi;
    c.edi = r.edi;
    c.ebp = r.ebp;
    c.ds = r.ds;
    c.es = r.es;
    c.fs = r.fs;
    c.gs = r.gs;
    c.flags = static_cast<std::uint16_t>((c.flags & ~1u) | (r.carry ? 1u : 0u));
}

// The callback slot at a real-mode address, or -1.
int callback_at(std::uint32_t address) {
    std::uint16_t segment = address >> 16, offset = address & 0xFFFF;
    if (segment != callback_segment || offset % callback_spacing != 0) return -1;
    int slot = offset / callback_spacing;
    const auto& callbacks = dos_state().dpmi().callbacks;
    return slot < static_cast<int>(callbacks.size()) && callbacks[slot].routine ? slot : -1;
}

void run_callback(int slot, RealModeCall& call) {
    const Callback& callback = dos_state().dpmi().callbacks[slot];
    FarRoutine routine = routine_at(callback.routine);
    Registers r = to_registers(call);
    routine(r);
    from_registers(r, call);
    if (std::uint8_t* structure = detail::caller_buffer(callback.structure, sizeof(RealModeCall)))
        std::memcpy(structure, &call, sizeof call); // the routine's view of the call, as the host leaves it
}

// Runs the real-mode code at segment:offset when it is a callback or a stub that calls one.
bool run_real_mode_code(std::uint32_t address, RealModeCall& call) {
    int slot = callback_at(address);
    if (slot < 0) {
        const std::uint8_t* code = linear(pc::real_to_linear(address >> 16, address & 0xFFFF), 5);
        if (code && code[0] == far_call_opcode)
            slot = callback_at(detail::join(word_at(code + 3), word_at(code + 1)));
    }
    if (slot < 0) return false;
    run_callback(slot, call);
    return true;
}

// The call structure at ES:EDI, run through `action`, and written back.
template <class Action> void with_structure(Registers& r, Action action) {
    std::uint8_t* where = detail::caller_buffer(r.edi, sizeof(RealModeCall));
    if (!where) return detail::fail(r, detail::error_invalid_value);
    RealModeCall call;
    std::memcpy(&call, where, sizeof call);
    if (!action(call)) return detail::fail(r, detail::error_invalid_value);
    std::memcpy(where, &call, sizeof call);
    r.carry = false;
}

} // namespace

void real_mode_interrupt(int number, RealModeCall& call) {
    std::uint32_t vector = real_vector(number);
    if (vector != power_on_real_vector(number) && run_real_mode_code(vector, call)) return;
    Registers r = to_registers(call);
    int386(number & 0xFF, r);
    from_registers(r, call);
}

bool real_mode_far_call(RealModeCall& call) {
    if (FarCallTarget target = dos_state().far_call_target(call.cs)) {
        Registers r = to_registers(call);
        if (!target(call.cs, call.ip, r)) return false;
        from_registers(r, call);
        return true;
    }
    return run_real_mode_code(detail::join(call.cs, call.ip), call);
}

namespace detail {

void real_mode_call(Registers& r) {
    int number = r.bl();
    with_structure(r, [number](RealModeCall& call) {
        real_mode_interrupt(number, call);
        return true;
    });
}

void far_call(Registers& r) {
    with_structure(r, [](RealModeCall& call) { return real_mode_far_call(call); });
}

void allocate_callback(Registers& r) {
    if (!routine_at(r.esi)) return fail(r, error_invalid_value);
    auto& callbacks = dos_state().dpmi().callbacks;
    for (std::size_t slot = 0; slot < callbacks.size(); ++slot) {
        if (callbacks[slot].routine) continue;
        callbacks[slot] = Callback{r.esi, r.edi};
        r.set_cx(callback_segment);
        r.set_dx(static_cast<std::uint16_t>(slot * callback_spacing));
        r.carry = false;
        return;
    }
    fail(r, error_callback_unavailable);
}

void free_callback(Registers& r) {
    int slot = callback_at(join(r.cx(), r.dx()));
    if (slot < 0) return fail(r, error_invalid_callback);
    dos_state().dpmi().callbacks[slot] = Callback{};
    r.carry = false;
}

void get_real_vector(Registers& r) {
    std::uint32_t vector = real_vector(r.bl());
    r.set_cx(static_cast<std::uint16_t>(vector >> 16));
    r.set_dx(static_cast<std::uint16_t>(vector & 0xFFFF));
    r.carry = false;
}

void set_real_vector(Registers& r) {
    std::uint8_t* entry = linear(static_cast<std::uint32_t>(r.bl()) * 4, 4);
    entry[0] = r.dx() & 0xFF;
    entry[1] = r.dx() >> 8;
    entry[2] = r.cx() & 0xFF;
    entry[3] = r.cx() >> 8;
    r.carry = false;
}

} // namespace detail

} // namespace dos
