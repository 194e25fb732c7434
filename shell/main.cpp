// The program entry: the splash window, the main window and the message loop.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "platform/Application.h"
#include "platform/Cp932.h"
#include "platform/GameNameResolver.h"
#include "platform/MessageDlg.h"
#include "platform/QuitSignals.h"
#include "shell/ExitStatus.h"
#include "shell/QenEngineUnit.h"
#include "shell/SplashWinUnit.h"

namespace {

qen::ProgramArguments ArgumentsOf(int argc, char** argv) {
    qen::ProgramArguments args;
    std::error_code ec;
    args.startFolder = std::filesystem::current_path(ec).string();
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    args.exePath = ec ? qen::AbsolutePath(argc > 0 ? argv[0] : "", args.startFolder) : self.string();
    for (int i = 1; i < argc; ++i) args.params.emplace_back(argv[i]);
    return args;
}

// Whether a folder holds a game (the archive or a loose tree).
bool HoldsGame(const std::string& folder) {
    for (const char* name : {"QENDatas.pck", "Top", "Inst_Top"})
        if (qen::ResolveGameName(folder, name).exists) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qen;
    ProgramArguments args = ArgumentsOf(argc, argv);
    // Asked for, or started bare where no game sits beside the program: how
    // to use it, on stdout.
    if (AsksForHelp(args.params) || (args.params.empty() && !HoldsGame(FolderOf(args.exePath)))) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    const auto settings = FormatSettingsFromEnvironment();
    if (!settings) {
        ReportToStderr("a format constant variable is set but is not the right number of hex digits");
        return int(ExitStatus::kUsage);
    }
    args.formatSettings = *settings;
    InstallQuitSignals();
    TApplication& app = Application();
    int status = 0;
    try {
        std::string dataFolder;
        {
            TSplash splash(args);
            splash.FormCreate();
            splash.FormShow(FolderOf(args.exePath));
            splash.ShowOn(app.GetBackend());
            app.Title = "QenEngine";
            dataFolder = splash.DataFolder();
            // The main window is made while the splash shows; the menu-bar
            // window and the full-screen backdrop belong to the window itself
            // here. The splash closes when they are all made.
            auto form = std::make_unique<TForm1>(app, args, dataFolder);
            form->FormCreate();
            app.Run();
            status = int(form->FinalExitStatus());
            // The lock goes before the forms do.
            if (form->startup.mutexOwned) form->instanceLock.Release();
        }
    } catch (const std::exception& e) {
        ReportToStderr(e.what());
        MessageDlg(Utf8ToCp932Lossy(e.what()), mtError, MsgDlgButton(mbOK));
        status = int(ExitStatus::kCannotRunHere);
    }
    return status;
}
