// Lays a list of scene objects out along a path (a circle, a line across the screen, or an arc
// around the top-right corner) and scrolls them along it, one item at a time or continuously: first
// at a constant speed, then easing so that one item comes to rest at the centre of the path. Items
// near the centre can be scaled up and faded in. It is not a scene object: its owner calls update()
// once per frame and forwards presses to the move and auto-scroll operations.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dslib/core/Flags.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Vector.h"
#include "fastdelegate/FastDelegate.h"

namespace dslib {

class Object;

class ScrollingMenu {
public:
    using Fx = X<int, 12u>;
    // Maps a path time to a screen position.
    using ScrollingCallback = fastdelegate::FastDelegate<basic_uVector<int>(Fx)>;

    // Path time: every item stands at a time in [MIN_TIME, MAX_TIME]; the one at CENTER_TIME is at
    // the centre of the path.
    static Fx const MIN_TIME;
    static Fx const MAX_TIME;    // 100.0
    static Fx const TOTAL_TIME;  // 100.0
    static Fx const CENTER_TIME; // 50.0
    // An effect time range of this value means the item spacing.
    static Fx const INVALID_EFFECT_TIME_RANGE;
    static Fx const DEFAULT_LINEAR_FRAMES;  // 15.0

    // Effect entry bits.
    enum : uint8_t {
        EFFECT_CHILDREN = 0x01,  // the item's children get the effect too
        EFFECT_SCALE = 0x02,
        EFFECT_FADE = 0x04,
    };

    enum AutoScroll : uint8_t { AUTO_SCROLL_NONE = 0, AUTO_SCROLL_BACK = 1, AUTO_SCROLL_FORWARD = 2 };

    // The Bezier control values of the easing: 0 (1.0, 0), 1 (1.0, 0.5), 2 (0.5, 0), any other value
    // about (0.667, 0.333).
    enum SmoothingTypes : int {
        SMOOTHING_LINEAR_START = 0,
        SMOOTHING_SOFT_END = 1,
        SMOOTHING_DEFAULT = 2,
        SMOOTHING_THIRDS = 3,
    };

    struct ScrollingMenuObject {
        explicit ScrollingMenuObject(Object* o) : object(o) {}
        Fx time;
        Object* object;  // not owned
    };

    ScrollingMenu();
    ~ScrollingMenu();
    ScrollingMenu(ScrollingMenu const&) = delete;
    ScrollingMenu& operator=(ScrollingMenu const&) = delete;

    // Looping, smoothing, effects, ranges, delays, steps and the circular path of a new menu; the
    // items, the clamps and the looping visibility stay as they are.
    void useDefaultSettings();

    void setLoopingEnabled(bool on) { m_looping = on; }
    // Without looping the first item stops at the first clamp going back and the last item at the
    // last clamp going forward.
    void configureLoopingClamping(Fx first, Fx last) {
        m_firstClamp = first;
        m_lastClamp = last;
    }
    // -1 for last means the last item and -1 for first the first; a pair that is out of order or out
    // of range selects every item.
    void configureLoopingVisibility(bool on, int first, int last);
    void setAutoScrollFrameDelay(unsigned frames) { m_autoScrollDelay = frames; }
    void setEffectTimeRange(Fx range) { m_effectTimeRange = range; }
    void setScaleEffectMinScale(Fx scale) { m_minScale = scale; }
    void setScaleEffectMaxScale(Fx scale) { m_maxScale = scale; }
    void setFadeEffectMinOpacity(Fx opacity) { m_minOpacity = opacity; }
    void setFadeEffectMaxOpacity(Fx opacity) { m_maxOpacity = opacity; }
    void setLinearTimeStep(Fx step) { m_linearTimeStep = step; }
    void setLinearMinTime(Fx time) { m_linearMinTime = time; }
    // The linear step that crosses the linear minimum time in this many frames.
    void setLinearFrames(Fx frames);
    void setTotalSmoothFrames(unsigned frames) { m_smoothFrames = frames; }
    void setScrollingCallback(ScrollingCallback const& callback) { m_callback = callback; }
    void configureSmoothing(SmoothingTypes type);

    // 0 is ignored.
    void addEffect(unsigned flags);
    void setEffectFlags(unsigned flags);
    void clearEffects() { m_effects.clear(); }

