// The ANM encoder of the sample cut-scenes: pictures delta-coded into records (run, skip and dump
// commands against the picture before) and the records laid out in 64 KB large pages, in the layout
// utility/animlib.h describes.
#pragma once

#include "tools/lib/bytes.h"

#include <vector>

namespace sample {

constexpr int anm_width = 320;
constexpr int anm_height = 200;

// The delta that turns `previous` into `next` (the same size, at most 64 KB); an empty `previous`
// paints all of `next`. It ends with the end command.
Bytes anm_delta(const Bytes& previous, const Bytes& next);
// A record: its head, the extra data when there is some (padded to even), then the delta.
Bytes anm_record(const Bytes& delta, const Bytes& extra = {});
// The file: the palette (768 bytes of red, green, blue, 0-255), then the records in pages.
Bytes anm_file(const Bytes& palette, const std::vector<Bytes>& records, int frames_per_second);
// A whole animation of equal-sized pictures: record 0 paints the first, each next one the change.
Bytes encode_anm(const Bytes& palette, const std::vector<Bytes>& frames, int frames_per_second);

} // namespace sample
