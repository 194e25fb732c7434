#pragma once
// The texts of the typing game that captions can show, by typing display
// kind (1 display text, 2 romaji, 3 typed romaji, 4 typed kana, 5 reading)
// and alternative (0 to 3). The neutral form has no typing game: every text
// is empty and a text set is dropped. The typing game derives from it.
#include <string>
#include <string_view>

namespace qen {

class TypingTextSource {
public:
    virtual ~TypingTextSource() = default;
    // Kind 4 with pendingRomaji: the typed kana followed by the romaji typed
    // towards the next kana, empty once the alternative is no longer possible.
    virtual std::string CaptionText(int /*kind*/, int /*alternative*/, bool /*pendingRomaji*/) { return {}; }
    // What a caption text command writes into the typing state for a bound
    // caption (kind 3 and 4 empty what was typed).
    virtual void SetCaptionText(int /*kind*/, int /*alternative*/, std::string_view /*text*/) {}
};

}  // namespace qen
