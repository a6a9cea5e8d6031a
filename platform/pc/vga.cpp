/*
 * Emulates the display card: programs reach it through the DAC and status ports and through
 * video_service(), which looks up a handler by AH. set_mode() switches between the text screens
 * and mode 13h and ends a VESA mode. A clock event redraws the host screen; present() shows the
 * text screen if it is active, else the VESA frame if such a mode is set, else the mode 13h
 * window. Ports, BIOS calls and drawing share one palette, and the BIOS calls and drawing take the
 * bus lock.
 */
#include "platform/pc/vga.h"

#include "platform/host/host.h"

#include <algorithm>
#include <mutex>

namespace pc {

namespace {

constexpr std::uint32_t vga_window_size = 0x10000;

// The 16 text colours, in 6-bit DAC steps; brown has its green halved.
constexpr std::array<std::array<std::uint8_t, 3>, 16> text_colours{{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

} // namespace

// The card comes up in mode 3 without set_mode(), so the BIOS data byte is set here to agree with
// mode_.
Vga::Vga(Machine& m) : machine_(m), text_(m), vesa_(m, *this) {
    load_default_palette();
    text_.start(false, 80, false);
    std::uint8_t* mono = m.memory().at(mono_text_base, 80 * 25 * 2);
    for (int i = 0; i < 80 * 25; ++i) {
        mono[2 * i] = ' ';
        mono[2 * i + 1] = blank_attribute;
    }
    *m.memory().at(bda_video_mode) = 3;
    dac_ports_ =
        PortClaim(m.ports(), 0x3C6, 4,
                  {[this](Port p, Width) { return read_port(p); },
                   [this](Port p, std::uint32_t v, Width) { write_port(p, static_cast<std::uint8_t>(v)); }});
    status_port_ = PortClaim(m.ports(), 0x3DA, 1, {[this](Port p, Width) { return read_port(p); }, nullptr});
    dos::set_service(0x10, video_service);
    refresh_event_ = m.clock().at(refresh_period, [this] { refresh(); });
}

// The pending event holds this object's address, so it must not outlive the card.
Vga::~Vga() {
    machine_.clock().cancel(refresh_event_);
}

// Text colours first, then a ramp of greys and a 6x6x6 cube; programs load their own.
void Vga::load_default_palette() {
    // Entries 0-15 are the text colours, 16-31 the greys and 32-247 the cube; the fill leaves
    // 248-255 black.
    palette_.fill(0);
    for (int i = 0; i < 16; ++i)
        std::copy(text_colours[i].begin(), text_colours[i].end(), palette_.begin() + 3 * i);
    for (int i = 0; i < 16; ++i)
        std::fill_n(palette_.begin() + 3 * (16 + i), 3, static_cast<std::uint8_t>(i * 63 / 15));
    for (int i = 0; i < 216; ++i) {
        std::uint8_t* entry = palette_.data() + 3 * (32 + i);
        // Each part has six levels: 0, 12, 25, 37, 50, 63. At i = 100 the base 6 digits are 2, 4,
        // 4, so entry 132 is (25, 50, 50).
        entry[0] = static_cast<std::uint8_t>(i / 36 * 63 / 5);
        entry[1] = static_cast<std::uint8_t>(i / 6 % 6 * 63 / 5);
        entry[2] = static_cast<std::uint8_t>(i % 6 * 63 / 5);
    }
}

// The palette goes back to the defaults even when bit 7 keeps the screen memory. Vesa::set_mode()
// also comes through here with 13h, so the BIOS data area shows mode 13h during a VESA mode.
bool Vga::set_mode(int mode) {
    bool keep = mode & 0x80;
    mode &= 0x7F;
    if (mode <= 3 || mode == 7) {
        text_.start(mode == 7, mode < 2 ? 40 : 80, keep);
    } else if (mode == 0x13) {
        text_.stop();
        *machine_.memory().at(bda_columns) = 40;
        *machine_.memory().at(bda_rows) = 24;
        if (!keep) std::fill_n(machine_.memory().at(vga_window, vga_window_size), vga_window_size, 0);
    } else {
        return false;
    }
    vesa_.leave();
    mode_ = mode;
    *machine_.memory().at(bda_video_mode) = static_cast<std::uint8_t>(mode);
    load_default_palette();
    return true;
}

bool Vga::in_retrace() const {
    // True for the first 49/449 of each period, about 1.56 of 14.29 ms. Refreshes are scheduled at
    // whole multiples of the period, so they fall at the start of the retrace.
    return machine_.clock().now() % refresh_period < retrace_length;
}

std::uint32_t Vga::read_port(Port port) {
    switch (port) {
    case 0x3C6:
        return pel_mask_;
    case 0x3C7:
        return dac_reading_ ? 3 : 0;
    case 0x3C8:
        return write_index_;
    case 0x3C9: {
        // Reading and writing keep their own index and component, so one does not disturb the
        // other. The 8-bit index wraps from 255 to 0, which keeps the offset at 767 or less.
        std::uint8_t value = palette_[read_index_ * 3 + read_component_];
        if (++read_component_ == 3) {
            read_component_ = 0;
            ++read_index_;
        }
        return value;
    }
    case 0x3DA:
        status_read_.store(true, std::memory_order_relaxed);
        return in_retrace() ? 0x09 : 0x00;
    default:
        return 0xFF;
    }
}

void Vga::write_port(Port port, std::uint8_t value) {
    switch (port) {
    case 0x3C6:
        pel_mask_ = value;
        break;
    case 0x3C7:
        read_index_ = value;
        // A new index starts again at red, dropping a half-read entry; the write index does the
        // same.
        read_component_ = 0;
        dac_reading_ = true;
        break;
    case 0x3C8:
        write_index_ = value;
        write_component_ = 0;
        dac_reading_ = false;
        break;
    case 0x3C9:
        palette_[write_index_ * 3 + write_component_] = value & 0x3F;
        if (++write_component_ == 3) {
            write_component_ = 0;
            ++write_index_;
        }
        break;
    default:
        break;
    }
}

void Vga::refresh() {
    if (!status_read_.exchange(false, std::memory_order_relaxed)) machine_.note_quiet_event();
    present();
    // Scheduled from the refresh count and not from the current time, so lateness does not add up:
    // the first refresh comes at one period and asks for the next at two.
    refresh_event_ =
        machine_.clock().at(static_cast<Nanos>(++refreshes_ + 1) * refresh_period, [this] { refresh(); });
}

namespace {

// The frame points at live memory and the live palette, so both callers hold the bus lock. VESA is
// tested first, as the card is in mode 13h beneath it.
host::Frame frame_of(Vga& vga, Machine& m) {
    if (const VesaMode* mode = vga.vesa().mode())
        return host::Frame{mode->width, mode->height, mode->width, vga.vesa().shown_pixels(), &vga.palette()};
    return host::Frame{mode13_width, mode13_height, mode13_width,
                       m.memory().at(vga_window, mode13_width * mode13_height), &vga.palette()};
}

} // namespace

void Vga::present() {
    std::lock_guard guard(machine_.bus_lock());
    host::Host& shown = host::current();
    if (!text_.active()) {
        shown.present_frame(frame_of(*this, machine_));
        return;
    }
    host::TextScreen screen;
    screen.columns = text_.columns();
    screen.rows = text_.rows();
    screen.monochrome = text_.monochrome();
    screen.cells = text_.cells();
    screen.cursor_column = text_.cursor_column();
    screen.cursor_row = text_.cursor_row();
    screen.cursor_visible = text_.cursor_visible();
    screen.blink = text_.blink();
    shown.present_text(screen);
}

bool Vga::save_screenshot(const std::string& path) {
    std::lock_guard guard(machine_.bus_lock());
    return !text_.active() && host::save_png(path, frame_of(*this, machine_));
}

namespace {

using BiosFunction = void (*)(Vga&, dos::Registers&);

std::uint8_t* real_block(const dos::Registers& r, std::uint16_t offset, std::uint32_t length) {
    return machine().memory().at(real_to_linear(r.es, offset), length);
}

void set_video_mode(Vga& vga, dos::Registers& r) {
    // An unsupported mode is ignored, as this BIOS call has no error answer.
    vga.set_mode(r.al());
}
void set_cursor_shape(Vga& vga, dos::Registers& r) {
    vga.text().set_cursor_shape(r.cx());
}

// Only page 0 exists; calls for other pages change nothing.
void set_cursor_position(Vga& vga, dos::Registers& r) {
    if (r.bh() == 0) vga.text().set_cursor(r.dl(), r.dh());
}

void get_cursor_position(Vga& vga, dos::Registers& r) {
    r.set_dh(static_cast<std::uint8_t>(vga.text().cursor_row()));
    r.set_dl(static_cast<std::uint8_t>(vga.text().cursor_column()));
    r.set_cx(vga.text().cursor_shape());
}

void select_page(Vga&, dos::Registers&) {}

void scroll_up(Vga& vga, dos::Registers& r) {
    vga.text().scroll(r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh());
}
void scroll_down(Vga& vga, dos::Registers& r) {
    vga.text().scroll(r.al() == 0 ? 0 : -r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh());
}

void read_character(Vga& vga, dos::Registers& r) {
    TextScreens& t = vga.text();
    // A cell is two bytes, character then attribute: row 2, column 5 of 80 columns is at byte 330.
    const std::uint8_t* cell = t.cells() + 2 * (t.cursor_row() * t.columns() + t.cursor_column());
    r.set_al(cell[0]);
    r.set_ah(cell[1]);
}

void write_character(Vga& vga, dos::Registers& r) {
    vga.text().write_at_cursor(r.al(), r.bl(), r.cx(), false);
}
void write_character_only(Vga& vga, dos::Registers& r) {
    vga.text().write_at_cursor(r.al(), 0, r.cx(), true);
}
void teletype(Vga& vga, dos::Registers& r) {
    vga.text().teletype(r.al());
}

void get_video_mode(Vga& vga, dos::Registers& r) {
    // Read from the BIOS data area and not from mode(), so a value that a program stored there is
    // what it gets back.
    r.set_al(*machine().memory().at(bda_video_mode));
    r.set_ah(static_cast<std::uint8_t>(vga.text().active() ? vga.text().columns() : 40));
    r.set_bh(0);
}

void palette_block(Vga& vga, dos::Registers& r, bool write) {
    int first = r.bx() & 0xFF;
    // Cut at the end of the palette: from entry 250 a count of 10 becomes 6.
    int count = std::min<int>(r.cx(), 256 - first);
    std::uint8_t* table = real_block(r, r.dx(), static_cast<std::uint32_t>(count) * 3);
    if (!table) return;
    std::uint8_t* entries = vga.palette().data() + 3 * first;
    for (int i = 0; i < 3 * count; ++i) {
        if (write)
            entries[i] = table[i] & 0x3F;
        else
            table[i] = entries[i];
    }
}

void palette_registers(Vga& vga, dos::Registers& r) {
    std::uint8_t* entry = vga.palette().data() + 3 * (r.bx() & 0xFF);
    switch (r.al()) {
    case 0x03:
        vga.text().set_blink(r.bl() != 0);
        break;
    case 0x10:
        entry[0] = r.dh() & 0x3F;
        entry[1] = r.ch() & 0x3F;
        entry[2] = r.cl() & 0x3F;
        break;
    case 0x12:
        palette_block(vga, r, true);
        break;
    case 0x15:
        r.set_dh(entry[0]);
        r.set_ch(entry[1]);
        r.set_cl(entry[2]);
        break;
    case 0x17:
        palette_block(vga, r, false);
        break;
    default:
        break;
    }
}

// Programs tell a VGA from older cards by these two answers.
void alternate_select(Vga&, dos::Registers& r) {
    if (r.bl() != 0x10) return;
    // BH = 0 is colour and BL = 3 is 256 KiB of video memory.
    r.set_bh(0);
    r.set_bl(3);
    r.set_cx(0);
}

void display_combination(Vga& vga, dos::Registers& r) {
    if (r.al() != 0) return;
    // AL = 1Ah tells the program that the function exists; BL is 7 for a VGA with a monochrome
    // display and 8 for one with colour.
    r.set_al(0x1A);
    r.set_bl(vga.text().active() && vga.text().monochrome() ? 0x07 : 0x08);
    r.set_bh(0);
}

// A null entry is a function not offered, which video_service() tests for. The size ends at 1Ah,
// the highest one handled.
constexpr std::array<BiosFunction, 0x1B> bios_functions = [] {
    std::array<BiosFunction, 0x1B> t{};
    t[0x00] = set_video_mode;
    t[0x01] = set_cursor_shape;
    t[0x02] = set_cursor_position;
    t[0x03] = get_cursor_position;
    t[0x05] = select_page;
    t[0x06] = scroll_up;
    t[0x07] = scroll_down;
    t[0x08] = read_character;
    t[0x09] = write_character;
    t[0x0A] = write_character_only;
    t[0x0E] = teletype;
    t[0x0F] = get_video_mode;
    t[0x10] = palette_registers;
    t[0x12] = alternate_select;
    t[0x1A] = display_combination;
    return t;
}();

} // namespace

void video_service(dos::Registers& r) {
    Machine& m = machine();
    std::lock_guard guard(m.bus_lock());
    Vga& vga = m.device<Vga>();
    if (r.ah() == 0x4F) {
        vga.vesa().service(r);
        return;
    }
    // Cursor calls 01h to 03h lie below the range, so they work in graphics modes too.
    bool text_only = r.ah() >= 0x05 && r.ah() <= 0x0E; // the character calls act on a text screen only
    if (r.ah() < bios_functions.size() && bios_functions[r.ah()] && (!text_only || vga.text().active()))
        bios_functions[r.ah()](vga, r);
}

} // namespace pc
