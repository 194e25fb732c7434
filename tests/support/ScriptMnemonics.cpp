#include "tests/support/ScriptMnemonics.h"

#include <array>
#include <cctype>

namespace qen {
namespace {

struct Mnemonic {
    int opcode;
    std::string_view name;
};

// One name for each of the 118 opcodes that have an operation.
constexpr Mnemonic kMnemonics[] = {
    {0, "let"},             // assign an immediate
    {1, "copy"},            // copy a variable or system value
    {2, "calc"},            // arithmetic and logic
    {3, "bit"},             // bit test, set, clear
    {4, "extreme"},         // maximum or minimum of a list
    {5, "indexed"},         // indexed variable
    {6, "random"},          // random integer in a range
    {10, "msg"},            // message with a speaker line
    {11, "msgplain"},       // message without a speaker line
    {12, "msgtracked"},     // message with a read-flag serial
    {13, "msgclear"},
    {18, "jump"},
    {19, "call"},
    {20, "return"},
    {21, "gotofile"},       // jump to another script file
    {22, "callfile"},       // call another script file
    {23, "runthrough"},
    {28, "jeq"},
    {29, "jne"},
    {30, "jgt"},
    {31, "jlt"},
    {32, "jge"},
    {33, "jle"},
    {34, "jtrue"},          // evaluate, jump when not 0
    {35, "jfalse"},         // evaluate, jump when 0
    {38, "choiceclear"},
    {39, "choiceadd"},
    {40, "choiceshow"},
    {41, "choicestyle"},    // colours or font
    {42, "choicearea"},     // area, insets, picture chip
    {45, "update"},         // screen update of changed pixels
    {46, "anim"},           // part animation
    {47, "animplaying"},
    {48, "picture"},        // picture into a layer
    {49, "screen"},         // screen update, OpeGraph, default speed
    {50, "bgfilter"},       // background colour, filters, blur, mosaic
    {51, "soundlevel"},
    {52, "overlayorder"},
    {53, "sound"},          // play or stop a channel
    {54, "cdaudio"},
    {55, "movie"},
    {56, "soundstate"},
    {57, "cdstate"},
    {58, "movieopen"},
    {59, "syssound"},       // system sound slot
    {60, "mute"},
    {61, "redraw"},
    {62, "clearstage"},
    {63, "picbuffer"},
    {64, "shape"},
    {65, "morph"},
    {66, "layerwave"},
    {67, "flash"},
    {68, "quake"},
    {69, "layermotion"},
    {70, "streamline"},
    {71, "alphafade"},
    {72, "discpath"},       // game-disc path, movie folder
    {73, "accesscount"},
    {74, "playclock"},
    {75, "backlog"},
    {76, "readflag"},
    {77, "mousetravel"},
    {79, "typephrase"},
    {80, "typeproblem"},
    {81, "typesound"},
    {82, "typecaption"},
    {83, "typedata"},
    {84, "skip"},           // skip inline data
    {85, "typequery"},
    {86, "typeend"},
    {88, "strset"},
    {89, "strjoin"},
    {90, "strcmp"},
    {91, "strengine"},      // engine text into a buffer
    {92, "strformat"},
    {93, "strmeasure"},
    {94, "rightclick"},
    {95, "layoutclear"},
    {96, "layoutbg"},
    {97, "layoutpart"},
    {98, "layoutbutton"},
    {99, "layoutcaption"},
    {100, "layoutfill"},
    {102, "layoutlevel"},
    {103, "captionfont"},
    {104, "snapshot"},
    {105, "faceplate"},
    {106, "nameplate"},
    {107, "infoplate"},
    {108, "captionalign"},
    {109, "layoutshow"},
    {110, "mouse"},
    {111, "keyheld"},
    {112, "fillarea"},
    {113, "glyph"},
    {114, "captiontext"},   // caption text or colours
    {116, "fillrect"},
    {117, "buttonframe"},
    {120, "displayall"},
    {121, "displayarea"},
    {122, "menuitem"},      // end of a menu item, caption of the next
    {123, "menustate"},
    {125, "msgpartframe"},
    {126, "msgwindow"},
    {127, "msgdef"},        // message window definition, body items
    {128, "msgbox"},        // message box, question box, settings dialogs
    {129, "clearlayers"},
    {130, "wait"},
    {132, "save"},          // save and load
    {133, "opensave"},
    {134, "slotinfo"},
    {140, "pack"},          // four bytes into a variable
    {155, "end"},           // end of a nested script, else of the game
    {156, "quit"},          // end of the game
    {168, "userdata"},
    {176, "fadetime"},
    {181, "forbidden"},     // command not allowed in this mode
};
static_assert(std::size(kMnemonics) == 118);

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view OpcodeMnemonic(int opcode) {
    for (const Mnemonic& m : kMnemonics)
        if (m.opcode == opcode) return m.name;
    return {};
}

std::optional<int> OpcodeFromMnemonic(std::string_view name) {
    for (const Mnemonic& m : kMnemonics)
        if (EqualIgnoringCase(m.name, name)) return m.opcode;
    return std::nullopt;
}

}  // namespace qen
