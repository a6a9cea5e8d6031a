/*
 * Routes sound-effect calls to the back end of the selected card: the MV mixer for digital cards
 * or, outside the setup build, a one-voice AdLib or PC speaker player. FX_Init starts the back end
 * and records the card in FX_SoundDevice, on which later calls branch; FX_Shutdown branches on it
 * too, to stop the same back end. The setup calls probe a card and report its limits, and they
 * change FX_SoundDevice without marking the system as installed. A failure leaves its reason in
 * FX_ErrorCode, and FX_ErrorString follows that code down to the driver's own message.
 */
#include "audio/fx_man.h"

#include "audio/blaster.h"
#include "audio/guswave.h"
#include "audio/ll_man.h"
#include "audio/pas16.h"
#include "audio/rovuzuza.h"
#include "audio/sndscape.h"
#include "audio/sndsrc.h"
#include "audio/user.h"

#ifndef QX_SETUP_BUILD
#include "audio/adlibfx.h"
#include "audio/pcfx.h"
#endif

// Holds the last stored reason. The setup calls reset it to FX_Ok, but a successful play call
// leaves an older code in place, so look at the return value first.
int FX_ErrorCode = FX_Ok;
// Keeps the requested card even when its setup or start fails, because FX_ErrorString needs it to
// choose the driver that explains the failure.
int FX_SoundDevice = -1;
// Becomes 1 only after FX_Init has fully succeeded, which is what lets FX_Shutdown be called at
// any time.
int FX_Installed = 0;

namespace {

unsigned FX_MixRate = 0;

#ifdef QX_SETUP_BUILD
constexpr const char* FX_Banner = "Zenoth Sound System Version 1.1\n";
#else
constexpr const char* FX_Banner = "Zenoth Sound System Version 1.09\n";
#endif

void set_error(int code) {
    FX_ErrorCode = code;
}

// FX_Init and FX_Shutdown both use this test, so a card added here is started and stopped through
// MV. It also needs a case in the volume and error text switches.
bool mixer_device(int card) {
    switch (card) {
    case SoundBlaster:
    case Awe32:
    case ProAudioSpectrum:
    case SoundMan16:
    case SoundScape:
    case UltraSound:
    case SoundSource:
    case TandySoundSource:
        return true;
    default:
        return false;
    }
}

// Voice calls: in the setup program they all go to the mixer.
bool voice_device() {
#ifdef QX_SETUP_BUILD
    // With no one-voice players in this build, voice calls reach the mixer whatever FX_SoundDevice
    // holds.
    return true;
#else
    return mixer_device(FX_SoundDevice);
#endif
}

// Being false in the setup build, this makes AdLib and the PC speaker end up as invalid cards
// there.
bool one_voice_device(int card) {
#ifdef QX_SETUP_BUILD
    (void)card;
    return false;
#else
    return card == Adlib || card == PC;
#endif
}

#ifndef QX_SETUP_BUILD
// Stores FX_SoundCardError so that FX_ErrorString asks the current one-voice player for the
// detail.
int one_voice_failure() {
    set_error(FX_SoundCardError);
    return FX_Warning;
}

// Reads a little-endian length byte by byte, so the record needs no alignment: bytes 10 01 00 00
// (hex) give 0x110, or 272. The top byte is widened to unsigned before its shift, since a value of
// 0x80 or more would not fit a signed int.
std::uint32_t record_length(const std::uint8_t* ptr) {
    return ptr[0] | ptr[1] << 8 | ptr[2] << 16 | static_cast<std::uint32_t>(ptr[3]) << 24;
}

// An effect record must hold its header and every byte its length field counts.
bool record_fits(const std::uint8_t* ptr, std::uint32_t length) {
    std::uint32_t header = FX_SoundDevice == Adlib ? ADLIBFX_HeaderSize : PCFX_HeaderSize;
    // The order matters: the null and header tests come before the length field is read, and they
    // keep length - header from wrapping round to a huge unsigned value that would accept a
    // truncated record.
    return ptr && length >= header && record_length(ptr) <= length - header;
}

int one_voice_play(const std::uint8_t* ptr, std::uint32_t length, int volume, int priority,
                   std::uint32_t callbackval) {
    if (!record_fits(ptr, length)) return one_voice_failure();
    // The speaker player takes no volume, so the argument has an effect on AdLib only.
    int handle = FX_SoundDevice == Adlib ? ADLIBFX_Play(ptr, volume, priority, callbackval)
                                         : PCFX_Play(ptr, priority, callbackval);
    // Valid handles are positive; zero or less becomes FX_Warning.
    return handle > 0 ? handle : one_voice_failure();
}

// The AdLib player's level for a sound; the speaker has none.
int one_voice_level(int handle, int volume) {
    // Succeeds without looking at the handle, so a stale one goes unnoticed on the speaker.
    if (FX_SoundDevice == PC) return FX_Ok;
    return ADLIBFX_SetVolume(handle, volume) == ADLIBFX_Ok ? FX_Ok : one_voice_failure();
}
#endif

// A play call's result: a handle, -2 from the mixer, -1 for a device without effects.
int play_result(int handle) {
    if (handle >= MV_Ok) return handle;
    set_error(FX_MultiVocError);
    return FX_Warning;
}

int invalid_card() {
    set_error(FX_InvalidCard);
    return FX_Error;
}

// When the parameter is present, setup and start stop early with FX_ASSVersion, and the caller's
// usual error report then prints the banner. Both callers test it before they change
// FX_SoundDevice.
bool version_switch() {
    if (!USER_CheckParameter("QVXVER")) return false;
    set_error(FX_ASSVersion);
    return true;
}

// The settings found in the environment must be applied before BLASTER_Init runs. The setup build
// skips that step and goes straight to the initialisation.
int setup_blaster_card(FX_CARD_INFO* CardInfo) {
#ifndef QX_SETUP_BUILD
    BLASTER_CONFIG blaster;
    if (BLASTER_GetEnv(&blaster) != BLASTER_Ok) {
        set_error(FX_SoundCardError);
        return FX_Error;
    }
    if (BLASTER_SetCardSettings(blaster) != BLASTER_Ok) {
        set_error(FX_SoundCardError);
        return FX_Error;
    }
#endif
    if (BLASTER_Init() != BLASTER_Ok) {
        set_error(FX_SoundCardError);
        return FX_Error;
    }
    CardInfo->MaxVoices = 32;
    BLASTER_GetCardInfo(&CardInfo->MaxSampleBits, &CardInfo->MaxChannels);
    return FX_Ok;
}

} // namespace

