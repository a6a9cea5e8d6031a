/*
 * Answers the CD-ROM extension calls of a DOS program and plays a folder of wave files as the
 * disc's audio tracks. The constructor lays the tracks out on one line of sectors and registers
 * service, which hands device requests to request. A play request sets the range and starts a
 * chain of clock events; each event runs feed, which pushes 10 ms of sound and schedules the next
 * one. playing_ and paused_ steer that chain: clearing playing_ lets the pending event run out
 * without a successor.
 */
#include "platform/kits/mscdex.h"

#include "platform/dos/dos.h"
#include "platform/dos/dpmi.h"
#include <cstdlib>
#include "platform/pc/audio_out.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kits {
namespace {

constexpr std::uint16_t status_done = 0x0100, status_busy = 0x0200, status_error = 0x8000;
constexpr std::uint32_t sectors_per_second = 75;
// Two seconds, or 150 sectors, whatever the track's file holds.
constexpr std::uint32_t data_track_sectors = 2 * sectors_per_second;
constexpr std::uint32_t missing_track_sectors = 2 * sectors_per_second;
// Track files are read whole into memory, so their size is capped at 64 MiB.
constexpr std::uintmax_t largest_track_file = 64u << 20;
constexpr pc::Nanos feed_period = pc::nanos_per_second / 100;

std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t get32(const std::uint8_t* p) {
    return get16(p) | static_cast<std::uint32_t>(get16(p + 2)) << 16;
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, static_cast<std::uint16_t>(v));
    put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

// Packs a sector as minute, second and frame bytes, with 4500 sectors to the minute. Sector 10000
// is 2:13:25, or 020D19h; sector_of turns it back and ignores the top byte.
std::uint32_t red_book(std::uint32_t sector) {
    return (sector / 4500) << 16 | (sector / 75 % 60) << 8 | sector % 75;
}
std::uint32_t sector_of(std::uint32_t address) {
    return (address >> 16 & 0xFF) * 4500 + (address >> 8 & 0xFF) * 75 + (address & 0xFF);
}

// A RIFF wave file of 16-bit PCM, one or two channels: its frames as stereo, or false.
bool read_wave(const std::filesystem::path& path, std::vector<std::int16_t>& stereo, int& rate) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size < 44 || size > largest_track_file) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::uint32_t length = get32(&b[at + 4]);
        std::size_t body = at + 8;
        // The loop condition guarantees body is not past the end, so the subtraction cannot wrap.
        // A chunk that claims more bytes than remain rejects the file.
        if (length > b.size() - body) return false;
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && length >= 16) {
            if (get16(&b[body]) != 1) return false;
            channels = get16(&b[body + 2]);
            rate = static_cast<int>(get32(&b[body + 4]));
            bits = get16(&b[body + 14]);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            // channels is still 0 if no format chunk came before the data, which rejects the file
            // here. The lower bound on the rate also protects the later divisions by it.
            if ((channels != 1 && channels != 2) || bits != 16 || rate < 1000 || rate > 192'000) return false;
            // Rounds down, so an incomplete last frame is left out: 1001 bytes of stereo make 250
            // frames.
            std::size_t frames = length / (2u * channels);
            stereo.resize(frames * 2);
            for (std::size_t f = 0; f < frames; ++f) {
                const std::uint8_t* p = &b[body + f * 2 * channels];
                auto left = static_cast<std::int16_t>(get16(p));
                stereo[f * 2] = left;
                stereo[f * 2 + 1] = channels == 2 ? static_cast<std::int16_t>(get16(p + 2)) : left;
            }
            return true;
        }
        // Chunks start at even offsets, so an odd length is followed by a padding byte.
        at = body + length + (length & 1);
    }
    return false;
}

// Subfunctions without a case leave the registers as they were.
void service(dos::Registers& r) {
    Mscdex& cd = pc::machine().device<Mscdex>();
    switch (r.al()) {
    case 0x00:
        r.set_bx(1);
        r.set_cx(3);
        break;
    case 0x0C:
        r.set_bx(0x0215);
        break;
    case 0x10:
        if (r.cx() != 3) {
            r.carry = true;
            r.set_ax(15); // invalid drive
            break;
        }
        // The 26 bytes cover the fields that request touches, the last of which ends at byte 21.
        // If the address cannot be resolved, the request is dropped.
        if (std::uint8_t* header = dos::linear(pc::real_to_linear(r.es, r.bx()), 26)) cd.request(header);
        break;
    default:
        break;
    }
}

} // namespace

Mscdex::Mscdex(pc::Machine& m) : machine_(m) {
    const char* folder = std::getenv("QX_CDAUDIO");
    // Returning before the service is registered is what makes the drive absent.
    if (!folder || !*folder || !std::filesystem::is_directory(folder)) return;
    load_disc(folder);
    installed_ = true;
    dos::set_multiplex_service(0x15, service);
}

