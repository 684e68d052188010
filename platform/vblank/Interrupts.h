// The vertical-blank callback table that the frame loop runs at the start of every engine frame.
#pragma once

namespace dslib {

struct Interrupts {
    static void init();
};

// Runs the vertical-blank table once.
void vblankHandler();

}  // namespace dslib