const char* FX_ErrorString(int ErrorNumber) {
    // The two general return values stand for the stored reason. After a failed mixer start, for
    // example, -1 is replaced by FX_ErrorCode, which is 5 (FX_MultiVocError), and the text comes
    // from MV_ErrorString.
    if (ErrorNumber == FX_Warning || ErrorNumber == FX_Error) ErrorNumber = FX_ErrorCode;
    switch (ErrorNumber) {
    case FX_Ok:
        return "Fx ok.";
    case FX_ASSVersion:
        return FX_Banner;
    // Does not depend on FX_SoundDevice, because FX_GetBlasterSettings can fail while another
    // card, or none, is selected.
    case FX_BlasterError:
        return BLASTER_ErrorString(BLASTER_Error);
    case FX_SoundCardError:
        // Uses the card selected now, not the one selected when the error happened, so fetch the
        // text before choosing another card.
        switch (FX_SoundDevice) {
        case SoundBlaster:
        case Awe32:
            return BLASTER_ErrorString(BLASTER_Error);
        case ProAudioSpectrum:
        case SoundMan16:
            return PAS_ErrorString(PAS_Error);
#ifndef QX_SETUP_BUILD
        case Adlib:
            return ADLIBFX_ErrorString(ADLIBFX_Error);
#endif
        case SoundScape:
            return SOUNDSCAPE_ErrorString(SOUNDSCAPE_Error);
        case UltraSound:
            return GUSWAVE_ErrorString(GUSWAVE_Error);
        case SoundSource:
        case TandySoundSource:
            return SS_ErrorString(SS_Error);
#ifndef QX_SETUP_BUILD
        case PC:
            return PCFX_ErrorString(PCFX_Error);
#endif
        default:
            return "Unknown Fx error code.";
        }
    case FX_InvalidCard:
        return "Invalid Sound Fx device.";
    case FX_MultiVocError:
        return MV_ErrorString(MV_Error);
    case FX_DPMI_Error:
        return "DPMI Error in FX_MAN.";
    default:
        return "Unknown Fx error code.";
    }
}

