// A screen root: the object under which a screen's scene hangs.
#pragma once

#include "dslib/gfx/Wiper.h"
#include "dslib/scene/Object.h"

#include <string>

namespace dslib {

class Screen : public Object {
public:
    Screen() = default;
    ~Screen() override = default;

    virtual void init() {}
    virtual void setupFrame() {}
    // Wipes of the screen this root shows (speed 1, no delay).
    virtual void wipeIn(Wiper::Effect effect, void* data);
    virtual void wipeOut(Wiper::Effect effect, void* data);
    virtual bool isWipeReady() const;

    // Background planes do not exist on this platform: these change nothing.
    void setBg(const std::string&, uint32_t, int) const {}
    void setVisiblePlane(int, bool) {}
    int getVisiblePlane(bool) const { return 0; }

    // The root shows the main screen; true at construction, flips when top and bottom swap. The top
    // root's flag chooses which of an object's camera indices applies.
    bool m_mainScreen = true;
};

}  // namespace dslib
