/*
 * Emulates the card's registers and the resident driver that belongs to it. Each register write
 * ends in update_playback(), which starts a block once the DMA, PCM and gate bits and a non-zero
 * divisor are all present. When the block's time is up, end_of_block() fetches the bytes by DMA,
 * plays them, sets the status bit, raises the interrupt if enabled and starts the next block if
 * the bits still stand. The driver side answers the multiplex interrupt and far calls, and its
 * mixer levels scale what play() sends out.
 */
#include "platform/devices/pas.h"

#include "platform/devices/machine_cards.h"
#include "platform/dos/dos.h"
#include "platform/pc/audio_out.h"
#include "platform/pc/dma.h"

#include <algorithm>

namespace devices {

namespace {

constexpr int reg_status = 0x0B89, reg_filter = 0x0B8A, reg_control = 0x0B8B, reg_cross = 0x0F8A,
              reg_timer_control = 0x138B, reg_rate = 0x1388, reg_count = 0x1389, reg_config2 = 0x8389;
constexpr int registers[] = {reg_status,        reg_filter, reg_control, reg_cross,
                             reg_timer_control, reg_rate,   reg_count,   reg_config2};
constexpr std::int64_t timer_hz = 1'193'180;
constexpr int entry_set_mixer = 0, entry_read_mixer = 4, entries = 8;

std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
    return (static_cast<std::uint32_t>(segment) << 4) + offset;
}

ProAudioSpectrum* card() {
    return pc::machine().find_device<ProAudioSpectrum>();
}

void multiplex(dos::Registers& r) {
    ProAudioSpectrum* pas = card();
    if (!pas) return;
    switch (r.ax()) {
    case 0xBC00:
        if (r.bx() == 0x3F3F) {
            // The two equal values in CX and DX cancel out in BX ^ CX ^ DX, which leaves 4D56. AX
            // stays BC00.
            r.set_bx(0x4D56);
            r.set_cx(0x1234);
            r.set_dx(0x1234);
        }
        break;
    case 0xBC02:
    case 0xBC03:
        r.set_dx(ProAudioSpectrum::driver_segment);
        r.set_bx(r.ax() == 0xBC02 ? ProAudioSpectrum::state_offset : ProAudioSpectrum::function_offset);
        r.set_ax(0x4D56);
        break;
    case 0xBC04:
        r.set_ax(0x4D56);
        r.set_bx(static_cast<std::uint16_t>(pas->dma()));
        r.set_cx(static_cast<std::uint16_t>(pas->irq()));
        break;
    default:
        break;
    }
}

} // namespace

ProAudioSpectrum::ProAudioSpectrum(pc::Machine& m) : machine_(m) {
    CardDescription c = installed_card(CardKind::pro_audio_spectrum).value_or(CardDescription{});
    // Registers are numbered for base 388, and the XOR moves them to the card's base. At base 384
    // the code is 388 ^ 384 = 0C, so register 0F8A answers at port 0F86.
    code_ = c.port ^ 0x388;
    irq_ = c.irq;
    dma_ = c.dma8;
    sixteen_capable_ = c.sixteen_bit;
    mixer_.fill(100);
    for (int number : registers) {
        pc::PortHandlers h;
        h.read = [this, number](pc::Port, pc::Width) { return read(number); };
        h.write = [this, number](pc::Port, std::uint32_t value, pc::Width) {
            write(number, static_cast<std::uint8_t>(value));
        };
        claims_.emplace_back(m.ports(), static_cast<pc::Port>(number ^ code_), 1, std::move(h));
    }
    // Must follow the card settings above: the state table copies the interrupt control register,
    // whose bit 5 depends on sixteen_capable_.
    install_driver();
}

ProAudioSpectrum::~ProAudioSpectrum() {
    // The event captures this object, so it must not fire after the card is gone.
    machine_.clock().cancel(block_event_);
    if (stream_ >= 0)
        if (auto* out = machine_.find_device<pc::AudioOut>()) out->close_stream(stream_);
}

// The resident driver: its tables in conventional memory it reserves from DOS, its interrupt 2Fh
// service and its entry points. Where that memory is taken already, the driver is not loaded.
void ProAudioSpectrum::install_driver() {
    auto& dos = machine_.device<dos::Dos>();
    if (!dos.memory().reserve(driver_segment, driver_paragraphs)) return;
    std::uint8_t* state = machine_.memory().at(linear(driver_segment, state_offset), 8);
    std::fill(state, state + 8, 0);
    state[1] = reg(reg_control);
    std::uint8_t* table = machine_.memory().at(linear(driver_segment, function_offset), entries * 4);
    for (int i = 0; i < entries; i++) {
        int offset = entry_offset + i * 4;
        // Far pointers are stored offset first, each half low byte first: entry 1, at 9F80:0104,
        // becomes 04 01 80 9F.
        table[i * 4] = static_cast<std::uint8_t>(offset & 0xFF);
        table[i * 4 + 1] = static_cast<std::uint8_t>(offset >> 8);
        table[i * 4 + 2] = driver_segment & 0xFF;
        table[i * 4 + 3] = driver_segment >> 8;
    }
    dos.set_multiplex(0xBC, multiplex);
    dos.set_far_call_target(driver_segment, far_call);
}

bool ProAudioSpectrum::far_call(std::uint16_t cs, std::uint16_t ip, dos::Registers& regs) {
    ProAudioSpectrum* pas = card();
    // The number holds only if the checks below pass. Offset 0110 gives 10h / 4 = 4, the mixer
    // read; 0112 is no multiple of four and is refused.
    int entry = (ip - entry_offset) / 4;
    if (!pas || cs != driver_segment || ip < entry_offset || (ip - entry_offset) % 4 || entry >= entries)
        return false;
    int channel = regs.cx() & 15;
    if (entry == entry_set_mixer)
        pas->mixer_[channel] = std::min<int>(regs.bx(), 100);
    else if (entry == entry_read_mixer)
        regs.set_bl(static_cast<std::uint8_t>(pas->mixer_[channel]));
    return true;
}

