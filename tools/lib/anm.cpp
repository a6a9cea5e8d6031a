/*
 * Turns a list of pictures into an ANM byte stream. encode_anm compares each picture with the one
 * before through anm_delta, wraps the commands with anm_record and hands the records to anm_file.
 * There lay_out assigns them to pages in order, and the header, palette, page table and pages are
 * written at fixed offsets. Pages hold pointers into the caller's records, so those must stay
 * unchanged until the file is built.
 */
#include "tools/lib/anm.h"

#include <algorithm>
#include <stdexcept>

namespace sample {

namespace {

constexpr std::size_t header_size = 128;
// The page table starts at 1280, after 256 palette entries of 4 bytes at 256, and 256 descriptors
// of 6 bytes end at 2816.
constexpr std::size_t pages_offset = 2816;
constexpr std::size_t page_size = 65536;
constexpr std::size_t page_head = 8;
constexpr std::size_t max_pages = 256;
// The top two bits of a command word tell copy from run, which leaves 14 bits for the count.
constexpr std::size_t long_count = 0x3FFF; // the most one word command moves
constexpr std::size_t min_run = 4;         // shorter repeats go as copies

// An empty previous picture matches nothing, so the first frame is painted without skips.
std::size_t same_as_before(const Bytes& previous, const Bytes& next, std::size_t at) {
    std::size_t n = 0;
    if (previous.empty()) return 0;
    while (at + n < next.size() && next[at + n] == previous[at + n])
        ++n;
    return n;
}

std::size_t repeats(const Bytes& next, std::size_t at) {
    std::size_t n = 1;
    while (at + n < next.size() && next[at + n] == next[at])
        ++n;
    return n;
}

void skip(Bytes& out, std::size_t count) {
    while (count > 0) {
        // A long skip must keep the word's top bit clear, hence the 0x7FFF limit. A skip of 200
        // becomes 0x80 and the word 200, while 100 is the single byte 0xE4.
        std::size_t n = std::min<std::size_t>(count, 0x7FFF);
        if (n <= 127) {
            put8(out, 0x80 | n);
        } else {
            put8(out, 0x80);
            put16(out, n);
        }
        count -= n;
    }
}

void run(Bytes& out, std::size_t count, std::uint8_t value) {
    while (count > 0) {
        // A run of 300 becomes 0x80, the word 0xC12C and the value. Up to 255 it is 0, the count
        // and the value.
        std::size_t n = std::min(count, long_count);
        if (n <= 255) {
            put8(out, 0);
            put8(out, n);
        } else {
            put8(out, 0x80);
            put16(out, 0xC000 + n);
        }
        put8(out, value);
        count -= n;
    }
}

void copy(Bytes& out, const Bytes& next, std::size_t at, std::size_t count) {
    while (count > 0) {
        std::size_t n = std::min(count, long_count);
        // The count is 1 to 127 here, so the byte can be neither the 0 that opens a run nor a skip
        // with its top bit set.
        if (n <= 127) {
            put8(out, n);
        } else {
            put8(out, 0x80);
            put16(out, 0x8000 + n);
        }
        out.insert(out.end(), next.begin() + static_cast<long>(at), next.begin() + static_cast<long>(at + n));
        at += n;
        count -= n;
    }
}

// Overwrites six bytes in place, so the buffer must already reach at + 6.
void put_descriptor(Bytes& b, std::size_t at, std::size_t first, std::size_t count, std::size_t bytes) {
    Bytes d;
    put16(d, first);
    put16(d, count);
    put16(d, bytes);
    std::copy(d.begin(), d.end(), b.begin() + static_cast<long>(at));
}

struct Page {
    std::size_t first = 0;
    std::vector<const Bytes*> records;
    std::size_t bytes = 0;
    bool takes(const Bytes& r) const {
        // Counts the 8-byte head, a 2-byte size for each record including the new one, and the
        // data. A lone record can therefore have at most 65526 bytes.
        return page_head + 2 * (records.size() + 1) + bytes + r.size() <= page_size;
    }
};

std::vector<Page> lay_out(const std::vector<Bytes>& records) {
    std::vector<Page> pages;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (pages.empty() || !pages.back().takes(records[i])) {
            pages.push_back(Page{i, {}, 0});
            if (!pages.back().takes(records[i])) throw std::runtime_error("ANM record larger than a page");
        }
        pages.back().records.push_back(&records[i]);
        pages.back().bytes += records[i].size();
    }
    if (pages.size() > max_pages) throw std::runtime_error("ANM file needs more than 256 pages");
    return pages;
}

} // namespace

