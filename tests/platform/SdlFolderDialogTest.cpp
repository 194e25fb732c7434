// The SDL backend's folder window on SDL's offscreen video driver: it opens
// in the nearest folder still there, draws its frames until a quit signal
// cancels it. It runs in a child process, since the signal stays noted for
// the rest of the process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/Backend.h"
#include "platform/QuitSignals.h"
#include "tests/support/TempFolder.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qen {
namespace {

constexpr int kNoDriver = 77;

TEST(SdlFolderDialog, AQuitSignalCancelsTheOpenWindow) {
    test::TempFolder root;
    root.MakeFolder("a");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler driversKeepTheirOwn;
#endif
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        InstallQuitSignals();
        std::unique_ptr<Backend> backend = MakeSdlBackend();
        if (!backend || !backend->OpenWindow(320, 240)) _exit(kNoDriver);
        FolderChooser chooser("\u30c6\u30b9\u30c8", root / "gone/deeper");
        std::thread quit([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            kill(getpid(), SIGTERM);
        });
        backend->ChooseFolder(chooser);
        quit.join();
        const bool right = chooser.GetState() == FolderChooser::State::Cancelled && chooser.Folder() == root.path() &&
                           chooser.Subfolders() == std::vector<std::string>{"a"} && TakeQuitSignal() == SIGTERM;
        _exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoDriver) GTEST_SKIP() << "no SDL video driver";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace qen
