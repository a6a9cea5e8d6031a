#include "utility/animlib.h"

#include "utility/util_lib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::int32_t Anim_Started;

namespace {

constexpr std::int32_t HEADERSIZE = 128;
constexpr std::int32_t PALETTEOFFSET = 256;
constexpr std::int32_t PAGETABLEOFFSET = 1280;
constexpr std::int32_t PAGESOFFSET = 2816;
constexpr std::int32_t MAXPAGES = 256;
constexpr std::int32_t PAGESIZE = 65536;
constexpr std::int32_t PAGEHEADSIZE = 8; // the descriptor's copy and 2 unused bytes
constexpr std::int32_t RECORDHEADSIZE = 4;
constexpr std::uint16_t NOPAGE = 0xFFFF;

struct lp_descriptor {
    std::uint16_t baseRecord;
    std::uint16_t nRecords;
    std::uint16_t nBytes;
};

struct anim_t {
    std::uint8_t header[HEADERSIZE];
    lp_descriptor LpArray[MAXPAGES];
    std::uint16_t curlpnum;
    lp_descriptor curlp;
    std::uint8_t thepage[PAGESIZE];
    std::uint8_t imagebuffer[ANIM_IMAGESIZE];
    const std::uint8_t* buffer;
    std::uint8_t pal[768];
    std::int32_t currentframe;
    std::int32_t recordlimit; // no page holds a record from here on
};

anim_t* anim;

std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p) {
    return Get16(p) | (static_cast<std::uint32_t>(Get16(p + 2)) << 16);
}

lp_descriptor GetDescriptor(const std::uint8_t* p) {
    return {Get16(p), Get16(p + 2), Get16(p + 4)};
}

std::uint16_t NumPages() {
    return Get16(anim->header + 6);
}

std::uint32_t NumRecords() {
    return Get32(anim->header + 8);
}

void CheckAnimStarted(const char* funcname) {
    if (!Anim_Started) Error("ANIMLIB_%s: Anim has not been initialized\n", funcname);
}

// The run/skip/dump code of [src, end) onto the picture. Every count is checked against what is
// left of the record and of the picture; a count of 0 or one past either ends the record.
void CPlayRunSkipDump(const std::uint8_t* src, const std::uint8_t* end, std::uint8_t* dst) {
    std::int32_t at = 0;
    auto copy = [&](std::int32_t count) {
        if (count == 0 || count > end - src || count > ANIM_IMAGESIZE - at) return false;
        std::memcpy(dst + at, src, static_cast<std::size_t>(count));
        src += count;
        at += count;
        return true;
    };
    auto run = [&](std::int32_t count) {
        if (count == 0 || src >= end || count > ANIM_IMAGESIZE - at) return false;
        std::memset(dst + at, *src++, static_cast<std::size_t>(count));
        at += count;
        return true;
    };
    auto skip = [&](std::int32_t count) {
        if (count > ANIM_IMAGESIZE - at) return false;
        at += count;
        return true;
    };
    while (src < end) {
        std::int32_t c = *src++;
        bool more;
        if (c > 0 && c < 128) {
            more = copy(c);
        } else if (c == 0) {
            if (src >= end) return;
            more = run(*src++);
        } else if (c > 128) {
            more = skip(c - 128);
        } else {
            if (end - src < 2) return;
            std::int32_t w = Get16(src);
            src += 2;
            if (w == 0) return;
            more = w < 0x8000 ? skip(w) : w < 0xC000 ? copy(w - 0x8000) : run(w - 0xC000);
        }
        if (!more) return;
    }
}

// The page holding record `framenumber`; the page count when none does.
std::uint16_t findpage(std::int32_t framenumber) {
    CheckAnimStarted("findpage");
    std::uint16_t i = 0;
    for (; i < NumPages(); ++i) {
        const lp_descriptor& lp = anim->LpArray[i];
        if (lp.baseRecord <= framenumber && framenumber < lp.baseRecord + lp.nRecords) break;
    }
    return i;
}

void loadpage(std::uint16_t pagenumber) {
    CheckAnimStarted("loadpage");
    if (anim->curlpnum == pagenumber) return;
    anim->curlpnum = pagenumber;
    const std::uint8_t* page = anim->buffer + PAGESOFFSET + static_cast<std::int32_t>(pagenumber) * PAGESIZE;
    anim->curlp = GetDescriptor(page);
    std::memcpy(anim->thepage, page + PAGEHEADSIZE, anim->curlp.nRecords * 2u + anim->curlp.nBytes);
}

