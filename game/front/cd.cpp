// CD audio: every operation is a device request sent to the CD-ROM extensions through a simulated
// real-mode interrupt, with the request header and its control block in a block of conventional
// memory; the track table holds tracks 0 to 31.
#include "game/front/cd.h"

#include "engine/build.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/qxconfig.h"
#include "game/front/console.h"
#include "platform/dos/dpmi.h"
#include "platform/dos/regs.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Drives a CD-ROM unit by filling one shared low-memory block and sending it, so a request must be
// finished and its reply read before the next one is built. Start-up obtains that block, reads the
// disc's track table and registers the console command. Playing turns the wanted number into a
// disc track through the remap table, checks it against the track table and sends its start and
// length. The periodic update then polls the drive, because nothing reports the end of a track by
// itself. The flags initialized and enabled gate the playback requests, while cd.valid tells
// whether the track table may be used.
std::uint8_t cdvalid;
std::int32_t lastUpdate;
std::uint8_t playTrack;
const std::uint8_t RedBookSong[30] = {2, 4,  9, 12, 10, 5,  6,  8, 11, 12, 5, 10, 4, 6, 9,
                                      7, 10, 8, 7,  9,  10, 11, 5, 11, 8,  7, 13, 5, 6, 13};

namespace {

constexpr int MAX_TRACKS = 32;

// initialized means the low-memory block exists, enabled is the on/off switch, and Ready needs
// both. wasPlaying is the value of playing at the last stop and decides whether a resume does
// anything. cdvolume is the last volume sent, which the update compares with the setting.
std::uint8_t initialized, enabled = 1, playing, wasPlaying, playLooping, mediaCheck, cdvolume, cdrom;
// Indexed by the requested track number and yields the disc track. It is the identity after
// ResetRemap, and playTrack holds numbers that have already passed through it.
std::uint8_t remap[256];
std::int32_t last_media_check;

struct CD_INFO {
    std::uint8_t valid;
    // This and each track's start are packed as minute, second and frame in one byte each, while
    // length is a plain count of sectors. RedBookToSector converts before any subtraction.
    std::int32_t lead_out;
    struct {
        std::int32_t start, length;
        std::uint8_t data_track;
    } track[MAX_TRACKS];
    // last_track is stored as the disc reports it and may exceed the table, so loops and lookups
    // also test against MAX_TRACKS.
    std::uint8_t first_track, last_track;
};
CD_INFO cd;

// Bits 15 and 9 of the request's status word: the request failed, and the drive is busy playing
// audio.
constexpr std::uint16_t STATUS_ERROR = 0x8000, STATUS_BUSY = 0x0200;

// The conventional-memory block: the request header at 0, the control block at 26.
constexpr std::uint32_t READ_INFO = 26, LOW_MEMORY = 48;
std::uint16_t low_segment, low_selector;

// Before the start-up has its block, requests are built in a scratch block and never sent.
std::uint8_t* LowMemory() {
    static std::uint8_t scratch[LOW_MEMORY];
    if (!initialized) return scratch;
    // A real-mode segment times 16 is its linear address, so segment 0x1234 gives 0x12340.
    return pc::machine().memory().at(static_cast<std::uint32_t>(low_segment) << 4, LOW_MEMORY);
}

// There are 75 frames in a second and 4500 in a minute. 0x023A10 is 2 min 58 s 16 frames: 9000 +
// 4350 + 16 = 13366. Only differences of these values are used here, so a constant offset of the
// disc's addresses cancels out.
std::int32_t RedBookToSector(std::int32_t rb) {
    return (rb >> 16 & 0xFF) * 4500 + (rb >> 8 & 0xFF) * 75 + (rb & 0xFF);
}

// Fields in the block are little-endian and may lie at odd offsets, such as the status word at 3,
// so they are put together byte by byte.
std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::int32_t Get32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(Get16(p) | static_cast<std::uint32_t>(Get16(p + 2)) << 16);
}
void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// Formats a module message: to the console while a level is played (`always`: in any case).
void Report(bool always, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Report(bool always, const char* format, ...) {
    if (!always && !InGame) return;
    char text[128];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // The finished text goes through "%s" so that a percent sign in it is not taken as a format
    // again.
    CON_Message("%s", text);
}

// The status word of the request: 2Fh/1510h through DPMI 0300h, the registers cleared first.
std::uint16_t SendRequest() {
    // Without the block there is nothing to send. The error bit makes callers that test the status
    // take their failure path.
    if (!initialized) return STATUS_ERROR;
    static dos::RealModeCall call;
    call = {};
    call.eax = 0x1510;
    call.ecx = cdrom;
    call.es = low_segment;
    // The header starts at offset 0 of the block, so ES:BX is low_segment:0.
    call.ebx = 0;
    dos::Registers r;
    r.eax = 0x0300;
    r.ebx = 0x2F;
    r.es = dos::data_selector;
    r.edi = dos::data_address(&call, sizeof call);
    dos::int386(0x31, r);
    // The driver writes the status word at offset 3 of the header, so it can be read only after
    // the interrupt returns.
    return Get16(LowMemory() + 3);
}

// Clears the 26 header bytes, the old status included, and sets the header length and command.
// Callers fill their own fields afterwards, since this call would wipe them. The control block
// behind the header is left alone.
std::uint8_t* Header(std::uint8_t command) {
    std::uint8_t* h = LowMemory();
    std::memset(h, 0, READ_INFO);
    h[0] = 13;
    h[2] = command;
    return h;
}

// An IOCTL request (3 input, 12 output) with its control block of `length` bytes.
std::uint16_t Ioctl(std::uint8_t command, const std::uint8_t* block, std::uint16_t length,
                    std::uint8_t* answer) {
    // The control block has 48 - 26 = 22 bytes of room, and length must not exceed that; the
    // longest block used here has 11.
    std::uint8_t* h = Header(command);
    std::uint8_t* info = h + READ_INFO;
    std::memcpy(info, block, length);
    // The driver needs a real-mode far pointer, with the segment in the high word and the offset
    // in the low word. Segment 0x1234 gives 0x1234001A.
    Put32(h + 14, static_cast<std::uint32_t>(low_segment) << 16 | READ_INFO);
    Put16(h + 18, length);
    std::uint16_t status = SendRequest();
    // The reply overwrites the control block in place. It is copied out whatever the status, so
    // the caller has to judge the status itself.
    if (answer) std::memcpy(answer, info, length);
    return status;
}

// A second CDAudio_Stop in a row would copy a zero into wasPlaying and leave nothing to resume, so
// the stop is skipped when nothing plays.
void StopIfPlaying() {
    if (playing) CDAudio_Stop();
}

void ResetRemap() {
    for (int i = 0; i < 256; i++)
        remap[i] = static_cast<std::uint8_t>(i);
}

bool Ready() {
    return initialized && enabled;
}

// Remaps, checks and starts a track. With retry set, a bad number falls back to track 2, looping;
// that inner call passes retry as false, so the recursion ends after one step even if track 2 is
// bad as well.
void PlayTrack(std::uint8_t track, std::uint8_t looping, bool retry) {
    if (!gs.PlayCD || !Ready() || !cd.valid) return;
    std::uint8_t t = remap[track];
    if (playing) {
        // Asking for the track that already plays lets it run on without a restart, and
        // playLooping keeps its former value.
        if (t == playTrack) return;
        CDAudio_Stop();
    }
    playLooping = looping;
    // The track table ends at 31: a disc that says more is played only that far.
    if (t < cd.first_track || t > cd.last_track || t >= MAX_TRACKS) {
        Report(true, "CDAudio_Play: Bad track number %u.  Defaulting to track 2.\n", t);
        if (retry) PlayTrack(2, 1, false);
        return;
    }
    playTrack = t;
    if (cd.track[t].data_track) {
        Report(true, "CDAudio_Play: Can not play data.\n");
        return;
    }
    // Setting the volume sends requests through the same block, so it has to come before the play
    // header is built.
    CDAudio_SetVolume(static_cast<std::uint8_t>(gs.MusicVolume));
    std::uint8_t* h = Header(132);
    // Selects minute/second/frame addressing for the start field, which is why start goes in
    // unconverted. The length field is a sector count in either mode.
    h[13] = 1;
    Put32(h + 14, static_cast<std::uint32_t>(cd.track[t].start));
    Put32(h + 18, static_cast<std::uint32_t>(cd.track[t].length));
    if (SendRequest() & STATUS_ERROR) {
        Report(true, "CDAudio_Play: track %u failed\n", t);
        // A failed play marks the track table invalid, so further plays return at once until the
        // disc is read again.
        cd.valid = cdvalid = 0;
        playing = 0;
        return;
    }
    playing = 1;
}

} // namespace

