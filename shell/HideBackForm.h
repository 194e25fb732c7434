#pragma once
// THideBackForm: the backdrop that hides what lies around the game, one
// colour or a gradient in a 256 x 256 picture stretched over it. The backend
// shows it around the scaled stage of full screen; its clicks count as the
// game's clicks but end no wait.
#include <cstdint>

#include "platform/Application.h"
#include "platform/TBitmap.h"

namespace qen {

// One line per step i from 0 to 255, each byte of red, green and blue
// c1 + ((c2 - c1) * 256 * i >> 16) taken modulo 256: direction 0 columns
// from the left, 1 from the right, 2 rows from the top, 3 from the bottom.
// Colours are 0x00BBGGRR.
void DrawGradient(TBitmap& bitmap, int direction, uint32_t colour1, uint32_t colour2);

class THideBackForm {
public:
    static constexpr int32_t kSize = 256;

    explicit THideBackForm(TApplication& app);
    ~THideBackForm() { Hide(); }
    THideBackForm(const THideBackForm&) = delete;
    THideBackForm& operator=(const THideBackForm&) = delete;

    bool Visible() const { return visible_; }
    void Show();
    void Hide();
    void SetColor(uint32_t colour);
    void SetGradient(int direction, uint32_t colour1, uint32_t colour2);
    // A button down or up on the backdrop while shown: a release after a
    // press counts one click of that button.
    void OnButton(TMouseButton button, bool down, int32_t& leftClicks, int32_t& rightClicks);

    const TBitmap& Picture() const { return picture_; }
    int direction = 0;
    uint32_t colour1 = 0;
    uint32_t colour2 = 0;
    int32_t primaryHeld = 0;
    int32_t secondaryHeld = 0;

private:
    void Refresh();

    TApplication& app_;
    TBitmap picture_;
    bool visible_ = false;
};

}  // namespace qen
