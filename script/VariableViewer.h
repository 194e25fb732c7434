#pragma once
// TVarListForm: the variable viewer for a game's author, a tool window beside
// the game (loose data only) that lists the running script's local variables
// and the global variables with their values and lets the author change a
// value. The Pause key turns its trace on and off; while it is on, the run
// loop refreshes it after every command. This is the form's model; the
// platform layer draws it and hands edits back through Edit.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qen {

class QENScript;

class TVarListForm {
public:
    struct Row {
        std::string name;   // Shift-JIS
        std::string value;  // decimal
    };
    struct Grid {
        std::vector<Row> rows;
        bool enabled = true;
    };

    TVarListForm();

    // The global rows: one per line of "valuetable.vtb" (none: 512
    // placeholder rows); called when the save data is set up.
    void FillGlobalNames(bool fileOpened, std::span<const uint8_t> text);
    // Reloads the local rows when the script changed, then writes all values.
    void Refresh(QENScript& script, std::string_view scriptName);
    // An edit of row `row`'s value: the text must be a whole decimal number,
    // else nothing changes. True when the variable took it.
    bool Edit(QENScript& script, bool global, int row, std::string_view text);

    const Grid& Locals() const { return locals_; }
    const Grid& Globals() const { return globals_; }
    const std::string& ScriptFileName() const { return scriptFileName_; }
    bool Visible() const { return visible_; }
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }

private:
    void LoadLocalNames(QENScript& script, std::string_view scriptName);

    Grid locals_;
    Grid globals_;
    std::string scriptFileName_;
    std::string remembered_ = "*";
    bool visible_ = false;
};

}  // namespace qen