// Returns -1 on failure, 0 for an audio track and 0x40 for a data track, the data bit of the
// track's control byte. *start is written only on success.
int CDAudio_GetAudioTrackInfo(std::uint8_t track, std::int32_t* start) {
    std::uint8_t block[7] = {11, track}, answer[7];
    if (Ioctl(3, block, sizeof block, answer) & STATUS_ERROR) return -1;
    *start = Get32(answer + 2);
    return answer[6] & 0x40;
}

// Reads the first and last track and the lead-out, then each track's start. A failed first request
// returns -1 and leaves the old table untouched.
int CDAudio_GetAudioDiskInfo() {
    std::uint8_t block[7] = {10}, answer[7];
    if (Ioctl(3, block, sizeof block, answer) & STATUS_ERROR) return -1;
    cd.valid = cdvalid = 1;
    cd.first_track = answer[1];
    cd.last_track = answer[2];
    cd.lead_out = Get32(answer + 3);
    for (int i = cd.first_track; i <= cd.last_track && i < MAX_TRACKS; i++) {
        int data = CDAudio_GetAudioTrackInfo(static_cast<std::uint8_t>(i), &cd.track[i].start);
        // A failed query gives -1, stored as 255. That is nonzero, so PlayTrack refuses the track
        // just as it refuses data.
        cd.track[i].data_track = static_cast<std::uint8_t>(data);
        // A length is known only once the next start is: starts of 0x000200 (150) and 0x030A05
        // (14255) give 14105 sectors. The last track ends at the lead-out instead.
        if (i > cd.first_track)
            cd.track[i - 1].length =
                RedBookToSector(cd.track[i].start) - RedBookToSector(cd.track[i - 1].start);
        if (i == cd.last_track)
            cd.track[i].length = RedBookToSector(cd.lead_out) - RedBookToSector(cd.track[i].start);
    }
    return 0;
}

