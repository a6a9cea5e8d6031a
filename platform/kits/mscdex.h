// The CD-ROM extensions on INT 2Fh, AH 15h, with one drive (D:) whose audio disc is a folder of
// audio files named by QX_CDAUDIO: "trackNN.wav" (NN 02 to 99, 16-bit PCM, mono or stereo, any
// rate) is audio track NN; track 1 is the data track and an unreadable file is one too. The disc
// ends at the highest track found; a track missing below it is two seconds of silence. Without the
// variable (or its folder) nothing answers: the installation check reads "not installed".
//
//   1500h  BX = 1 drive, CX = 3 (D:)        150Ch  BX = 0215h, version 2.21
//   1510h  CX drive, ES:BX device request:
//            0 length, 2 command, 3 status (bit 15 error, 9 busy, 8 done),
//            IOCTL (3 input, 12 output): 14 control block far pointer, 18 its length
//            132 play audio: 13 addressing mode (1 Red Book), 14 start, 18 sector count
//            133 stop (a second stop forgets the position), 136 resume
//   IOCTL input blocks: 9 media changed (byte 1: 1), 10 disc (first, last track, lead-out),
//   11 track (byte 1 number, 2-5 start, 6 control: 40h data), 15 audio status;
//   IOCTL output: 0 eject, 2 reset, 3 channel control (volumes of outputs 0 and 1 at bytes 2 and 4).
// The playing track is pushed into the machine's audio output every 10 ms of machine time.
#pragma once

#include "platform/pc/machine.h"
#include "platform/pc/time.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kits {

class Mscdex : public pc::Device {
  public:
    explicit Mscdex(pc::Machine& m);
    ~Mscdex() override;

    bool installed() const { return installed_; }
    // Test views: whether audio is going out, the track it comes from (0 none), the play requests.
    bool playing() const { return playing_; }
    int playing_track() const;
    int plays() const { return plays_; }

    void request(std::uint8_t* header);

  private:
    struct Track {
        std::uint32_t start = 0;  // sector
        std::uint32_t length = 0; // sectors
        bool data = true;
        int rate_hz = 44'100;
        std::vector<std::int16_t> frames; // interleaved stereo
    };

    void load_disc(const std::string& folder);
    void ioctl_input(std::uint8_t* block, std::uint16_t length, std::uint16_t& status);
    void ioctl_output(const std::uint8_t* block, std::uint16_t length);
    void play(std::uint32_t start_sector, std::uint32_t count, std::uint16_t& status);
    void stop();
    void resume();
    void feed();
    void schedule();

    pc::Machine& machine_;
    bool installed_ = false;
    std::vector<Track> tracks_; // index = track number; 0 unused
    std::uint32_t lead_out_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    std::uint32_t position_ = 0; // sector being played
    std::uint32_t end_ = 0;      // sector after the last to play
    std::uint64_t frame_at_ = 0; // audio frame within the current sector's track
    std::uint8_t volume_[2] = {255, 255};
    int plays_ = 0;
    int stream_ = -1;
    int stream_rate_ = 0;
    pc::EventId event_ = 0;
};

} // namespace kits
