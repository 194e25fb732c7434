/*
 * Builds a QENScript whose message, shell, effect and media services record what they are asked,
 * and whose files come from memory. A test fills the main slot with LoadMain, steps through it
 * with Run, then reads the logs, counters and boxes. The recorders mostly answer 0, which lets Run
 * go on; queued message results and the sound stop are the ways to make a recorder end it.
 * RunAndPassOverFirstCommand uses two rigs to compare executing a command with stepping over it.
 */
#pragma once
// A script object with recording neighbour services and scripts served from
// memory, for the loader, dispatcher and run-loop tests.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/MessageDlg.h"
#include "platform/headless/HeadlessMessageDlg.h"
#include "script/InlineData.h"
#include "script/QenScriptUnit.h"
#include "tests/script/ScriptBytes.h"
#include "tests/support/MemoryScriptFiles.h"

namespace qen::test {

// Message commands (10 to 12) and the clear command (13) give the results a
// test queues, so that a script can produce any wait code.
class RecordingMessages : public MessageServices {
public:
    // Shared by message and clear commands and used up in script order. With 0 and 5 queued, the
    // first such command gives 0, the second gives 5 and stops Run, and later ones give 0 again.
    std::deque<CommandResult> results;
    int messages = 0;
    int clickIcons = 0;
    bool typing = false;

    CommandResult CmdMessage(QENScript& script, const CommandRecord& rec, int) override {
        ++messages;
        // The text behind the record has to be passed even though it is not shown, or the next
        // command would be read from inside it. If that fails, its result is returned and the
        // queue stays untouched.
        const CommandResult skip = SkipInlineData(script, rec);
        if (skip != 0) return skip;
        return Next();
    }
    CommandResult CmdClearMessage(QENScript&) override { return Next(); }

    // Window commands, logged as "name args".
    std::vector<std::string> calls;
    bool namePlateShown = false;
    // A null text is logged as none without quotes, so it cannot be mistaken for an empty text,
    // which is logged as a pair of quotes.
    static std::string T(const char* text) { return text ? "\"" + std::string(text) + "\"" : "none"; }
    CommandResult CmdChoiceAdd(QENScript&, int value, const char* text) override {
        return Log("choice " + std::to_string(value) + " " + T(text));
    }
    CommandResult CmdChoiceInset(QENScript&, bool copy, int32_t l, int32_t t, int32_t r, int32_t b) override {
        return Log("inset " + std::to_string(copy) + " " + std::to_string(l) + " " + std::to_string(t) + " " +
                   std::to_string(r) + " " + std::to_string(b));
    }
    CommandResult CmdInfoplateText(QENScript&, int slot, const char* text) override {
        return Log("info " + std::to_string(slot) + " " + T(text));
    }
    CommandResult CmdCaptionText(QENScript&, int32_t id, const char* text, const CommandRecord&) override {
        // Logs the length of the text and not the text itself, or none for null.
        return Log("caption " + std::to_string(id) + " " + (text ? std::to_string(std::strlen(text)) : "none"));
    }
    CommandResult CmdNamePlateText(QENScript&, const char* text) override { return Log("name " + T(text)); }
    CommandResult CmdLogAddText(QENScript&, std::string_view text) override {
        return Log("log \"" + std::string(text) + "\"");
    }
    CommandResult CmdTypingPhrase(QENScript&, int index, const char* reading, const char* display) override {
        return Log("phrase " + std::to_string(index) + " " + T(reading) + " " + T(display));
    }
    CommandResult CmdTypingStart(QENScript&, int count, bool hasReading) override {
        return Log("start " + std::to_string(count) + " " + std::to_string(hasReading));
    }
    CommandResult CmdTypingProblem(QENScript&, const char* reading, const char* display) override {
        return Log("problem " + T(reading) + " " + T(display));
    }
    CommandResult CmdFillAreaRect(QENScript&, int32_t id, const int32_t (&r)[4], bool redraw, uint8_t alpha,
                                  uint32_t colour, uint8_t mode) override {
        // At least six hex digits, so 0xFF is logged as 0000FF. A full 32-bit value takes eight
        // digits and the closing zero, which fits.
        char c[16];
        std::snprintf(c, sizeof c, "%06X", colour);
        return Log("fillarea " + std::to_string(id) + " " + std::to_string(r[0]) + " " + std::to_string(r[1]) + " " +
                   std::to_string(r[2]) + " " + std::to_string(r[3]) + " " + std::to_string(redraw) + " " +
                   std::to_string(alpha) + " " + c + " " + std::to_string(mode));
    }
    bool NamePlateShown() override { return namePlateShown; }
    // The flag is kept and handed back, so a script that shows the plate and then asks about it
    // gets a true answer.
    void SetNamePlateShown(bool shown) override { namePlateShown = shown; }

private:
    CommandResult Log(std::string call) {
        calls.push_back(std::move(call));
        return 0;
    }

public:
    // Counts just the calls that ask for a redraw.
    void ShowClickWaitIcon(bool redraw) override { clickIcons += redraw ? 1 : 0; }
    bool TypingMode() override { return typing; }

private:
    CommandResult Next() {
        // An empty queue means success, so a test queues results only where it needs a wait or a
        // failure.
        if (results.empty()) return 0;
        const CommandResult r = results.front();
        results.pop_front();
        return r;
    }
};

class RecordingShell : public ShellServices {
public:
    std::vector<std::string> menuStates;
    // Indexed by menu number without a range check, so menus 0 to 3 are the ones a test may use.
    std::vector<std::string> captions[4];
    int rebuilds = 0;
    void ClearMenuCaptions(int menu) override { captions[menu].clear(); }
    void AddMenuCaption(int menu, std::string_view caption) override { captions[menu].emplace_back(caption); }
    void RebuildMenus() override { ++rebuilds; }
    void SetMenuItemState(int menu, int item, int kind) override {
        menuStates.push_back(std::to_string(menu) + " " + std::to_string(item) + " " + std::to_string(kind));
    }
    int32_t pressedButton = -1;
    int prepareCalls = 0;
    // Set to false to let PrepareGame report a failure; the call is counted either way.
    bool prepareResult = true;
    int quitCalls = 0;
    int32_t PressedLayoutButton() override { return pressedButton; }
    bool PrepareGame(QENScript&) override { ++prepareCalls; return prepareResult; }
    // The base class still runs after the count, so its own handling of quitting stays in effect.
    void QuitGame() override { ++quitCalls; ShellServices::QuitGame(); }
};

class RecordingEffects : public EffectServices {
public:
    bool runOn = false;
    bool opeGraph = false;
    std::vector<std::string> calls;
    // A copy of the region, since the pointer is handed over for the call only; the caller must
    // supply kMosaicRegionSize bytes.
    std::vector<uint8_t> lastRegion;
    int32_t lastValues[8] = {};