int CDAudio_GetAudioStatus() {
    std::uint8_t block[11] = {15};
    std::uint16_t status = Ioctl(3, block, sizeof block, nullptr);
    return status & STATUS_ERROR ? -1 : 0;
}

// Returns the reply byte as 0 to 255, so "changed" is 0xFF and not -1. Before start-up the request
// is not sent and the result is the 0 from the block itself.
int CDAudio_MediaChange() {
    std::uint8_t block[2] = {9}, answer[2];
    Ioctl(3, block, sizeof block, answer);
    return answer[1];
}

// Returns -1 when the command line, the CD extensions or the memory rule CD audio out. A missing
// disc still returns 0, but with enabled cleared.
int CDAudio_Init() {
    if (!enabled || CON_CheckParm("-nocd")) return -1;
    mediaCheck = CON_CheckParm("-cdmediacheck");
    dos::Registers r;
    // Function 1500h returns the number of CD drives in BX, 0 when the extensions are absent, and
    // the first drive in CX.
    r.eax = 0x1500;
    dos::int386(0x2F, r);
    if (r.bx() == 0) {
        Report(false, "MSCDEX not loaded, music is disabled!\n");
        return -1;
    }
    if (r.bx() > 1) Report(false, "CDAudio_Init: First CD-ROM drive will be used\n");
    cdrom = r.cl();
    r = {};
    // Function 150Ch returns the version with the major number in BH and the minor in BL. Versions
    // before 2.00 leave BX at 0.
    r.eax = 0x150C;
    dos::int386(0x2F, r);
    if (r.bx() == 0) {
        Report(false, "MSCDEX version 2.00 or later required!\n");
        Report(false, "CDAudio_Init: MSCDEX version 2.00 or later required.\n");
        return -1;
    }
    Report(false, "CDAudio_Init: MSCDEX version %d.%d is loaded.\n", r.bh(), r.bl());
    r = {};
    r.eax = 0x0100;
    // The size is in 16-byte paragraphs: 3 x 16 = 48, which has to cover LOW_MEMORY.
    r.ebx = 3;
    dos::int386(0x31, r);
    if (r.carry || r.dx() == 0) {
        Report(false, "CDAudio_Init: Unable to allocate low memory.\n");
        return -1;
    }
    low_segment = r.ax();
    low_selector = r.dx();
    ResetRemap();
    // Set only after low_segment is known, as LowMemory uses it from here on, and before the
    // volume and disc requests, which would otherwise not be sent.
    initialized = 1;
    CDAudio_SetVolume(static_cast<std::uint8_t>(gs.MusicVolume));
    if (CDAudio_GetAudioDiskInfo() != 0) {
        Report(false, "CDAudio_Init: No CD in player.\n");
        enabled = 0;
        cdvalid = 0;
    }
    // Registered without a disc too, which leaves "cd on" and "cd reset" available to set enabled
    // again.
    CON_AddCommand("cd", CD_f);
    Report(false, enabled ? "CDAudio_Init: CD Audio Initialized\n"
                          : "CDAudio_Init: CD Audio initializion failed!\n");
    return 0;
}

