// The real program, started as a process on fixture folders: its usage, the
// one stderr line and the exit status of each class of failure, the quit
// signals, and a damaged settings file kept aside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "data/ConfigBlock.h"
#include "platform/RegistryStore.h"
#include "platform/SingleInstanceLock.h"
#include "shell/ExitStatus.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/TempFolder.h"

// POSIX leaves it to the program to declare this. Run picks from it the few variables that the
// engine may inherit.
extern char** environ;

namespace qen {
namespace {

const std::string kEngine = std::string(QEN_BINARY_DIR) + "/qenengine";
// Jumps back to its own start for ever, so a game started on it goes on until something outside
// ends it.
constexpr char kIdle[] = "loop: let sys:0xE001 0\njump @loop";

// A default Outcome has status -1, so a process that could not be started reads the same as one
// that timed out.
struct Outcome {
    int status = -1;  // exit status; 128 + n when ended by signal n; -1 timed out
    std::string out, err;
    // Our own lines on stderr (the sanitizers may add theirs).
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        size_t at = 0;
        // The prefix is looked for anywhere in the text, and the search goes on from the end of
        // the line found, so a line that holds it twice counts once.
        while ((at = err.find("qenengine: ", at)) != std::string::npos) {
            const size_t end = err.find('\n', at);
            // A last line without a newline gives end as npos. substr then takes the rest of the
            // text, and the next find from npos ends the loop.
            lines.push_back(err.substr(at, end - at));
            at = end;
        }
        return lines;
    }
};

// A private home, a game folder and the engine's environment.
class EngineProcess {
public:
    EngineProcess() {
        // Parents stand before their children. The game folder gets an empty Top, so a test that
        // needs a folder without game data has to remove it.
        for (const char* f : {"home", "home/.config", "run", "game", "game/Top"}) root_.MakeFolder(f);
    }
    const test::TempFolder& root() const { return root_; }
    std::string game() const { return root_ / "game"; }
    // Lies below the XDG_CONFIG_HOME that Run hands to the engine; the two paths must change
    // together.
    std::string registry() const { return root_ / "home/.config/qenengine/registry"; }

    void WriteConfig(const ConfigBlock& config) {
        std::array<uint8_t, kConfigBlockSize> bytes{};
        WriteConfigBlock(config, FormatSettings{}, bytes);
        root_.WriteFile("game/Top/Config.bin", std::string(bytes.begin(), bytes.end()));
    }
    // Empty text is allowed and still writes a file, which is how WriteGame supplies a menu and a
    // body script that are present but do nothing.
    void WriteScript(const std::string& name, const std::string& text) {
        const std::vector<uint8_t> code = AssembleScript(text);
        WriteScriptBytes(name, std::string(code.begin(), code.end()));
    }
    void WriteScriptBytes(const std::string& name, const std::string& bytes) {
        // The script folder takes its name from config, so it is made with the first script and
        // found by the later ones. A test that renames it must do so before writing any script.
        if (!std::filesystem::exists(root_ / ("game/Top/" + config.folderNames[1])))
            root_.MakeFolder("game/Top/" + config.folderNames[1]);
        root_.WriteFile("game/Top/" + config.folderNames[1] + "/" + name + ".bsd", bytes);
    }
    std::string ScriptPath(const std::string& name) const {
        return game() + "/Top/" + config.folderNames[1] + "/" + name + ".bsd";
    }
    // A game that starts: Config.bin and the three scripts.
    void WriteGame(const std::string& gameInit = "quit") {
        // Writes config as it stands now. Changes to it belong before WriteGame, and files are
        // damaged or removed after it, or they would be written over.
        WriteConfig(config);
        WriteScript("GameMenu", "");
        WriteScript("GameBodyScript", "");
        WriteScript("GameInit", gameInit);
    }

