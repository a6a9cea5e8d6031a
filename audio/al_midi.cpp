/*
 * Turns MIDI events into register writes for two-operator FM voices. Voices sit in one array and
 * move by their links between a free pool and the list of the channel that sounds them: a note-on
 * takes the front of the pool, a note-off puts the voice at the back. Channel settings are read
 * whenever a voice is programmed, and a volume change or pitch bend goes back over the channel's
 * sounding voices. AL_Init must run first, because it chooses the ports and voice count, fills the
 * note tables and builds the pool.
 */
#include "audio/al_midi.h"

#include "audio/blaster.h"
#include "audio/dpmi.h"
#include "audio/gmtimbre.h"
#include "audio/ll_man.h"
#include "audio/user.h"
#include "platform/pc/ports.h"

#include <cstddef>
#include <cstring>

int AL_LeftPort = 0x388;
int AL_RightPort = 0x388;
int AL_OPL3 = 0;
int AL_MaxMidiChannel = 16;

namespace {

constexpr int ADLIB_PORT = 0x388;
constexpr int MIDI_DRUM_CHANNEL = 9;
constexpr int MAX_NOTE = 95;

// A voice is linked into the pool or into one channel's list, never both, since the two share the
// same next and prev fields.
struct FM_VOICE {
    FM_VOICE* next;
    FM_VOICE* prev;
    int num;
    int key;
    int velocity;
    int channel;
    // The last block and frequency without the key-on bit, so that release can key the note off
    // and leave its pitch alone while it fades.
    int pitchleft;
    // The patch whose registers this voice holds, or -1 for none; AL_SetVoiceTimbre uses it to
    // skip a reload.
    int timbre;
    int register_set;
    int key_on;
};

struct VOICELIST {
    FM_VOICE* start;
    FM_VOICE* end;
};

struct FM_CHANNEL {
    VOICELIST Voices;
    int Timbre;
    // The bend is split in two: KeyOffset in whole semitones, which may be negative, and KeyDetune
    // in 32nds of a semitone from 0 to 31, the row of NotePitch.
    int KeyOffset;
    int KeyDetune;
    int Volume;
    // Parameter number picked by controllers 101 (high byte) and 100 (low byte). Only 0, the bend
    // range, is acted on.
    int RPN;
    // In hundredths of a semitone, kept equal to PitchBendSemiTones x 100 + PitchBendHundreds.
    std::int16_t PitchBendRange;
    std::int16_t PitchBendSemiTones;
    std::int16_t PitchBendHundreds;
};

// Modulator slot, then carrier slot, for each voice of a register set: voice 3 uses slots 6 and 9.
constexpr int slotVoice[NUM_VOICES][2] = {{0, 3},  {1, 4},   {2, 5},   {6, 9},  {7, 10},
                                          {8, 11}, {12, 15}, {13, 16}, {14, 17}};
// Slot number to register offset. The chip's register map has gaps, so slot 6 is at offset 8 and
// slot 12 at 16.
constexpr int offsetSlot[AL_NumChipSlots] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21};
// The octave already shifted to bits 10-12, above the 10-bit frequency number, so the two can be
// joined with OR.
constexpr int OctavePitch[8] = {0, 1024, 2048, 3072, 4096, 5120, 6144, 7168};

