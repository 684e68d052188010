// The layer scroller.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; the game loop's clear between game states
// does nothing yet.
class LayerScroller {
public:
    LayerScroller() = default;
    ~LayerScroller() = default;
    LayerScroller(const LayerScroller&) = delete;
    LayerScroller& operator=(const LayerScroller&) = delete;

    void clear() {}
};

}  // namespace dslib
