// Helpers of the scene-object tests: a recording object, an input script and the frame loop's
// input dispatch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/input/InputEvent.h"
#include "dslib/json/JsonReader.h"
#include "dslib/json/JsonValue.h"
#include "dslib/scene/Object.h"
#include "dslib/scene/RootObject.h"

namespace scene_test {

// Converts whole pixels to the fixed-point units used by positions and boxes, with 12 fractional
// bits: px(3) is 12288.
inline int px(int pixels) { return pixels * 4096; }

// Fills the vector through set(x, y, z) instead of a constructor, so callers get a fully set value
// of a default-built vector.
inline dslib::basic_sVector<int> vec(int x, int y, int z) {
    dslib::basic_sVector<int> v;
    v.set(x, y, z);
    return v;
}

// Logs its hooks as "<name>.<hook>" into a shared log; optional actions run inside them.
struct Probe : dslib::Object {
    // The log may be null. Then note records nothing, so a probe can serve as a plain object
    // without a log.
    Probe(std::string n, std::vector<std::string>* l = nullptr) : name(std::move(n)), log(l) {}
    // Logging "destroyed" lets tests see when and in which order the scene deletes objects. The
    // log must therefore outlive every probe that writes to it.
    ~Probe() override { note("destroyed"); }

    void note(std::string const& what) {
        if (log != nullptr) {
            log->push_back(name + "." + what);
        }
    }
    // The hook is logged before onUpdate runs, so its entry comes before anything the action
    // causes, including the probe's own "destroyed".
    void update() override {
        note("update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void touch(dslib::InputEvent const&) override {
        note("touch");
        if (onTouch) {
            onTouch();
        }
    }
    void startDragging(dslib::InputEvent const&) override { note("startDragging"); }
    // The target is cast to Probe, so every object reached as a drop target must be a Probe. The
    // entry names it, as in "a.dragging:b".
    void dragging(dslib::InputEvent const&, dslib::Object* target) override {
        note(target != nullptr ? "dragging:" + static_cast<Probe*>(target)->name : "dragging");
    }
    void endDragging(dslib::InputEvent const&, dslib::Object*) override { note("endDragging"); }
    // Drops are refused unless a test sets acceptsDrop, because it defaults to false.
    bool canDrop(dslib::InputEvent const&, dslib::Object*) override { return acceptsDrop; }
    // The dragged object is cast to Probe and must be one. The entry reads like "b.drop:a".
    void drop(dslib::InputEvent const&, dslib::Object* dragged) override {
        note("drop:" + static_cast<Probe*>(dragged)->name);
    }

    // Pixel corners become fixed point on a flat box at z 0: setBox(0, 0, 2, 3) spans (0, 0, 0) to
    // (8192, 12288, 0).
    void setBox(int x0, int y0, int x1, int y1) {
        setBoundingBox(dslib::basic_sBox<int>(px(x0), px(y0), 0, px(x1), px(y1), 0));
    }

    std::string name;
    // This log is not owned and is shared by several probes, so one vector records their hooks in
    // call order.
    std::vector<std::string>* log;
    std::function<void()> onUpdate;
    std::function<void()> onTouch;
    bool acceptsDrop = false;
};

// Builds consecutive input events as the input manager would (last values carried over).
class TouchScript {
public:
    // advance runs first, so the last* fields keep the previous event. heldFrames counts
    // consecutive touching events: touch, touch, touch gives 1, 2, 3, and a touch after release
    // starts again at 1.
    dslib::InputEvent touch(int x, int y) {
        advance();
        m_event.touching = true;
        m_event.touchX = static_cast<uint16_t>(x);
        m_event.touchY = static_cast<uint16_t>(y);
        m_event.heldFrames = static_cast<uint16_t>(m_event.lastTouching ? m_event.heldFrames + 1 : 1);
        return m_event;
    }
    // Position and heldFrames are zeroed. advance has already copied the final touch point into
    // lastTouchX and lastTouchY, where this event still shows it.
    dslib::InputEvent release() {
        advance();
        m_event.touching = false;
        m_event.touchX = 0;
        m_event.touchY = 0;
        m_event.heldFrames = 0;
        return m_event;
    }

private:
    // This must run before the current fields change, or the last* values would equal the new
    // ones.
    void advance() {
        m_event.lastTouching = m_event.touching;
        m_event.lastTouchX = m_event.touchX;
        m_event.lastTouchY = m_event.touchY;
    }
    // This event carries over between calls. Keys are never changed by this class.
    dslib::InputEvent m_event;
};

// The frame loop's routing of one input event (dragged object first, then the touch walk).
inline void dispatch(dslib::Object& root, dslib::InputEvent const& event, std::vector<dslib::Object*>& hits) {
    // While an object is being dragged and the touch goes on, only that object gets the event and
    // the touch walk is skipped.
    if (dslib::RootObject::ms_pDraggedObject != nullptr && event.touching) {
        dslib::RootObject::ms_pDraggedObject->drag(event);
        return;
    }
    // Any other event ends a drag before the walk starts.
    dslib::RootObject::ms_pDraggedObject = nullptr;
    // An idle event (no touch, no keys) is skipped only when the previous walk found nothing. The
    // caller keeps hits between calls, so the first idle event after a hit still goes through the
    // walk and delivery.
    if (hits.empty() && !event.touching && event.keys == 0) {
        return;
    }
    hits.clear();
    root.touchTree(event, hits, true);
    dslib::Object::deliverTouches(event, hits);
}

// A parse failure adds a non-fatal test failure with the reader's messages and still returns the
// value, so the test goes on.
inline dslib::Json::JsonValue parseJson(std::string const& text) {
    dslib::Json::JsonValue value;
    dslib::Json::JsonReader reader;
    bool const ok = reader.parse(text, value);
    if (!ok) {
        ADD_FAILURE() << reader.getFormatedErrorMessages();
    }
    return value;
}

} // namespace scene_test
