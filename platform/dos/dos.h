// DOS on the virtual PC: its memory arena, the DPMI host's records, the multiplex interrupt and the
// environment. One per machine (a power-on device), so each test starts from a fresh DOS.
//
// INT 21h:  0Eh select drive DL (0 = A; AL the number of drive letters), 19h AL current drive,
//           25h/35h set/get vector AL (DS:EDX, ES:EBX in the code registry), 3Bh change folder to
//           the name at DS:EDX (carry, AX 3 when refused), 48h/49h/4Ah allocate BX paragraphs /
//           free ES / resize ES to BX, 4Ch exit with AL. Others: carry, AX 1.
// INT 2Fh:  AH picks the service set with set_multiplex_service; without one the call changes
//           nothing (an installation check then reads "not installed").
// Real-mode far calls (DPMI 0301h) into a segment a device registered reach that device's code.
#pragma once

#include "platform/dos/dos_memory.h"
#include "platform/dos/regs.h"
#include "platform/pc/machine.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dos {

struct Descriptor {
    std::uint32_t base = 0;
    std::uint32_t limit = 0;
    std::uint16_t rights = 0;
    std::uint16_t dos_segment = 0; // the block of a DOS memory selector
};

// A device's resident real-mode code: runs a far call to CS:IP on the registers; false when CS:IP
// is none of its entry points.
using FarCallTarget = bool (*)(std::uint16_t cs, std::uint16_t ip, Registers& regs);

struct Callback {
    std::uint32_t routine = 0;   // code offset of the protected-mode routine
    std::uint32_t structure = 0; // linear address of its call structure
};

struct DataRegion {
    const void* data;
    std::uint32_t length;
    std::uint32_t address;
};

// What the DPMI host keeps for the program.
struct DpmiRecords {
    std::map<std::uint16_t, Descriptor> descriptors;              // by selector
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> locks; // (address, length) -> lock count
    std::array<Callback, 16> callbacks{};
    std::vector<DataRegion> data;
    std::uint32_t next_data_address = 0x01000000;
};

class Dos : public pc::Device {
  public:
    explicit Dos(pc::Machine& m);
    ~Dos() override;

    DosMemory& memory() { return memory_; }
    DpmiRecords& dpmi() { return dpmi_; }
    pc::Machine& machine() { return machine_; }

    void set_multiplex(std::uint8_t ah, InterruptService service) { multiplex_[ah] = service; }
    InterruptService multiplex(std::uint8_t ah) const { return multiplex_[ah]; }

    void set_far_call_target(std::uint16_t segment, FarCallTarget target) { far_calls_[segment] = target; }
    FarCallTarget far_call_target(std::uint16_t segment) const {
        auto found = far_calls_.find(segment);
        return found == far_calls_.end() ? nullptr : found->second;
    }

    void register_driver_record(std::uint32_t address, std::uint32_t length) {
        driver_records_.emplace_back(address, length);
    }
    bool driver_record_registered(std::uint32_t address, std::uint32_t length) const;

    std::map<std::string, std::string>& environment() { return environment_; }

    // The current drive (1 = A) and each drive's current folder, as the host spells its parts.
    int drive() const { return drive_; }
    void set_drive(int drive) { drive_ = drive; }
    std::vector<std::string>& folder(int drive) { return folders_[(drive - 1) % 26]; }
    std::uint32_t start_ticks() const { return start_ticks_; }

  private:
    pc::Machine& machine_;
    DosMemory memory_;
    DpmiRecords dpmi_;
    std::array<InterruptService, 256> multiplex_{};
    std::map<std::uint16_t, FarCallTarget> far_calls_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> driver_records_;
    std::map<std::string, std::string> environment_;
    std::uint32_t start_ticks_ = 0;
    int drive_ = 3;
    std::array<std::vector<std::string>, 26> folders_;
};

Dos& dos_state();

// Puts a service behind INT 2Fh function AH (MSCDEX's 15h, the kits'), replacing any before it.
void set_multiplex_service(std::uint8_t ah, InterruptService service);

// Sends real-mode far calls into `segment` to `target` (nullptr removes it), for this machine.
void set_far_call_target(std::uint16_t segment, FarCallTarget target);

// A record an outside driver placed in conventional memory (the external controller's). A program
// handed such a record's address on its command line accepts it only when it was registered here,
// whole: an address from the command line is never taken on trust.
void register_driver_record(std::uint32_t address, std::uint32_t length);
bool driver_record_registered(std::uint32_t address, std::uint32_t length);

// Real-mode vectors as DOS leaves them: each points at a stub in the BIOS that reaches the
// interrupt's service.
std::uint32_t power_on_real_vector(int number);

} // namespace dos
