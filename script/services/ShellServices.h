#pragma once
// What the script engine and the stage need of the application shell: the main
// window's flags, menus, start-up helpers and settings.
//
// The class is both the interface and its neutral form: every operation does
// what a game sees without a main window (nothing happens, queries answer
// "off"). The shell derives from it and overrides what it provides.
#include <cstdint>
#include <string_view>

namespace qen {

class QENScript;

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Main window flags.
    virtual bool IdleEnabled() { return idleEnabled_; }
    virtual void SetIdleEnabled(bool on) { idleEnabled_ = on; }
    virtual bool QuitFlag() { return quit_; }
    virtual void SetQuitFlag() { quit_ = true; }
    virtual bool MaterialCheckMode() { return false; }
    virtual bool IsFullScreen() { return false; }
    virtual void SetFullScreen(bool /*full*/) {}
    virtual void ShowBackWindow(uint32_t /*flags*/) {}
    // The pressed layout button; -1 = none.
    virtual int32_t PressedLayoutButton() { return -1; }
    virtual void SetPressedLayoutButton(int32_t /*id*/) {}
    // The one-shot timers that end the timed waits and the click wait in auto
    // mode: each (re)starts its timer for ms.
    virtual void StartWaitTimer(uint32_t /*ms*/) {}
    virtual void StartAutoModeTimer(uint32_t /*ms*/) {}

    // Start-up and shut-down.
    // Runs once before the first script-file jump or call; false = the engine
    // ended in its error state.
    virtual bool PrepareGame(QENScript& /*script*/) { return true; }
    virtual void QuitGame() { quit_ = true; }
    virtual void LoadSettingsStore(QENScript& /*script*/) {}
    virtual void SaveSettings(QENScript& /*script*/) {}
    virtual void ReportMissingMaterial(QENScript& /*script*/, std::string_view /*name*/,
                                       std::string_view /*kind*/) {}
    // Called with every script error box's text (Shift-JIS) before it shows;
    // the script's failureDetail says why, when the caller knew more.
    virtual void ReportScriptError(QENScript& /*script*/, std::string_view /*cp932Text*/) {}

    // Menu bar and the message window's system buttons.
    virtual void ClearMenuCaptions(int /*menu*/) {}
    virtual void AddMenuCaption(int /*menu*/, std::string_view /*caption*/) {}
    virtual void RebuildMenus() {}
    virtual void EnableMenus(bool /*on*/) {}
    virtual void EnableSystemButtons(bool /*on*/) {}
    virtual void StartMenuDisableTimer() {}
    // kind: 0/1 unchecked/checked, 2/4 disabled/enabled.
    virtual void SetMenuItemState(int /*menu*/, int /*item*/, int /*kind*/) {}

    // Settings dialogs, modal; idle stepping paused while open.
    virtual void CmdSoundSettings(QENScript& /*script*/) {}
    virtual void CmdTypingSettings(QENScript& /*script*/) {}

private:
    bool idleEnabled_ = false;
    bool quit_ = false;
};

}  // namespace qen