int FX_SetupCard(int SoundCard, FX_CARD_INFO* CardInfo) {
    if (version_switch()) return FX_Error;
    // Set before the probe, so that a failure below is explained by the right driver.
    FX_SoundDevice = SoundCard;
    set_error(FX_Ok);
    switch (SoundCard) {
    case SoundBlaster:
    case Awe32:
        return setup_blaster_card(CardInfo);
    case ProAudioSpectrum:
    case SoundMan16:
        if (PAS_Init() != PAS_Ok) {
            set_error(FX_SoundCardError);
            return FX_Error;
        }
        CardInfo->MaxVoices = 32;
        PAS_GetCardInfo(&CardInfo->MaxSampleBits, &CardInfo->MaxChannels);
        return FX_Ok;
    // These cards succeed with all limits at zero, so FX_Ok alone does not mean that effects can
    // be played; FX_Init rejects the same cards as invalid.
    case GenMidi:
    case SoundCanvas:
    case WaveBlaster:
        *CardInfo = {0, 0, 0};
        return FX_Ok;
    case SoundScape:
        // Written before the query, so a failure leaves CardInfo partly filled.
        CardInfo->MaxVoices = 32;
        if (SOUNDSCAPE_GetCardInfo(&CardInfo->MaxSampleBits, &CardInfo->MaxChannels) != SOUNDSCAPE_Ok) {
            set_error(FX_SoundCardError);
            return FX_Error;
        }
        return FX_Ok;
    case UltraSound:
        if (GUSWAVE_Init(8) != GUSWAVE_Ok) {
            set_error(FX_SoundCardError);
            return FX_Error;
        }
        *CardInfo = {8, 0, 0};
        return FX_Ok;
    case SoundSource:
    case TandySoundSource:
        // The start only proves that the device answers; it is shut down again at once, and the
        // limits reported are fixed values.
        if (SS_Init(SoundCard) != SS_Ok) {
            set_error(FX_SoundCardError);
            return FX_Error;
        }
        SS_Shutdown();
        *CardInfo = {32, 8, 1};
        return FX_Ok;
    default:
        // One voice is all these players offer. In the setup build the test is false and the card
        // is refused.
        if (one_voice_device(SoundCard)) {
            *CardInfo = {1, 0, 1};
            return FX_Ok;
        }
        return invalid_card();
    }
}

int FX_GetBlasterSettings(BLASTER_CONFIG* blaster) {
    set_error(FX_Ok);
    // Filled locally first, so the caller's settings stay untouched when the environment gives
    // none.
    BLASTER_CONFIG found;
    if (BLASTER_GetEnv(&found) != BLASTER_Ok) {
        set_error(FX_BlasterError);
        return FX_Error;
    }
    *blaster = found;
    return FX_Ok;
}

// Takes explicit settings instead of the environment's, and reports 8 voices where FX_SetupCard
// reports 32 for the same card. The three outputs are written only on success.
int FX_SetupSoundBlaster(BLASTER_CONFIG blaster, int* MaxVoices, int* MaxSampleBits, int* MaxChannels) {
    set_error(FX_Ok);
    FX_SoundDevice = SoundBlaster;
    // BLASTER_Init is not reached when the settings are refused.
    if (BLASTER_SetCardSettings(blaster) != BLASTER_Ok || BLASTER_Init() != BLASTER_Ok) {
        set_error(FX_SoundCardError);
        return FX_Error;
    }
    *MaxVoices = 8;
    BLASTER_GetCardInfo(MaxSampleBits, MaxChannels);
    return FX_Ok;
}

