/*
 * Gives a DOS program its runtime calls on top of the host. The clock and the environment read the
 * shared DOS state, while the drive and folder calls fill a register set and go through int386.
 * The heap wraps the host's allocator: its blocks form a doubly linked list in order of
 * allocation, and heap_lock guards that list and its count. The check and the walk share one
 * routine over it.
 */
#include "platform/dos/runtime.h"

#include "platform/dos/dos.h"
#include "platform/dos/dpmi.h"
#include "platform/dos/regs.h"
#include "platform/pc/bios.h"
#include "platform/pc/pit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <sstream>
#include <strings.h>
#include <vector>

extern char** environ;

namespace dos {

namespace {

constexpr std::uint32_t ticks_per_day = 0x1800B0;
constexpr std::uint64_t free_memory_limit = 0x7FFFFFFF;

std::string upper(const char* name) {
    std::string s(name);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::uint64_t host_free_memory() {
    long pages = ::sysconf(_SC_AVPHYS_PAGES);
    long page = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it can't tell, which counts here as no free memory.
    return pages > 0 && page > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) : 0;
}

// A plain decimal number, or nothing (an empty or damaged value is ignored).
bool parse_bytes(const char* text, std::uint64_t& out) {
    if (!text || !*text) return false;
    std::uint64_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        // The cap keeps the next step in range: ten times UINT64_MAX / 20, plus 9, still fits in
        // 64 bits, so a very long number saturates instead of wrapping.
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(*p - '0'), UINT64_MAX / 20);
    }
    out = value;
    return true;
}

// The host's variable of that name, in any case.
const char* host_getenv(const char* name) {
    // The exact spelling wins; only then is the whole environment scanned without regard to case.
    if (const char* value = std::getenv(name)) return value;
    std::string wanted = upper(name);
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals && static_cast<std::size_t>(equals - *entry) == wanted.size() &&
            upper(std::string(*entry, static_cast<std::size_t>(equals - *entry)).c_str()) == wanted)
            return equals + 1;
    }
    return nullptr;
}

} // namespace

long clock() {
    pc::poll();
    Dos& d = dos_state();
    std::uint32_t now = d.machine().device<pc::Bios>().ticks();
    std::uint32_t start = d.start_ticks();
    // The tick count restarts at midnight: from a start of 1573000, a present count of 60 gives 60
    // + 1573040 - 1573000 = 100 ticks.
    std::uint64_t ticks = now >= start ? now - start : now + ticks_per_day - start; // past midnight
    // A tick lasts 65536 input clocks of the timer, so 100 ticks come to about 549 hundredths.
    // Multiplying before dividing, in 64 bits, keeps the fraction from being lost early.
    return static_cast<long>(ticks * 65536 * clocks_per_sec / pc::pit_input_hz);
}

const char* getenv(const char* name) {
    if (!name) return nullptr;
    auto& environment = dos_state().environment();
    auto found = environment.find(upper(name));
    if (found != environment.end()) return found->second.c_str();
    return host_getenv(name);
}

void setenv(const char* name, const char* value) {
    // Names are stored in capitals because getenv looks them up that way; a null name or value
    // changes nothing.
    if (name && value) dos_state().environment()[upper(name)] = value;
}

void setdrive(unsigned drive, unsigned* total) {
    Registers r;
    r.eax = 0x0E00;
    // DL counts drives from 0, so drive 3 (C:) is sent as 2.
    r.edx = (drive - 1) & 0xFF;
    int386(0x21, r);
    if (total) *total = r.al();
}

// AL counts from 0 as well, hence the added 1; `drive` must not be null.
void getdrive(unsigned* drive) {
    Registers r;
    r.eax = 0x1900;
    int386(0x21, r);
    *drive = r.al() + 1u;
}

int chdir(const char* path) {
    // DOS reads the name from the program's memory: it goes in a buffer that has a linear address.
    static char name[128];
    // At most 127 characters fit beside the closing zero.
    if (!path || std::strlen(path) >= sizeof name) return -1;
    std::strcpy(name, path);
    Registers r;
    r.eax = 0x3B00;
    r.edx = data_address(name, sizeof name);
    int386(0x21, r);
    // int386 also sets carry when no service is registered, so that case gives -1 too.
    return r.carry ? -1 : 0;
}

void exit(int code) {
    pc::exit_program(code);
}

std::uint32_t free_memory() {
    std::uint64_t bytes = 0;
    // This reads the host's environment directly, so a value the program sets with dos::setenv has
    // no effect here.
    if (!parse_bytes(std::getenv("QX_FREE_MEMORY"), bytes)) bytes = host_free_memory();
    return static_cast<std::uint32_t>(std::min(bytes, free_memory_limit));
}

