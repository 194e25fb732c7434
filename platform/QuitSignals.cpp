/*
 * Turns quit signals into flags and ends a forked message box early. The handler stores the signal
 * twice: g_pending is cleared when the message loop takes it, g_received stays set. While a box is
 * open, each forked child sends its process id through a pipe, where the handler finds it.
 */
#include "platform/QuitSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace qen {
namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_pending{0};
std::atomic<int> g_received{0};
std::atomic<bool> g_boxOpen{false};
// A forked child writes its process id here, so that the handler can end
// the box it shows.
int g_childPids[2] = {-1, -1};

// Needs the non-blocking pipe: the read that finds it empty fails and ends the loop.
void DrainChildPids(pid_t* last) {
    pid_t pid = 0;
    while (g_childPids[0] >= 0 && ::read(g_childPids[0], &pid, sizeof pid) == ssize_t(sizeof pid))
        if (last) *last = pid;
}

void OnQuitSignal(int sig) {
    // read and kill may change errno, which the interrupted code may be about to examine.
    const int saved = errno;
    g_pending.store(sig);
    g_received.store(sig);
    if (g_boxOpen.load()) {
        pid_t child = 0;
        DrainChildPids(&child);
        if (child > 0) ::kill(child, SIGTERM);
    }
    errno = saved;
}

void InForkedChild() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : kQuitSignals) ::sigaction(sig, &dfl, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (g_boxOpen.load() && g_childPids[1] >= 0) {
        const pid_t me = ::getpid();
        const ssize_t ignored = ::write(g_childPids[1], &me, sizeof me);
        (void)ignored;
    }
}

}  // namespace

void InstallQuitSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(g_childPids, O_NONBLOCK | O_CLOEXEC) != 0) g_childPids[0] = g_childPids[1] = -1;
        ::pthread_atfork(nullptr, nullptr, InForkedChild);
        struct sigaction sa {};
        sa.sa_handler = OnQuitSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;  // file reads and writes go on undisturbed
        for (int sig : kQuitSignals) ::sigaction(sig, &sa, nullptr);
    });
}

// Reading and clearing are one step, so a signal arriving in between is not lost.
int TakeQuitSignal() { return g_pending.exchange(0); }

bool QuitSignalReceived() { return g_received.load() != 0; }

void BeginForkedBox() {
    // Ids left by earlier children go first; the handler could otherwise signal an unrelated
    // process.
    DrainChildPids(nullptr);
    g_boxOpen.store(true);
}

void EndForkedBox() {
    g_boxOpen.store(false);
    DrainChildPids(nullptr);
}

}  // namespace qen
