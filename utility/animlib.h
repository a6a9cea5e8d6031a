// The ANM animation player: a large-page file of delta-coded records, decoded on request into a
// 64 KB picture (rows of 320 pixels), incrementally when frames are asked for in order.
//
//   0     128 bytes  header: 16-bit pages in use at 6, 32-bit record count at 8
//   256   1024       palette: 256 x {blue, green, red, unused}
//   1280  1536       page table: 256 x {first record, record count, data bytes}, 16 bits each
//   2816  65536 each the pages: a copy of its descriptor, 2 bytes, a 16-bit size per record, records
//
// A record: 1 byte unused, a flag, a 16-bit length of extra data that follows when the flag is set
// (padded to even), then the delta:
//   c 1-127     copy the next c bytes          c 0      run: count n, then the value
//   c 129-255   skip c - 128 pixels            c 128    16-bit w: 0 ends; up to 7FFFh skips w;
//                                                       8000h-BFFFh copies w - 8000h; C000h-FFFFh
//                                                       runs the next byte w - C000h times
// The loader checks the header, the page table and each page's record sizes against the file's
// length and refuses a damaged file with a message; decoding reads only within the record and writes
// only within the picture, and a record in no page, a zero count or output past the picture ends it.
#pragma once

#include <cstdint>

constexpr std::int32_t ANIM_IMAGESIZE = 65536;

extern std::int32_t Anim_Started;

// The caller keeps the file until ANIM_FreeAnim. 0, or -1 (with a message) for a damaged file, which
// leaves no animation loaded.
std::int32_t ANIM_LoadAnim(const std::uint8_t* buffer, std::int32_t length);
void ANIM_FreeAnim();
std::int32_t ANIM_NumFrames();
// Frame n (1 to the count) is the picture after records 0 to n - 1.
std::uint8_t* ANIM_DrawFrame(std::int32_t framenumber);
// 768 bytes: red, green, blue for each colour, in the file's range.
std::uint8_t* ANIM_GetPalette();
