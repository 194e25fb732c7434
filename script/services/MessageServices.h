#pragma once
// What the script engine and the stage need of the message and interface
// windows: message window and stepper, plates, back log and typing game (the
// choice window and the layout layer have their own services).
//
// The class is both the interface and its neutral form: every operation does
// what a game sees without these windows (nothing is shown, nothing waits,
// commands give 0). The window code derives from it and overrides what it
// provides. Texts are Shift-JIS and zero-terminated. A null text means "no
// text" and comes only from an inline text of length 0; a string buffer's
// text (even an empty one) and an inline text that starts with a zero byte
// come as a text, perhaps empty. A handler checks for null before reading.
#include <cstdint>
#include <string_view>

#include "script/CommandRecord.h"
#include "script/InlineData.h"

namespace qen {

class QENScript;

class MessageServices {
public:
    virtual ~MessageServices() = default;

    // Message window.
    // Codes 10 to 12: decodes the record itself and consumes its inline text.
    virtual CommandResult CmdMessage(QENScript& script, const CommandRecord& rec, int /*code*/) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdClearMessage(QENScript& /*script*/) { return 0; }
    virtual CommandResult CmdMessageWindowShow(QENScript& /*script*/, bool /*show*/) { return 0; }
    virtual CommandResult CmdMessageArea(QENScript&, int32_t /*l*/, int32_t /*t*/, int32_t /*r*/, int32_t /*b*/) { return 0; }
    virtual CommandResult CmdMessageFrame(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdMessageFont(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdMessageColours(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdMessageInset(QENScript&, bool /*copy*/, int32_t, int32_t, int32_t, int32_t) { return 0; }
    virtual CommandResult CmdMessageInsets(QENScript&, const int32_t (&/*text*/)[4], const int32_t (&/*fill*/)[4]) { return 0; }
    virtual CommandResult CmdMessagePart(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdMessagePartFrame(QENScript&, int /*part*/, int /*frame*/) { return 0; }
    virtual CommandResult CmdMessagePartState(QENScript&, int /*button*/, int /*frame*/) { return 0; }
    // One step of the message stepper; its result becomes the wait state.
    virtual CommandResult StepMessage() { return 0; }
    virtual void ShowClickWaitIcon(bool /*redraw*/) {}
    virtual void HideWaitIcons() {}
    // The message window's shown flag cleared, and the choice window's with
    // choice, as a load and the end of the game do; nothing is redrawn.
    virtual void ClearWindowShownFlags(bool /*choice*/) {}
    // True while the typing game owns the keyboard.
    virtual bool TypingMode() { return false; }

    // Name plate, Faceplate, Infoplate.
    virtual CommandResult CmdNamePlateArea(QENScript&, const int32_t (&/*box*/)[4], const int32_t (&/*margins*/)[4]) { return 0; }
    virtual CommandResult CmdNamePlateFont(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdNamePlateColours(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdNamePlateText(QENScript&, const char* /*text*/) { return 0; }
    // The name plate's shown flag, and its redraw with a speaker's name
    // (whether it drew); the Faceplate's visible flag.
    virtual bool NamePlateShown() { return false; }
    virtual void SetNamePlateShown(bool /*shown*/) {}
    virtual bool SetNamePlate(std::string_view /*speaker*/, bool /*shown*/) { return false; }
    virtual void SetFaceplateVisible(bool /*visible*/, bool /*redraw*/) {}
    virtual CommandResult CmdFaceplateFrame(QENScript&, int /*frame*/) { return 0; }
    virtual CommandResult CmdFaceplateReserve(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdFaceplateShow(QENScript&, bool /*shown*/) { return 0; }
    virtual CommandResult CmdFaceplateShownQuery(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdFaceplateFrameQuery(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdInfoplateClear(QENScript&) { return 0; }
    virtual CommandResult CmdInfoplatePage(QENScript&, int16_t /*page*/) { return 0; }
    virtual CommandResult CmdInfoplateRedraw(QENScript&) { return 0; }
    virtual CommandResult CmdInfoplateShow(QENScript&, bool /*visible*/) { return 0; }
    virtual CommandResult CmdInfoplateText(QENScript&, int /*slot*/, const char* /*text*/) { return 0; }
    virtual CommandResult CmdInfoplateTextBox(QENScript&, int /*slot*/, int32_t, int32_t, int32_t, int32_t) { return 0; }
    virtual CommandResult CmdInfoplateTextColour(QENScript&, int /*slot*/, int, int, int) { return 0; }
    virtual CommandResult CmdInfoplateTextFont(QENScript&, int /*slot*/, int /*font*/, int /*size*/, int /*align*/, int /*style*/) { return 0; }
    virtual CommandResult CmdInfoplateTextPage(QENScript&, int /*slot*/, int /*page*/) { return 0; }

    // Back log.
    virtual CommandResult CmdLogOn(QENScript&) { return 0; }
    virtual CommandResult CmdLogOff(QENScript&) { return 0; }
    virtual CommandResult CmdLogSkipNext(QENScript&) { return 0; }
    virtual CommandResult CmdLogStop(QENScript&) { return 0; }
    virtual CommandResult CmdLogResume(QENScript&) { return 0; }
    virtual CommandResult CmdLogClear(QENScript&) { return 0; }
    virtual CommandResult CmdLogSave(QENScript&) { return 0; }
    virtual CommandResult CmdLogLoad(QENScript&) { return 0; }
    virtual CommandResult CmdLogAddText(QENScript&, std::string_view /*text*/) { return 0; }
    // buffer: a string buffer number as the command gives it (checked here).
    virtual CommandResult CmdLogGetEntry(QENScript&, int32_t /*buffer*/, int32_t /*index*/) { return 0; }
    virtual CommandResult CmdLogView(QENScript&, bool /*open*/) { return 0; }
    virtual CommandResult CmdLogGetUsed(QENScript&, uint16_t /*dest*/) { return 0; }
    virtual CommandResult CmdLogGetSize(QENScript&, uint16_t /*dest*/) { return 0; }
    virtual CommandResult CmdLogGetCount(QENScript&, uint16_t /*dest*/) { return 0; }
    virtual CommandResult CmdLogSetDropSize(QENScript&, int32_t /*size*/) { return 0; }
    virtual CommandResult CmdLogRemoveLast(QENScript&, int32_t /*count*/) { return 0; }
    virtual CommandResult CmdLogArea(QENScript&, const int32_t (&/*area*/)[4]) { return 0; }
    virtual CommandResult CmdLogTextRect(QENScript&, bool /*absolute*/, const int32_t (&/*values*/)[4]) { return 0; }
    virtual CommandResult CmdLogParts(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdLogFormat(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdLogFont(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdLogColours(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult LogPlayerInput(QENScript&, int /*kind*/) { return 0; }

    // Typing game.
    virtual CommandResult CmdTypingPhrase(QENScript&, int /*index*/, const char* /*reading*/, const char* /*display*/) { return 0; }
    virtual CommandResult CmdTypingStart(QENScript&, int /*count*/, bool /*hasReading*/) { return 0; }
    virtual CommandResult CmdTypingProblem(QENScript&, const char* /*reading*/, const char* /*display*/) { return 0; }
    virtual CommandResult CmdTypingBindCaption(QENScript&, int /*binding*/, int /*kind*/) { return 0; }
    virtual CommandResult CmdTypingQuery(QENScript&, uint16_t /*missDest*/, int32_t /*finishedDest*/) { return 0; }
    virtual CommandResult CmdTypingEnd(QENScript&) { return 0; }
    virtual void DropTypingProblemCache() {}
    // Whether the main window holds a problem that FetchTypingProblem read.
    virtual bool HasFetchedProblem() { return false; }
    // Count mode (number -1 or -2) gives the count; else 0 or more, -2 not found.
    virtual int32_t FetchTypingProblem(QENScript&, int32_t /*number*/, uint32_t /*fileRef*/,
                                       const char* /*name*/) { return -2; }
};

}  // namespace qen
