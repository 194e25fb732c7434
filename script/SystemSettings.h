#pragma once
// The engine settings that scripts read and write as system values
// 0xE000..0xE054 and that have no other home in the script object or the save
// slot record. The windows, the stepper and the effects read them from here;
// the only writer on the script side is QENScript::WriteSystemValue, which
// applies the clamps. Defaults are the values a game sees before any script
// or the settings store changed them.
#include <cstdint>

namespace qen {

struct SystemSettings {
    int32_t layoutCompositionMode = 1;   // 0xE002
    uint8_t logSmoothText = 0;           // 0xE009
    uint8_t logChosenChoice = 0;         // 0xE00A
    int32_t logTypingKind = 0;           // 0xE00B: 0..3
    int32_t logWheelDirection = 1;       // 0xE00C: -1, 0, 1
    uint8_t typingKanaSeparators = 0;    // 0xE00D
    int32_t typingSeparator = '@';       // 0xE00E
    uint8_t animationInFrames = 0;       // 0xE00F
    int32_t AnimationLevel = 4;          // 0xE010: 0, 4 or 16
    int32_t typingDelay = 0;             // 0xE011: ms per character, 0..255
    int32_t scrollDelay = 0;             // 0xE012: ms per scroll step, 0..255
    uint8_t skipMode = 0;                // 0xE013
    uint32_t skipSilentChannels = 0;     // 0xE014: bit 0 channel 1 .. bit 3 channel 4
    uint8_t skipPageAtOnce = 1;          // 0xE015 reads 1 when this is 0
    uint8_t transitionsOff = 0;          // 0xE016
    uint8_t clickCutsTransition = 0;     // 0xE017
    int32_t autoModeInterval = 0;        // 0xE018: ms, 0 = off
    uint8_t messageWindowHidden = 0;     // 0xE019 bit 0
    uint8_t pauseAutoWhileHidden = 1;    // 0xE019 bit 1
    uint8_t rightClickOptions = 1;       // 0xE01A: bits 0x01, 0x02, 0x80
    uint8_t runWhileHidden = 0;          // 0xE01B
    uint8_t messageWindowDrawn = 1;      // 0xE01C, read inverted
    uint8_t layoutHitByRect = 0;         // 0xE01D
    uint16_t clickWaitFirstFrames = 400; // 0xE036: ms
    uint16_t clickWaitLaterFrames = 400; // 0xE037: ms
    int32_t choiceMargin = 48;           // 0xE038
    int32_t choiceGap = 8;               // 0xE039
    uint8_t choiceOnLeft = 1;            // 0xE03A
    uint8_t plainScriptFlag = 0;         // 0xE03B: no effect of its own
    uint32_t EdgeLightColour = 0xFFFFFF; // 0xE03C
    uint8_t pictureChoice = 0;           // 0xE03D
    int32_t pictureChoiceAlign = 0;      // 0xE03E: -1 right, 0 centre, 1 left
    int16_t pictureChoiceSpacing = 32;   // 0xE03F
    int32_t pictureChoicePlacement = 0;  // 0xE040: -2 bottom, 0 centre, 2 top
    uint8_t pictureChoiceTextOver = 1;   // 0xE041
    int32_t namePlateAlign = 0;          // 0xE042
    uint8_t namePlateSmoothText = 0;     // 0xE043
    int32_t nameSeparator = '|';         // 0xE044
    uint8_t alwaysSpeakerLine = 0;       // 0xE045
    uint8_t infoplateSmoothText = 0;     // 0xE046
    int32_t thumbnailCaptureMode = 1;    // 0xE048: 0..1
    uint8_t saveWritesThumbnail = 0;     // 0xE049
    uint32_t backdropMode = 0;           // 0xE04A: bits 0-3
    uint32_t backdropColour1 = 0;        // 0xE04B
    uint32_t backdropColour2 = 0;        // 0xE04C
    int32_t waveTransitionMode = 0;      // 0xE04D: 0..3
    int32_t morphColumns = 10;           // 0xE04E
    int32_t morphRows = 10;              // 0xE04F
    uint8_t readSkipPageAtOnce = 0;      // 0xE050 reads 1 when this is 0
    uint8_t readSkipNoTransition = 0;    // 0xE051
    uint8_t readSkipTestNext = 0;        // 0xE052
    uint8_t emptyNameHidesFaceplate = 0; // 0xE053
    uint8_t faceplateHideRedraws = 0;    // 0xE054

    // Read skip (the wait commands start and end it): while it is forced,
    // writes of 0xE013 and 0xE015 go to the saved pair, which the next click
    // wait puts back.
    uint8_t readSkipForced = 0;
    uint8_t savedSkipMode = 0;
    uint8_t savedSkipPageAtOnce = 1;
};

}  // namespace qen