// Row r is r/32 of a semitone above row 0: round(343 x 2^((semitone + r/32) / 12)).
constexpr int NotePitch[32][12] = {
    {343, 363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647},
    {344, 364, 386, 409, 433, 459, 486, 515, 545, 578, 612, 649},
    {344, 365, 386, 409, 434, 460, 487, 516, 546, 579, 613, 650},
    {345, 365, 387, 410, 434, 460, 488, 517, 547, 580, 614, 651},
    {345, 366, 388, 411, 435, 461, 489, 518, 548, 581, 616, 652},
    {346, 367, 388, 412, 436, 462, 489, 519, 549, 582, 617, 653},
    {347, 367, 389, 412, 437, 463, 490, 520, 550, 583, 618, 655},
    {347, 368, 390, 413, 438, 464, 491, 520, 551, 584, 619, 656},
    {348, 369, 391, 414, 438, 465, 492, 521, 552, 585, 620, 657},
    {349, 369, 391, 415, 439, 465, 493, 522, 553, 586, 621, 658},
    {349, 370, 392, 415, 440, 466, 494, 523, 554, 587, 622, 659},
    {350, 371, 393, 416, 441, 467, 495, 524, 555, 588, 623, 660},
    {351, 371, 393, 417, 442, 468, 496, 525, 556, 589, 625, 662},
    {351, 372, 394, 418, 442, 469, 497, 526, 557, 591, 626, 663},
    {352, 373, 395, 418, 443, 470, 497, 527, 558, 592, 627, 664},
    {352, 373, 396, 419, 444, 470, 498, 528, 559, 593, 628, 665},
    {353, 373, 396, 419, 444, 471, 499, 529, 559, 593, 628, 665},
    {354, 375, 397, 421, 446, 472, 500, 530, 561, 595, 630, 668},
    {354, 375, 398, 421, 446, 473, 501, 531, 562, 596, 631, 669},
    {355, 376, 398, 422, 447, 474, 502, 532, 563, 597, 632, 670},
    {356, 377, 399, 423, 448, 475, 503, 533, 564, 598, 634, 671},
    {356, 377, 400, 424, 449, 476, 504, 534, 566, 599, 635, 673},
    {357, 378, 401, 424, 450, 476, 505, 535, 567, 600, 636, 674},
    {358, 379, 401, 425, 450, 477, 506, 536, 568, 601, 637, 675},
    {358, 379, 402, 426, 451, 478, 507, 537, 569, 602, 638, 676},
    {359, 380, 403, 427, 452, 479, 507, 538, 570, 603, 639, 677},
    {359, 381, 404, 427, 453, 480, 508, 539, 571, 605, 641, 679},
    {360, 382, 404, 428, 454, 481, 509, 540, 572, 606, 642, 680},
    {361, 382, 405, 429, 455, 482, 510, 541, 573, 607, 643, 681},
    {361, 383, 406, 430, 455, 482, 511, 542, 574, 608, 644, 682},
    {362, 384, 406, 431, 456, 483, 512, 543, 575, 609, 645, 684},
    {362, 383, 407, 431, 456, 484, 512, 543, 575, 610, 646, 684},
};

int NoteMod12[MAX_NOTE + 1];
int NoteDiv12[MAX_NOTE + 1];
// Loudness (63 less the attenuation) and key-scale bits of the loaded timbre, by slot and register
// set, so that a volume change need not decode the patch again.
int VoiceLevel[AL_NumChipSlots][2];
int VoiceKsl[AL_NumChipSlots][2];
FM_VOICE Voice[AL_NumChipSlots];
FM_CHANNEL Channel[16];
VOICELIST Voice_Pool;
int AL_Voices = NUM_VOICES;
bool AL_Locked = false;

void add_to_back(VOICELIST& list, FM_VOICE* voice) {
    // The list is passed mirrored, end for start and prev for next, the reverse of remove_from;
    // the order of these arguments decides which end receives the voice.
    LL_AddNode(reinterpret_cast<char*>(voice), reinterpret_cast<char**>(&list.end),
               reinterpret_cast<char**>(&list.start), offsetof(FM_VOICE, prev), offsetof(FM_VOICE, next));
}

void remove_from(VOICELIST& list, FM_VOICE* voice) {
    LL_RemoveNode(reinterpret_cast<char*>(voice), reinterpret_cast<char**>(&list.start),
                  reinterpret_cast<char**>(&list.end), offsetof(FM_VOICE, next), offsetof(FM_VOICE, prev));
}

void AL_SendOutputToPort(int port, int reg, int data) {
    outp(static_cast<unsigned>(port), reg);
    // These reads only pass time: the chip needs a short wait after the register number and a
    // longer one after the data, or it may miss the write.
    for (int delay = 6; delay > 0; delay--)
        inp(static_cast<unsigned>(port));
    outp(static_cast<unsigned>(port + 1), data);
    for (int delay = 27; delay > 0; delay--)
        inp(static_cast<unsigned>(port));
}

void AL_SendOutput(int voice_set, int reg, int data) {
    // Without an OPL3 both ports hold the same address, so the choice matters only for the
    // 18-voice setup.
    AL_SendOutputToPort(voice_set == 0 ? AL_RightPort : AL_LeftPort, reg, data);
}