    // Runs the engine with params; `during` runs once it has started.
    Outcome Run(std::vector<std::string> params, const std::function<void(pid_t)>& during = {}) {
        const std::string out = root_ / "stdout", err = root_ / "stderr";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // O_TRUNC empties what an earlier Run of the same fixture left, so each Outcome holds the
        // output of its own process only.
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The environment is built from nothing rather than copied, so the settings, documents and
        // runtime folder of whoever runs the tests stay out of play, and the engine gets the
        // headless backend and null audio.
        std::vector<std::string> env = {"HOME=" + (root_ / "home"), "XDG_CONFIG_HOME=" + (root_ / "home/.config"),
                                        "XDG_RUNTIME_DIR=" + (root_ / "run"), "XDG_DOCUMENTS_DIR=" + (root_ / "docs"),
                                        "QEN_BACKEND=headless", "QEN_AUDIO=null", "TMPDIR=" + root_.path()};
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            // Sanitizer options pass through so that an instrumented engine behaves as the test
            // run asked.
            if (v.rfind("ASAN_", 0) == 0 || v.rfind("UBSAN_", 0) == 0 || v.rfind("LSAN_", 0) == 0 || v.rfind("PATH=", 0) == 0)
                env.push_back(v);
        }
        std::vector<std::string> args = {kEngine};
        args.insert(args.end(), params.begin(), params.end());
        // These hold pointers into the strings of args and env, so they are filled only after both
        // vectors have stopped growing; a reallocation would leave the pointers dangling. Both
        // lists must end in a null pointer.
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        Outcome o;
        if (posix_spawn(&pid, kEngine.c_str(), &files, nullptr, argv.data(), envp.data()) != 0) return o;
        posix_spawn_file_actions_destroy(&files);
        // Runs to its end before the 20 seconds of Wait begin. It may signal or watch the process
        // but must not reap it: Wait's waitpid would then fail and leave st at 0, which reads as a
        // normal exit with status 0.
        if (during) during(pid);
        o.status = Wait(pid, std::chrono::seconds(20));
        o.out = root_.ReadFile("stdout");
        o.err = root_.ReadFile("stderr");
        return o;
    }

