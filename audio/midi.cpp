/*
 * Plays a MIDI song held in memory, one tick at a time, from a timer task. MIDI_PlaySong checks
 * the header, finds the tracks, scans them once for length, contexts, loops and device choices,
 * and then schedules _MIDI_ServiceRoutine, which runs _MIDI_ProcessNextTick. Channel events go
 * first to a channel's reroute function and then to the driver table given to MIDI_SetMidiFuncs,
 * which must be set before a song is played. Tracks point into the caller's song buffer, which
 * must stay in place while the song plays. Seeking runs the same tick code without notes, with
 * _MIDI_SongActive cleared to hold the timer off.
 */
#include "audio/midi.h"

#include "audio/dpmi.h"
#include "audio/music.h"
#include "audio/usrhooks.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "utility/task_man.h"

#include <algorithm>
#include <cstring>

std::uint8_t MIDI_PatchMap[128];
std::int32_t MIDI_Tempo = 120;

namespace {

// A place in a track to return to, with the clock as it stood there. Entry 0 of a track's contexts
// holds its loop; the others are places marked by controller 114.
struct SONG_CONTEXT {
    unsigned char* position;
    unsigned char* loop_start;
    // Jumps back still to be made: -1 repeats without end and 0 means no loop is active.
    std::int16_t loop_count;
    std::int16_t status;
    std::uint32_t time;
    std::int32_t seconds_per_tick;
    std::int16_t tick, beat, measure, beats_per_measure, ticks_per_beat, time_base;
    std::int32_t delay;
    std::int16_t active;
};

struct MIDI_TRACK {
    unsigned char* start;
    unsigned char* end; // the chunk's end: reads stop here
    unsigned char* position;
    // Ticks left before the track's next event.
    std::int32_t delay;
    std::int16_t active;
    std::int16_t status;
    std::int16_t current_context;
    SONG_CONTEXT contexts[MIDI_NumContexts + 1];
    // Whether the track plays on this sound device, as decided by the scan. _MIDI_ResetTracks
    // copies it to active.
    std::uint8_t included;
    // Set when the scan finds controller 112. Ordinary program changes are then ignored in favour
    // of that controller; volume_by_controller does the same for controllers 113 and 7.
    std::uint8_t program_by_controller;
    std::uint8_t volume_by_controller;
    std::uint8_t overrun; // a read ran past the chunk
};

// The song clock: time, musical position and the last time signature.
struct SongClock {
    // Seconds in 16.16 fixed point: 65536 is one second.
    std::uint32_t time;
    std::int32_t tick, beat, measure, beats_per_measure, ticks_per_beat, time_base;
};

MIDI_TRACK* _MIDI_TrackPtr = nullptr;
std::int32_t _MIDI_NumTracks = 0;
std::int32_t _MIDI_TrackMemSize = 0;
std::int32_t _MIDI_SongLoaded = 0;
std::int32_t _MIDI_SongActive = 0;
std::int32_t _MIDI_Loop = 0;
TS_TASK* _MIDI_PlayRoutine = nullptr;
std::int32_t _MIDI_Division = 96;
std::int32_t _MIDI_FPSecondsPerTick = 0;
std::uint32_t _MIDI_PositionInTicks = 0;
SongClock Clock;
std::int32_t _MIDI_ActiveTracks = 0;
std::int32_t _MIDI_Context = 0;
std::int32_t _MIDI_TotalTime = 0;
std::int32_t _MIDI_TotalMeasures = 0;
std::int32_t _MIDI_TotalBeats = 0;
std::int32_t _MIDI_TotalTicks = 0;
std::int32_t _MIDI_TotalVolume = MIDI_MaxVolume;
std::int32_t _MIDI_ChannelVolume[MIDI_NumChannels];
std::int32_t _MIDI_UserChannelVolume[MIDI_NumChannels] = {256, 256, 256, 256, 256, 256, 256, 256,
                                                          256, 256, 256, 256, 256, 256, 256, 256};
MIDI_RerouteFunction _MIDI_RerouteFunctions[MIDI_NumChannels];
MIDI_FUNCS* _MIDI_Funcs = nullptr;
// Set by MIDI_Reset and cleared when a song starts, so a song that follows a reset does not wait
// through another one.
std::int32_t Reset = 0;

// Data bytes per event, by the high four bits of the status: program change (0xC) and channel
// aftertouch (0xD) have one, the other channel events two.
constexpr int _MIDI_CommandLengths[16] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 2, 0};
constexpr int MaxEventsPerTick = 65536; // more in one tick is a loop without delays: the track ends

// MIDI files store numbers high byte first: the bytes 0x01 0x80 give 384.
std::uint32_t read_number(const unsigned char* from, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; i++)
        value = value << 8 | from[i];
    return value;
}

// A damaged song may ask for ticks faster than any song plays; the timer is held to this rate, or its
// interrupts would leave the machine no time for anything else.
constexpr int MaxTickRate = 10'000;

int rate_of(int tempo) {
    // 96 ticks per beat at 120 beats a minute give 192 ticks a second. The lower limit of 1 also
    // keeps the division in set_tick_rate from dividing by zero.
    std::int64_t rate = std::int64_t{_MIDI_Division} * tempo / 60;
    return static_cast<int>(std::clamp<std::int64_t>(rate, 1, MaxTickRate));
}

void set_tick_rate(int tempo) {
    int rate = rate_of(tempo);
    // There is no task yet while a new song is scanned, so tempo events then change only the
    // length of a tick.
    if (_MIDI_PlayRoutine) TS_SetTaskRate(_MIDI_PlayRoutine, rate);
    // At 192 ticks a second a tick is 65536 / 192 = 341 units.
    _MIDI_FPSecondsPerTick = 65536 / rate;
}