void renderframe(std::int32_t framenumber) {
    CheckAnimStarted("renderframe");
    std::int32_t k = framenumber - anim->curlp.baseRecord;
    if (k < 0 || k >= anim->curlp.nRecords) return; // the page's own copy does not hold it
    const std::uint8_t* sizes = anim->thepage;
    std::int32_t offset = anim->curlp.nRecords * 2;
    for (std::int32_t i = 0; i < k; ++i)
        offset += Get16(sizes + i * 2);
    const std::uint8_t* record = anim->thepage + offset;
    const std::uint8_t* end = record + Get16(sizes + k * 2);
    // The loader saw every record lie within its page's data; the head still has to fit the record.
    if (end - record < RECORDHEADSIZE) return;
    const std::uint8_t* delta = record + RECORDHEADSIZE;
    if (record[1]) delta += (Get16(record + 2) + 1) & ~1;
    if (delta > end) return;
    CPlayRunSkipDump(delta, end, anim->imagebuffer);
}

void drawframe(std::int32_t framenumber) {
    CheckAnimStarted("drawframe");
    std::uint16_t page = findpage(framenumber);
    if (page >= NumPages()) return;
    loadpage(page);
    renderframe(framenumber);
}

// What makes a page's descriptor sound: its size table and data fit a page and the file, and its
// records' sizes add up to no more than its data. The records' numbers need not follow on: one that
// no page holds decodes nothing.
bool PageFits(std::int32_t pagenumber, const lp_descriptor& lp, std::int32_t length) {
    std::int64_t start = PAGESOFFSET + static_cast<std::int64_t>(pagenumber) * PAGESIZE;
    std::int64_t used = lp.nRecords * 2 + lp.nBytes;
    if (PAGEHEADSIZE + used > PAGESIZE || start + PAGEHEADSIZE + used > length) return false;
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < lp.nRecords; ++i)
        total += Get16(anim->buffer + start + PAGEHEADSIZE + i * 2);
    return total <= lp.nBytes;
}

// What is wrong with the loaded file, or nullptr.
const char* CheckFile(std::int32_t length) {
    if (NumPages() > MAXPAGES) return "too many pages";
    anim->recordlimit = 0;
    for (std::int32_t i = 0; i < NumPages(); ++i) {
        const lp_descriptor& lp = anim->LpArray[i];
        if (PAGESOFFSET + static_cast<std::int64_t>(i) * PAGESIZE + PAGEHEADSIZE > length)
            return "a page lies past the end of the file";
        const std::uint8_t* page = anim->buffer + PAGESOFFSET + static_cast<std::int64_t>(i) * PAGESIZE;
        if (!PageFits(i, lp, length) || !PageFits(i, GetDescriptor(page), length))
            return "a page's records do not fit the file";
        if (lp.nRecords) anim->recordlimit = std::max(anim->recordlimit, lp.baseRecord + lp.nRecords);
    }
    return nullptr;
}

std::int32_t Refuse(const char* fault) {
    std::printf("ANIMLIB_LoadAnim: %s\n", fault);
    ANIM_FreeAnim();
    return -1;
}

} // namespace

std::int32_t ANIM_LoadAnim(const std::uint8_t* buffer, std::int32_t length) {
    if (!Anim_Started) {
        anim = static_cast<anim_t*>(SafeMalloc(sizeof(anim_t)));
        std::memset(anim, 0, sizeof(anim_t)); // a file whose record 0 paints nothing shows black
        Anim_Started = 1;
    }
    anim->buffer = buffer;
    anim->curlpnum = NOPAGE;
    anim->curlp = {};
    anim->currentframe = -1;
    if (length < PAGESOFFSET) return Refuse("the file is shorter than its header");
    std::memcpy(anim->header, buffer, HEADERSIZE);
    for (std::int32_t i = 0; i < 256; ++i) {
        const std::uint8_t* entry = buffer + PALETTEOFFSET + i * 4;
        anim->pal[i * 3] = entry[2];
        anim->pal[i * 3 + 1] = entry[1];
        anim->pal[i * 3 + 2] = entry[0];
    }
    for (std::int32_t i = 0; i < MAXPAGES; ++i)
        anim->LpArray[i] = GetDescriptor(buffer + PAGETABLEOFFSET + i * 6);
    if (const char* fault = CheckFile(length)) return Refuse(fault);
    return 0;
}

void ANIM_FreeAnim() {
    if (!Anim_Started) return;
    SafeFree(anim);
    anim = nullptr;
    Anim_Started = 0;
}

std::int32_t ANIM_NumFrames() {
    CheckAnimStarted("NumFrames");
    return static_cast<std::int32_t>(NumRecords());
}

std::uint8_t* ANIM_DrawFrame(std::int32_t framenumber) {
    CheckAnimStarted("DrawFrame");
    std::int32_t first =
        anim->currentframe != -1 && framenumber >= anim->currentframe ? anim->currentframe : 0;
    // Records past the count, or past every page's, are not looked for.
    std::int64_t last = std::min<std::int64_t>({framenumber, NumRecords(), anim->recordlimit});
    for (std::int64_t r = first; r < last; ++r)
        drawframe(static_cast<std::int32_t>(r));
    anim->currentframe = framenumber;
    return anim->imagebuffer;
}

std::uint8_t* ANIM_GetPalette() {
    CheckAnimStarted("GetPalette");
    return anim->pal;
}
