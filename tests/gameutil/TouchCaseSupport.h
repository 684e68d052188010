// Tables of touches for the objects whose touch must begin on them: each case gives the event,
// whether touches are allowed, whether the last pass found the object touched, and the answer.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "dslib/input/InputEvent.h"
#include "dslib/scene/Object.h"

namespace touch_test {

inline dslib::InputEvent touch(bool now, bool before, int x, int y)
{
    dslib::InputEvent event;
    event.touching = now;
    event.lastTouching = before;
    event.touchX = static_cast<uint16_t>(x);
    event.touchY = static_cast<uint16_t>(y);
    return event;
}

struct TouchCase {
    const char* name;
    dslib::InputEvent event;
    bool enabled;
    bool touchingBefore;
    bool answer;
};

template <size_t N>
void expectTouches(dslib::Object& object, const TouchCase (&cases)[N])
{
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.touchingBefore) {
            object.raiseFlags(dslib::Object::FLAG_TOUCHING);
        } else {
            object.lowerFlags(dslib::Object::FLAG_TOUCHING);
        }
        EXPECT_EQ(object.checkTouching(c.event, c.enabled), c.answer);
    }
}

}  // namespace touch_test