    bool LayerMotionRunOn() override { return runOn; }
    bool OpeGraphPending() override { return opeGraph; }
    void ClearOpeGraphPending() override { opeGraph = false; }
    CommandResult FillBackground(QENScript&, int r, int g, int b) override {
        return Log("fill " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    }
    CommandResult CmdColourFilter(QENScript&, int kind, int layers, const CommandRecord* rec) override {
        // Notes only whether a record came along, not what it holds.
        return Log("filter " + std::to_string(kind) + " " + std::to_string(layers) + (rec ? " record" : ""));
    }
    CommandResult CmdBlurLayers(QENScript&, int kind, int layers) override {
        return Log("blur " + std::to_string(kind) + " " + std::to_string(layers));
    }
    CommandResult CmdMosaicRegion(QENScript&, const uint8_t* region, int layers) override {
        lastRegion.assign(region, region + QENScript::kMosaicRegionSize);
        return Log("mosaic " + std::to_string(layers));
    }
    CommandResult CmdSetShapePoints(QENScript&, const CommandRecord& rec) override {
        return Log("shape " + std::to_string(rec.U8(3)));
    }
    CommandResult CmdSetLayerWave(QENScript&, bool startSet, int layer, int32_t duration,
                                  const int32_t (&values)[8]) override {
        // The eight values are kept here and not in the log line, so a test compares them
        // separately; the next wave command overwrites them.
        std::copy(std::begin(values), std::end(values), lastValues);
        return Log("wave " + std::to_string(startSet) + " " + std::to_string(layer) + " " + std::to_string(duration));
    }
    CommandResult CmdSetLayerMotion(QENScript&, int layer, int type, int32_t duration, int byte6, int32_t x,
                                    int32_t y) override {
        return Log("motion " + std::to_string(layer) + " " + std::to_string(type) + " " + std::to_string(duration) +
                   " " + std::to_string(byte6) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    CommandResult CmdLoadAlphaFadePattern(QENScript&, uint32_t fileRef, std::string_view name) override {
        return Log("afb " + std::to_string(fileRef) + " " + std::string(name));
    }

private:
    CommandResult Log(std::string call) {
        calls.push_back(std::move(call));
        return 0;
    }
};

class RecordingMedia : public MediaServices {
public:
    uint32_t mask = 0;
    std::vector<int> stepped;       // channels, in stepping order
    uint32_t endingChannelBits = 0; // channels whose fade ends on this step
    bool movieOpen = false;
    std::vector<int32_t> movieRect;
    std::vector<std::string> calls;
    int32_t IsMovieOpen(QENScript&) override { return movieOpen; }
    void SetMovieDisplayRect(QENScript&, int32_t l, int32_t t, int32_t r, int32_t b) override { movieRect = {l, t, r, b}; }
    // A fixed answer: channel 2 is in state 3 and the others are in state 0, which lets a script
    // test both outcomes.
    int GetSoundState(QENScript&, int channel) override { return channel == 2 ? 3 : 0; }
    CommandResult CmdAnimation(QENScript& script, const CommandRecord& rec) override {
        calls.push_back("anim " + std::to_string(rec.U8(2)));
        // The call is logged first and then left to the base class, whose result goes back to the
        // script.
        return MediaServices::CmdAnimation(script, rec);
    }
    CommandResult CmdStopSound(QENScript&, int channel, int fadeSlot) override {
        calls.push_back("stop " + std::to_string(channel) + " " + std::to_string(fadeSlot));
        // Not 0 as in the other recorders: Run stops after a stop command, and a test has to call
        // it again to go on.
        return 1;
    }
    CommandResult CmdSetFadeTime(QENScript&, int slot, int32_t time) override {
        calls.push_back("fade " + std::to_string(slot) + " " + std::to_string(time));
        return 0;
    }
    uint32_t FadeMask() override { return mask; }
    // Takes a mask and not a channel number: with mask 6, clearing bit 2 leaves 4.
    void ClearFadeBit(uint32_t bit) override { mask &= ~bit; }
    bool StepSoundFade(int channel, uint32_t) override {
        stepped.push_back(channel);
        // Channels count from 1, so channel 3 is looked up as bit 4 of endingChannelBits. False
        // means that the fade ended on this step, true that it goes on.
        return !(endingChannelBits & (1u << (channel - 1)));
    }
};

struct ScriptRig {
    // Error boxes are recorded, never shown.
    HeadlessMessageDlg dialogs;
    // Declared after the dialogs it is given and before the script, so that it is in place while
    // the script is built and still there when the script is destroyed.
    ScopedMessageDlgBackend dialogScope{dialogs};
    std::unique_ptr<QENScript> script = std::make_unique<QENScript>();
    RecordingShell shell;
    RecordingMessages messages;
    RecordingEffects effects;
    RecordingMedia media;
    MemoryScriptFiles files;

    // The script keeps the addresses of the rig's own members, so a rig has to stay where it was
    // made.
    ScriptRig() {
        script->shell = &shell;
        script->message = &messages;
        script->effects = &effects;
        script->media = &media;
        script->scriptFiles = &files;
    }

    // Places a compiled script in the main slot as if it had been started.
    void LoadMain(const std::vector<uint8_t>& file) {
        // A failed assertion leaves this function but not the calling test, which then goes on
        // without a loaded script; the copy below is not reached.
        ASSERT_LE(file.size(), QENScript::kScriptBufferSize);
        std::memcpy(script->mainScriptBuffer, file.data(), file.size());
        ScriptFileHeader header;
        ASSERT_TRUE(script->SetUpSlotCursor(script->mainCursor, script->mainScriptBuffer, uint32_t(file.size()),
                                            header));
        // Run and ExecuteCommand work on the current cursor, so a test that had switched to
        // another slot comes back to the main script here.
        script->currentCursor = &script->mainCursor;
    }
    void LoadMain(const ScriptBytes& b) { LoadMain(b.File()); }

    // Runs commands one by one until the script runs out or a command gives
    // a non-zero result (or `limit` commands ran); the last result.
    CommandResult Run(int limit = 10000) {
        CommandResult r = 0;
        // The current cursor is looked up anew for each command, since a command may switch it.
        // The limit ends scripts that loop, so a result of 0 means either that the code ran out or
        // that the limit was reached.
        for (int i = 0; i < limit && r == 0 && !script->currentCursor->RunOut(); ++i) r = script->ExecuteCommand();
        return r;
    }
    // The texts of the boxes shown so far.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : dialogs.Shown()) texts.push_back(b.text);
        return texts;
    }
    // An empty string stands for no box, which lets a table test use "" for its successful cases.
    std::string LastBox() const { return dialogs.Shown().empty() ? std::string() : dialogs.Shown().back().text; }
    // Returned by reference, so a test can set a global as well as read it; n must be a valid
    // index of the globals.
    int32_t& Global(int n) { return script->globals()[size_t(n)]; }
};

// Where running the first command of `file` and stepping over it in the
// definition pass leave the cursor (the two must agree, or the pass falls out
// of step), with the boxes the run showed. `files` are scripts the run may
// start.
struct PassAndRunEnd {
    uint32_t run = 0;
    uint32_t pass = 0;
    std::vector<std::string> boxes;
};
inline PassAndRunEnd RunAndPassOverFirstCommand(
    const std::vector<uint8_t>& file, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files = {}) {
    ScriptRig run;
    // Only the running rig gets the files; the definition pass steps over the command without
    // them.
    for (const auto& [name, bytes] : files) run.files.Add(name, bytes);
    run.LoadMain(file);
    // The result is dropped on purpose, so commands that fail or wait can be compared too; what
    // went wrong shows in the boxes.
    run.script->ExecuteCommand();
    ScriptRig pass;
    pass.LoadMain(file);
    pass.script->StepDefinition(nullptr, nullptr);
    // Both offsets come from the main cursor, whichever cursor is current after the command.
    return {run.script->mainCursor.currentOffset, pass.script->mainCursor.currentOffset, run.Boxes()};
}

}  // namespace qen::test
