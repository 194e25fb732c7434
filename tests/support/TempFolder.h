#pragma once
// A fresh folder under $TMPDIR (or /tmp) for one test, removed with all its
// contents when the object goes.
#include <string>

namespace qen::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Helpers for building fixture trees (parents must exist).
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    void MakeFolder(const std::string& relative) const;
    std::string ReadFile(const std::string& relative) const;

private:
    std::string path_;
};

}  // namespace qen::test
