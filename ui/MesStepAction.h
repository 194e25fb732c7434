#pragma once
// The message stepper of scroll-text mode: it takes the wrapped lines of a
// message and types them into the message window one character per step at
// the configured pace, stops when a page is full, scrolls the text up pixel by
// pixel to make room for a line, and can show the rest of a page at once.
// One instance lives in the main window; the main step calls Step while the
// script waits on message typing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TRect.h"

namespace qen {

class TForm1;

class MesStepAction {
public:
    enum State : int16_t { kIdle = 0, kNextLine = 1, kTyping = 2, kPageFull = 3, kScrolling = 4, kDropTopLine = 5 };

    explicit MesStepAction(TForm1& form) : form_(form) {}
    MesStepAction(const MesStepAction&) = delete;
    MesStepAction& operator=(const MesStepAction&) = delete;

    // Takes a message over; with append the visible lines stay and the new
    // ones follow them. A new message discards whatever state came before.
    bool Start(const std::vector<std::string>& messageLines, bool append, bool speaker, bool smooth);
    // One step; the result becomes the script's wait state: typing
    // (0x100000A), page wait (0x100000B), or 0 when the message is out.
    int32_t Step();
    // The rest of the page at once; sets the script's wait state itself.
    void FinishPage(bool redraw);

    std::vector<std::string> lines;  // every wrapped line of the message
    int32_t typedLineIndex = 0;      // in the memo
    int32_t lineLength = 0;
    int32_t position = 0;            // 1-based byte of the next byte to type
    int32_t nextLine = 0;            // in lines; also the number fetched
    int16_t lineHeight = 0;
    int16_t linesPerPage = 0;
    uint32_t dueTime = 0;
    std::string typedText;
    std::string lineText;
    uint8_t smoothScroll = 0;
    int16_t state = kIdle;
    uint8_t backFrameInScroll = 0, frontFrameInScroll = 0;
    TRect scrollRect;
    int16_t scrollOffset = 0;

private:
    int32_t StepNextLine();
    // Each gives the wait state to return: typing, or what an input handler
    // set while the step waited for its time.
    int32_t TypeCharacter();
    int32_t ScrollFrame();
    void MeasurePage();

    TForm1& form_;
};

}  // namespace qen