void send_control(int channel, int number, int value) {
    // A reroute function that returns 0 has dealt with the event, and the driver does not see it.
    if (MIDI_RerouteFunction reroute = _MIDI_RerouteFunctions[channel])
        if (reroute(0xB0 + channel, number, value) == 0) return;
    if (_MIDI_Funcs->ControlChange) _MIDI_Funcs->ControlChange(channel, number, value);
}

long hundredths() {
    return static_cast<long>(pc::machine().clock().now() / (pc::nanos_per_second / 100));
}

int next_byte(MIDI_TRACK& t) {
    // At the end of the chunk reads give 0 and set overrun, so callers can finish parsing an event
    // and test overrun once.
    if (t.position >= t.end) {
        t.overrun = 1;
        return 0;
    }
    return *t.position++;
}

// Reads a variable-length number, seven bits a byte, high bits first, up to four bytes. 0x81 0x48
// gives 1 * 128 + 72 = 200. At the chunk's end the 0 from next_byte stops the loop.
std::int32_t _MIDI_ReadDelta(MIDI_TRACK& t) {
    std::int32_t value = 0;
    for (int i = 0; i < 4; i++) {
        int b = next_byte(t);
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    return value;
}

void skip_bytes(MIDI_TRACK& t, std::uint32_t count) {
    // The count is compared with the bytes left before the pointer moves, so the position never
    // passes the end.
    if (count > static_cast<std::uint32_t>(t.end - t.position)) {
        t.position = t.end;
        t.overrun = 1;
        return;
    }
    t.position += count;
}

void save_clock(SONG_CONTEXT& c) {
    c.time = Clock.time;
    c.seconds_per_tick = _MIDI_FPSecondsPerTick;
    c.tick = static_cast<std::int16_t>(Clock.tick);
    c.beat = static_cast<std::int16_t>(Clock.beat);
    c.measure = static_cast<std::int16_t>(Clock.measure);
    c.beats_per_measure = static_cast<std::int16_t>(Clock.beats_per_measure);
    c.ticks_per_beat = static_cast<std::int16_t>(Clock.ticks_per_beat);
    c.time_base = static_cast<std::int16_t>(Clock.time_base);
}

void restore_clock(const SONG_CONTEXT& c) {
    Clock.time = c.time;
    _MIDI_FPSecondsPerTick = c.seconds_per_tick;
    Clock.tick = c.tick;
    Clock.beat = c.beat;
    Clock.measure = c.measure;
    // advance_clock divides by both values, and a context that was never saved holds zeros.
    Clock.beats_per_measure = c.beats_per_measure < 1 ? 1 : c.beats_per_measure;
    Clock.ticks_per_beat = c.ticks_per_beat < 1 ? 1 : c.ticks_per_beat;
    Clock.time_base = c.time_base;
}

// Beats and measures count from 1 and ticks from 0, in 4/4 time until a time signature says
// otherwise.
void reset_clock() {
    Clock.tick = 0;
    Clock.beat = 1;
    Clock.measure = 1;
    Clock.time = 0;
    Clock.beats_per_measure = 4;
    Clock.ticks_per_beat = _MIDI_Division;
    Clock.time_base = 4;
}

// Equal to `ticks` single steps, without the loop (a delta can be 2^28 ticks).
void advance_clock(std::uint32_t ticks) {
    if (ticks == 0) return;
    _MIDI_PositionInTicks += ticks;
    Clock.time += ticks * static_cast<std::uint32_t>(_MIDI_FPSecondsPerTick);
    std::int64_t tick = static_cast<std::int64_t>(Clock.tick) + ticks;
    // A beat ends one tick after tick reaches ticks_per_beat, hence the comparison with > and the
    // - 1 below. From measure 1, beat 1, tick 0, with 96 ticks a beat and 4 beats, 400 ticks make
    // 4 beats and leave tick 16; beat 5 becomes measure 2, beat 1.
    if (tick > Clock.ticks_per_beat) {
        std::int64_t beats = (tick - 1) / Clock.ticks_per_beat;
        tick -= beats * Clock.ticks_per_beat;
        std::int64_t beat = Clock.beat + beats;
        if (beat > Clock.beats_per_measure) {
            std::int64_t measures = (beat - 1) / Clock.beats_per_measure;
            beat -= measures * Clock.beats_per_measure;
            Clock.measure = static_cast<std::int32_t>(Clock.measure + measures);
        }
        Clock.beat = static_cast<std::int32_t>(beat);
    }
    Clock.tick = static_cast<std::int32_t>(tick);
}

void end_track(MIDI_TRACK& t) {
    // Keeps a track that has already ended from being counted off twice.
    if (!t.active) return;
    t.active = 0;
    _MIDI_ActiveTracks--;
}

// Rewinds every track and recounts the active ones. Marked contexts from the scan survive; only
// the loop entry is cleared, and its count of 0 makes a loop end without a start do nothing.
void _MIDI_ResetTracks() {
    reset_clock();
    _MIDI_PositionInTicks = 0;
    _MIDI_Context = 0;
    _MIDI_ActiveTracks = 0;
    for (int i = 0; i < _MIDI_NumTracks; i++) {
        MIDI_TRACK& t = _MIDI_TrackPtr[i];
        t.position = t.start;
        t.overrun = 0;
        t.delay = _MIDI_ReadDelta(t);
        t.status = 0;
        t.current_context = 0;
        t.contexts[0].loop_count = 0;
        t.contexts[0].loop_start = t.start;
        t.active = t.included;
        if (t.active) _MIDI_ActiveTracks++;
    }
}

void _MIDI_MetaEvent(MIDI_TRACK& t) {
    int type = next_byte(t);
    std::uint32_t length = static_cast<std::uint32_t>(_MIDI_ReadDelta(t));
    // An event longer than the chunk has its data left unread, and skip_bytes marks the overrun.
    if (length > static_cast<std::uint32_t>(t.end - t.position)) {
        skip_bytes(t, length);
        return;
    }
    const unsigned char* data = t.position;
    if (type == 0x2F) {
        end_track(t);
    } else if (type == 0x51 && length >= 3) {
        // The value is microseconds per beat: 500000 gives 120 beats a minute.
        std::uint32_t microseconds = read_number(data, 3);
        if (microseconds != 0) { // a tempo of 0 is refused: the tempo in force stays
            MIDI_Tempo = static_cast<std::int32_t>(60000000 / microseconds);
            set_tick_rate(MIDI_Tempo);
        }
    } else if (type == 0x58 && length >= 2) {
        // A time signature that arrives inside a measure closes that measure and starts the next.
        if (Clock.tick > 0 || Clock.beat > 1) Clock.measure++;
        Clock.beat = 1;
        Clock.tick = 0;
        Clock.beats_per_measure = data[0] < 1 ? 1 : data[0];
        // The file gives the power of two: 3 means eighths, and 96 ticks a quarter then give 96 *
        // 4 / 8 = 48 ticks a beat. With a small division the result can reach 0, which is raised
        // to 1 below.
        Clock.time_base = 1 << (data[1] > 7 ? 7 : data[1]);
        Clock.ticks_per_beat = _MIDI_Division * 4 / Clock.time_base;
        if (Clock.ticks_per_beat < 1) Clock.ticks_per_beat = 1;
    }
    // The data was read through a separate pointer, so this one step passes over known and unknown
    // events alike.
    skip_bytes(t, length);
}

// Reads a system or meta event whose status byte is `event`; true when it was one.
bool system_event(MIDI_TRACK& t, int event) {
    // System exclusive data is skipped by its length and not sent to the driver.
    if (event == 0xF0 || event == 0xF7)
        skip_bytes(t, static_cast<std::uint32_t>(_MIDI_ReadDelta(t)));
    else if (event == 0xFF)
        _MIDI_MetaEvent(t);
    else if (event < 0xF1)
        return false;
    return true;
}

// The status of the channel event at the track's position, with running status applied.
int channel_status(MIDI_TRACK& t, int event) {
    if (event < 0x80) {
        // Under running status this byte is already the first data byte, so it is put back to be
        // read again.
        t.position--;
        return t.status;
    }
    t.status = static_cast<std::int16_t>(event);
    return event;
}

int command_length(int status) {
    return _MIDI_CommandLengths[(status >> 4) & 0x0F];
}

void loop_start(MIDI_TRACK& t, int value) {
    SONG_CONTEXT& loop = t.contexts[0];
    loop.position = t.position;
    loop.loop_start = t.position;
    // The position saved lies after the controller, so jumping back does not start the loop anew.
    // A value of 2 makes two jumps, and the passage is heard three times; 0 repeats without end.
    loop.loop_count = static_cast<std::int16_t>(value == 0 ? -1 : value);
    loop.status = t.status;
    loop.active = t.active;
    loop.delay = t.delay;
    save_clock(loop);
}

// Returns one track to its loop start. The caller must first take the track out of
// _MIDI_ActiveTracks, because it is counted in again here.
void loop_back(MIDI_TRACK& t, bool& clock_set) {
    SONG_CONTEXT& loop = t.contexts[0];
    if (loop.loop_count != -1) loop.loop_count--;
    t.position = loop.loop_start;
    t.status = loop.status;
    t.delay = loop.delay;
    t.active = loop.active;
    t.overrun = 0;
    if (t.active) _MIDI_ActiveTracks++;
    // Several tracks may jump in one tick, but the clock is restored once, from the first. The
    // flag also tells seek that the clock has moved.
    if (!clock_set) {
        // _MIDI_PositionInTicks is not part of a context and keeps counting through loops and
        // jumps.
        restore_clock(loop);
        clock_set = true;
    }
}

void loop_end(MIDI_TRACK& t, int controller, int value, bool& clock_set) {
    const SONG_CONTEXT& loop = t.contexts[0];
    // A loop end must carry the value 127. When no jumps are left the track plays on past it.
    if (value != 127 || loop.loop_start == nullptr || loop.loop_count == 0) return;
    // Controller 119 sends all tracks back to their own loop starts, so the active count is built
    // up again from 0. Controller 117 moves just this track.
    if (controller == 119) {
        _MIDI_ActiveTracks = 0;
        for (int i = 0; i < _MIDI_NumTracks; i++)
            loop_back(_MIDI_TrackPtr[i], clock_set);
    } else {
        _MIDI_ActiveTracks--;
        loop_back(t, clock_set);
    }
}

void context_jump(MIDI_TRACK& t, bool& clock_set) {
    // MIDI_SetContext only records a wish; a track acts on it when it reaches controller 115, and
    // stays put if it is in that context already.
    if (_MIDI_Context < 0 || _MIDI_Context > MIDI_NumContexts || _MIDI_Context == t.current_context) return;
    const SONG_CONTEXT& c = t.contexts[_MIDI_Context];
    // This track has no mark for the wanted context.
    if (c.position == nullptr) return;
    t.current_context = static_cast<std::int16_t>(_MIDI_Context);
    t.contexts[0].loop_start = c.loop_start;
    t.contexts[0].loop_count = c.loop_count;
    t.position = c.position;
    t.status = c.status;
    if (!clock_set) {
        restore_clock(c);
        clock_set = true;
    }
}

void _MIDI_SetChannelVolume(int channel, int volume);

// Carries out the controllers that steer the song itself and passes the rest to the driver. Loop
// and context controllers may move the track's position.
void _MIDI_InterpretControllerInfo(MIDI_TRACK& t, bool& clock_set, int channel, int c, int v) {
    switch (c) {
    case 7:
        if (!t.volume_by_controller) _MIDI_SetChannelVolume(channel, v);
        break;
    // These three are dealt with when the song is scanned and are kept from the driver.
    case 110:
    case 111:
    case 114:
        break;
    case 112:
        if (t.program_by_controller && _MIDI_Funcs->ProgramChange)
            _MIDI_Funcs->ProgramChange(channel, MIDI_PatchMap[v & 0x7F]);
        break;
    case 113:
        if (t.volume_by_controller) _MIDI_SetChannelVolume(channel, v);
        break;
    case 115:
        context_jump(t, clock_set);
        break;
    case 116:
        loop_start(t, v);
        break;
    case 118:
        for (int i = 0; i < _MIDI_NumTracks; i++)
            loop_start(_MIDI_TrackPtr[i], v);
        break;
    case 117:
    case 119:
        loop_end(t, c, v, clock_set);
        break;
    case 126:
        // This controller has one more byte than usual. scan_controller and patch_of skip it too;
        // all three must agree, or the reading would fall out of step.
        next_byte(t);
        break;
    default:
        if (_MIDI_Funcs->ControlChange) _MIDI_Funcs->ControlChange(channel, c, v);
    }
}

void send_channel_event(MIDI_TRACK& t, bool& clock_set, int status, int c1, int c2, bool seeking) {
    int channel = status & 0x0F;
    // Rerouting comes before any interpretation, so a function that returns 0 can also swallow
    // loop and context controllers.
    if (MIDI_RerouteFunction reroute = _MIDI_RerouteFunctions[channel])
        if (reroute(status, c1, c2) == 0) return;
    const MIDI_FUNCS& f = *_MIDI_Funcs;
    switch (status >> 4) {
    case 0x8:
        // Notes are left out while seeking, but programs, controllers and bends still go out, so
        // the driver's state fits the place where play resumes.
        if (f.NoteOff && !seeking) f.NoteOff(channel, c1, c2);
        break;
    case 0x9:
        if (f.NoteOn && !seeking) f.NoteOn(channel, c1, c2);
        break;
    case 0xA:
        if (f.PolyAftertouch) f.PolyAftertouch(channel, c1, c2);
        break;
    case 0xB:
        _MIDI_InterpretControllerInfo(t, clock_set, channel, c1, c2);
        break;
    case 0xC:
        if (!t.program_by_controller && f.ProgramChange) f.ProgramChange(channel, MIDI_PatchMap[c1 & 0x7F]);
        break;
    case 0xD:
        if (f.ChannelAftertouch) f.ChannelAftertouch(channel, c1);
        break;
    case 0xE:
        if (f.PitchBend) f.PitchBend(channel, c1, c2);
        break;
    }
}

void read_event(MIDI_TRACK& t, bool& clock_set, bool seeking) {
    int event = next_byte(t);
    if (system_event(t, event)) {
        // After the end-of-track event the track is inactive and there is no delay left to read.
        if (t.active) t.delay = _MIDI_ReadDelta(t);
        return;
    }
    int status = channel_status(t, event);
    int length = command_length(status);
    int c1 = length > 0 ? next_byte(t) & 0x7F : 0;
    int c2 = length > 1 ? next_byte(t) & 0x7F : 0;
    // An event cut off by the end of the chunk is not sent.
    if (t.overrun) return;
    send_channel_event(t, clock_set, status, c1, c2, seeking);
    // Read after the event is carried out: if a loop or context moved the position, the delay
    // comes from the new place.
    t.delay = _MIDI_ReadDelta(t);
}

// One tick of every track; while seeking, notes are not sent and the song does not restart.
bool _MIDI_ProcessNextTick(bool seeking) {
    bool clock_set = false;
    bool restarted = false;
    for (int i = 0; i < _MIDI_NumTracks; i++) {
        MIDI_TRACK& t = _MIDI_TrackPtr[i];
        // Plays the events due now. A delay of 0 after an event keeps the loop going within the
        // same tick.
        for (int events = 0; t.active && t.delay == 0; events++) {
            read_event(t, clock_set, seeking);
            if (t.overrun || events >= MaxEventsPerTick) end_track(t);
        }
        t.delay--;
        // The last active track has ended. The song is rewound even if it then stops.
        if (_MIDI_ActiveTracks == 0 && !seeking) {
            _MIDI_ResetTracks();
            if (!_MIDI_Loop || restarted) { // a song that ends again in the tick it restarted in stops
                _MIDI_SongActive = 0;
                break;
            }
            restarted = true;
            // Starts over from the first track, so that tracks already passed in this tick also
            // play their opening events.
            i = -1;
        }
    }
    advance_clock(1);
    // True when a loop or context jump set the clock, which makes seek stop.
    return clock_set;
}

void _MIDI_ServiceRoutine(TS_TASK*) {
    if (_MIDI_SongActive) _MIDI_ProcessNextTick(false);
}

void _MIDI_SetChannelVolume(int channel, int volume) {
    // The song's own volume is kept unscaled, so later changes of the total or user volume can be
    // worked out from it.
    _MIDI_ChannelVolume[channel] = volume;
    int user = _MIDI_UserChannelVolume[channel];
    if (MIDI_RerouteFunction reroute = _MIDI_RerouteFunctions[channel])
        if (reroute(0xB0 + channel, 7, (_MIDI_TotalVolume * volume * user / 255) / 256) == 0) return;
    if (!_MIDI_Funcs || !_MIDI_Funcs->ControlChange) return;
    int v = volume * user;
    // A driver without SetVolume gets the total volume mixed in here. Volume 100 with a user
    // volume of 128 gives 12800 / 256 = 50; a total of 128 lowers that to 6425 / 256 = 25.
    if (!_MIDI_Funcs->SetVolume) v = v * _MIDI_TotalVolume / 255;
    _MIDI_Funcs->ControlChange(channel, 7, v / 256);
}

void _MIDI_SendChannelVolumes() {
    for (int channel = 0; channel < MIDI_NumChannels; channel++)
        _MIDI_SetChannelVolume(channel, _MIDI_ChannelVolume[channel]);
}

void free_tracks() {
    // The unlock needs the same size as the lock, so the size is cleared last.
    DPMI_UnlockMemory(_MIDI_TrackPtr, static_cast<std::uint32_t>(_MIDI_TrackMemSize));
    USRHOOKS_FreeMem(_MIDI_TrackPtr);
    _MIDI_TrackPtr = nullptr;
    _MIDI_NumTracks = 0;
    _MIDI_TrackMemSize = 0;
}

// Finds the track chunks; each track's reads end at its chunk's end.
int find_tracks(unsigned char* song, std::uint32_t length, std::uint32_t header_length) {
    // Chunk offsets are kept in 64 bits so that lengths from the file cannot wrap them. A header
    // of 6 bytes puts the first track at 14.
    std::uint64_t at = 8ull + header_length;
    for (int i = 0; i < _MIDI_NumTracks; i++) {
        if (at + 8 > length || std::memcmp(song + at, "MTrk", 4) != 0) return MIDI_InvalidTrack;
        std::uint32_t size = read_number(song + at + 4, 4);
        // The check above guarantees that at + 8 does not exceed length, so this subtraction
        // cannot go below zero.
        if (size > length - at - 8) return MIDI_InvalidTrack;
        MIDI_TRACK& t = _MIDI_TrackPtr[i];
        t.start = song + at + 8;
        t.end = t.start + size;
        at += 8ull + size;
    }
    return MIDI_Ok;
}

int load_tracks(unsigned char* song, std::uint32_t length, std::uint32_t header_length) {
    _MIDI_TrackMemSize = _MIDI_NumTracks * static_cast<std::int32_t>(sizeof(MIDI_TRACK));
    void* memory = nullptr;
    if (USRHOOKS_GetMem(&memory, static_cast<std::uint32_t>(_MIDI_TrackMemSize)) != 0 || !memory) {
        // A count of 0 makes the loops over tracks do nothing while there is no table.
        _MIDI_NumTracks = 0;
        _MIDI_TrackMemSize = 0;
        return MIDI_NoMemory;
    }
    _MIDI_TrackPtr = static_cast<MIDI_TRACK*>(memory);
    // Cleared contexts have a null position, which context_jump reads as not marked.
    std::memset(memory, 0, static_cast<std::size_t>(_MIDI_TrackMemSize));
    if (DPMI_LockMemory(_MIDI_TrackPtr, static_cast<std::uint32_t>(_MIDI_TrackMemSize)) != DPMI_Ok) {
        USRHOOKS_FreeMem(_MIDI_TrackPtr);
        _MIDI_TrackPtr = nullptr;
        _MIDI_NumTracks = 0;
        _MIDI_TrackMemSize = 0;
        return MIDI_Error;
    }
    int status = find_tracks(song, length, header_length);
    if (status != MIDI_Ok) free_tracks();
    return status;
}

int read_header(unsigned char* song, std::uint32_t length, std::uint32_t* header_length) {
    if (!song || length < 14 || std::memcmp(song, "MThd", 4) != 0) return MIDI_InvalidMidiFile;
    *header_length = read_number(song + 4, 4);
    int format = static_cast<int>(read_number(song + 8, 2));
    int tracks = static_cast<int>(read_number(song + 10, 2));
    int division = static_cast<int>(read_number(song + 12, 2));
    // The top bit marks a time-code division instead of ticks per beat; 96 ticks per beat is used
    // in its place.
    if (division & 0x8000) division = 96;
    if (division == 0 || *header_length < 6) return MIDI_InvalidMidiFile;
    if (format > 1) return MIDI_UnknownMidiFormat;
    if (tracks == 0) return MIDI_NoTracks;
    // The shared values are set only after all checks have passed.
    _MIDI_Division = division;
    _MIDI_NumTracks = tracks;
    return MIDI_Ok;
}

// Plays silently up to the point `reached` says is the target.
template <class Reached> void seek(std::uint64_t target, Reached current) {
    if (!_MIDI_SongLoaded) return;
    // Keeps the timer routine from playing ticks while the loop below drives the tracks.
    _MIDI_SongActive = 0;
    MIDI_AllNotesOff();
    // Tracks can be read only forwards, so an earlier target is reached by starting again from the
    // beginning.
    if (target < current()) {
        _MIDI_ResetTracks();
        MIDI_Reset();
    }
    while (current() < target) {
        // A loop or context jump may set the clock back, and the target might then never be
        // reached, so play resumes at the jump.
        if (_MIDI_ProcessNextTick(true)) break;
        // The song ended before the target. A looping song plays from its start; another stays
        // stopped.
        if (_MIDI_ActiveTracks == 0) {
            _MIDI_ResetTracks();
            if (!_MIDI_Loop) return;
            break;
        }
    }
    MIDI_SetVolume(_MIDI_TotalVolume);
    _MIDI_SongActive = 1;
}

// Packs a position into one number for comparison: measure 2, beat 1, tick 0 gives 131072 + 512 =
// 131584.
std::uint64_t measure_position(std::int64_t measure, std::int64_t beat, std::int64_t tick) {
    return static_cast<std::uint64_t>(measure * 65536 + beat * 512 + tick);
}

std::uint32_t milliseconds_of(std::uint32_t time) {
    // Whole seconds and the fraction are converted apart so that the fraction's product fits in 32
    // bits. 98304, or 1.5 seconds, gives 500 + 1000.
    return ((time & 0xFFFF) * 1000) / 65536 + (time >> 16) * 1000;
}

// The device number that controllers 110 and 111 name.
int device_number() {
    // Indexed by MUSIC_SoundDevice: device 0 is number 4 in the song. A device outside the table
    // counts as 0.
    static constexpr int numbers[] = {4, 5, 6, 7, 0, 1, 2, 3, 8, 9};
    return MUSIC_SoundDevice >= 0 && MUSIC_SoundDevice <= 9 ? numbers[MUSIC_SoundDevice] : 0;
}

struct ScanState {
    int device;
    // Reset for each track: whether it has had a controller 110 so far.
    bool include_found;
};

void scan_controller(MIDI_TRACK& t, ScanState& scan, int c, int v) {
    // The value 127 names every device.
    bool named = v == 127 || v == scan.device;
    SONG_CONTEXT& loop = t.contexts[0];
    switch (c) {
    case 110:
        // A track's first include controller makes its list exclusive: if it names another device
        // the track is off, until a later one names this device. For device 4, the values 5 and
        // then 4 switch it off and on again.
        if (!scan.include_found && !named) t.included = 0;
        scan.include_found = true;
        if (named) t.included = 1;
        break;
    case 111:
        if (named) t.included = 0;
        break;
    case 112:
        t.program_by_controller = 1;
        break;
    case 113:
        t.volume_by_controller = 1;
        break;
    case 114:
        // Marks a context together with the loop in force there, so that a jump into the middle of
        // a loop can still loop back.
        if (v >= 1 && v <= MIDI_NumContexts) {
            SONG_CONTEXT& context = t.contexts[v];
            context.position = t.position;
            context.loop_start = loop.loop_start;
            context.loop_count = loop.loop_count;
            context.status = t.status;
            save_clock(context);
        }
        break;
    case 116:
    case 118:
        loop.loop_count = static_cast<std::int16_t>(v == 0 ? -1 : v);
        loop.position = t.position;
        loop.loop_start = t.position;
        loop.status = t.status;
        save_clock(loop);
        break;
    case 117:
    case 119:
        // The scan does not jump; it reads on past the loop, so contexts marked later carry no
        // loop and the song length counts the passage once.
        if (v == 127) {
            loop.loop_start = nullptr;
            loop.loop_count = 0;
        }
        break;
    case 126:
        next_byte(t);
        break;
    }
}

// Reads one track to its end on a clock of its own. The caller must have rewound the track,
// because its first delay is taken from t.delay.
void scan_track(MIDI_TRACK& t, ScanState& scan) {
    t.status = 0;
    t.active = 1;
    t.included = 1;
    t.program_by_controller = 0;
    t.volume_by_controller = 0;
    std::memset(t.contexts, 0, sizeof t.contexts);
    _MIDI_Context = -1;
    reset_clock();
    _MIDI_FPSecondsPerTick = 65536 / rate_of(120); // every track is timed from the song's start tempo
    _MIDI_ActiveTracks = 0;
    scan.include_found = false;
    advance_clock(static_cast<std::uint32_t>(t.delay));
    while (t.active && !t.overrun) {
        int event = next_byte(t);
        if (!system_event(t, event)) {
            int status = channel_status(t, event);
            int length = command_length(status);
            int c1 = length > 0 ? next_byte(t) & 0x7F : 0;
            int c2 = length > 1 ? next_byte(t) & 0x7F : 0;
            if ((status >> 4) == 0xB) scan_controller(t, scan, c1, c2);
        }
        if (t.active) advance_clock(static_cast<std::uint32_t>(_MIDI_ReadDelta(t)));
    }
    // The song is as long as its longest track. Time and musical position are compared separately.
    if (Clock.time > static_cast<std::uint32_t>(_MIDI_TotalTime))
        _MIDI_TotalTime = static_cast<std::int32_t>(Clock.time);
    if (measure_position(Clock.measure, Clock.beat, Clock.tick) >
        measure_position(_MIDI_TotalMeasures, _MIDI_TotalBeats, _MIDI_TotalTicks)) {
        _MIDI_TotalMeasures = Clock.measure;
        _MIDI_TotalBeats = Clock.beat;
        _MIDI_TotalTicks = Clock.tick;
    }
}

// Reads every track once without sound: the song's length, contexts, loops and devices.
void _MIDI_InitEMIDI() {
    // This rewind sets the positions and first delays for the scan. The one at the end drops the
    // scan's state and activates the tracks found to be included.
    _MIDI_ResetTracks();
    _MIDI_TotalTime = _MIDI_TotalMeasures = _MIDI_TotalBeats = _MIDI_TotalTicks = 0;
    ScanState scan{device_number(), false};
    for (int i = 0; i < _MIDI_NumTracks; i++)
        scan_track(_MIDI_TrackPtr[i], scan);
    _MIDI_ResetTracks();
}

// The patch an event of a track asks for, or -1.
int patch_of(MIDI_TRACK& t, int event) {
    // Meta events are read here and not by _MIDI_MetaEvent, so that looking for patches changes
    // neither the tempo nor the clock.
    if (event == 0xFF) {
        if (next_byte(t) == 0x2F)
            t.overrun = 1; // the end of the track ends the reading
        else
            skip_bytes(t, static_cast<std::uint32_t>(_MIDI_ReadDelta(t)));
        return -1;
    }
    if (event == 0xF0 || event == 0xF7) {
        skip_bytes(t, static_cast<std::uint32_t>(_MIDI_ReadDelta(t)));
        return -1;
    }
    if (event >= 0xF1) return -1;
    int status = channel_status(t, event);
    int length = command_length(status);
    int c1 = length > 0 ? next_byte(t) & 0x7F : 0;
    int c2 = length > 1 ? next_byte(t) & 0x7F : 0;
    int channel = status & 0x0F;
    switch (status >> 4) {
    case 0xB:
        if (c1 == 126) next_byte(t);
        return c1 == 112 ? c2 : -1;
    case 0x9:
        // On channel 9 each key is an instrument of its own: key 35 asks for patch 163. Program
        // changes on that channel are passed over.
        return channel == 9 ? 128 + c1 : -1;
    case 0xC:
        return channel != 9 ? c1 : -1;
    }
    return -1;
}
} // namespace

