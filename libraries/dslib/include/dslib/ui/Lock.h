// Makes a widget modal: placed as a child of that widget, it claims every touch on the screen while
// the widget is visible and hands it to the widget's touch. It can draw a translucent full-screen
// layer; greyOut draws one for owners that draw it themselves.
#pragma once

#include "dslib/scene/Object.h"

namespace dslib {

class Lock : public Object {
public:
    enum GreyOut { GREY_OUT_NONE = 0, GREY_OUT_DEFAULT = 1 };

    // GREY_OUT_NONE: never drawn; any other value: render draws the grey layer.
    explicit Lock(GreyOut kind);
    ~Lock() override;

    // Wherever the touch lands, and whether or not the scene offers it: claimed while the lock is
    // touchable and the parent and all its ancestors are visible.
    bool checkTouching(InputEvent const& event, bool allowed) const override;
    void touch(InputEvent const& event) override;
    void render() override;

    // A full-screen quad at the current render depth; 15-bit colour, 5-bit alpha.
    static void greyOut(unsigned short colour, unsigned alpha);
};

}  // namespace dslib