// Silences all nine voices of one register set: key-off first, then the fastest envelope rates and
// full attenuation on both operators, so that no release tail stays audible.
void AL_FlushCard(int port) {
    for (int i = 0; i < NUM_VOICES; i++) {
        int m = offsetSlot[slotVoice[i][0]];
        int c = offsetSlot[slotVoice[i][1]];
        AL_SendOutputToPort(port, 0xA0 + i, 0);
        AL_SendOutputToPort(port, 0xB0 + i, 0);
        AL_SendOutputToPort(port, 0xE0 + m, 0);
        AL_SendOutputToPort(port, 0xE0 + c, 0);
        AL_SendOutputToPort(port, 0x60 + m, 0xFF);
        AL_SendOutputToPort(port, 0x60 + c, 0xFF);
        AL_SendOutputToPort(port, 0x80 + m, 0xFF);
        AL_SendOutputToPort(port, 0x80 + c, 0xFF);
        AL_SendOutputToPort(port, 0x40 + m, 0xFF);
        AL_SendOutputToPort(port, 0x40 + c, 0xFF);
    }
}

int timbre_of(const FM_VOICE& voice) {
    // Drums take their patch from the key, in the upper half of the bank: key 36 on the drum
    // channel uses entry 164. Other channels use their program number.
    return voice.channel == MIDI_DRUM_CHANNEL ? 128 + voice.key : Channel[voice.channel].Timbre;
}

void AL_SetVoiceTimbre(FM_VOICE& voice) {
    int patch = timbre_of(voice);
    // Reusing a voice with the same patch saves a long run of delayed writes. The levels still
    // come out right, because AL_NoteOn calls AL_SetVoiceVolume next.
    if (voice.timbre == patch) return;
    voice.timbre = patch;
    const TIMBRE& t = ADLIB_TimbreBank[patch];
    int set = voice.register_set;
    int v = voice.num % NUM_VOICES;
    int mslot = slotVoice[v][0], cslot = slotVoice[v][1];
    int m = offsetSlot[mslot], c = offsetSlot[cslot];

    VoiceLevel[mslot][set] = 63 - (t.Level[0] & 0x3F);
    VoiceKsl[mslot][set] = t.Level[0] & 0xC0;
    // The voice is keyed off and given the fastest release before its operators change, so the old
    // note does not ring on with the new instrument's settings.
    AL_SendOutput(set, 0xA0 + v, 0);
    AL_SendOutput(set, 0xB0 + v, 0);
    AL_SendOutput(set, 0x80 + m, 0xFF);
    AL_SendOutput(set, 0x60 + m, t.Env1[0]);
    AL_SendOutput(set, 0x80 + m, t.Env2[0]);
    AL_SendOutput(set, 0x20 + m, t.SAVEK[0]);
    AL_SendOutput(set, 0xE0 + m, t.Wave[0]);
    AL_SendOutput(set, 0x40 + m, t.Level[0]);
    // In OPL3 mode bits 4 and 5 route the voice to the two outputs; without them it would not be
    // heard.
    AL_SendOutput(set, 0xC0 + v, AL_OPL3 ? (t.Feedback & 0x0F) | 0x30 : t.Feedback);

    VoiceLevel[cslot][set] = 63 - (t.Level[1] & 0x3F);
    VoiceKsl[cslot][set] = t.Level[1] & 0xC0;
    // The carrier stays at full attenuation until AL_SetVoiceVolume writes the level scaled for
    // this note.
    AL_SendOutput(set, 0x40 + c, 0x3F);
    AL_SendOutput(set, 0x80 + c, 0xFF);
    AL_SendOutput(set, 0x60 + c, t.Env1[1]);
    AL_SendOutput(set, 0x80 + c, t.Env2[1]);
    AL_SendOutput(set, 0x20 + c, t.SAVEK[1]);
    AL_SendOutput(set, 0xE0 + c, t.Wave[1]);
}

// Needs a timbre loaded first, since voice.timbre indexes the bank and VoiceLevel comes from
// AL_SetVoiceTimbre.
void AL_SetVoiceVolume(FM_VOICE& voice) {
    const TIMBRE& t = ADLIB_TimbreBank[voice.timbre];
    int velocity = voice.velocity + t.Velocity;
    if (velocity > 127) velocity = 127;
    int set = voice.register_set;
    int v = voice.num % NUM_VOICES;
    int volume = Channel[voice.channel].Volume;
    auto level = [&](int slot) {
        // Loudness 63 with velocity 64 and volume 90 gives 63 x 192 x 90 >> 15 = 33, written as
        // attenuation 30. The largest inputs give 62, so the result fits the six bits that the XOR
        // turns round.
        int l = (VoiceLevel[slot][set] * (velocity + 128) * volume) >> 15;
        return (l ^ 0x3F) | VoiceKsl[slot][set];
    };
    int cslot = slotVoice[v][1];
    AL_SendOutput(set, 0x40 + offsetSlot[cslot], level(cslot));
    // With this bit set both operators are heard and both must follow the volume. Otherwise the
    // modulator's level shapes the tone and is left as the patch has it.
    if (t.Feedback & 1) {
        int mslot = slotVoice[v][0];
        AL_SendOutput(set, 0x40 + offsetSlot[mslot], level(mslot));
    }
}

