// Code addresses for host functions: a DOS program names its handlers by selector:offset, and a host
// function pointer does not fit 32 bits, so each function gets a small offset of its own.
#include "platform/dos/dpmi.h"

#include <mutex>
#include <variant>
#include <vector>

namespace dos {

namespace {

constexpr std::uint32_t first_offset = 0x1000;
constexpr std::uint32_t offset_step = 0x10;

using Code = std::variant<pc::InterruptHandler, FarRoutine>;

// Functions live as long as the program, so offsets stay valid across machines.
struct Registry {
    std::mutex lock;
    std::vector<Code> entries;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::uint32_t offset_of(const Code& code) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (std::size_t i = 0; i < r.entries.size(); ++i)
        if (r.entries[i] == code) return first_offset + static_cast<std::uint32_t>(i) * offset_step;
    r.entries.push_back(code);
    return first_offset + static_cast<std::uint32_t>(r.entries.size() - 1) * offset_step;
}

template <class T> T entry_at(std::uint32_t offset) {
    if (offset < first_offset || (offset - first_offset) % offset_step != 0) return nullptr;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    std::size_t index = (offset - first_offset) / offset_step;
    if (index >= r.entries.size()) return nullptr;
    const T* found = std::get_if<T>(&r.entries[index]);
    return found ? *found : nullptr;
}

} // namespace

std::uint32_t code_offset(pc::InterruptHandler handler) {
    return handler ? offset_of(Code(handler)) : 0;
}
std::uint32_t code_offset(FarRoutine routine) {
    return routine ? offset_of(Code(routine)) : 0;
}
pc::InterruptHandler handler_at(std::uint32_t offset) {
    return entry_at<pc::InterruptHandler>(offset);
}
FarRoutine routine_at(std::uint32_t offset) {
    return entry_at<FarRoutine>(offset);
}

} // namespace dos