int FX_Init(int SoundCard, int numvoices, int numchannels, int samplebits, unsigned mixrate) {
    // The old device must be stopped before FX_SoundDevice is overwritten below, since FX_Shutdown
    // uses it to find the back end to stop.
    if (FX_Installed) FX_Shutdown();
    if (version_switch()) return FX_Error;
    // Memory is locked before the device starts. From here on one unlock is owed: the failure path
    // below pays it when the start fails, FX_Shutdown when it succeeded.
    if (LL_LockMemory() != 0) {
        set_error(FX_DPMI_Error);
        return FX_Error;
    }
    FX_SoundDevice = SoundCard;
    FX_MixRate = mixrate;
    int status = FX_Ok;
    if (mixer_device(SoundCard)) {
        if (MV_Init(SoundCard, static_cast<int>(mixrate), numvoices, numchannels, samplebits) != MV_Ok) {
            set_error(FX_MultiVocError);
            status = FX_Error;
        }
#ifndef QX_SETUP_BUILD
    } else if (one_voice_device(SoundCard)) {
        int result = SoundCard == Adlib ? ADLIBFX_Init() : PCFX_Init();
        // Both players report success as 0, so one test serves either of them.
        if (result != 0) {
            set_error(FX_SoundCardError);
            status = FX_Error;
        }
#endif
    } else {
        status = invalid_card();
    }
    // The branches above only set status, so that the unlock happens in one place whichever back
    // end failed.
    if (status != FX_Ok) {
        LL_UnlockMemory();
        return status;
    }
    FX_Installed = 1;
    return FX_Ok;
}

int FX_Shutdown() {
    // A repeated call, or one after a failed FX_Init, returns FX_Ok and reaches no driver.
    if (!FX_Installed) return FX_Ok;
    int status = FX_Ok;
    // FX_SoundDevice must still name the card that FX_Init started. A setup call for another card
    // in between would send the shutdown to the wrong back end.
    if (mixer_device(FX_SoundDevice)) {
        if (MV_Shutdown() != MV_Ok) {
            set_error(FX_MultiVocError);
            status = FX_Error;
        }
#ifndef QX_SETUP_BUILD
    } else if (one_voice_device(FX_SoundDevice)) {
        if (FX_SoundDevice == Adlib)
            ADLIBFX_Shutdown();
        else
            PCFX_Shutdown();
#endif
    } else {
        status = invalid_card();
    }
    // Cleared even if the driver reported an error, so a later call does not try the stop again;
    // the error is still returned.
    FX_Installed = 0;
    // Comes after the driver has stopped, because its code and data must stay locked while it can
    // run.
    LL_UnlockMemory();
    return status;
}

int FX_SetCallBack(void (*function)(std::uint32_t)) {
    // Tests the card itself, not voice_device, so an unsupported card is refused in the setup
    // build as well.
    if (mixer_device(FX_SoundDevice)) {
        MV_SetCallBack(function);
        return FX_Ok;
    }
#ifndef QX_SETUP_BUILD
    if (FX_SoundDevice == Adlib) {
        ADLIBFX_SetCallBack(function);
        return FX_Ok;
    }
    if (FX_SoundDevice == PC) {
        PCFX_SetCallBack(function);
        return FX_Ok;
    }
#endif
    return invalid_card();
}

void FX_SetVolume(int volume) {
    switch (FX_SoundDevice) {
    case SoundBlaster:
    case Awe32:
        // A card with its own mixer chip is set in hardware, otherwise the software mixer scales
        // the sound. FX_GetVolume makes the same choice, and the two must stay in step or the
        // value read back will not be the one set.
        if (BLASTER_CardHasMixer())
            BLASTER_SetVoiceVolume(volume);
        else
            MV_SetVolume(volume);
        break;
    case ProAudioSpectrum:
    case SoundMan16:
        // Falls back to the software mixer when the driver refuses the level.
        if (PAS_SetPCMVolume(volume) != PAS_Ok) MV_SetVolume(volume);
        break;
    case SoundScape:
    case SoundSource:
    case TandySoundSource:
        MV_SetVolume(volume);
        break;
    case UltraSound:
        GUSWAVE_SetVolume(volume);
        break;
#ifndef QX_SETUP_BUILD
    case Adlib:
        ADLIBFX_SetTotalVolume(volume);
        break;
    case PC:
        PCFX_SetTotalVolume(volume);
        break;
#endif
    // Cards without effects ignore the level silently, and no error code is stored.
    default:
        break;
    }
}

