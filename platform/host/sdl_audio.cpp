#include "platform/host/sdl_audio.h"

#include <SDL.h>

#include <vector>

namespace host {

namespace {

constexpr int audio_queue_limit_ms = 200;
constexpr int audio_cushion_ms = 60;     // queued ahead, so the machine's 5 ms steps never run short
constexpr int audio_cushion_low_ms = 15; // below this the cushion is put back with silence

} // namespace

bool SdlAudio::open(int rate_hz, std::string& why) {
    if (device_) return true;
    // Alone (the terminal host), SDL must leave Ctrl-C to the host's own handlers.
    if (SDL_WasInit(0) == 0) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_hz_ = rate_hz;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// The machine's clock and the sound card's drift apart: past the limit the newest audio is dropped,
// so the delay heard stays short; short of the cushion, silence fills it again.
void SdlAudio::write(std::span<const std::int16_t> frames) {
    if (!device_) return;
    auto bytes_of_ms = [this](int ms) { return static_cast<std::uint32_t>(rate_hz_) * 4 * ms / 1000; };
    std::uint32_t queued = SDL_GetQueuedAudioSize(device_);
    if (queued > bytes_of_ms(audio_queue_limit_ms)) return;
    if (queued < bytes_of_ms(audio_cushion_low_ms)) {
        std::vector<std::uint8_t> silence(bytes_of_ms(audio_cushion_ms) - queued, 0);
        SDL_QueueAudio(device_, silence.data(), static_cast<Uint32>(silence.size() & ~3u));
    }
    SDL_QueueAudio(device_, frames.data(), static_cast<Uint32>(frames.size_bytes()));
}

void SdlAudio::close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

} // namespace host
