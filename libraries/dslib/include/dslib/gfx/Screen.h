// A screen root: the object under which a screen's scene hangs.
#pragma once

#include "dslib/scene/Object.h"

namespace dslib {

// Least form: the arrangement flag that scene objects read.
class Screen : public Object {
public:
    Screen() = default;
    ~Screen() override = default;

    // The root shows the main screen; true at construction, flips when top and bottom swap.
    bool m_mainScreen = true;
};

} // namespace dslib