int FX_GetVolume() {
    switch (FX_SoundDevice) {
    case SoundBlaster:
    case Awe32:
        return BLASTER_CardHasMixer() ? BLASTER_GetVoiceVolume() : MV_GetVolume();
    case ProAudioSpectrum:
    case SoundMan16: {
        // PAS_Error marks a level that the driver cannot supply, and the software mixer's level is
        // returned instead.
        int volume = PAS_GetPCMVolume();
        return volume == PAS_Error ? MV_GetVolume() : volume;
    }
    case GenMidi:
    case SoundCanvas:
    case WaveBlaster:
        // A fixed level: FX_SetVolume does nothing for these cards, so the value never changes.
        return 255;
    case SoundScape:
    case SoundSource:
    case TandySoundSource:
        return MV_GetVolume();
    case UltraSound:
        return GUSWAVE_GetVolume();
#ifndef QX_SETUP_BUILD
    case Adlib:
        return ADLIBFX_GetTotalVolume();
    case PC:
        return PCFX_GetTotalVolume();
#endif
    default:
        return 0;
    }
}

void FX_SetReverseStereo(int setting) {
    // Stereo swap and reverb exist only in the mixer; on a one-voice device the setters do nothing
    // and FX_GetReverseStereo answers 0.
    if (voice_device()) MV_SetReverseStereo(setting);
}

int FX_GetReverseStereo() {
    return voice_device() ? MV_GetReverseStereo() : 0;
}

void FX_SetReverb(int reverb) {
    if (voice_device()) MV_SetReverb(reverb);
}

void FX_SetFastReverb(int reverb) {
    if (voice_device()) MV_SetFastReverb(reverb);
}

int FX_GetMaxReverbDelay() {
    // The three delay calls go to the mixer without a device check, unlike the reverb setters
    // above.
    return MV_GetMaxReverbDelay();
}
int FX_GetReverbDelay() {
    return MV_GetReverbDelay();
}
void FX_SetReverbDelay(int delay) {
    MV_SetReverbDelay(delay);
}

int FX_VoiceAvailable(int priority) {
    if (voice_device()) return MV_VoiceAvailable(priority);
#ifndef QX_SETUP_BUILD
    if (FX_SoundDevice == Adlib) return ADLIBFX_VoiceAvailable(priority);
    if (FX_SoundDevice == PC) return PCFX_VoiceAvailable(priority);
#endif
    // No back end means no voice, reported as 0 without an error code.
    return 0;
}

int FX_SetPan(int handle, int vol, int left, int right) {
    if (voice_device()) {
        int status = MV_SetPan(handle, vol, left, right);
        // Both failure values become FX_Warning; other results go back to the caller unchanged.
        if (status == MV_Error || status == MV_Warning) {
            set_error(FX_MultiVocError);
            return FX_Warning;
        }
        return status;
    }
#ifndef QX_SETUP_BUILD
    // A single voice has no left or right, so only vol is used, and only by AdLib.
    if (one_voice_device(FX_SoundDevice)) return one_voice_level(handle, vol);
#endif
    return invalid_card();
}

int FX_SetPitch(int handle, int pitchoffset) {
    if (voice_device()) {
        if (MV_SetPitch(handle, pitchoffset) == MV_Error) {
            set_error(FX_MultiVocError);
            return FX_Warning;
        }
        return FX_Ok;
    }
    // The speaker accepts a pitch change and ignores it, whereas AdLib is refused as an invalid
    // card.
    if (FX_SoundDevice == PC) return FX_Ok;
    return invalid_card();
}

int FX_SetFrequency(int handle, int frequency) {
    // Only mixer voices have a frequency to set; the speaker is refused here although FX_SetPitch
    // accepts it.
    if (!voice_device()) return invalid_card();
    if (MV_SetFrequency(handle, frequency) == MV_Error) {
        set_error(FX_MultiVocError);
        return FX_Warning;
    }
    return FX_Ok;
}

