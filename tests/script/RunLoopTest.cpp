/*
 * Checks what one RunStep of the script loop does with a pending wait, with the result of each
 * command and with running fades. Scripts consist of message commands whose results the test
 * queues, so a table row decides exactly what the loop sees. The position in the code then tells
 * how many commands ran, and the rig's effects, shell and media objects supply the conditions and
 * record the outcome.
 */
#include <gtest/gtest.h>

#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

// Wait states the loop treats differently: a click wait shows the icon, a held button lasts while
// the shell reports a pressed button, the log view only ends the step and leaves 0, and typing
// simply stays pending.
constexpr int32_t kClickWait = 0x100000E;
constexpr int32_t kTyping = 0x100000A;
constexpr int32_t kButtonHeld = 0x1000009;
constexpr int32_t kLogView = 0x1000018;

// Ten commands: each a message command (code 13, "clear the message") whose
// result comes from the test's queue.
std::vector<uint8_t> TenCommands() {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "msgclear\n";
    return AssembleScript(text);
}

TEST(RunStep, States) {
    struct Case {
        const char* what;
        int32_t wait;
        bool runOn, runThrough, typing;
        // -1 means no button is pressed, which lets a kButtonHeld wait end.
        int32_t pressedButton;
        std::vector<CommandResult> results;  // what the commands give, in order
        uint32_t wantRun;                    // commands executed
        int32_t wantWait;
        int wantIcons;
        int wantQuits;
    };
    // Results 2 and 3 both leave a wait state of 2 and quit the game once. In the first
    // run-through row all ten commands run, waits included and without an icon; the step then
    // meets the end of the code, which counts as an error and gives 2.
    const Case cases[] = {
        {"runs until a wait", 0, false, false, false, -1, {0, 0, kTyping}, 3, kTyping, 0, 0},
        {"a yield becomes 0", 0, false, false, false, -1, {0, 1}, 2, 0, 0, 0},
        {"the log view yields", 0, false, false, false, -1, {kLogView}, 1, 0, 0, 0},
        {"a pending wait runs nothing", kTyping, false, false, false, -1, {}, 0, kTyping, 0, 0},
        {"a pending 1 only becomes 0", 1, false, false, false, -1, {}, 0, 0, 0, 0},
        {"a held button stays", kButtonHeld, false, false, false, 3, {}, 0, kButtonHeld, 0, 0},
        {"a released button runs", kButtonHeld, false, false, false, -1, {0, kTyping}, 2, kTyping, 0, 0},
        {"run-on: one command while waiting", kTyping, true, false, false, -1, {0}, 1, 0, 0, 0},
        {"typing mode: one command", 0, false, false, true, -1, {0, 0}, 1, 0, 0, 0},
        {"run-through passes waits", 0, false, true, false, -1, {kClickWait, kTyping, kClickWait, 0, 0, 0, 0, 0, 0, 0},
         10, 2, 0, 1},  // then runs off the end: a structure error
        {"run-through stops at an end", 0, false, true, false, -1, {kClickWait, 2, 0}, 2, 2, 0, 1},
        {"run-through stops at an error", 0, false, true, false, -1, {kClickWait, 3, 0}, 2, 2, 0, 1},
        {"click wait shows the icon", 0, false, false, false, -1, {kClickWait}, 1, kClickWait, 1, 0},
        {"an error ends the game", 0, false, false, false, -1, {3}, 1, 2, 0, 1},
        {"an end ends the game", 0, false, false, false, -1, {2}, 1, 2, 0, 1},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        rig.LoadMain(TenCommands());
        rig.script->waitState = c.wait;
        rig.effects.runOn = c.runOn;
        rig.script->runThroughFlag = c.runThrough;
        rig.messages.typing = c.typing;
        rig.shell.pressedButton = c.pressedButton;
        for (CommandResult r : c.results) rig.messages.results.push_back(r);
        rig.script->RunStep();
        // A msgclear record is 4 bytes long, so the offset divided by 4 is the number of commands
        // executed: an offset of 12 means three.
        EXPECT_EQ(rig.script->mainCursor.currentOffset / 4, c.wantRun) << c.what;
        EXPECT_EQ(rig.script->waitState, c.wantWait) << c.what;
        EXPECT_EQ(rig.messages.clickIcons, c.wantIcons) << c.what;
        EXPECT_EQ(rig.shell.quitCalls, c.wantQuits) << c.what;
        EXPECT_EQ(rig.shell.QuitFlag(), c.wantQuits != 0) << c.what;
    }
}

TEST(RunStep, StepsFadesInChannelOrder) {
    ScriptRig rig;
    rig.LoadMain(AssembleScript("msgclear\nmsgclear"));
    rig.messages.results = {0, kTyping};
    rig.media.mask = 0b1101;                 // channels 1, 3 and 4
    rig.media.endingChannelBits = 0b0100;    // channel 3's fade ends on the first step
    rig.script->RunStep();
    // Two commands run, and the fades are stepped once for each. Channel 3 ends in the first round
    // and clears its bit, so the second round visits just 1 and 4.
    EXPECT_EQ(rig.media.stepped, (std::vector<int>{1, 3, 4, 1, 4}));
    EXPECT_EQ(rig.media.mask, 0b1001u);
}

}  // namespace
}  // namespace qen