int system(const char* command) {
    if (!command) return -1;
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    if (words.empty() ||
        (strcasecmp(words[0].c_str(), "qxmd") != 0 && strcasecmp(words[0].c_str(), "qxmd.exe") != 0))
        return -1;
    char self[4096];
    // The command's first word is only a check: what starts is the executable now running.
    // readlink adds no closing zero, so one byte is kept for it.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = 0;
    std::vector<char*> argv;
    argv.push_back(self);
    // The arguments point into `words`, which must stay unchanged until the spawn.
    for (std::size_t i = 1; i < words.size(); ++i)
        argv.push_back(words[i].data());
    argv.push_back(nullptr);
    pid_t child;
    if (::posix_spawn(&child, self, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status;
    // A signal can interrupt the wait, which is then resumed. The child's own exit status is not
    // passed on.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

// ---- The heap

namespace {

// The alignment makes the header's size a multiple of 16, so the data behind it stays as aligned
// as the host's block.
struct alignas(16) BlockHeader {
    std::uintptr_t magic; // header_magic ^ the header's address
    std::size_t size;
    BlockHeader *prev, *next;
};
constexpr std::uintptr_t header_magic = 0x5158'4D44'4845'4150;
constexpr std::size_t guard_size = 16;
constexpr unsigned char guard_byte = 0xFD;

std::mutex heap_lock;
BlockHeader *first_block = nullptr, *last_block = nullptr;
// Tells the walk how many blocks to expect, which exposes a looped or shortened list.
std::size_t block_count = 0;

std::uintptr_t magic_of(const BlockHeader* h) {
    return header_magic ^ reinterpret_cast<std::uintptr_t>(h);
}
unsigned char* data_of(BlockHeader* h) {
    return reinterpret_cast<unsigned char*>(h + 1);
}
BlockHeader* header_of(void* block) {
    return static_cast<BlockHeader*>(block) - 1;
}

// The guard starts right at the requested size, without padding: for 10 bytes it fills offsets 10
// to 25, so even a one-byte overrun shows.
void set_guard(BlockHeader* h) {
    std::memset(data_of(h) + h->size, guard_byte, guard_size);
}
bool guard_whole(BlockHeader* h) {
    const unsigned char* g = data_of(h) + h->size;
    return std::all_of(g, g + guard_size, [](unsigned char c) { return c == guard_byte; });
}

// The caller holds heap_lock, as for the other list helpers.
void link_last(BlockHeader* h) {
    h->magic = magic_of(h);
    h->prev = last_block;
    h->next = nullptr;
    (last_block ? last_block->next : first_block) = h;
    last_block = h;
}

// Points the neighbours of a block the host moved at its new place.
void relink(BlockHeader* h) {
    // The magic depends on the address, so a moved header needs a new one; its own links came
    // along with the copy.
    h->magic = magic_of(h);
    (h->prev ? h->prev->next : first_block) = h;
    (h->next ? h->next->prev : last_block) = h;
}

void unlink(BlockHeader* h) {
    (h->prev ? h->prev->next : first_block) = h->next;
    (h->next ? h->next->prev : last_block) = h->prev;
}

// A block whose header the program overwrote is neither resized nor given back (its links cannot be
// trusted); the heap check reports it.
bool header_whole(const BlockHeader* h) {
    return h->magic == magic_of(h);
}

HeapStatus walk_locked(const std::function<void(const HeapBlock&)>* visit) {
    if (first_block == nullptr) return HeapStatus::empty;
    std::size_t seen = 0;
    for (BlockHeader* h = first_block; h != nullptr; h = h->next) {
        // The header is tested before the guard, since the guard is found through the header's
        // size. Counting past block_count means the links run in a circle.
        if (++seen > block_count || !header_whole(h) || (h->next && h->next->prev != h))
            return HeapStatus::bad_node;
        if (!guard_whole(h)) return HeapStatus::damaged;
        if (visit) (*visit)({data_of(h), h->size, true});
    }
    // Fewer blocks than counted means the chain was cut short.
    return seen == block_count ? HeapStatus::ok : HeapStatus::bad_node;
}

} // namespace

void* malloc(std::size_t size) {
    // Without this test the sum below could wrap round to a small allocation.
    if (size > SIZE_MAX - sizeof(BlockHeader) - guard_size) return nullptr;
    auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size + guard_size));
    if (h == nullptr) return nullptr;
    h->size = size;
    set_guard(h);
    std::lock_guard lock(heap_lock);
    link_last(h);
    ++block_count;
    return data_of(h);
}

void* calloc(std::size_t count, std::size_t size) {
    // The zero test also keeps the division valid.
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* block = dos::malloc(count * size);
    if (block) std::memset(block, 0, count * size);
    return block;
}

void* realloc(void* block, std::size_t size) {
    // This comes before the lock, because dos::malloc takes the same non-recursive mutex.
    if (block == nullptr) return dos::malloc(size);
    if (size > SIZE_MAX - sizeof(BlockHeader) - guard_size) return nullptr;
    std::lock_guard lock(heap_lock);
    BlockHeader* h = header_of(block);
    if (!header_whole(h)) return nullptr;
    // The lock is held throughout, as the neighbours point at the old address until relink. Size 0
    // still leaves a header and guard, so the block lives on.
    auto* moved = static_cast<BlockHeader*>(std::realloc(h, sizeof(BlockHeader) + size + guard_size));
    // On failure the old block is untouched and still linked.
    if (moved == nullptr) return nullptr;
    moved->size = size;
    set_guard(moved);
    relink(moved);
    return data_of(moved);
}

void free(void* block) {
    if (block == nullptr) return;
    std::lock_guard lock(heap_lock);
    BlockHeader* h = header_of(block);
    if (!header_whole(h)) return;
    unlink(h);
    --block_count;
    std::free(h);
}

HeapStatus heap_check() {
    std::lock_guard lock(heap_lock);
    return walk_locked(nullptr);
}

HeapStatus heap_walk(const std::function<void(const HeapBlock&)>& visit) {
    std::lock_guard lock(heap_lock);
    // `visit` runs with heap_lock held, so taking or freeing a block inside it would lock the
    // mutex twice.
    HeapStatus status = walk_locked(&visit);
    return status == HeapStatus::ok ? HeapStatus::end : status;
}

} // namespace dos
