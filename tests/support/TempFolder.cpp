/*
 * Makes a uniquely named folder for the object's lifetime and resolves the names given to its
 * helpers beneath it. A failed setup or write throws, while errors during removal are dropped.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace qen::test {

TempFolder::TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qentest-XXXXXX";
    // mkdtemp overwrites the six X in place, so it needs a writable, zero-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);  // does not follow symbolic links
}

void TempFolder::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(*this / relative, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write fixture " + relative);
}

void TempFolder::MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(*this / relative);
}

std::string TempFolder::ReadFile(const std::string& relative) const {
    std::ifstream in(*this / relative, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qen::test