void MIDI_LoadTimbres() {
    if (!_MIDI_Funcs || !_MIDI_Funcs->LoadPatch) return;
    for (int i = 0; i < _MIDI_NumTracks; i++) {
        MIDI_TRACK& t = _MIDI_TrackPtr[i];
        t.position = t.start;
        t.status = 0;
        t.overrun = 0;
        _MIDI_ReadDelta(t);
        while (!t.overrun) {
            int patch = patch_of(t, next_byte(t));
            // The same patch may be asked for many times, once for each event that uses it.
            if (patch >= 0 && !t.overrun) _MIDI_Funcs->LoadPatch(patch);
            _MIDI_ReadDelta(t);
        }
    }
    _MIDI_ResetTracks();
}

void MIDI_SetMidiFuncs(MIDI_FUNCS* funcs) {
    // The pointer is kept, so the table must outlive its use here.
    _MIDI_Funcs = funcs;
}

int MIDI_PlaySong(unsigned char* song, int loopflag, std::uint32_t length) {
    if (_MIDI_SongLoaded) MIDI_StopSong();
    _MIDI_Loop = loopflag;
    if (!_MIDI_Funcs) return MIDI_NullMidiModule;
    std::uint32_t header_length = 0;
    int status = read_header(song, length, &header_length);
    if (status == MIDI_Ok) status = load_tracks(song, length, header_length);
    if (status != MIDI_Ok) return status;
    // The song takes over the volume the driver already has.
    if (_MIDI_Funcs->GetVolume) _MIDI_TotalVolume = _MIDI_Funcs->GetVolume();
    _MIDI_InitEMIDI();
    if (_MIDI_Funcs->LoadPatch) MIDI_LoadTimbres();
    _MIDI_ResetTracks();
    if (!Reset) MIDI_Reset();
    Reset = 0;
    // The rate of 100 is a placeholder: set_tick_rate needs the task to exist before it can give
    // it the song's rate.
    _MIDI_PlayRoutine = TS_ScheduleTask(_MIDI_ServiceRoutine, 100, 1, nullptr);
    MIDI_Tempo = 120;
    set_tick_rate(MIDI_Tempo);
    TS_Dispatch();
    // Until these flags are set the timer routine does nothing.
    _MIDI_SongLoaded = 1;
    _MIDI_SongActive = 1;
    return MIDI_Ok;
}