void CDAudio_Shutdown() {
    if (initialized) CDAudio_Stop();
}

bool CDAudio_CheckEnable() {
    if (initialized || CDAudio_GetAudioDiskInfo() != 0) return false;
    enabled = 1;
    CDAudio_Init();
    return true;
}

void CDAudio_Play(std::uint8_t track, std::uint8_t looping) {
    PlayTrack(track, looping, true);
}

// Remembers in wasPlaying whether something was playing, for CDAudio_Resume. When not ready it
// changes no state at all.
void CDAudio_Stop() {
    if (!Ready()) return;
    Header(133);
    SendRequest();
    wasPlaying = playing;
    playing = 0;
}

void CDAudio_Resume() {
    if (!Ready() || !cd.valid || !wasPlaying) return;
    Header(136);
    SendRequest();
    playing = 1;
}

void CDAudio_Eject() {
    StopIfPlaying();
    std::uint8_t block[1] = {0};
    Ioctl(12, block, sizeof block, nullptr);
}

void CDAudio_Reset() {
    std::uint8_t block[1] = {2};
    Ioctl(12, block, sizeof block, nullptr);
}

// The block is control code 3 followed by an input channel and a volume for each of four outputs.
// The first request sends all volumes as 0, the second raises outputs 0 and 1. When not ready
// cdvolume stays as it was, so a later update still sees the difference.
void CDAudio_SetVolume(std::uint8_t volume) {
    if (!Ready()) return;
    std::uint8_t block[9] = {3, 0, 0, 1, 0, 2, 0, 3, 0};
    Ioctl(12, block, sizeof block, nullptr);
    block[2] = block[4] = volume;
    Ioctl(12, block, sizeof block, nullptr);
    cdvolume = volume;
}

std::uint8_t CDAudio_GetVolume() {
    return cdvolume;
}

std::uint8_t CDAudio_Playing() {
    return playing;
}

// A clock set back (a level start, a screen's own timing) makes the next update and check due at
// once; otherwise they would wait until the clock passed the old value.
bool Due(std::int32_t last, std::int32_t interval) {
    // With last 100 and interval 30, clock 129 is not due and 130 is; clock 10 is due at once.
    return totalclock < last || totalclock - last >= interval;
}

void CDAudio_Update() {
    if (!Ready() || !Due(lastUpdate, 30)) return;
    lastUpdate = totalclock;
    if (mediaCheck) {
        // With the media check on, the volume and loop steps below are reached only when this
        // longer interval has passed as well.
        if (!Due(last_media_check, 60)) return;
        last_media_check = totalclock;
        if (CDAudio_MediaChange() == 0xFF) {
            Report(false, "CDAudio: media changed\n");
            // The old track table no longer matches the disc. Everything is cleared first, and
            // CDAudio_GetAudioDiskInfo sets the valid flags again only if the new disc can be
            // read.
            playing = wasPlaying = cd.valid = cdvalid = 0;
            CDAudio_GetAudioDiskInfo();
            return;
        }
    }
    if (static_cast<std::uint8_t>(gs.MusicVolume) != cdvolume)
        CDAudio_SetVolume(static_cast<std::uint8_t>(gs.MusicVolume));
    if (!playing) return;
    std::uint8_t block[11] = {15};
    std::uint16_t status = Ioctl(3, block, sizeof block, nullptr);
    if (status & STATUS_ERROR) {
        cdvalid = 0;
        playing = 0;
    } else if (!(status & STATUS_BUSY)) {
        // Not busy and no error means the track has ended. The flag must be cleared before the
        // replay, since PlayTrack returns early for a track that still counts as playing.
        playing = 0;
        if (playLooping) CDAudio_Play(playTrack, 1);
    }
}

