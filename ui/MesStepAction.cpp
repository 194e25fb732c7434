/*
 * Types a message into the message window in small steps, driven by a state number. Start lets the
 * memo wrap the text and takes the result into lines; the memo then holds only what is on show,
 * and nextLine tells which line comes next. Each Step does the work of one state and returns a
 * wait code: fetch a line, type a character, or make room on a full page by scrolling and dropping
 * the top line. FinishPage puts out the rest of a page at once and leaves a state from which Step
 * can go on.
 */
#include "ui/MesStepAction.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "script/WaitCodes.h"
#include "shell/QenEngineUnit.h"

namespace qen {

void MesStepAction::MeasurePage() {
    // Step works with these stored values, so they are taken again at Start and before FinishPage
    // reckons with them. linesPerPage must not be 0, since it is used as a divisor.
    lineHeight = form_.MessageLineHeight();
    linesPerPage = form_.MessageLinesPerPage(lineHeight);
}

bool MesStepAction::Start(const std::vector<std::string>& messageLines, bool append, bool /*speaker*/,
                          bool smooth) {
    MessageMemo& memo = form_.messageMemo;
    lines.clear();
    if (append) {
        // The memo wraps the new lines after the visible ones; it keeps only
        // what was visible, the stepper fetches the rest.
        const size_t visible = memo.lines.size();
        // After an append, lines begins with the visible lines, so the first new one has the index
        // visible.
        nextLine = int32_t(visible);
        for (const std::string& l : messageLines) memo.Add(l);
        lines = memo.lines;
        memo.lines.resize(visible);
    } else {
        nextLine = 0;
        memo.lines.clear();
        for (const std::string& l : messageLines) memo.Add(l);
        // The memo serves only to wrap here. lines was emptied above, so the swap hands over the
        // wrapped text and the memo starts the page with nothing on show.
        lines.swap(memo.lines);
        memo.lines.clear();
    }
    typedText.clear();
    lineText.clear();
    position = lineLength = 0;
    // Skip mode overrides the caller's wish for smooth scrolling.
    smoothScroll = form_.script.settings.skipMode ? 0 : (smooth ? 1 : 0);
    MeasurePage();
    if (append && int32_t(memo.lines.size()) >= linesPerPage) {
        state = kPageFull;  // the first step scrolls
    } else {
        form_.ShowTextProgressIcon(true);
        state = kNextLine;
    }
    return true;
}

int32_t MesStepAction::StepNextLine() {
    const SystemSettings& set = form_.script.settings;
    MessageMemo& memo = form_.messageMemo;
    // The text has run out: idle, and a wait code of 0.
    if (nextLine >= int32_t(lines.size())) {
        form_.HideTextProgressIcon(true);
        state = kIdle;
        return 0;
    }
    lineText = lines[size_t(nextLine)];
    // nextLine does not advance here, so the same line is fetched again once the top line has been
    // dropped.
    if (int32_t(memo.lines.size()) >= linesPerPage) {
        state = kPageFull;
        if (nextLine % linesPerPage != 0) return kWaitTyping;
        form_.ShowPageWaitIcon(true);
        if (set.autoModeInterval != 0) form_.StartAutoModeTimer(uint32_t(set.autoModeInterval));
        return kWaitPage;
    }
    ++nextLine;
    lineLength = int32_t(lineText.size());
    memo.lines.emplace_back();
    // An index into the memo, not into lines; the two differ as soon as a top line has been
    // dropped.
    typedLineIndex = int32_t(memo.lines.size()) - 1;
    if (!set.skipMode || set.skipPageAtOnce) {
        typedText.clear();
        // position counts from 1 and names the next byte to type, so a line is done when it
        // exceeds lineLength. An empty line is done at once, as 1 > 0.
        position = 1;
    } else {
        // Skip by lines: the whole line comes out in the next step. (Typing
        // only its last byte would test a trail byte as a lead byte.)
        typedText.clear();
        position = lineLength == 0 ? 0 : 1;
    }
    dueTime = timeGetTime() + uint32_t(set.typingDelay);
    state = position != 0 ? kTyping : kNextLine;
    return kWaitTyping;
}

int32_t MesStepAction::TypeCharacter() {
    const SystemSettings& set = form_.script.settings;
    MessageMemo& memo = form_.messageMemo;
    const bool wholeLine = set.skipMode && !set.skipPageAtOnce;
    if (wholeLine) {
        typedText = lineText;
        position = lineLength;
    } else {
        const uint8_t b = uint8_t(lineText[size_t(position - 1)]);
        typedText += char(b);
        // Both bytes of a character come out in one step, so half a character is never drawn. For
        // the bytes 82 A0 41 position goes from 1 to 3 to 4. A lead byte at the very end is typed
        // alone.
        if (IsCp932LeadByte(b) && position < lineLength) {
            typedText += lineText[size_t(position)];
            ++position;
        }
    }
    if (typedLineIndex >= 0 && typedLineIndex < int32_t(memo.lines.size()))
        memo.lines[size_t(typedLineIndex)] = typedText;
    ++position;
    // The memo and position have already moved on, so a hidden window still takes in the text,
    // without drawing or delay.
    if (set.messageWindowHidden) return kWaitTyping;
    // Only the typed line's band of the text rect changes.
    const TRect text = form_.TypedLineBand(typedLineIndex);
    // Drawn before the wait and shown after it, so the time spent drawing counts as part of the
    // typing delay.
    form_.DrawTypedText(text, form_.messageWindow.backFrameOverText != 0, form_.messageWindow.frontFrameOverText != 0);
    const int32_t waitBefore = form_.script.waitState;
    const int16_t stateBefore = state;
    if (!set.skipMode) form_.WaitMessageDue(dueTime);
    // An input handler that ran during the wait (a click finishing the page,
    // a system button starting its item) has the last word.
    if (form_.script.waitState != waitBefore || state != stateBefore) return form_.script.waitState;
    form_.ShowWorkRect(text);
    dueTime = timeGetTime() + uint32_t(set.typingDelay);
    return kWaitTyping;
}

int32_t MesStepAction::ScrollFrame() {
    const SystemSettings& set = form_.script.settings;
    // Counted before the hidden test, so that a scroll also comes to its end while the window is
    // hidden.
    ++scrollOffset;
    if (set.messageWindowHidden) return kWaitTyping;
    // With a line height of 20 the frames get the offsets 1 to 19; the full line's move is left to
    // the redraw in kDropTopLine.
    form_.DrawScrollFrame(scrollRect, scrollOffset - 1, backFrameInScroll != 0, frontFrameInScroll != 0);
    const int32_t waitBefore = form_.script.waitState;
    const int16_t stateBefore = state;
    if (!set.skipMode) form_.WaitMessageDue(dueTime);
    // As in TypeCharacter, a change made during the wait wins, and this frame is not shown.
    if (form_.script.waitState != waitBefore || state != stateBefore) return form_.script.waitState;
    form_.ShowWorkRect(scrollRect);
    dueTime = timeGetTime() + uint32_t(set.scrollDelay);
    return kWaitTyping;
}

int32_t MesStepAction::Step() {
    const MessageWindowGeometry& g = form_.messageWindow;
    switch (state) {
    case kIdle: return kWaitTyping;
    case kNextLine: return StepNextLine();
    case kTyping:
        if (position > lineLength) {
            state = kNextLine;
            return kWaitTyping;
        }
        return TypeCharacter();
    case kPageFull:
        if (smoothScroll) {
            // Read once per scroll, so that all its frames treat the window frames alike.
            backFrameInScroll = g.backFrameOverText && g.backFrameLoaded;
            frontFrameInScroll = g.frontFrameOverText && g.frontFrameLoaded;
            dueTime = timeGetTime() + uint32_t(form_.script.settings.scrollDelay);
            scrollOffset = 1;
        }
        // Needed without smooth scrolling too, since kDropTopLine redraws this rectangle.
        scrollRect = g.textRect;
        state = smoothScroll ? kScrolling : kDropTopLine;
        return kWaitTyping;
    case kScrolling:
        if (scrollOffset >= lineHeight) {
            state = kDropTopLine;
            return kWaitTyping;
        }
        return ScrollFrame();
    case kDropTopLine: {
        // With a line height of 20 and 4 lines per page the rectangle ends 20 * 3 + 4 = 64 pixels
        // below its top.
        scrollRect.Bottom = scrollRect.Top + lineHeight * (linesPerPage - 1) + 4;
        MessageMemo& memo = form_.messageMemo;
        // Frees one place in the memo, so that StepNextLine can add the line it held back.
        if (!memo.lines.empty()) memo.lines.erase(memo.lines.begin());
        if (!form_.script.settings.messageWindowHidden) form_.RedrawRect(0, scrollRect);
        state = kNextLine;
        return kWaitTyping;
    }
    default: return kWaitTyping;
    }
}

void MesStepAction::FinishPage(bool redraw) {
    MessageMemo& memo = form_.messageMemo;
    const TRect text = form_.messageWindow.textRect;
    // nextLine already points past the line being typed, so the loop below would miss its rest; it
    // is completed here.
    if (state == kTyping && position <= lineLength) {
        if (typedLineIndex >= 0 && typedLineIndex < int32_t(memo.lines.size()))
            memo.lines[size_t(typedLineIndex)] = lineText;
        form_.RedrawRect(0, text);
    }
    MeasurePage();
    const int32_t count = int32_t(lines.size());
    // With nextLine 5 and 4 lines per page the page ends at 5 + 4 - 1 = 8, or at count if the text
    // is shorter.
    const int32_t pageEnd = std::min(count, nextLine + linesPerPage - nextLine % linesPerPage);
    for (; nextLine < pageEnd; ++nextLine) form_.AddMessageLine(lines[size_t(nextLine)], redraw);
    form_.HideTextProgressIcon(true);
    // Set even when no lines are left; a further Step then finds none and goes to kIdle.
    state = kNextLine;
    // Short of the end, the next step finds the page full and starts the
    // page wait itself, so one click ends it and the steps after it scroll.
    form_.script.waitState = pageEnd == count ? 0 : kWaitTyping;
    if (redraw) form_.RedrawRect(0, text);
}

}  // namespace qen