void AL_SetVoicePitch(FM_VOICE& voice) {
    const FM_CHANNEL& ch = Channel[voice.channel];
    // For a drum the patch's Transpose is the note itself; for other channels it is added to the
    // key.
    int note = voice.channel == MIDI_DRUM_CHANNEL ? ADLIB_TimbreBank[voice.timbre].Transpose
                                                  : voice.key + ADLIB_TimbreBank[ch.Timbre].Transpose;
    note += ch.KeyOffset - 12;
    // Held to the 96 entries of the note tables, whatever the transpose and bend add up to.
    note = note < 0 ? 0 : note > MAX_NOTE ? MAX_NOTE : note;
    // Key 60 with no transpose or bend is note 48, octave 4 and semitone 0: 4096 | 343 = 1157h.
    // With key-on it is 3157h, sent as 57h to A0h and 31h to B0h.
    int value = OctavePitch[NoteDiv12[note]] | NotePitch[ch.KeyDetune][NoteMod12[note]];
    voice.pitchleft = value;
    value |= voice.key_on;
    int v = voice.num % NUM_VOICES;
    AL_SendOutput(voice.register_set, 0xA0 + v, value & 0xFF);
    AL_SendOutput(voice.register_set, 0xB0 + v, value >> 8);
}

FM_VOICE* find_voice(int channel, int key) {
    for (FM_VOICE* v = Channel[channel].Voices.start; v; v = v->next)
        if (v->key == key) return v;
    return nullptr;
}

// Clears only the key-on bit, so the note fades through its release phase. Going to the back of
// the pool gives that tail the longest time before the voice is used again.
void release(FM_VOICE& voice) {
    voice.key_on = 0;
    AL_SendOutput(voice.register_set, 0xB0 + voice.num % NUM_VOICES, voice.pitchleft >> 8);
    remove_from(Channel[voice.channel].Voices, &voice);
    add_to_back(Voice_Pool, &voice);
}

FM_VOICE* take_voice() {
    FM_VOICE* voice = Voice_Pool.start;
    // With the pool empty, the drum voice at the head of its list is given up for the new note. If
    // no drum is sounding the result is null and AL_NoteOn drops the note.
    if (!voice && Channel[MIDI_DRUM_CHANNEL].Voices.start) {
        release(*Channel[MIDI_DRUM_CHANNEL].Voices.start);
        voice = Voice_Pool.start;
    }
    if (voice) remove_from(Voice_Pool, voice);
    return voice;
}

void lock_memory() {
    bool ok = DPMI_Lock(Voice) == DPMI_Ok && DPMI_Lock(Channel) == DPMI_Ok &&
              DPMI_Lock(Voice_Pool) == DPMI_Ok && DPMI_Lock(VoiceLevel) == DPMI_Ok &&
              DPMI_Lock(VoiceKsl) == DPMI_Ok && DPMI_Lock(ADLIB_TimbreBank) == DPMI_Ok &&
              DPMI_Lock(AL_LeftPort) == DPMI_Ok && DPMI_Lock(AL_RightPort) == DPMI_Ok;
    AL_Locked = ok;
}

void unlock_memory() {
    DPMI_Unlock(Voice);
    DPMI_Unlock(Channel);
    DPMI_Unlock(Voice_Pool);
    DPMI_Unlock(VoiceLevel);
    DPMI_Unlock(VoiceKsl);
    DPMI_Unlock(ADLIB_TimbreBank);
    DPMI_Unlock(AL_LeftPort);
    DPMI_Unlock(AL_RightPort);
    AL_Locked = false;
}

bool sound_blaster_opl3() {
    BLASTER_CONFIG config{};
    // Settings already given to the Blaster code come before the BLASTER variable. If neither can
    // be had, the caller stays with the 9-voice setup.
    if (BLASTER_GetCardSettings(&config) != BLASTER_Ok && BLASTER_GetEnv(&config) != BLASTER_Ok) return false;
    if (config.Type != SBPro2 && config.Type != SB16) return false;
    // The card's own FM ports replace 388h: a base of 220h gives 220h and 222h.
    AL_LeftPort = config.Address;
    AL_RightPort = config.Address + 2;
    return true;
}

} // namespace

