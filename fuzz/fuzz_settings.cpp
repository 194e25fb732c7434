// The settings files as they come from disk: an ini file (first byte even) or
// the registry stand-in's store file (odd); the rest of the input is the
// file. Whatever they hold, a value written and saved must read back the same
// and the saved file must read without a skipped line.
#include "platform/RegistryStore.h"
#include "platform/TIniFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

char g_folder[] = "/tmp/qen-fuzz-settings-XXXXXX";

// The run's own folder, removed with what the stores left in it at exit.
void RemoveWorkFolder() {
    const std::string folder = g_folder;
    for (const char* name : {"/settings", "/settings.lock"}) ::unlink((folder + name).c_str());
    ::rmdir(folder.c_str());
}

const std::string& WorkFile() {
    static const std::string path = [] {
        if (!mkdtemp(g_folder)) std::abort();
        std::atexit(RemoveWorkFolder);
        return std::string(g_folder) + "/settings";
    }();
    return path;
}

void Put(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void CheckIni(const std::string& path) {
    const std::string value = "v%\"x\x83\x5c";
    {
        qen::TIniFile ini(path);
        ini.ReadInteger("S", "k", 0);
        ini.ReadBool("Rome_Table", "ktbl_tt", true);
        ini.WriteString("S", "k", value);
        ini.WriteInteger("New", "n", -1);
        if (!ini.UpdateFile()) std::abort();
    }
    qen::TIniFile again(path);
    if (again.ReadString("S", "k", "") != value || again.ReadInteger("New", "n", 0) != -1) std::abort();
}

void CheckRegistry(const std::string& path) {
    qen::RegValue text;
    text.text = "%\"=\r\n[]\\";
    {
        qen::RegistryStore store(path);
        if (!store.Load()) return;  // not a store: left alone, nothing more to check
        store.SubKeyNames("SOFTWARE");
        store.WriteValue("A\\\x83\x5c", "n", text);
        if (!store.Save()) std::abort();
    }
    qen::RegistryStore again(path);
    if (!again.Load() || again.SkippedLines() != 0 || again.ReadValue("a\\\x83\x5c", "N") != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& path = WorkFile();
    Put(path, data + 1, size - 1);
    if (data[0] % 2 == 0) CheckIni(path);
    else CheckRegistry(path);
    return 0;
}
