// The layer scroller.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class LayerScroller {
public:
    LayerScroller() = default;
    ~LayerScroller() = default;
    LayerScroller(const LayerScroller&) = delete;
    LayerScroller& operator=(const LayerScroller&) = delete;
};

}  // namespace dslib
