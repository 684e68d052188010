// Blends an object's 15-bit colour (three 5-bit channels at bits 0, 5 and 10) from one colour to
// another over a frame range; removing the effect leaves exactly the target colour.
#pragma once

#include <cstdint>

#include "dslib/effects/EffectObject.h"

namespace dslib {

class ColorChangeEffect : public EffectObject {
public:
    ColorChangeEffect(unsigned short fromColor, unsigned short toColor, unsigned startFrame, unsigned endFrame);

    void init() override;
    void deinit() override;
    void run() override;

protected:
    uint16_t m_fromColor;
    uint16_t m_toColor;
    int32_t m_rates[3] = {0, 0, 0};  // 20.12 channel steps per frame, for bits 0, 5 and 10
};

}  // namespace dslib
