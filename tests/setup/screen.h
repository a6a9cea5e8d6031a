// Test helpers: a fresh machine with an 80x25 colour text screen, reading cells back, and catching
// the setup program's fatal errors with their messages.
#pragma once

#include "platform/pc/machine.h"
#include "setup/text_lib.h"
#include "setup/wndo_lib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace setup_test {

inline void SetTextGeometry(int columns, int rows) {
    std::uint8_t* bda = pc::machine().memory().at(0x44A, 2);
    bda[0] = columns & 0xFF;
    bda[1] = columns >> 8;
    *pc::machine().memory().at(0x484) = static_cast<std::uint8_t>(rows - 1);
}

inline std::uint8_t* Cell(int col, int row) {
    return pc::machine().memory().at(0xB8000 + (row * 80 + col) * 2, 2);
}
inline std::uint8_t CharAt(int col, int row) {
    return Cell(col, row)[0];
}
inline std::uint8_t AttrAt(int col, int row) {
    return Cell(col, row)[1];
}
inline std::uint8_t Attr(int fg, int bg) {
    return static_cast<std::uint8_t>(bg << 4 | fg);
}

// The characters of one screen row from `col`, `length` cells.
inline std::string RowText(int row, int col = 0, int length = 80) {
    std::string s;
    for (int c = col; c < col + length; ++c)
        s += static_cast<char>(CharAt(c, row));
    return s;
}

// Finds a text on the screen; returns false when it is nowhere.
inline bool FindOnScreen(const std::string& text, int* col = nullptr, int* row = nullptr) {
    for (int r = 0; r < 25; ++r) {
        std::size_t at = RowText(r).find(text);
        if (at != std::string::npos) {
            if (col) *col = static_cast<int>(at);
            if (row) *row = r;
            return true;
        }
    }
    return false;
}

// Runs `body`, expecting a fatal error; returns what it printed.
inline std::string FatalMessage(const std::function<void()>& body) {
    testing::internal::CaptureStdout();
    int code = -1;
    try {
        body();
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1) << "no fatal error; printed: " << out;
    return out;
}

// A fresh machine whose text screen is started, with the window table ready.
class TextScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        ShutdownWindows();
        ShutdownTextMode();
        pc::reset_machine();
        SetTextGeometry(80, 25);
        testing::internal::CaptureStdout();
        StartTextMode();
        testing::internal::GetCapturedStdout();
        TextBox(0, 0, 79, 24, 0, 0, 0);
        StartWindows();
    }
    void TearDown() override {
        ShutdownWindows();
        ShutdownTextMode();
    }
};

} // namespace setup_test

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace setup_test {

// A fresh empty game folder as the working directory for the life of the object.
class GameFolder {
  public:
    GameFolder() {
        char name[] = "/tmp/qx-setup-XXXXXX";
        path_ = ::mkdtemp(name);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~GameFolder() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  private:
    std::filesystem::path path_;
    std::filesystem::path old_;
};

} // namespace setup_test

#include "utility/keyboard.h"

#include <vector>

namespace setup_test {

// Presses and releases each scan code in turn, 20 ms of virtual time apart, starting 20 ms from now.
inline void TypeScanCodes(const std::vector<std::uint8_t>& codes) {
    pc::Nanos at = 20'000'000;
    for (std::uint8_t code : codes) {
        pc::machine().clock().after(at, [code] {
            KB_KeyEvent(code, true);
            KB_KeyEvent(code, false);
        });
        at += 20'000'000;
    }
}

} // namespace setup_test

#include <concepts>
#include <utility>

namespace setup_test {

// One step of a scripted session: a key pressed and released, or a look at the screen.
struct Step {
    Step(int key) : code(key) {}
    template <std::invocable F> Step(F f) : look(std::move(f)) {}
    int code = 0;
    std::function<void()> look;
};

// Runs the steps 20 ms of virtual time apart, the first `start` from now.
inline void Script(const std::vector<Step>& steps, pc::Nanos start = 20'000'000) {
    pc::Nanos at = start;
    for (const Step& step : steps) {
        pc::machine().clock().after(at, [step] {
            if (step.look) return step.look();
            KB_KeyEvent(step.code, true);
            KB_KeyEvent(step.code, false);
        });
        at += 20'000'000;
    }
}

} // namespace setup_test
