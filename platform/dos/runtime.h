// The compiler runtime's clock, environment, exit, free-memory query, current drive and folder, as
// DOS gives them, and its heap with the heap check and walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace dos {

// clock(): hundredths of a second since the program started, counted from the BIOS tick at 0x46C,
// so it steps 5 or 6 at a time, 18.2 times a second, and stands still while the tick does. A poll
// point.
constexpr long clocks_per_sec = 100;
long clock();

// The DOS environment: a variable set with setenv, else the host's. Names ignore case, as DOS
// keeps them in capitals. The pointer lasts until that variable is set again.
const char* getenv(const char* name);
void setenv(const char* name, const char* value);

// The current drive (1 = A) through INT 21h 0Eh and 19h: setdrive tries to select one and gives the
// number of drive letters; the drive stays as it was when it has no folder.
void setdrive(unsigned drive, unsigned* total);
void getdrive(unsigned* drive);
// Changes the current folder through INT 21h 3Bh: 0, or -1 when DOS refuses.
int chdir(const char* path);

// The command processor, in its safe form: the line is split into blank-separated words and run
// without a shell, and only when its first word names this program (QXMD, with or without .EXE);
// the program waits for it. 0 when it ran, -1 when refused or it could not start.
int system(const char* command);

// The exit hook: ends the program with `code` (never returns).
[[noreturn]] void exit(int code);

// Bytes of memory the DPMI host can still give: the host's free memory, or QX_FREE_MEMORY (a
// decimal byte count) when set, clamped to 7FFFFFFFh so that callers' signed 32-bit sums hold.
std::uint32_t free_memory();

// The runtime's heap. Each block is kept with a header and a guard after it, so that heap_check and
// heap_walk find a block written past its end or a damaged header; a freed block goes back to the
// host at once, so the heap holds no free blocks. malloc(0) gives a block of no bytes.
void* malloc(std::size_t size);
void* calloc(std::size_t count, std::size_t size);
void* realloc(void* block, std::size_t size);
void free(void* block);

enum class HeapStatus {
    ok,       // every block whole
    empty,    // no block
    damaged,  // a block written past its end
    bad_node, // a block's header damaged: the walk stops there
    end,      // heap_walk: every block visited
};
struct HeapBlock {
    const void* address;
    std::size_t size;
    bool used;
};
HeapStatus heap_check();
// Visits the blocks in the order they were taken until the end or the first fault, and gives the
// status that ended the walk. `visit` must neither take nor give back a block.
HeapStatus heap_walk(const std::function<void(const HeapBlock&)>& visit);

} // namespace dos