namespace {

// The one-voice players take the image as an effect record, at the given volume.
template <class Play>
int forward_play(Play play, [[maybe_unused]] const std::uint8_t* ptr, [[maybe_unused]] std::uint32_t length,
                 [[maybe_unused]] int volume, [[maybe_unused]] int priority,
                 [[maybe_unused]] std::uint32_t callbackval) {
    // The mixer call arrives wrapped in play and runs only on this path. Pitch, panning and loop
    // points live inside that wrapper, so the one-voice path below never sees them.
    if (voice_device()) return play_result(play());
#ifndef QX_SETUP_BUILD
    if (one_voice_device(FX_SoundDevice)) return one_voice_play(ptr, length, volume, priority, callbackval);
#endif
    return invalid_card();
}

} // namespace

// The format named by the call matters to the mixer only: a one-voice device reads the same bytes
// as an effect record, so the caller must supply the image that suits the device.
int FX_PlayVOC(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int vol, int left, int right,
               int priority, std::uint32_t callbackval) {
    return forward_play(
        [&] { return MV_PlayVOC(ptr, length, pitchoffset, vol, left, right, priority, callbackval); }, ptr,
        length, vol, priority, callbackval);
}

int FX_PlayLoopedVOC(const std::uint8_t* ptr, std::uint32_t length, long loopstart, long loopend,
                     int pitchoffset, int vol, int left, int right, int priority, std::uint32_t callbackval) {
    // On a one-voice device the loop bounds are dropped and the record is started as by
    // FX_PlayVOC.
    return forward_play(
        [&] {
            return MV_PlayLoopedVOC(ptr, length, loopstart, loopend, pitchoffset, vol, left, right, priority,
                                    callbackval);
        },
        ptr, length, vol, priority, callbackval);
}

int FX_PlayWAV(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int vol, int left, int right,
               int priority, std::uint32_t callbackval) {
    return forward_play(
        [&] { return MV_PlayWAV(ptr, length, pitchoffset, vol, left, right, priority, callbackval); }, ptr,
        length, vol, priority, callbackval);
}

int FX_PlayLoopedWAV(const std::uint8_t* ptr, std::uint32_t length, long loopstart, long loopend,
                     int pitchoffset, int vol, int left, int right, int priority, std::uint32_t callbackval) {
    return forward_play(
        [&] {
            return MV_PlayLoopedWAV(ptr, length, loopstart, loopend, pitchoffset, vol, left, right, priority,
                                    callbackval);
        },
        ptr, length, vol, priority, callbackval);
}

int FX_PlayVOC3D(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int angle, int distance,
                 int priority, std::uint32_t callbackval) {
    // The mixer takes the distance itself, while the AdLib player gets it turned into a level:
    // distance 55 gives 200 and 255 gives silence. Distances above 255 would make the level
    // negative.
    return forward_play(
        [&] { return MV_PlayVOC3D(ptr, length, pitchoffset, angle, distance, priority, callbackval); }, ptr,
        length, 255 - distance, priority, callbackval);
}

int FX_PlayWAV3D(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int angle, int distance,
                 int priority, std::uint32_t callbackval) {
    return forward_play(
        [&] { return MV_PlayWAV3D(ptr, length, pitchoffset, angle, distance, priority, callbackval); }, ptr,
        length, 255 - distance, priority, callbackval);
}

int FX_PlayRaw(const std::uint8_t* ptr, std::uint32_t length, unsigned rate, int pitchoffset, int vol,
               int left, int right, int priority, std::uint32_t callbackval) {
    return forward_play(
        [&] { return MV_PlayRaw(ptr, length, rate, pitchoffset, vol, left, right, priority, callbackval); },
        ptr, length, vol, priority, callbackval);
}