void MIDI_StopSong() {
    if (!_MIDI_SongLoaded) return;
    // The task goes first, so that no tick can run on tracks that are about to be freed.
    if (_MIDI_PlayRoutine) TS_Terminate(_MIDI_PlayRoutine);
    _MIDI_PlayRoutine = nullptr;
    _MIDI_SongActive = 0;
    _MIDI_SongLoaded = 0;
    MIDI_Reset();
    // The tracks are not rewound: they are freed next, and the song's image may already be gone
    // (a caller loading the next song into the same buffer).
    if (_MIDI_Funcs->ReleasePatches) _MIDI_Funcs->ReleasePatches();
    free_tracks();
    _MIDI_TotalTime = _MIDI_TotalMeasures = _MIDI_TotalBeats = _MIDI_TotalTicks = 0;
}

void MIDI_PauseSong() {
    if (!_MIDI_SongLoaded) return;
    _MIDI_SongActive = 0;
    MIDI_AllNotesOff();
}

void MIDI_ContinueSong() {
    if (_MIDI_SongLoaded) _MIDI_SongActive = 1;
}

int MIDI_SongPlaying() {
    return _MIDI_SongActive;
}
void MIDI_SetLoopFlag(int loopflag) {
    _MIDI_Loop = loopflag;
}