    // One item per object, in order, snapped with the given one at the centre.
    void setMenuItems(std::vector<Object*> const& objects, unsigned centre);
    // Forgets the items; the objects stay.
    void clearMenuItems() { m_items.clear(); }
    bool hasMenuItems() const { return !m_items.empty(); }
    // Spacing and steps follow the item count; the item snaps to the centre. An index past the last
    // item is taken as the last.
    void setCenterObject(unsigned index);

    // 0 for an index out of range.
    Fx getObjectTime(unsigned index) const;
    // The item being brought to the centre; null while it is still to be determined.
    Object* getCenterObject() const;
    // The item nearest the centre (the first on ties); null without items.
    Object* findCenterObject() const;

    bool isMoving() const { return m_pending.raw != 0; }
    bool isMovingSmoothly() const;

    // One item further: back makes the times grow, forward makes them shrink.
    void moveBack();
    void moveForward();
    // As the moves, and after the auto-scroll delay the menu scrolls on until stopScrolling().
    void autoScrollBack();
    void autoScrollForward();
    void stopScrolling();
    // Eases the item nearest the centre into it.
    void scrollToCenter();
    // Stops every motion and moves all items by delta at once (limited by the clamps without looping).
    void scrollImmediate(Fx delta);
    void snapToCenter();
    void hide();
    void show();

    void update();

    // Path functions for setScrollingCallback. At the centre time the lines pass the screen centre.
    static basic_uVector<int> basicCircularScrolling(Fx time);
    static basic_uVector<int> topRightCornerCircularScrolling(Fx time);
    static basic_uVector<int> basicHorizScrolling(Fx time);
    static basic_uVector<int> basicVertScrolling(Fx time);

    // Wraps a time into [MIN_TIME, MAX_TIME] by the path length.
    static Fx clampTime(Fx time);

    // Field access.
    bool isLoopingEnabled() const { return m_looping; }
    bool isLoopingVisibilityEnabled() const { return m_loopingVisibility; }
    int getVisibilityFirst() const { return m_visibilityFirst; }
    int getVisibilityLast() const { return m_visibilityLast; }
    uint8_t getAutoScroll() const { return m_autoScroll; }
    unsigned getAutoScrollCounter() const { return m_autoScrollCounter; }
    Fx getPending() const { return m_pending; }
    Fx getSpacing() const { return m_spacing; }
    Fx getLinearTimeStep() const { return m_linearTimeStep; }
    Fx getLinearMinTime() const { return m_linearMinTime; }
    int getCenterIndex() const { return m_centerIndex; }
    unsigned getSmoothCounter() const { return m_smoothCounter; }
    Fx getSmoothingA() const { return m_smoothA; }
    Fx getSmoothingB() const { return m_smoothB; }
    std::vector<Flags<uint8_t>> const& getEffects() const { return m_effects; }
    size_t getItemCount() const { return m_items.size(); }

private:
    void checkAutoScrolling();
    void scrollBack();
    void scrollForward();
    void checkLooping();
    void updateScrolling();
    void updateEffects();
    void updateLoopingVisibility();
    void updateCenterIDX();
    // The distance the items may still go without looping: the first item stops at the first
    // clamp going back, the last at the last clamp going forward. With fewer than two items, as is.
    Fx limitByClamps(Fx distance) const;
    // The items around item c, which stands at the given time, a spacing apart; all placed.
    void layOutAround(Fx centreTime);
    void place(ScrollingMenuObject const& item) const;
    void stopMotion();

    bool m_looping = true;
    bool m_loopingVisibility = false;
    int m_visibilityFirst = 0;
    int m_visibilityLast = 0;
    uint8_t m_autoScroll = AUTO_SCROLL_NONE;
    Fx m_effectTimeRange;
    Fx m_minScale;
    Fx m_maxScale;
    Fx m_minOpacity;
    Fx m_maxOpacity;
    unsigned m_autoScrollCounter = 0;
    unsigned m_autoScrollDelay = 30;
    Fx m_linearTimeStep;
    Fx m_linearMinTime;
    Fx m_firstClamp;
    Fx m_lastClamp;
    Fx m_pending;  // positive: back (times grow); negative: forward
    Fx m_spacing;
    int m_centerIndex = -1;
    unsigned m_smoothCounter = 0;
    unsigned m_smoothFrames = 30;
    Fx m_smoothStartTime;
    Fx m_smoothA;
    Fx m_smoothB;
    ScrollingCallback m_callback;
    std::vector<Flags<uint8_t>> m_effects;
    std::vector<std::unique_ptr<ScrollingMenuObject>> m_items;
};

}  // namespace dslib