// The loop bounds are pointers into the image here, where the VOC and WAV calls take numbers.
int FX_PlayLoopedRaw(const std::uint8_t* ptr, std::uint32_t length, const std::uint8_t* loopstart,
                     const std::uint8_t* loopend, unsigned rate, int pitchoffset, int vol, int left,
                     int right, int priority, std::uint32_t callbackval) {
    return forward_play(
        [&] {
            return MV_PlayLoopedRaw(ptr, length, loopstart, loopend, rate, pitchoffset, vol, left, right,
                                    priority, callbackval);
        },
        ptr, length, vol, priority, callbackval);
}

int FX_Pan3D(int handle, int angle, int distance) {
    if (voice_device()) {
        // Stricter than FX_SetPan: any result but MV_Ok counts as a failure.
        if (MV_Pan3D(handle, angle, distance) != MV_Ok) {
            set_error(FX_MultiVocError);
            return FX_Warning;
        }
        return FX_Ok;
    }
#ifndef QX_SETUP_BUILD
    // Uses the same distance-to-level rule as the 3D play calls, so a sound keeps its loudness
    // when it is updated at an unchanged distance.
    if (one_voice_device(FX_SoundDevice)) return one_voice_level(handle, 255 - distance);
#endif
    return invalid_card();
}

int FX_SoundActive(int handle) {
    if (voice_device()) return MV_VoicePlaying(handle);
#ifndef QX_SETUP_BUILD
    if (FX_SoundDevice == Adlib) return ADLIBFX_SoundPlaying(handle);
    if (FX_SoundDevice == PC) return PCFX_SoundPlaying(handle);
#endif
    return 0;
}
int FX_SoundsPlaying() {
    // Counts mixer voices only; a one-voice device gives 0 here and is asked by handle through
    // FX_SoundActive.
    return voice_device() ? MV_VoicesPlaying() : 0;
}

int FX_StopSound(int handle) {
    if (voice_device()) {
        if (MV_Kill(handle) != MV_Ok) {
            set_error(FX_MultiVocError);
            return FX_Warning;
        }
        return FX_Ok;
    }
#ifndef QX_SETUP_BUILD
    if (one_voice_device(FX_SoundDevice)) {
        int status = FX_SoundDevice == Adlib ? ADLIBFX_Stop(handle) : PCFX_Stop(handle);
        return status == 0 ? FX_Ok : one_voice_failure();
    }
#endif
    // An unsupported card has nothing to stop, so the call succeeds and the reason shows only in
    // FX_ErrorCode.
    set_error(FX_InvalidCard);
    return FX_Ok;
}

int FX_StopAllSounds() {
    if (voice_device()) {
        if (MV_KillAllVoices() != MV_Ok) {
            set_error(FX_MultiVocError);
            return FX_Warning;
        }
        return FX_Ok;
    }
    if (!one_voice_device(FX_SoundDevice)) set_error(FX_InvalidCard);
    return FX_Ok;
}

int FX_StartDemandFeedPlayback(void (*function)(char** ptr, std::uint32_t* length), int rate, int pitchoffset,
                               int vol, int left, int right, int priority, std::uint32_t callbackval) {
    // The feed callback needs the mixer. A device without it gets FX_Warning here, while the other
    // play calls return FX_Error for an invalid card.
    if (!voice_device()) {
        set_error(FX_InvalidCard);
        return FX_Warning;
    }
    return play_result(
        MV_StartDemandFeedPlayback(function, rate, pitchoffset, vol, left, right, priority, callbackval));
}

namespace {

// Narrower than mixer_device: the remaining mixer cards can play but not record. It looks at the
// real card in the setup build too.
bool recording_device() {
    return FX_SoundDevice == SoundBlaster || FX_SoundDevice == Awe32 || FX_SoundDevice == ProAudioSpectrum ||
           FX_SoundDevice == SoundMan16;
}

} // namespace

int FX_StartRecording(int MixRate, void (*function)(char* ptr, int length)) {
    if (!recording_device()) {
        set_error(FX_InvalidCard);
        return FX_Warning;
    }
    if (MV_StartRecording(MixRate, function) != MV_Ok) {
        set_error(FX_MultiVocError);
        return FX_Warning;
    }
    return FX_Ok;
}

void FX_StopRecord() {
    // Silent on other cards, since FX_StartRecording cannot have started anything there.
    if (recording_device()) MV_StopRecord();
}