int MIDI_SetVolume(int volume) {
    if (!_MIDI_Funcs) return MIDI_NullMidiModule;
    _MIDI_TotalVolume = volume < 0 ? 0 : volume > MIDI_MaxVolume ? MIDI_MaxVolume : volume;
    // A driver with its own volume control scales its channels itself. Rerouted channels bypass
    // it, so they are sent their scaled volumes again.
    if (_MIDI_Funcs->SetVolume) {
        _MIDI_Funcs->SetVolume(_MIDI_TotalVolume);
        for (int channel = 0; channel < MIDI_NumChannels; channel++)
            if (_MIDI_RerouteFunctions[channel])
                _MIDI_SetChannelVolume(channel, _MIDI_ChannelVolume[channel]);
    } else {
        _MIDI_SendChannelVolumes();
    }
    return MIDI_Ok;
}

int MIDI_GetVolume() {
    if (!_MIDI_Funcs) return MIDI_NullMidiModule;
    return _MIDI_Funcs->GetVolume ? _MIDI_Funcs->GetVolume() : _MIDI_TotalVolume;
}

void MIDI_SetUserChannelVolume(int channel, int volume) {
    // Callers count channels from 1; the arrays count from 0.
    if (channel < 1 || channel > MIDI_NumChannels) return;
    channel--;
    _MIDI_UserChannelVolume[channel] = volume < 0                    ? 0
                                       : volume > MIDI_MaxUserVolume ? MIDI_MaxUserVolume
                                                                     : volume;
    _MIDI_SetChannelVolume(channel, _MIDI_ChannelVolume[channel]);
}

