#pragma once
// The screen update until the transitions exist: every update composes the
// new stage from the layers and shows it at once, as an update without a
// transition does. The effects unit replaces it with its dispatcher.
#include "script/services/EffectServices.h"

namespace qen {

class TForm1;

class ImmediateStageUpdate final : public EffectServices {
public:
    explicit ImmediateStageUpdate(TForm1& form) : form_(form) {}
    bool UpdateStage(uint32_t code, uint32_t type, int speed, uint32_t colour, int mode) override;

private:
    TForm1& form_;
};

}  // namespace qen
