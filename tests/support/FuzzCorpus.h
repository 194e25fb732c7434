#pragma once
// The seed corpus of one fuzz target: a test writes the seeds into a folder of
// the build tree and replays them through the target's binary, so the seeds
// stay in step with the fixture writers that make them. For gtest programs
// only (it reports through gtest and needs QEN_BINARY_DIR and QEN_SOURCE_DIR).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace qen::test {

class FuzzCorpus {
public:
    // The folder <build>/corpus/<target>, created if missing.
    explicit FuzzCorpus(std::string target)
        : target_(std::move(target)), folder_(std::filesystem::path(QEN_BINARY_DIR) / "corpus" / target_) {
        std::filesystem::create_directories(folder_);
    }

    void Write(const std::string& name, std::span<const uint8_t> bytes) const {
        Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void Write(const std::string& name, std::string_view bytes) const {
        std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    // Runs every seed through the target once (-runs=0 keeps a libFuzzer build
    // from fuzzing on), and the inputs of faults found before, kept in
    // fuzz/regressions/<target>; skips the test when the target is not built.
    void Replay() const {
        const std::filesystem::path binary = std::filesystem::path(QEN_BINARY_DIR) / target_;
        if (!std::filesystem::exists(binary)) GTEST_SKIP() << target_ << " not built";
        const std::filesystem::path found = std::filesystem::path(QEN_SOURCE_DIR) / "fuzz" / "regressions" / target_;
        std::string command = "\"" + binary.string() + "\" -runs=0 \"" + folder_.string() + "\"";
        if (std::filesystem::is_directory(found)) command += " \"" + found.string() + "\"";
        command += " > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << target_;
    }

private:
    std::string target_;
    std::filesystem::path folder_;
};

}  // namespace qen::test
