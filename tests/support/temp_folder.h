#pragma once
#include <filesystem>
#include <string>

namespace cadence::testing {

// A fresh folder under the system temp folder, removed when the object goes; ctest runs tests
// in parallel processes, so every test gets its own.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

  private:
    std::filesystem::path _path;
};

std::string Slurp(const std::filesystem::path& path);

}  // namespace cadence::testing