Mscdex::~Mscdex() {
    // The pending event captured this, so it must not outlive the object.
    if (event_) machine_.clock().cancel(event_);
}

void Mscdex::load_disc(const std::string& folder) {
    tracks_.assign(2, Track{});
    tracks_[1].start = data_track_sectors;
    tracks_[1].length = data_track_sectors;
    // A first pass finds the highest numbered file, so that the second can tell a gap, which is
    // filled, from the end of the disc.
    int last = 1;
    for (int n = 2; n <= 99; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "track%02d.wav", n);
        if (std::filesystem::exists(std::filesystem::path(folder) / name)) last = n;
    }
    std::uint32_t next = tracks_[1].start + tracks_[1].length;
    for (int n = 2; n <= last; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "track%02d.wav", n);
        Track t;
        std::filesystem::path path = std::filesystem::path(folder) / name;
        if (!std::filesystem::exists(path)) {
            t.data = false;
            // A sector holds 588 frames at the default 44100 Hz, as 44100 / 75 = 588; two seconds
            // are 88200 frames.
            t.frames.assign(static_cast<std::size_t>(missing_track_sectors) * 588 * 2, 0);
        } else
            t.data = !read_wave(path, t.frames, t.rate_hz);
        std::uint64_t frames = t.frames.size() / 2;
        // Rounds up so that a partly filled last sector counts: 1000 frames at 44100 Hz take 2
        // sectors. An empty file still gets one sector. The rate of a rejected file may be
        // anything, but a data track does not use it.
        t.length = t.data ? data_track_sectors
                          : static_cast<std::uint32_t>(std::max<std::uint64_t>(
                                1, (frames * sectors_per_second + t.rate_hz - 1) / t.rate_hz));
        t.start = next;
        next += t.length;
        tracks_.push_back(std::move(t));
    }
    lead_out_ = next;
}

// Tracks adjoin without overlapping, so at most one of them contains position_.
int Mscdex::playing_track() const {
    if (!playing_) return 0;
    for (std::size_t n = 1; n < tracks_.size(); ++n)
        if (position_ >= tracks_[n].start && position_ < tracks_[n].start + tracks_[n].length)
            return static_cast<int>(n);
    return 0;
}

// The status starts as done and errors are added to it, so a refused command reads 8103h when
// nothing plays.
void Mscdex::request(std::uint8_t* h) {
    std::uint16_t status = status_done;
    switch (h[2]) {
    case 3:
    case 12: {
        // The far pointer has its offset in the low word and its segment in the high word. A zero
        // length and an unresolved address both end in the error below.
        std::uint32_t pointer = get32(h + 14);
        std::uint16_t length = get16(h + 18);
        std::uint8_t* block = length
                                  ? dos::linear(pc::real_to_linear(static_cast<std::uint16_t>(pointer >> 16),
                                                                   static_cast<std::uint16_t>(pointer)),
                                                length)
                                  : nullptr;
        if (!block) {
            status |= status_error | 0x03; // unknown command
            break;
        }
        if (h[2] == 3)
            ioctl_input(block, length, status);
        else
            ioctl_output(block, length);
        break;
    }
    case 132:
        if (h[13] != 1)
            status |= status_error | 0x03;
        else
            play(sector_of(get32(h + 14)), get32(h + 18), status);
        break;
    case 133:
        stop();
        break;
    case 136:
        resume();
        break;
    default:
        status |= status_error | 0x03;
        break;
    }
    // Tested after the command has run, so a successful play already returns 0300h and a stop
    // returns 0100h.
    if (playing_) status |= status_busy;
    put16(h + 3, status);
}

// Each answer is written only if the block has room for it; a shorter block stays unchanged.
void Mscdex::ioctl_input(std::uint8_t* block, std::uint16_t length, std::uint16_t& status) {
    auto last = static_cast<std::uint8_t>(tracks_.size() - 1);
    switch (block[0]) {
    case 9:
        if (length >= 2) block[1] = 1;
        break;
    case 10:
        if (length < 7) break;
        block[1] = 1;
        block[2] = last;
        put32(block + 3, red_book(lead_out_));
        break;
    case 11: {
        if (length < 7) break;
        std::uint8_t n = block[1];
        if (n < 1 || n > last) {
            status |= status_error | 0x08; // sector not found
            break;
        }
        put32(block + 2, red_book(tracks_[n].start));
        block[6] = tracks_[n].data ? 0x40 : 0x00;
        break;
    }
    case 15:
        if (length >= 11) {
            // After a first stop, this flag and the two addresses describe the range that a resume
            // would go on with.
            put16(block + 1, paused_ ? 1 : 0);
            put32(block + 3, red_book(position_));
            put32(block + 7, red_book(end_));
        }
        break;
    default:
        status |= status_error | 0x03;
        break;
    }
}

