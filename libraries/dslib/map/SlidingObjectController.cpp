#include "dslib/map/SlidingObjectController.h"

#include "dslib/effects/MoveEffect.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/Object.h"
#include "libraries/dslib/gfx/FixedMath.h"

namespace dslib {

namespace {

using gfx_fx::wrap32;

constexpr int32_t kFarOffset = 129;  // whole pixels dragged that decide on their own
constexpr int32_t kSlowStep = 9;     // at most this fast, a far drag slides by its offset
constexpr int32_t kFastStep = 11;    // at least this fast, the last step decides

int32_t pixels(int32_t raw) { return raw >> 12; }
int32_t fromPixels(int64_t whole) { return wrap32(whole * 4096); }

// A straight move to the target, starting from wherever the object is when the move begins.
void queueMove(Object* object, int32_t x, unsigned int frames)
{
    basic_sVector<int> const& at = object->getPosition();
    object->pushEffect(new MoveLinearEffect(basic_uVector<int>(x, at.y, at.z), true, 0, frames));
}

}  // namespace

SlidingObjectController::SlidingObjectController(unsigned int dragThreshold_) : dragThreshold(dragThreshold_)
{
    slidingObjects.reserve(10);
}

bool SlidingObjectController::registerSlidingObject(Object* object)
{
    if (object == nullptr) return false;
    slidingObjects.push_back(object);
    if (slidingObjects.size() == 1) startPosition = object->getPosition();
    return true;
}

void SlidingObjectController::touchInput(Event<InputEvent> const& event)
{
    if (event.data == nullptr) return;
    InputEvent const& e = *event.data;
    // The walks go by index: an object's position handler may register another object.
    if (e.touching && !e.lastTouching) {
        for (size_t i = 0; i < slidingObjects.size(); ++i) slidingObjects[i]->clearEffects(nullptr);
        touchDownX = pixels(e.getTouchPos().x);
        dragging = false;
    }
    if (slidingObjects.empty() || !enabled) return;

    if (e.touching) {
        if (dragging) {
            basic_sVector<int> const delta = e.getTouchDelta();
            for (size_t i = 0; i < slidingObjects.size(); ++i) {
                basic_sVector<int> const& at = slidingObjects[i]->getPosition();
                slidingObjects[i]->setPosition(at + basic_sVector<int>(delta.x, 0, delta.z));
            }
        } else {
            // The objects wait out the frame in which the threshold is passed: they trail the
            // finger by the threshold.
            int64_t const travelled = int64_t(pixels(e.getTouchPos().x)) - touchDownX;
            if ((travelled < 0 ? -travelled : travelled) > int64_t(dragThreshold)) dragging = true;
        }
        lastTouch = e.getLastTouchPos();
        return;
    }
    // No touching frame was seen before this release (the first frame of a touch carries no
    // previous position), so there is no last step to judge.
    if (!e.lastTouching || lastTouch == VECTOR_ZERO) {
        checkComplete();
        return;
    }
    release(e);
}

void SlidingObjectController::release(InputEvent const& e)
{
    basic_sVector<int> const step = e.getLastTouchPos() - lastTouch;
    lastSwipe = pixels(step.x);
    int32_t const speed = lastSwipe < 0 ? -lastSwipe : lastSwipe;
    int32_t const offset = pixels(slidingObjects.front()->getPosition().x) - pixels(startPosition.x);
    int32_t const distance = offset < 0 ? -offset : offset;

    int direction = 0;  // -1 one screen to the left, 1 to the right, 0 back to the start
    if (distance >= kFarOffset && speed <= kSlowStep) {
        direction = offset < 0 ? -1 : 1;
    } else if (speed >= kFastStep) {
        direction = lastSwipe < 0 ? -1 : 1;
    }
    // The outcome is read by checkComplete once the moves are over.
    for (size_t i = 0; i < slidingObjects.size(); ++i) {
        Object* const object = slidingObjects[i];
        int64_t const rest = int64_t(pixels(object->getPosition().x)) - offset;
        queueMove(object, fromPixels(rest + int64_t(direction) * LCD_WIDTH), kSlideFrames);
    }
}

void SlidingObjectController::checkComplete()
{
    if (slidingObjects.empty()) return;
    Object const* first = slidingObjects.front();
    if (first->hasEffects()) return;
    int64_t const d = int64_t(pixels(first->getPosition().x)) - pixels(startPosition.x);
    // The screen width is read now: the display's set-up decides how far a slide goes.
    if (d == LCD_WIDTH) {
        state = STATE_RIGHT;
    } else if (d == -int64_t(LCD_WIDTH)) {
        state = STATE_LEFT;
    } else {
        state = STATE_NONE;
    }
}

void SlidingObjectController::resetPositions()
{
    if (!slidingObjects.empty()) {
        int64_t const shift = int64_t(pixels(startPosition.x)) - pixels(slidingObjects.front()->getPosition().x);
        for (size_t i = 0; i < slidingObjects.size(); ++i) {
            Object* const object = slidingObjects[i];
            queueMove(object, fromPixels(pixels(object->getPosition().x) + shift), kResetFrames);
        }
    }
    state = STATE_NONE;
}

bool SlidingObjectController::isRestingAtStartPosition() const
{
    if (slidingObjects.empty()) return true;
    return pixels(slidingObjects.front()->getPosition().x) == pixels(startPosition.x);
}

}  // namespace dslib
