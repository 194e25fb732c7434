#pragma once
// Runs a built tool as a process: its stdout and stderr together, and its
// exit status (-1 when it did not exit normally).
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace qen::test {

inline int RunToolProcess(const std::string& tool, const std::string& arguments, std::string& output) {
    FILE* pipe = popen(("\"" + tool + "\" " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    output.clear();
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qen::test