namespace {

void CdInfo() {
    auto both = [](const char* format, auto... args) {
        CON_Message(format, args...);
        CON_ConMessage(format, args...);
    };
    both("%u tracks\n", static_cast<unsigned>(cd.last_track - cd.first_track + 1));
    if (playing)
        both("Currently %s track %u\n", playLooping ? "looping" : "playing",
             static_cast<unsigned>(playTrack));
    else
        both("%s", "CD is not currently playing.");
    both("Volume is %u\n", static_cast<unsigned>(cdvolume));
    // Called only for its request, which leaves a fresh status word in the block for the next line
    // to print.
    CDAudio_MediaChange();
    both("Status %04x\n", static_cast<unsigned>(Get16(LowMemory() + 3)));
}

// A number of 0 or less, which is also what "cd remap" without numbers gives, lists the entries
// that differ from the identity.
void CdRemap(int n, int m) {
    if (n <= 0) {
        for (int i = 1; i < 256; i++)
            if (remap[i] != i)
                CON_Message("  %u -> %u\n", static_cast<unsigned>(i), static_cast<unsigned>(remap[i]));
        return;
    }
    // The numbers index a 256-entry table and name a track of the 32-entry table of contents.
    if (n > 255 || m < 0 || m >= MAX_TRACKS) {
        CON_Message("Remap %d to %d: tracks are 1 to 255 and 0 to 31\n", n, m);
        return;
    }
    remap[n] = static_cast<std::uint8_t>(m);
    CON_Message("Remapped track %d to track %d\n", n, m);
}

} // namespace

void CD_f() {
    char word[64] = {}, command[64] = {};
    int n = 0, m = 0;
    // Two words are enough; missing numbers stay 0. The width of 63 leaves room for the terminator
    // in each buffer.
    if (std::sscanf(MessageInputString, "%63s %63s %d %d", word, command, &n, &m) < 2) return;
    for (char& c : command)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::strcmp(command, "on") == 0) {
        enabled = 1;
        CDAudio_Init();
        CON_Message("CD AUDIO is now ON");
    } else if (std::strcmp(command, "off") == 0) {
        // The stop comes before enabled is cleared, because CDAudio_Stop does nothing once the
        // switch is off.
        StopIfPlaying();
        enabled = 0;
        CON_Message("CD AUDIO is now OFF");
    } else if (std::strcmp(command, "reset") == 0) {
        // Switched on first, so that the stop below gets past the Ready test.
        enabled = 1;
        StopIfPlaying();
        ResetRemap();
        CDAudio_Reset();
        CDAudio_GetAudioDiskInfo();
        CON_Message("CD AUDIO has been reset");
    } else if (std::strcmp(command, "remap") == 0)
        CdRemap(n, m);
    else if (!cd.valid)
        CON_Message("No CD in player\n");
    else if (std::strcmp(command, "play") == 0 || std::strcmp(command, "loop") == 0) {
        bool loop = command[0] == 'l';
        // A number past the table is refused as the table's own "bad track" case.
        CDAudio_Play(n < 0 || n > 255 ? 255 : static_cast<std::uint8_t>(n), loop);
        if (playing)
            CON_Message(loop ? "Looping track %d\n" : "Playing track %d once\n", n);
        else
            CON_Message("Could not play track %d\n", n);
    } else if (std::strcmp(command, "stop") == 0) {
        CDAudio_Stop();
        CON_Message(enabled ? "Current audio track stopped\n" : "CD is not enabled!\n");
    } else if (std::strcmp(command, "resume") == 0) {
        CDAudio_Resume();
        CON_Message(enabled ? "Current audio track resumed\n" : "CD is not enabled!\n");
    } else if (std::strcmp(command, "eject") == 0) {
        CDAudio_Eject();
        // The table belongs to the disc that has left the drive, so play commands are refused
        // until a disc is read again.
        cd.valid = cdvalid = 0;
        CON_Message("CD ejected!\n");
    } else if (std::strcmp(command, "info") == 0)
        CdInfo();
}
