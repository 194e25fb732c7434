#pragma once
// The engine's tool window beside the game (the variable viewer): two lists
// of name and value rows under a caption. The engine hands the backend what
// to show; the backend hands back the values the author typed.
#include <array>
#include <string>
#include <vector>

namespace qen {

struct ToolWindowList {
    std::string label;                              // UTF-8
    std::vector<std::array<std::string, 2>> rows;   // name, value (UTF-8)
    bool enabled = true;
};

struct ToolWindowContent {
    std::string caption;  // UTF-8
    std::string note;     // a line above the first list (the script's name)
    std::array<ToolWindowList, 2> lists;
};

// A value typed into row `row` of list `list` (0 or 1).
struct ToolWindowEdit {
    int list = 0;
    int row = 0;
    std::string text;
};

}  // namespace qen