void MIDI_ResetUserChannelVolume() {
    for (std::int32_t& v : _MIDI_UserChannelVolume)
        v = MIDI_MaxUserVolume;
    _MIDI_SendChannelVolumes();
}

void MIDI_RerouteMidiChannel(int channel, MIDI_RerouteFunction function) {
    // A null function returns the channel to the driver.
    if (channel >= 1 && channel <= MIDI_NumChannels) _MIDI_RerouteFunctions[channel - 1] = function;
}

void MIDI_AllNotesOff() {
    if (!_MIDI_Funcs) return;
    for (int channel = 0; channel < MIDI_NumChannels; channel++) {
        // The sustain pedal (64) is released first, since it would hold notes past the
        // all-notes-off (123). All-sound-off (120) then cuts what still rings.
        send_control(channel, 64, 0);
        send_control(channel, 123, 0);
        send_control(channel, 120, 0);
    }
}

void MIDI_Reset() {
    if (!_MIDI_Funcs) return;
    MIDI_AllNotesOff();
    bool enabled = pc::save_and_disable_interrupts();
    // The wait runs with interrupts on, and the caller's setting is put back afterwards. It ends
    // on the fourth change of the hundredths count, after 30 to 40 milliseconds.
    _enable();
    for (long start = hundredths(); hundredths() < start + 4;)
        pc::poll();
    pc::restore_interrupts(enabled);
    for (int channel = 0; channel < MIDI_NumChannels; channel++) {
        send_control(channel, 121, 0);
        // Controllers 100 and 101 at 0 select the pitch bend range, and 6 and 38 set it to two
        // semitones and no cents.
        send_control(channel, 100, 0);
        send_control(channel, 101, 0);
        send_control(channel, 6, 2);
        send_control(channel, 38, 0);
        _MIDI_ChannelVolume[channel] = 90;
    }
    _MIDI_SendChannelVolumes();
    Reset = 1;
}