    // Waits up to `limit`; the process is killed after it.
    static int Wait(pid_t pid, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int st = 0;
        // With WNOHANG, waitpid gives 0 as long as the process runs and its pid once it has ended.
        while (waitpid(pid, &st, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                // Reaps the killed process so that no zombie stays. Returning -1 instead of 128 +
                // 9 = 137 keeps a timeout apart from a process that something else killed.
                waitpid(pid, &st, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }

    // Open to the tests, which change it before writing files or read its keys. The writers,
    // ScriptPath and the lock name all draw on it, so they agree.
    ConfigBlock config = SampleConfig();

private:
    test::TempFolder root_;
};

// No game is written here, so the usage has to come without any game data.
TEST(EngineProcess, HelpAndBareStartPrintUsage) {
    for (const std::vector<std::string>& params : {std::vector<std::string>{"--help"}, std::vector<std::string>{}}) {
        EngineProcess e;
        const Outcome o = e.Run(params);
        EXPECT_EQ(o.status, 0);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(o.out.rfind("Usage: qenengine /d FOLDER", 0), 0u) << o.out;
        // Every exit status is listed.
        for (const ExitStatusRow& row : kExitStatusTable)
            EXPECT_NE(o.out.find(row.meaning), std::string::npos) << row.meaning;
        EXPECT_TRUE(o.Lines().empty()) << o.err;
    }
}

// One row per class: the status, and what the one stderr line must name.
struct FailureCase {
    const char* what;
    // Called on a fresh fixture before the engine starts; it may write, damage or remove files
    // there.
    std::function<std::vector<std::string>(EngineProcess&)> setUp;  // gives the parameters
    ExitStatus status;
    std::vector<std::string> named;  // texts the line holds
};

void ExpectFailures(const std::vector<FailureCase>& cases) {
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so no file of one case can influence the next.
        EngineProcess e;
        const Outcome o = e.Run(c.setUp(e));
        EXPECT_EQ(o.status, int(c.status)) << o.err;
        const std::vector<std::string> lines = o.Lines();
        // Guards lines[0] below. A failed ASSERT returns from this function, so the cases after it
        // are not run.
        ASSERT_EQ(lines.size(), 1u) << o.err;
        for (const std::string& n : c.named) EXPECT_NE(lines[0].find(n), std::string::npos) << lines[0] << " / " << n;
    }
}

TEST(EngineProcess, FailedStartsOfTheDataHaveTheirLineAndStatus) {
    ExpectFailures({
        {"no folder", [](EngineProcess&) { return std::vector<std::string>{"/J"}; }, ExitStatus::kNoDataFolder,
         {"no data folder given"}},
        {"folder missing", [](EngineProcess& e) { return std::vector<std::string>{"/d", e.root() / "nowhere"}; },
         ExitStatus::kFolderMissing, {"nowhere", "does not exist"}},
        {"no game data",
         [](EngineProcess& e) {
             std::filesystem::remove_all(e.game() + "/Top");
             return std::vector<std::string>{"/d", e.game()};
         },
         ExitStatus::kNoGameData, {"QENDatas.pck", "Top"}},
        {"Config.bin of the wrong size",
         [](EngineProcess& e) {
             // A complete game first, so that Config.bin is the only thing wrong; "short" has the
             // 5 bytes that the message must count.
             e.WriteGame();
             e.root().WriteFile("game/Top/Config.bin", "short");
             return std::vector<std::string>{"/d", e.game()};
         },
         ExitStatus::kNoGameData, {"Config.bin", "5 bytes, not 4096"}},
        {"refused configuration",
         [](EngineProcess& e) {
             e.config.gameKey.clear();
             e.WriteGame();
             return std::vector<std::string>{"/d", e.game()};
         },
         ExitStatus::kBadConfiguration, {"Config.bin", "game key is empty"}},
    });
}

TEST(EngineProcess, FailedScriptsHaveTheirLineAndStatus) {
    ExpectFailures({
        {"menu script missing",
         [](EngineProcess& e) {
             e.WriteGame();
             std::filesystem::remove(e.ScriptPath("GameMenu"));
             return std::vector<std::string>{"/d", e.game()};
         },
         ExitStatus::kScriptLoadFailed, {"GameMenu.bsd: missing"}},
        {"body script truncated",
         [](EngineProcess& e) {
             e.WriteGame();
             std::vector<uint8_t> code = AssembleScript("let v:g0 l:1\nlet v:g1 l:2");
             // The file exists but lacks its last eight bytes, so the line must say truncated and
             // not missing.
             code.resize(code.size() - 8);
             e.WriteScriptBytes("GameBodyScript", std::string(code.begin(), code.end()));
             return std::vector<std::string>{"/d", e.game()};
         },
         ExitStatus::kScriptLoadFailed, {"GameBodyScript.bsd: truncated"}},
        {"GameInit missing",
         [](EngineProcess& e) {
             e.WriteGame();
             // The same kind of loss as the menu script above, but GameInit has a status of its
             // own.
             std::filesystem::remove(e.ScriptPath("GameInit"));
             return std::vector<std::string>{"/d", e.game()};
         },
         ExitStatus::kGameInitFailed, {"GameInit.bsd: missing"}},
        {"script error while playing",
         [](EngineProcess& e) {
             // The let stands at offset 0, so the expected 0x8 shows that the line names the
             // command that failed and not the start of the script. The script named is the one
             // running, GameInit, while the missing file is Nope.
             e.WriteGame("let v:g0 l:1\ngotofile \"Nope\"");
             return std::vector<std::string>{"/d", e.game()};
         },
         ExitStatus::kScriptError, {"script \"GameInit\" at offset 0x8 (command 21)", "Nope.bsd: missing"}},
        {"picture missing while playing",
         [](EngineProcess& e) {
             e.WriteGame("picture 0 \"nothere\"");
             return std::vector<std::string>{"/d", e.game()};
         },
         ExitStatus::kScriptError, {"script \"GameInit\" at offset 0x0 (command 48)", "picture \"nothere\": missing"}},
    });
}

TEST(EngineProcess, SecondCopyIsRefusedWithItsStatus) {
    EngineProcess e;
    // If the second copy were let in, this script would hold it until Wait's limit and give -1,
    // which cannot pass for a refusal.
    e.WriteGame(kIdle);
    // The first copy holds the lock in the same runtime folder.
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", (e.root() / "run").c_str(), 1);
    SingleInstanceLock first;
    // The test process itself plays the first copy. The name must be the one the engine builds
    // from its configuration, or the two would not meet on one lock.
    ASSERT_EQ(first.TryAcquire(e.config.brandKey + "_" + e.config.gameKey), SingleInstanceLock::Result::Acquired);
    const Outcome o = e.Run({"/d", e.game()});
    first.Release();
    // Later tests in this process get the old value back; a variable that was not set is removed,
    // as an empty one would not be the same.
    if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(o.status, int(ExitStatus::kAlreadyRunning));
    ASSERT_EQ(o.Lines().size(), 1u) << o.err;
    EXPECT_NE(o.Lines()[0].find("already running"), std::string::npos);
}

TEST(EngineProcess, NormalEndIsQuiet) {
    EngineProcess e;
    e.WriteGame();
    const Outcome o = e.Run({"/d", e.game()});
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(o.Lines().empty()) << o.err;
    // The fixture starts without this file, so finding it shows that this run wrote it.
    EXPECT_TRUE(std::filesystem::exists(e.registry())) << "settings written at quit";
}

// A quit signal ends a waiting game promptly through its quit: the settings
// are written, and the status says how it ended.
TEST(EngineProcess, QuitSignalsEndTheGamePromptly) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        EngineProcess e;
        e.WriteGame(kIdle);
        std::chrono::milliseconds took{};
        const Outcome o = e.Run({"/d", e.game()}, [&](pid_t pid) {
            // Started once it holds its lock file.
            for (int i = 0; i < 400 && !std::filesystem::exists(e.root() / "run/qenengine"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The lock file does not yet show that the script is running, so the game gets a
            // little longer to reach its loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const auto t0 = std::chrono::steady_clock::now();
            kill(pid, sig);
            // Until it has ended (left waitable for Run). The bound only tells
            // a signal that is ignored from one that is obeyed on a loaded
            // machine; how fast the quit is belongs to no assertion.
            siginfo_t info{};
            // 2000 rounds of 5 ms make at least 10 seconds, so a signal that is ignored brings
            // took to the 10000 bound below and fails there.
            for (int i = 0; i < 2000; ++i) {
                // waitid also returns 0 when nothing has ended yet, so only a filled si_pid tells
                // that the process is done; it is cleared before each call.
                info.si_pid = 0;
                if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
        });
        // One status for all three signals. A process that simply died of them would give 143, 130
        // and 129.
        EXPECT_EQ(o.status, int(ExitStatus::kStopped)) << o.err;
        EXPECT_LT(took.count(), 10000) << "the signal did not end the game";
        EXPECT_TRUE(std::filesystem::exists(e.registry())) << "settings written as at any quit";
    }
}

TEST(EngineProcess, UnreadableRegistryIsKeptAsideAndFreshSettingsWritten) {
    EngineProcess e;
    e.WriteGame();
    const std::string damaged = "not a settings store\n\x01\x02";
    e.root().MakeFolder("home/.config/qenengine");
    e.root().WriteFile("home/.config/qenengine/registry", damaged);
    const Outcome o = e.Run({"/d", e.game()});
    // Damaged settings do not stop the game: it ends normally, with one line about them on stderr.
    EXPECT_EQ(o.status, 0) << o.err;
    ASSERT_EQ(o.Lines().size(), 1u) << o.err;
    EXPECT_NE(o.Lines()[0].find("cannot be read; kept as"), std::string::npos) << o.Lines()[0];
    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(e.root() / "home/.config/qenengine"))
        if (entry.path().filename().string().rfind("registry.unreadable-", 0) == 0) aside = entry.path();
    ASSERT_FALSE(aside.empty());
    // ReadFile takes a path relative to the root, so the root's path and the slash after it are
    // cut off.
    EXPECT_EQ(e.root().ReadFile(aside.substr(e.root().path().size() + 1)), damaged) << "kept whole";
    // Reads the new file back through the store class itself, which shows that it can be loaded
    // and holds this game's key, not just that a file is there.
    RegistryStore fresh(e.registry());
    EXPECT_TRUE(fresh.Load());
    EXPECT_TRUE(fresh.KeyExists("SOFTWARE\\" + e.config.brandKey + "\\" + e.config.gameKey));
}

}  // namespace
}  // namespace qen