// Looks for the chip by its timer: after a timer reset the status flags must be clear, and after
// timer 1 is started at FFh, one step from overflow, they must read C0h. An empty port is unlikely
// to give both answers. The NOAL parameter skips the test and reports no chip.
int AL_DetectFM() {
    if (USER_CheckParameter("NOAL")) return 0;
    AL_SendOutputToPort(ADLIB_PORT, 4, 0x60);
    AL_SendOutputToPort(ADLIB_PORT, 4, 0x80);
    int status1 = inp(ADLIB_PORT);
    AL_SendOutputToPort(ADLIB_PORT, 2, 0xFF);
    AL_SendOutputToPort(ADLIB_PORT, 4, 0x21);
    // Gives timer 1 time to overflow before the status is read.
    for (int delay = 100; delay > 0; delay--)
        inp(ADLIB_PORT);
    int status2 = inp(ADLIB_PORT);
    AL_SendOutputToPort(ADLIB_PORT, 4, 0x60);
    AL_SendOutputToPort(ADLIB_PORT, 4, 0x80);
    return (status1 & 0xE0) == 0 && (status2 & 0xE0) == 0xC0;
}

// Card 1 or 2 means an OPL3 at 388h and 38Ah, card 0 asks the Sound Blaster settings, and other
// values keep the 9-voice chip at 388h.
int AL_Init(int soundcard) {
    lock_memory();
    if (!AL_Locked) {
        unlock_memory();
        return AL_Error;
    }
    AL_LeftPort = AL_RightPort = ADLIB_PORT;
    AL_OPL3 = 0;
    if (soundcard == 1 || soundcard == 2) {
        AL_OPL3 = 1;
        AL_RightPort = 0x38A;
    } else if (soundcard == 0) {
        AL_OPL3 = sound_blaster_opl3();
    }
    AL_Voices = AL_OPL3 ? AL_NumChipSlots : NUM_VOICES;
    for (int note = 0; note <= MAX_NOTE; note++) {
        NoteMod12[note] = note % 12;
        NoteDiv12[note] = note / 12;
    }
    // Both resets depend on what was just chosen: AL_Reset on the ports and AL_OPL3,
    // AL_ResetVoices on AL_Voices.
    AL_Reset();
    AL_ResetVoices();
    return AL_Ok;
}

void AL_Shutdown() {
    // OPL3 mode has to be switched off while AL_RightPort still holds the card's address; the port
    // is put back to 388h below.
    if (AL_OPL3) AL_SendOutputToPort(AL_RightPort, 5, 0);
    AL_OPL3 = 0;
    AL_Voices = NUM_VOICES;
    AL_ResetVoices();
    AL_LeftPort = AL_RightPort = ADLIB_PORT;
    AL_Reset();
    if (AL_Locked) unlock_memory();
}

void AL_Reset() {
    // Register 1 allows waveforms other than the sine, which the E0h writes need; clearing BDh
    // turns rhythm mode off, so all nine voices are melodic.
    AL_SendOutputToPort(ADLIB_PORT, 1, 0x20);
    AL_SendOutputToPort(ADLIB_PORT, 0x08, 0);
    AL_SendOutputToPort(ADLIB_PORT, 0xBD, 0);
    if (AL_OPL3) {
        // The second register set needs OPL3 mode switched on before it is used.
        AL_SendOutputToPort(AL_RightPort, 5, 1);
        AL_FlushCard(AL_LeftPort);
        AL_FlushCard(AL_RightPort);
    } else {
        AL_FlushCard(ADLIB_PORT);
    }
}

// Rebuilds the lists and channel defaults without writing to the chip. The timbre of -1 makes the
// next note on each voice load its registers in full.
void AL_ResetVoices() {
    Voice_Pool = VOICELIST{};
    for (int i = 0; i < AL_Voices; i++) {
        FM_VOICE& v = Voice[i];
        v = FM_VOICE{};
        v.num = i;
        v.channel = -1;
        v.timbre = -1;
        v.register_set = i >= NUM_VOICES ? 1 : 0;
        add_to_back(Voice_Pool, &v);
    }
    for (FM_CHANNEL& ch : Channel) {
        ch = FM_CHANNEL{};
        ch.Volume = 90;
        ch.PitchBendRange = 200;
        ch.PitchBendSemiTones = 2;
    }
}