void MIDI_SetContext(int context) {
    if (context > 0 && context <= MIDI_NumContexts) _MIDI_Context = context;
}

int MIDI_GetContext() {
    return _MIDI_Context;
}

void MIDI_SetTempo(int tempo) {
    // Holds until the song's next tempo event replaces it.
    MIDI_Tempo = tempo < 1 ? 1 : tempo;
    set_tick_rate(MIDI_Tempo);
}

int MIDI_GetTempo() {
    return MIDI_Tempo;
}

void MIDI_SetSongTick(std::uint32_t PositionInTicks) {
    seek(PositionInTicks, [] { return static_cast<std::uint64_t>(_MIDI_PositionInTicks); });
}

void MIDI_SetSongTime(std::uint32_t milliseconds) {
    // 1500 milliseconds become 32768 + 65536 = 98304 in the clock's units.
    std::uint64_t target = ((milliseconds % 1000) * 65536ull) / 1000 + (milliseconds / 1000) * 65536ull;
    seek(target, [] { return static_cast<std::uint64_t>(Clock.time); });
}

void MIDI_SetSongPosition(int measure, int beat, int tick) {
    seek(measure_position(measure, beat, tick),
         [] { return measure_position(Clock.measure, Clock.beat, Clock.tick); });
}

void MIDI_GetSongPosition(SONG_POSITION* pos) {
    pos->tickposition = _MIDI_PositionInTicks;
    pos->milliseconds = milliseconds_of(Clock.time);
    pos->measure = Clock.measure;
    pos->beat = Clock.beat;
    pos->tick = Clock.tick;
}

void MIDI_GetSongLength(SONG_POSITION* pos) {
    // The scan keeps no total in ticks, so this field is reported as 0.
    pos->tickposition = 0;
    pos->milliseconds = milliseconds_of(static_cast<std::uint32_t>(_MIDI_TotalTime));
    pos->measure = _MIDI_TotalMeasures;
    pos->beat = _MIDI_TotalBeats;
    pos->tick = _MIDI_TotalTicks;
}