void Mscdex::ioctl_output(const std::uint8_t* block, std::uint16_t length) {
    switch (block[0]) {
    case 0:
    case 2:
        // Clearing paused_ as well leaves nothing for a later resume to take up.
        playing_ = paused_ = false;
        break;
    case 3:
        if (length >= 5) {
            volume_[0] = block[2];
            volume_[1] = block[4];
        }
        break;
    default:
        break;
    }
}

// Plays within a single track: the range is cut at the end of the track containing the start. A
// start on a data track or outside the disc is refused before any state changes, so a current play
// goes on and plays_ does not count it.
void Mscdex::play(std::uint32_t start_sector, std::uint32_t count, std::uint16_t& status) {
    int n = 0;
    for (std::size_t i = 1; i < tracks_.size(); ++i)
        if (start_sector >= tracks_[i].start && start_sector < tracks_[i].start + tracks_[i].length)
            n = static_cast<int>(i);
    if (n == 0 || tracks_[static_cast<std::size_t>(n)].data) {
        status |= status_error | 0x08;
        return;
    }
    const Track& t = tracks_[static_cast<std::size_t>(n)];
    ++plays_;
    position_ = start_sector;
    end_ = std::min(start_sector + count, t.start + t.length);
    // Converts sectors to frames at the track's own rate: 30 sectors into a 22050 Hz track is
    // frame 8820.
    frame_at_ = static_cast<std::uint64_t>(start_sector - t.start) * t.rate_hz / sectors_per_second;
    // A stream is opened for one rate, so it is kept between plays and replaced only when the new
    // track's rate differs.
    if (stream_ >= 0 && stream_rate_ != t.rate_hz) {
        machine_.device<pc::AudioOut>().close_stream(stream_);
        stream_ = -1;
    }
    if (stream_ < 0) {
        stream_ = machine_.device<pc::AudioOut>().open_stream(t.rate_hz);
        stream_rate_ = t.rate_hz;
    }
    playing_ = true;
    paused_ = false;
    schedule();
}

// The first stop keeps position_, end_ and frame_at_ for resume; a second one, with playing_
// already false, clears paused_ so that resume does nothing.
void Mscdex::stop() {
    if (playing_) {
        playing_ = false;
        paused_ = true;
    } else
        paused_ = false;
}

void Mscdex::resume() {
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
    schedule();
}

void Mscdex::schedule() {
    // At most one event is pending. A play or resume that comes before the last event has fired
    // reuses it, so the track is not fed twice as fast.
    if (event_) return;
    event_ = machine_.clock().after(feed_period, [this] {
        // Cleared before feed runs; otherwise schedule would take the fired event for a pending
        // one and the sound would end after one block.
        event_ = 0;
        feed();
    });
}

// 10 ms of the track, at the channel volumes; the end of the range ends the play.
void Mscdex::feed() {
    if (!playing_) return;
    int n = playing_track();
    if (n == 0) {
        playing_ = false;
        return;
    }
    const Track& t = tracks_[static_cast<std::size_t>(n)];
    std::uint64_t end_frame = static_cast<std::uint64_t>(end_ - t.start) * t.rate_hz / sectors_per_second;
    // The sector count was rounded up, so the end of the range can lie beyond the last real frame.
    end_frame = std::min<std::uint64_t>(end_frame, t.frames.size() / 2);
    // 441 frames at 44100 Hz, fewer in the last block. It is zero for an empty range, which then
    // ends the play below.
    std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(t.rate_hz) / 100,
                                                  end_frame > frame_at_ ? end_frame - frame_at_ : 0);
    std::vector<std::int16_t> out(count * 2);
    // Volume 255 leaves a sample unchanged and 0 mutes it; 10000 at volume 128 becomes 5019.
    for (std::uint64_t f = 0; f < count; ++f)
        for (int c = 0; c < 2; ++c)
            out[f * 2 + c] = static_cast<std::int16_t>(t.frames[(frame_at_ + f) * 2 + c] * volume_[c] / 255);
    machine_.device<pc::AudioOut>().push(stream_, out);
    frame_at_ += count;
    // Derived from the running frame count, not advanced by a fixed step, because a block is less
    // than a sector: at 44100 Hz, 441 frames give sector 0 of the track and 882 give sector 1.
    position_ = t.start + static_cast<std::uint32_t>(frame_at_ * sectors_per_second / t.rate_hz);
    if (frame_at_ >= end_frame) {
        // paused_ stays false here, so a resume after the natural end has no effect.
        playing_ = false;
        return;
    }
    schedule();
}

} // namespace kits