void AL_NoteOff(int channel, int key, int) {
    // Channel has 16 entries, so the test against 15 holds even while AL_MaxMidiChannel is at its
    // starting value of 16.
    if (channel < 0 || channel > AL_MaxMidiChannel || channel > 15) return;
    if (FM_VOICE* voice = find_voice(channel, key)) release(*voice);
}

void AL_NoteOn(int channel, int key, int velocity) {
    if (channel < 0 || channel > AL_MaxMidiChannel || channel > 15) return;
    // MIDI allows a note-on of velocity 0 to stand for a note-off.
    if (velocity == 0) {
        AL_NoteOff(channel, key, 0);
        return;
    }
    FM_VOICE* voice = take_voice();
    if (!voice) return;
    voice->key = key & 0x7F;
    voice->velocity = velocity & 0x7F;
    voice->channel = channel;
    voice->key_on = 0x2000;
    add_to_back(Channel[channel].Voices, voice);
    // Pitch comes last because it writes the key-on bit; the instrument and level must be in place
    // before the note starts.
    AL_SetVoiceTimbre(*voice);
    AL_SetVoiceVolume(*voice);
    AL_SetVoicePitch(*voice);
}

void AL_ControlChange(int channel, int type, int data) {
    if (channel < 0 || channel > AL_MaxMidiChannel || channel > 15) return;
    FM_CHANNEL& ch = Channel[channel];
    switch (type) {
    case 6:
        if (ch.RPN == 0) {
            ch.PitchBendSemiTones = static_cast<std::int16_t>(data);
            ch.PitchBendRange = static_cast<std::int16_t>(data * 100 + ch.PitchBendHundreds);
        }
        break;
    case 7:
        ch.Volume = data < 0 ? 0 : data > 127 ? 127 : data;
        for (FM_VOICE* v = ch.Voices.start; v; v = v->next)
            AL_SetVoiceVolume(*v);
        break;
    case 38:
        if (ch.RPN == 0) {
            ch.PitchBendHundreds = static_cast<std::int16_t>(data);
            ch.PitchBendRange = static_cast<std::int16_t>(ch.PitchBendSemiTones * 100 + data);
        }
        break;
    case 100:
        ch.RPN = (ch.RPN & 0xFF00) | (data & 0xFF);
        break;
    case 101:
        ch.RPN = (ch.RPN & 0x00FF) | ((data & 0xFF) << 8);
        break;
    case 121:
        AL_ResetVoices();
        Channel[channel].Volume = 90;
        break;
    case 123:
        // Release unlinks the voice it is given, so the list shrinks until it is empty.
        while (ch.Voices.start)
            release(*ch.Voices.start);
        break;
    }
}

void AL_ProgramChange(int channel, int patch) {
    if (channel < 0 || channel > AL_MaxMidiChannel || channel > 15) return;
    // Takes effect at the next note-on; sounding voices keep the registers they have.
    Channel[channel].Timbre = patch & 0x7F;
}

void AL_SetPitchBend(int channel, int lsb, int msb) {
    if (channel < 0 || channel > AL_MaxMidiChannel || channel > 15) return;
    FM_CHANNEL& ch = Channel[channel];
    unsigned range = static_cast<std::uint16_t>(ch.PitchBendRange);
    // With a range of 200, the centre (lsb 0, msb 64) gives 200 x 16384 / 51200 = 64, which is two
    // semitones, less 2 for an offset of 0. Full up gives 127: offset 1 and detune 31, a 32nd
    // short of two semitones.
    unsigned position = range * static_cast<unsigned>((lsb & 0x7F) + 256 * (msb & 0x7F)) / 51200;
    ch.KeyOffset = static_cast<int>(position >> 5) - ch.PitchBendSemiTones;
    ch.KeyDetune = static_cast<int>(position & 31);
    for (FM_VOICE* v = ch.Voices.start; v; v = v->next)
        AL_SetVoicePitch(*v);
}

void AL_SetMaxMidiChannel(int channel) {
    // Takes a channel counted from 1 and keeps it counted from 0, as the event functions compare
    // it.
    AL_MaxMidiChannel = channel - 1;
}

void AL_RegisterTimbreBank(const std::uint8_t* timbres) {
    // The source must hold a whole bank, since the full size is copied; null keeps the present
    // one.
    if (timbres) std::memcpy(ADLIB_TimbreBank, timbres, sizeof ADLIB_TimbreBank);
}
