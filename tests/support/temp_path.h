// File names for tests: ctest runs the cases of one program side by side in one folder.
#pragma once

#include <string>

namespace test_support {

// A path in the test folder that no other case or process uses: <stem>_<case>_<pid><extension>.
std::string unique_temp_path(const std::string& stem, const std::string& extension);

} // namespace test_support

namespace test_support {

// A fresh folder of the case's own, the working directory (so drive C:) while it lives; removed after.
class ScopedFolder {
  public:
    explicit ScopedFolder(const std::string& stem);
    ~ScopedFolder();
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};

} // namespace test_support
