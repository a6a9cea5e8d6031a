// The tree check on a scratch copy of the tree: the copy passes, and each planted fault fails it with
// the file named.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs tools/check_tree.sh on a scratch repository and judges it by its exit status and printed
// text. The copy is made once for the suite and shared through a static path. A test plants a
// faulty file in it, runs the check and looks for the complaint; TearDown then deletes the planted
// file, so the next test meets the same tree again.
struct CheckRun {
    int status;
    std::string output;
};

// The status is the raw wait status from pclose, 0 only when the shell exits with 0; it stays -1
// if the pipe can't be opened.
CheckRun run(const std::string& command) {
    CheckRun result{-1, {}};
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    // Reads to the end before pclose, so the child can't block on a full pipe. A line over 4095
    // characters arrives in pieces and is joined again.
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        result.output += buffer.data();
    result.status = ::pclose(pipe);
    return result;
}

class TreeCheck : public ::testing::Test {
  protected:
    // One copy of the tree's files for the suite, made a repository of its own so the check lists it.
    static void SetUpTestSuite() {
        // The process id keeps simultaneous runs apart; a leftover folder of the same name is
        // cleared first.
        copy_ = new fs::path(fs::temp_directory_path() / ("qx_tree_check_" + std::to_string(::getpid())));
        fs::remove_all(*copy_);
        fs::create_directories(*copy_);
        std::string source = QX_SOURCE_DIR;
        // NUL separators keep names with spaces whole, and --parents rebuilds each file's folders
        // under the copy.
        CheckRun made = run("cd '" + source + "' && git ls-files --cached --others --exclude-standard -z | " +
                            "xargs -0 cp --parents -t '" + copy_->string() + "' && cd '" + copy_->string() +
                            "' && git init -q && git add -A");
        ASSERT_EQ(made.status, 0) << made.output;
    }
    static void TearDownTestSuite() {
        std::error_code error;
        fs::remove_all(*copy_, error);
        delete copy_;
        copy_ = nullptr;
    }
    void TearDown() override {
        std::error_code error;
        for (const fs::path& planted : planted_)
            fs::remove(*copy_ / planted, error);
    }

    void plant(const fs::path& file, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is written before
        // the check starts. The folder must already exist, and the file stays untracked.
        std::ofstream(*copy_ / file) << text;
        planted_.push_back(file);
    }
    static CheckRun check() { return run("'" + (*copy_ / "tools/check_tree.sh").string() + "'"); }

    static fs::path* copy_;
    std::vector<fs::path> planted_;
};

fs::path* TreeCheck::copy_ = nullptr;

TEST_F(TreeCheck, TheTreeAsItStandsPasses) {
    CheckRun result = check();
    EXPECT_EQ(result.status, 0) << result.output;
}

TEST_F(TreeCheck, AWeakDefinitionInTheGameFails) {
    plant("game/world/planted_weak.cpp", "__attribute__((weak)) int PlantedWeak() {\n    return 0;\n}\n");
    CheckRun result = check();
    EXPECT_NE(result.status, 0);
    // A nonzero status could come from some other failure, so the message and the path are matched
    // too.
    EXPECT_NE(result.output.find("weak definitions"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("game/world/planted_weak.cpp"), std::string::npos) << result.output;
}

TEST_F(TreeCheck, ASourceNoTargetCompilesFails) {
    // The launcher's programs are listed one by one, so a new file beside them is built by nothing.
    plant("setup/launcher/planted_orphan.cpp", "int PlantedOrphan() {\n    return 0;\n}\n");
    CheckRun result = check();
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.output.find("no target compiles"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("setup/launcher/planted_orphan.cpp"), std::string::npos) << result.output;
}

TEST_F(TreeCheck, AnIncludeAgainstTheDirectionFails) {
    // The forbidden direction here is an engine header including a game one.
    plant("engine/planted_include.h", "#pragma once\n\n#include \"game/frame/game.h\"\n");
    CheckRun result = check();
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.output.find("against the folders' direction"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("engine/planted_include.h"), std::string::npos) << result.output;
}

} // namespace
