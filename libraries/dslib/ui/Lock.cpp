#include "dslib/ui/Lock.h"

#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Primitives.h"
#include "dslib/gfx/ScreenSize.h"

namespace dslib {

Lock::Lock(GreyOut kind) {
    if (kind == GREY_OUT_NONE) {
        m_flags |= FLAG_NOT_QUEUED;
    }
    m_flags &= ~FLAG_RELATIVE;
    m_flags |= FLAG_TOUCHABLE;
}

Lock::~Lock() = default;

// Only a touchable lock claims: its owner clears the flag to unlock, and a lock that claimed every
// touch regardless would leave an unlocked window modal all the same.
bool Lock::checkTouching(InputEvent const&, bool) const {
    return (m_flags & FLAG_TOUCHABLE) != 0 && m_pParent != nullptr && m_pParent->isVisibleRecursive();
}

void Lock::touch(InputEvent const& event) {
    if (m_pParent != nullptr) {
        m_pParent->touch(event);
    }
}

void Lock::render() { greyOut(0, 8); }

void Lock::greyOut(unsigned short colour, unsigned alpha) {
    drawSolidQuad(0, 0, LCD_WIDTH, LCD_HEIGHT, Camera3D::ms_renderDepth, colour, alpha, 0xFFFFFFFFu);
}

}  // namespace dslib