std::uint8_t ProAudioSpectrum::reg(int number) const {
    switch (number) {
    case reg_status:
        return status_;
    case reg_filter:
        return filter_;
    case reg_control:
        // Bits 0-4 are as last written; bit 5 comes from the board and cannot be changed by a
        // write.
        return static_cast<std::uint8_t>((control_ & 0x1F) | (sixteen_capable_ ? 0x20 : 0));
    case reg_cross:
        return cross_;
    case reg_timer_control:
        return timer_control_;
    case reg_config2:
        return config2_;
    // The rate and count registers end up here and read as FF.
    default:
        return 0xFF;
    }
}

std::uint32_t ProAudioSpectrum::read(int number) {
    return reg(number);
}

void ProAudioSpectrum::write(int number, std::uint8_t value) {
    switch (number) {
    case reg_status:
        status_ = value;
        break;
    case reg_filter:
        filter_ = value;
        break;
    case reg_control:
        control_ = value & 0x1F;
        break;
    case reg_cross:
        cross_ = value;
        break;
    case reg_config2:
        config2_ = value;
        break;
    case reg_timer_control:
        timer_control_ = value;
        // Restarts both byte sequences, so the next rate or count write is taken as a low byte.
        divisor_high_ = count_high_ = false;
        break;
    case reg_rate:
        // The low byte replaces the whole divisor, then the high byte joins it: 36 followed by 01
        // gives 136h = 310.
        divisor_ = divisor_high_ ? (divisor_ & 0xFF) | value << 8 : value;
        divisor_high_ = !divisor_high_;
        break;
    case reg_count:
        count_ = count_high_ ? (count_ & 0xFF) | value << 8 : value;
        count_high_ = !count_high_;
        break;
    default:
        break;
    }
    update_playback();
}

int ProAudioSpectrum::sample_bytes() const {
    return (config2_ & 4) ? 2 : 1;
}

// The buffer counter counts DMA cycles: words on the 16-bit channels.
int ProAudioSpectrum::block_bytes() const {
    // A count of zero means the full 65536 cycles, which is 131072 bytes on a 16-bit channel.
    int count = count_ == 0 ? 65536 : static_cast<int>(count_);
    return dma_ >= 4 ? count * 2 : count;
}

// Plays while the DMA and PCM are on and both timers are gated.
void ProAudioSpectrum::update_playback() {
    bool on = (cross_ & 0xC0) == 0xC0 && (cross_ & 0x10) && (filter_ & 0xC0) == 0xC0 && divisor_ > 0;
    // Only a change of state acts. Writes that leave playback on neither restart nor retime the
    // running block; one that turns it off cancels the block, which then moves no data and raises
    // no interrupt.
    if (on == playing_) return;
    playing_ = on;
    machine_.clock().cancel(block_event_);
    if (!on) return;
    int samples = block_bytes() / sample_bytes();
    // Each sample takes one timer period, so a stereo frame takes two. 4096 samples at divisor 54
    // last 4096 * 54 / 1193180 s, about 185 ms.
    pc::Nanos block = samples * static_cast<pc::Nanos>(divisor_) * pc::nanos_per_second / timer_hz;
    block_event_ = machine_.clock().after(std::max<pc::Nanos>(block, 1), [this] { end_of_block(); });
}

void ProAudioSpectrum::end_of_block() {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(block_bytes()));
    if (auto* dma = machine_.find_device<pc::Dma>()) bytes.resize(dma->transfer(dma_, bytes));
    play(bytes);
    status_ |= 0x08;
    if (control_ & 0x08) {
        machine_.pic().raise_irq(irq_);
        machine_.wake();
    }
    // Clearing the flag lets update_playback() see a change, so it schedules the next block with
    // the count and divisor as they stand now.
    playing_ = false;
    update_playback();
}

void ProAudioSpectrum::play(const std::vector<std::uint8_t>& bytes) {
    bool stereo = !(cross_ & 0x20);
    // The divisor cannot be zero here, since a write making it so would have cancelled the block.
    // A divisor of 27 gives 44191 samples a second, or 22095 stereo frames.
    int rate = static_cast<int>(timer_hz / divisor_) / (stereo ? 2 : 1);
    rate = std::clamp(rate, 1000, 192000);
    auto& out = machine_.device<pc::AudioOut>();
    if (stream_ < 0 || stream_rate_ != rate) {
        if (stream_ >= 0) out.close_stream(stream_);
        stream_ = out.open_stream(rate);
        stream_rate_ = rate;
    }
    std::vector<std::int16_t> samples;
    if (sample_bytes() == 2)
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
    else
        for (std::uint8_t b : bytes)
            samples.push_back(static_cast<std::int16_t>((b - 128) * 256));
    bool muted = !(filter_ & 0x20);
    std::vector<std::int16_t> frames;
    std::size_t step = stereo ? 2 : 1;
    for (std::size_t i = 0; i + step <= samples.size(); i += step) {
        // In mono the step is 1 and both sides take the same sample. An unpaired last stereo
        // sample is dropped by the loop's bound.
        int left = samples[i], right = samples[i + step - 1];
        frames.push_back(static_cast<std::int16_t>(muted ? 0 : left * mixer_[6] / 100));
        frames.push_back(static_cast<std::int16_t>(muted ? 0 : right * mixer_[13] / 100));
    }
    out.push(stream_, frames);
}

} // namespace devices