Bytes anm_delta(const Bytes& previous, const Bytes& next) {
    if (next.size() > 65536 || (!previous.empty() && previous.size() != next.size()))
        throw std::runtime_error("ANM pictures of different sizes");
    Bytes out;
    std::size_t at = 0;
    while (at < next.size()) {
        // Skips are tried first because they carry no pixels, then runs, and what is left is
        // copied.
        if (std::size_t same = same_as_before(previous, next, at)) {
            if (at + same == next.size()) break; // the rest stays as it is
            skip(out, same);
            at += same;
        } else if (std::size_t n = repeats(next, at); n >= min_run) {
            run(out, n, next[at]);
            at += n;
        } else {
            // Copy up to where a skip of two pixels or a worthwhile run begins.
            std::size_t end = at + 1;
            // A single unchanged pixel stays inside the copy, since leaving it out would take a
            // skip and a new copy command.
            while (end < next.size() && same_as_before(previous, next, end) < 2 &&
                   repeats(next, end) < min_run)
                ++end;
            copy(out, next, at, end - at);
            at = end;
        }
    }
    // A long command with a zero word ends the delta. Two identical pictures produce just these
    // three bytes.
    put8(out, 0x80);
    put16(out, 0);
    return out;
}

Bytes anm_record(const Bytes& delta, const Bytes& extra) {
    Bytes out;
    put8(out, 'B');
    put8(out, extra.empty() ? 0 : 1);
    // The stored size leaves out the padding byte, so a reader has to round it up to even.
    put16(out, extra.size());
    out.insert(out.end(), extra.begin(), extra.end());
    if (extra.size() % 2) put8(out, 0);
    out.insert(out.end(), delta.begin(), delta.end());
    return out;
}

Bytes anm_file(const Bytes& palette, const std::vector<Bytes>& records, int frames_per_second) {
    std::vector<Page> pages = lay_out(records);
    Bytes out(pages_offset, 0);
    Bytes header;
    put_text(header, "LPF ");
    put16(header, max_pages);
    put16(header, pages.size());
    put32(header, records.size());
    put16(header, 256); // the most records a page holds
    put16(header, 1280);
    put_text(header, "ANIM");
    put16(header, anm_width);
    put16(header, anm_height);
    // The fields so far take 24 bytes, and the resize pads with zeros to the next one at 29.
    header.resize(29, 0);
    put8(header, 1); // run, skip and dump coding
    put8(header, 0);
    put8(header, 1); // one byte a pixel
    header.resize(64, 0);
    put32(header, records.size());
    put16(header, frames_per_second);
    std::copy(header.begin(), header.end(), out.begin());
    for (std::size_t i = 0; i < 256 && i * 3 + 2 < palette.size(); ++i) {
        // Entries are stored blue, green, red, and the fourth byte stays zero.
        out[256 + i * 4] = palette[i * 3 + 2];
        out[256 + i * 4 + 1] = palette[i * 3 + 1];
        out[256 + i * 4 + 2] = palette[i * 3];
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Page& page = pages[p];
        put_descriptor(out, 1280 + p * 6, page.first, page.records.size(), page.bytes);
        // Padding happens before a page is added, so the last page ends with its last record.
        out.resize(pages_offset + p * page_size, 0); // the page before padded to its full size
        Bytes body(page_head, 0);
        // The page repeats its table descriptor, followed by two zero bytes, the record sizes and
        // the record data.
        put_descriptor(body, 0, page.first, page.records.size(), page.bytes);
        for (const Bytes* r : page.records)
            put16(body, r->size());
        for (const Bytes* r : page.records)
            body.insert(body.end(), r->begin(), r->end());
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

Bytes encode_anm(const Bytes& palette, const std::vector<Bytes>& frames, int frames_per_second) {
    std::vector<Bytes> records;
    Bytes previous;
    for (const Bytes& frame : frames) {
        records.push_back(anm_record(anm_delta(previous, frame)));
        previous = frame;
    }
    return anm_file(palette, records, frames_per_second);
}

} // namespace sample
