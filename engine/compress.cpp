// Compressed blocks:  u32 record size, u32 count, u32 packed length, then runs:
//   n < 128: n + 1 literal bytes follow;  n >= 128: the next byte repeated n - 125 times (3..130).
#include "engine/build.h"
#include "engine/bytes.h"

#include <vector>

namespace {

// Packs a buffer into repeat and literal runs and restores it, over stdio files or the handles
// kread takes. dfwrite puts a 12-byte header before what pack returns; dfread and kdfread differ
// only in the reader they hand to read_block, which checks the header and lets unpack fill the
// caller's buffer. A block must be read with the record size and count it was written with.
std::vector<std::uint8_t> pack(const std::uint8_t* p, std::size_t n) {
    std::vector<std::uint8_t> out;
    std::size_t i = 0, literal = 0; // literal: start of the pending literal run
    auto flush = [&](std::size_t end) {
        // A literal code must stay below 128, so long stretches are split: 300 pending bytes go
        // out as 128, 128 and 44, with codes 127, 127 and 43.
        while (literal < end) {
            std::size_t k = std::min<std::size_t>(end - literal, 128);
            out.push_back(static_cast<std::uint8_t>(k - 1));
            out.insert(out.end(), p + literal, p + literal + k);
            literal += k;
        }
    };
    while (i < n) {
        std::size_t run = 1;
        while (i + run < n && run < 130 && p[i + run] == p[i])
            ++run;
        if (run >= 3) {
            flush(i);
            // Runs of 3 to 130 map to codes 128 to 255; a run of 5 is stored as 130.
            out.push_back(static_cast<std::uint8_t>(run + 125));
            out.push_back(p[i]);
            i += run;
            literal = i;
        } else {
            // A run of one or two saves nothing as a repeat, so it stays pending: literal is not
            // moved, and the next flush writes it.
            i += run;
        }
    }
    flush(n);
    return out;
}

bool unpack(const std::vector<std::uint8_t>& in, std::uint8_t* out, std::size_t n) {
    std::size_t i = 0, o = 0;
    while (i < in.size()) {
        std::size_t code = in[i++];
        if (code < 128) {
            std::size_t k = code + 1;
            // Both ends are checked before copying; runs already unpacked stay in out when this
            // fails.
            if (i + k > in.size() || o + k > n) return false;
            std::copy(in.begin() + static_cast<long>(i), in.begin() + static_cast<long>(i + k), out + o);
            i += k;
            o += k;
        } else {
            std::size_t k = code - 125;
            if (i >= in.size() || o + k > n) return false;
            std::fill(out + o, out + o + k, in[i++]);
            o += k;
        }
    }
    return o == n;
}

// Reads one block through read(buffer, length) -> bytes read.
template <class Read>
std::size_t read_block(void* buffer, std::size_t dasizeof, std::size_t count, Read read) {
    std::uint8_t head[12];
    if (read(head, 12) != 12) return 0;
    engine::ByteReader r(head);
    std::uint32_t size = r.get<std::uint32_t>(), n = r.get<std::uint32_t>(), packed = r.get<std::uint32_t>();
    std::size_t total = dasizeof * count;
    // pack never needs more than two bytes per input byte, so a larger length is refused before
    // anything is allocated for it.
    if (size != dasizeof || n != count || packed > 2 * total + 16) return 0;
    std::vector<std::uint8_t> in(packed);
    if (packed != 0 && read(in.data(), packed) != packed) return 0;
    return unpack(in, static_cast<std::uint8_t*>(buffer), total) ? count : 0;
}

} // namespace

void dfwrite(const void* buffer, std::size_t dasizeof, std::size_t count, std::FILE* file) {
    std::vector<std::uint8_t> packed = pack(static_cast<const std::uint8_t*>(buffer), dasizeof * count);
    engine::ByteWriter w;
    w.put(static_cast<std::uint32_t>(dasizeof));
    w.put(static_cast<std::uint32_t>(count));
    w.put(static_cast<std::uint32_t>(packed.size()));
    std::fwrite(w.out.data(), 1, w.out.size(), file);
    if (!packed.empty()) std::fwrite(packed.data(), 1, packed.size(), file); // an empty block has no data
}

std::size_t dfread(void* buffer, std::size_t dasizeof, std::size_t count, std::FILE* file) {
    return read_block(buffer, dasizeof, count,
                      [file](void* p, std::size_t n) { return std::fread(p, 1, n, file); });
}

std::size_t kdfread(void* buffer, std::size_t dasizeof, std::size_t count, int handle) {
    return read_block(buffer, dasizeof, count, [handle](void* p, std::size_t n) {
        return static_cast<std::size_t>(kread(handle, p, static_cast<std::int32_t>(n)));
    });
}
