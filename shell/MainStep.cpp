// The idle-time main step, the click-wait icon's beat and the window's
// timers: what runs the scripts and ends their waits when no input does.
#include "effects/StageEffects.h"
#include "platform/Clock.h"
#include "shell/QenEngineUnit.h"
#include "script/WaitCodes.h"

namespace qen {

bool TForm1::IsShown() const {
    return !script.settings.messageWindowHidden || script.settings.runWhileHidden;
}

namespace {

// The waits that end only by input or by their own timer: nothing in them
// moves by itself but what MovesByItself() names.
bool WaitsOnlyForInput(int32_t waitState) {
    switch (waitState) {
    case kWaitClick: case kWaitAnyClick: case kWaitAnyInput: case kWaitChoice: case kWaitLayoutButton:
    case kWaitPage: case kWaitSeconds: case kWaitTimedResult:
        return true;
    default: return false;
    }
}

}  // namespace

bool TForm1::MovesByItself() {
    const ButtonRecord& icon = messageParts[0];
    return (icon.picture && icon.startTime != 0) || script.media->AnimationPlaying() || script.media->FadeMask() != 0 ||
           streamLineActive || (stageEffects && stageEffects->LayerMotionRunning()) || typingMode != 0;
}

void TForm1::AppIdle(bool& done) {
    if (!idleEnabled) return;
    // The animation beat is back with every step; QuietenAnimationBeat below
    // stops it again while nothing moves.
    if (!AnimTimer.Enabled()) AnimTimer.SetEnabled(true);
    AppIdleStep(done);
    QuietenAnimationBeat(done);
}

void TForm1::QuietenAnimationBeat(bool done) {
    // Waiting for a click with nothing on the stage moving, the 16 ms beat
    // would only wake the loop for nothing: it rests until the next input or
    // timer, and the next step brings it back.
    if (done && WaitsOnlyForInput(script.waitState) && !MovesByItself()) AnimTimer.SetEnabled(false);
}

void TForm1::AppIdleStep(bool& done) {
    QENScript& s = script;
    s.media->TickAnimation();
    if (s.settings.messageWindowDrawn && messageWindowShown && !s.settings.messageWindowHidden) {
        const TPoint p = app.GetBackend().CursorPos();
        UpdateButtonHover(p.x, p.y);
    }
    s.RunStep();
    done = typingMode == 0;

    switch (s.waitState) {
    case kWaitPage:
        if (!s.settings.skipMode || (s.settings.pauseAutoWhileHidden && s.settings.messageWindowHidden)) {
            StepClickWaitIcon();
            break;
        }
        // Skip mode: the page is let go and typing goes on in this same step.
        HideClickWaitIcon(true);
        s.waitState = kWaitTyping;
        [[fallthrough]];
    case kWaitTyping:
        s.waitState = MessageStep();
        done = false;
        break;
    case kWaitClick: StepClickWaitIcon(); break;
    case kWaitSeconds:
    case kWaitTimedResult:
        // The wait timer is armed with every timed wait and stops only when
        // the wait ends. A timed wait without it got it back from a nested
        // script (a menu, body or close item) that outlasted it: its tick
        // came while the nested script waited and ended nothing, so the time
        // is over.
        if (!WaitTimer.Enabled()) WaitTimerTimer();
        break;
    case kWaitSoundEnd:
        if (IsShown() && s.media->GetSoundState(s, s.waitedSoundChannel) == 0) {
            s.waitState = 0;
            done = false;
        }
        break;
    case kWaitMovieEnd:
        if (IsShown() && !s.media->IsMovieOpen(s)) {
            s.waitState = 0;
            done = false;
        }
        break;
    default: break;
    }

    s.StepSoundFades();

    bool streamChangedNow = false;
    if (streamLineActive) {
        const bool r = StepStreamLine(streamChangedNow, false);
        if (StreamLinePassedEnd()) {
            RestartStreamLine();
            StepStreamLine(streamChangedNow, r);
        }
        done = false;
    }
    bool motionChanged = false;
    bool motionEnded = false;
    if (stageEffects && stageEffects->LayerMotionRunning()) {
        motionEnded = StepLayerMotion(motionChanged);
        done = false;
    }
    const TRect whole = Bounds(0, 0, DispImageBounds.Width(), DispImageBounds.Height());
    if (motionChanged || streamChangedNow) {
        if (layoutPending) layoutShown = layoutAutoShow;
        UpdateStage(0);
        PresentFrame(false, whole, 0, nullptr);
    }
    if (motionEnded) {
        if (s.waitState == kWaitLayerMotion) s.waitState = 0;
        UpdateStage(0);
        RedrawRect(0, whole);
    }
}

void TForm1::StepClickWaitIcon() {
    ButtonRecord& icon = messageParts[0];
    if (!icon.picture) return;
    const int32_t pair = icon.currentFrame & ~1;
    const uint32_t now = timeGetTime();
    const uint32_t elapsed = now - icon.startTime;
    const uint32_t frameTime =
        pair == 0 ? script.settings.clickWaitFirstFrames : script.settings.clickWaitLaterFrames;
    if (elapsed < frameTime || icon.startTime == 0) return;
    // A fixed beat: the start moves by whole frame times, and starts over
    // only after the step fell far behind.
    if (elapsed > 32 * frameTime) icon.startTime = now;
    else icon.startTime += frameTime;
    // The hover bit stays with the frame, so a hovered icon keeps showing
    // its hovered frames as it animates; a frame past the last wraps to the
    // first pair (with an odd frame count the last hovered frame is missing).
    const int32_t hover = icon.currentFrame & 1;
    int32_t next = pair + 2 + hover;
    if (next >= icon.frameCount) next = hover;
    if (SetButtonFrame(icon, next)) RedrawRect(0, icon.destination);
}

void TForm1::StartWaitTimer(uint32_t ms) {
    WaitTimer.SetInterval(ms);
    WaitTimer.SetEnabled(true);
}

void TForm1::StartAutoModeTimer(uint32_t ms) {
    AutoModeWaitTimer.SetInterval(ms);
    AutoModeWaitTimer.SetEnabled(true);
}

void TForm1::AnimTimerTimer() {
    // The back-log view covers the stage: nothing draws over it until it closes.
    if (!LogViewActive()) script.media->TickAnimation();
}

void TForm1::WaitTimerTimer() {
    WaitTimer.SetEnabled(false);
    if (script.waitState == kWaitSeconds) {
        script.waitState = 0;
    } else if (script.waitState == kWaitTimedResult) {
        script.StoreVariable(uint16_t(script.timedWaitOutcomeRef), 0);
        script.waitState = 0;
    }
}

void TForm1::AutoModeWaitTimerTimer() {
    // While the window is hidden and auto mode pauses for it, the timer keeps
    // ticking until the window is shown again.
    if (script.settings.pauseAutoWhileHidden && script.settings.messageWindowHidden) return;
    AutoModeWaitTimer.SetEnabled(false);
    ButtonRecord& icon = messageParts[0];
    auto hideIcon = [&] {
        if (SetButtonFrame(icon, -1)) {
            icon.startTime = 0;
            RedrawRect(0, icon.destination);
        }
    };
    if (script.waitState == kWaitPage) {
        hideIcon();
        script.waitState = kWaitTyping;
    } else if (script.waitState == kWaitClick) {
        // The voice still sounds: another interval.
        if (script.media->GetSoundState(script, 1) != 0) {
            AutoModeWaitTimer.SetEnabled(true);
            return;
        }
        hideIcon();
        script.waitState = 0;
    }
}

void TForm1::MenuDisableTimerTimer() {
    MenuDisableTimer.SetEnabled(false);
    if (script.params.nestingCount != 0) EnableMenus(false);
}

void TForm1::OnMciNotify(uint32_t flags, uint32_t deviceId) {
    constexpr uint32_t kNotifySuccessful = 1;
    if (flags != kNotifySuccessful) return;
    if (CdAudioNotifyStops(flags, deviceId) && script.params.nestingCount == 0) {
        script.params.current.cdTrack = 0;
        script.params.current.cdLoopMode = 0;
    }
}

}  // namespace qen
