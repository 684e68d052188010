/*
 * Places menu objects on a path by giving each one a time from 0 to 100 and turning that time into
 * a screen position through a callback. The move and auto-scroll calls only add to a pending
 * distance. Each frame, update() uses up that distance. While it is large, every item moves by a
 * fixed step. Once it is small, the centre item eases to CENTER_TIME over m_smoothFrames frames,
 * and the other items are laid out one spacing apart around it. Scale and fade effects then follow
 * each item's distance from the centre. A m_centerIndex of -1 means the centre item is unknown,
 * and updateCenterIDX finds it again before it is used.
 */
#include "dslib/ui/ScrollingMenu.h"

#include <cstdint>

#include "dslib/core/math/AngleTables.h"
#include "dslib/core/math/Math.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/Object.h"

namespace dslib {

using Fx = ScrollingMenu::Fx;

Fx const ScrollingMenu::MIN_TIME = Fx::fromRaw(0);
// With ONE at 4096 raw, MAX_TIME and TOTAL_TIME are 100 time units and CENTER_TIME below is 50.
Fx const ScrollingMenu::MAX_TIME = Fx::fromRaw(409600);
Fx const ScrollingMenu::TOTAL_TIME = Fx::fromRaw(409600);
Fx const ScrollingMenu::CENTER_TIME = Fx::fromRaw(204800);
// Sentinel of -1: updateEffects then uses the item spacing as the effect range.
Fx const ScrollingMenu::INVALID_EFFECT_TIME_RANGE = Fx::fromRaw(-4096);
Fx const ScrollingMenu::DEFAULT_LINEAR_FRAMES = Fx::fromRaw(15 * 4096);

namespace {

Fx const ONE = Fx::fromRaw(4096);

Fx absolute(Fx value) { return value.raw < 0 ? -value : value; }

// The products of the easing and the effects are truncated, not rounded like Fx's own.
int mulTruncate(int a, int b) { return static_cast<int>(static_cast<uint32_t>((int64_t(a) * b) >> 12)); }

// f = time / 100.0, the share of the path.
Fx share(Fx time) { return time / Fx::fromInt(100); }

// A point on the circle of the radius around the centre at the angle in degrees: the angle picks an
// entry of the sine table and the vector is scaled to the radius through its length.
basic_uVector<int> onCircle(Fx degrees, Fx radius, Fx centreX, Fx centreY) {
    // Scales degrees to units of 1/65536 turn, so 90 degrees gives about 16384.
    Fx const angle16 = degrees * (Fx::fromInt(65536) / Fx::fromInt(360));
    // Keeps 4096 steps per turn and rounds to the nearest one, wrapping with the mask. For 90
    // degrees, (16384×4096 + 2048) >> 16 gives index 1024, a quarter of the table.
    unsigned const index = static_cast<unsigned>((angle16.raw + 2048) >> 16) & 4095u;
    int const sine = SinCosTable16[index][0];
    int const cosine = SinCosTable16[index][1];
    // Dividing each component by the table vector's length makes the point lie exactly the radius
    // from the centre, whatever scale the table entries have.
    Fx const length = Fx::fromRaw(basic_Vector<int>(cosine, sine, 0).getLen());
    Fx const x = Fx::fromRaw(cosine) / length * radius + centreX;
    Fx const y = Fx::fromRaw(sine) / length * radius + centreY;
    return basic_uVector<int>(x.raw, y.raw, 0);
}

// start × (1 - f) + end × f on each axis.
basic_uVector<int> onLine(Fx time, Fx startX, Fx startY, Fx endX, Fx endY) {
    Fx const f = share(time);
    Fx const rest = ONE - f;
    return basic_uVector<int>((startX * rest + endX * f).raw, (startY * rest + endY * f).raw, 0);
}

}  // namespace

// Both clamps sit at the centre, so a menu that does not loop stops when its first or its last
// item reaches the middle.
ScrollingMenu::ScrollingMenu()
    : m_firstClamp(CENTER_TIME), m_lastClamp(CENTER_TIME) {
    useDefaultSettings();
}

ScrollingMenu::~ScrollingMenu() = default;

// Resets behaviour but keeps the items. The m_linearMinTime set here (5) only holds until
// setCenterObject derives it from the item count.
void ScrollingMenu::useDefaultSettings() {
    m_looping = true;
    configureSmoothing(SMOOTHING_DEFAULT);
    m_effects.clear();
    m_effectTimeRange = INVALID_EFFECT_TIME_RANGE;
    m_minScale = ONE;
    m_maxScale = Fx::fromInt(2);
    m_minOpacity = Fx::fromRaw(0);
    m_maxOpacity = ONE;
    m_autoScrollDelay = 30;
    m_callback = ScrollingCallback(&ScrollingMenu::basicCircularScrolling);
    // Half a time unit per frame until setCenterObject recomputes the step.
    m_linearTimeStep = Fx::fromRaw(2048);
    m_linearMinTime = Fx::fromInt(100) / Fx::fromInt(20);
    m_smoothFrames = 30;
}

// The two values feed Math::bezierPercentageDecrease in updateScrolling. Any type not named in a
// case gets the last pair.
void ScrollingMenu::configureSmoothing(SmoothingTypes type) {
    switch (type) {
    case SMOOTHING_LINEAR_START:
        m_smoothA = ONE;
        m_smoothB = Fx::fromRaw(0);
        break;
    case SMOOTHING_SOFT_END:
        m_smoothA = ONE;
        m_smoothB = Fx::fromRaw(2048);
        break;
    case SMOOTHING_DEFAULT:
        m_smoothA = Fx::fromRaw(2048);
        m_smoothB = Fx::fromRaw(0);
        break;
    default:
        m_smoothA = Fx::fromRaw(2731);
        m_smoothB = Fx::fromRaw(1365);
        break;
    }
}

// Reads the current item count, so call it after setMenuItems. For 5 items, (2, -1) gives 2..4,
// and (3, 1) is invalid and falls back to 0..4. The range only matters while looping is off.
void ScrollingMenu::configureLoopingVisibility(bool on, int first, int last) {
    m_loopingVisibility = on;
    if (!on) {
        return;
    }
    int const count = static_cast<int>(m_items.size());
    if (last == -1) {
        last = count - 1;
    }
    if (first == -1) {
        first = 0;
    }
    if (first <= last && first < count && last < count && first >= 0) {
        m_visibilityFirst = first;
        m_visibilityLast = last;
    } else {
        m_visibilityFirst = 0;
        m_visibilityLast = count - 1;
    }
}

// A pending distance of exactly m_linearMinTime takes `frames` steps to cover.
void ScrollingMenu::setLinearFrames(Fx frames) { m_linearTimeStep = m_linearMinTime / frames; }

// Zero flags are ignored. Each call appends a separate entry, and updateEffects applies entries in
// order, so a later entry's scale or fade overwrites an earlier one's on the same object.
void ScrollingMenu::addEffect(unsigned flags) {
    if (flags != 0) {
        m_effects.emplace_back(static_cast<uint8_t>(flags));
    }
}

void ScrollingMenu::setEffectFlags(unsigned flags) {
    m_effects.clear();
    addEffect(flags);
}

void ScrollingMenu::setMenuItems(std::vector<Object*> const& objects, unsigned centre) {
    clearMenuItems();
    m_items.reserve(objects.size());
    for (Object* object : objects) {
        m_items.push_back(std::make_unique<ScrollingMenuObject>(object));
    }
    setCenterObject(centre);
}

void ScrollingMenu::setCenterObject(unsigned index) {
    if (m_items.empty()) {
        return;
    }
    unsigned const count = static_cast<unsigned>(m_items.size());
    // Spreads the items evenly over the 100 units. With 4 items the spacing is 25, m_linearMinTime
    // is 25×2007/4096 ≈ 12.25, and the 15-frame step is about 0.82 per frame.
    m_spacing = MAX_TIME / Fx::fromInt(static_cast<int>(count));
    m_linearMinTime = Fx::fromRaw(mulTruncate(m_spacing.raw, 2007));
    setLinearFrames(DEFAULT_LINEAR_FRAMES);
    // The layout walks from the centre item both ways; an index past the end would have none.
    m_centerIndex = static_cast<int>(index < count ? index : count - 1);
    snapToCenter();
}

Fx ScrollingMenu::getObjectTime(unsigned index) const {
    return index < m_items.size() ? m_items[index]->time : Fx();
}

Object* ScrollingMenu::getCenterObject() const {
    if (m_centerIndex < 0 || static_cast<size_t>(m_centerIndex) >= m_items.size()) {
        return nullptr;
    }
    return m_items[static_cast<size_t>(m_centerIndex)]->object;
}

// Searches by current times, unlike getCenterObject. Ties keep the earlier item, and it returns
// null when there are no items.
Object* ScrollingMenu::findCenterObject() const {
    Object* best = nullptr;
    Fx bestDistance;
    for (auto const& item : m_items) {
        Fx const distance = absolute(item->time - CENTER_TIME);
        if (best == nullptr || distance < bestDistance) {
            best = item->object;
            bestDistance = distance;
        }
    }
    return best;
}

// True while the pending distance is under the linear threshold, that is, while easing or at rest.
bool ScrollingMenu::isMovingSmoothly() const { return absolute(m_pending) < m_linearMinTime; }

void ScrollingMenu::moveBack() {
    if (m_items.empty()) {
        return;
    }
    // A pending move in the opposite direction is dropped rather than offset; one in the same
    // direction grows by a spacing. The centre index and easing restart so the new centre is found
    // after the move.
    m_pending = m_pending.raw < 0 ? m_spacing : m_pending + m_spacing;
    m_centerIndex = -1;
    m_smoothCounter = 0;
}

void ScrollingMenu::moveForward() {
    if (m_items.empty()) {
        return;
    }
    // Mirror of moveBack: the distance is negative and grows by one spacing per call.
    m_pending = m_pending.raw > 0 ? -m_spacing : m_pending - m_spacing;
    m_centerIndex = -1;
    m_smoothCounter = 0;
}

void ScrollingMenu::autoScrollBack() {
    m_autoScroll = AUTO_SCROLL_BACK;
    moveBack();
}

void ScrollingMenu::autoScrollForward() {
    m_autoScroll = AUTO_SCROLL_FORWARD;
    moveForward();
}

// Once the delay has passed, auto-scroll has moved the items and the centre index is stale. A
// shorter press keeps the single step that moveBack or moveForward queued.
void ScrollingMenu::stopScrolling() {
    if (m_autoScrollCounter >= m_autoScrollDelay) {
        m_centerIndex = -1;
    }
    m_autoScroll = AUTO_SCROLL_NONE;
    m_autoScrollCounter = 0;
}

void ScrollingMenu::scrollToCenter() {
    if (m_items.empty()) {
        return;
    }
    Fx best;
    bool found = false;
    for (auto const& item : m_items) {
        Fx const distance = absolute(item->time - CENTER_TIME);
        if (!found || distance < best) {
            best = distance;
            found = true;
        }
    }
    // The pending distance becomes the nearest item's distance from the centre, negated. The
    // easing in updateScrolling then settles the centre item, or snaps it once pending is smaller
    // than a frame's move.
    m_pending = -best;
    m_centerIndex = -1;
    m_autoScroll = AUTO_SCROLL_NONE;
    m_autoScrollCounter = 0;
}

void ScrollingMenu::stopMotion() {
    m_centerIndex = -1;
    m_pending = Fx();
    m_autoScrollCounter = 0;
    m_autoScroll = AUTO_SCROLL_NONE;
}

// Shortens a move so the first item stops at m_firstClamp going forward in time, or the last item
// stops at m_lastClamp going back. For example, first at 40, clamp 50 and distance 25 give 10.
// Items already past a clamp are not held back.
Fx ScrollingMenu::limitByClamps(Fx distance) const {
    if (m_items.size() < 2) {
        return distance;
    }
    if (distance.raw > 0) {
        Fx const first = m_items.front()->time;
        if (first <= m_firstClamp && m_firstClamp < first + distance) {
            return m_firstClamp - first;
        }
    } else if (distance.raw < 0) {
        Fx const last = m_items.back()->time;
        if (last >= m_lastClamp && last + distance < m_lastClamp) {
            return m_lastClamp - last;
        }
    }
    return distance;
}

void ScrollingMenu::scrollImmediate(Fx delta) {
    // Drops any pending motion and auto-scroll before the direct jump, so the two cannot stack.
    stopMotion();
    if (!m_looping) {
        delta = limitByClamps(delta);
    }
    for (auto const& item : m_items) {
        item->time = clampTime(item->time + delta);
        place(*item);
    }
}

// Clears the pending distance and puts the centre item exactly at CENTER_TIME.
void ScrollingMenu::snapToCenter() {
    if (m_items.empty()) {
        return;
    }
    if (m_centerIndex == -1) {
        updateCenterIDX();
    }
    m_pending = Fx();
    layOutAround(CENTER_TIME);
}

// Sets the centre item to centreTime and the others one spacing apart on each side, wrapped. With
// 4 items, centre index 1 and time 50, the times are 25, 50, 75 and 100; 100 stays because
// clampTime only wraps values above MAX_TIME.
void ScrollingMenu::layOutAround(Fx centreTime) {
    size_t const c = static_cast<size_t>(m_centerIndex);
    if (m_centerIndex < 0 || c >= m_items.size()) {
        return;
    }
    m_items[c]->time = centreTime;
    for (size_t i = c + 1; i < m_items.size(); ++i) {
        m_items[i]->time = clampTime(m_items[i - 1]->time + m_spacing);
    }
    // Counts c-1 down to 0 without an unsigned index going below zero.
    for (size_t i = c; i-- > 0;) {
        m_items[i]->time = clampTime(m_items[i + 1]->time - m_spacing);
    }
    for (auto const& item : m_items) {
        place(*item);
    }
}

void ScrollingMenu::updateCenterIDX() {
    // Starts from spacing × count, about the whole path, multiplied unsigned so it wraps instead
    // of overflowing. Only a strictly closer item replaces the best, so ties keep the earlier
    // index. If no item is closer, m_centerIndex keeps its old value, possibly -1.
    Fx best = Fx::fromRaw(static_cast<int>(static_cast<uint32_t>(m_spacing.raw) * static_cast<uint32_t>(m_items.size())));
    for (size_t i = 0; i < m_items.size(); ++i) {
        Fx const distance = absolute(m_items[i]->time - CENTER_TIME);
        if (distance < best) {
            best = distance;
            m_centerIndex = static_cast<int>(i);
        }
    }
}

void ScrollingMenu::hide() {
    for (auto const& item : m_items) {
        if (item->object != nullptr) {
            item->object->setVisible(false);
        }
    }
}

void ScrollingMenu::show() {
    for (auto const& item : m_items) {
        if (item->object != nullptr) {
            item->object->setVisible(true);
        }
    }
}

// The order matters: auto-scroll tops up the pending distance, the clamps cut it, scrolling uses
// it up, and effects and visibility then read the new times.
void ScrollingMenu::update() {
    checkAutoScrolling();
    checkLooping();
    updateScrolling();
    updateEffects();
    updateLoopingVisibility();
}

void ScrollingMenu::checkAutoScrolling() {
    if (m_autoScroll == AUTO_SCROLL_BACK) {
        scrollBack();
    } else if (m_autoScroll == AUTO_SCROLL_FORWARD) {
        scrollForward();
    }
}

// Counts frames up to m_autoScrollDelay (30 by default) and clears the centre index on the frame
// the delay is reached. From then on, the pending distance never drops below one spacing, so
// motion keeps going until stopScrolling.
void ScrollingMenu::scrollBack() {
    if (m_autoScrollCounter < m_autoScrollDelay) {
        if (++m_autoScrollCounter == m_autoScrollDelay) {
            m_centerIndex = -1;
        }
    }
    if (m_autoScrollCounter >= m_autoScrollDelay && m_pending < m_spacing) {
        m_pending = m_spacing;
    }
}

void ScrollingMenu::scrollForward() {
    if (m_autoScrollCounter < m_autoScrollDelay) {
        if (++m_autoScrollCounter == m_autoScrollDelay) {
            m_centerIndex = -1;
        }
    }
    if (m_autoScrollCounter >= m_autoScrollDelay && m_pending > -m_spacing) {
        m_pending = -m_spacing;
    }
}

// When a clamp shortens the pending move, auto-scroll also stops, so it does not push against the
// end every frame.
void ScrollingMenu::checkLooping() {
    if (m_looping || m_pending.raw == 0 || m_items.size() < 2) {
        return;
    }
    Fx const limited = limitByClamps(m_pending);
    if (limited != m_pending) {
        m_pending = limited;
        m_autoScrollCounter = 0;
        m_centerIndex = -1;
        m_autoScroll = AUTO_SCROLL_NONE;
    }
}

void ScrollingMenu::updateScrolling() {
    if (m_pending.raw == 0 || m_items.empty()) {
        m_pending = Fx();
        return;
    }
    // Linear phase: every item moves by the fixed step until less than m_linearMinTime remains.
    // The last step can overshoot zero, and the easing then corrects it.
    if (absolute(m_pending) >= m_linearMinTime) {
        Fx const step = m_pending.raw > 0 ? m_linearTimeStep : -m_linearTimeStep;
        m_smoothCounter = 0;
        for (auto const& item : m_items) {
            item->time = clampTime(item->time + step);
            place(*item);
        }
        m_pending -= step;
        return;
    }
    if (m_centerIndex == -1) {
        m_smoothCounter = 0;
        updateCenterIDX();
    }
    size_t const c = static_cast<size_t>(m_centerIndex);
    if (m_centerIndex < 0 || c >= m_items.size()) {
        return;
    }
    // The easing starts from the centre item's time at its first frame.
    if (m_smoothCounter == 0) {
        m_smoothStartTime = m_items[c]->time;
    }
    // Once all m_smoothFrames frames have run, the layout is snapped exactly to the centre.
    if (m_smoothCounter >= m_smoothFrames) {
        snapToCenter();
        m_smoothCounter = 0;
        return;
    }
    // p runs 0, 1/n, ..., (n-1)/n over the n easing frames.
    Fx const p = Fx::fromInt(static_cast<int>(m_smoothCounter)) / Fx::fromInt(static_cast<int>(m_smoothFrames));
    ++m_smoothCounter;
    Fx const e = Math::bezierPercentageDecrease(m_smoothA, m_smoothB, p);
    // Blends from the start time (weight e) toward CENTER_TIME (weight 1-e), so e falling toward 0
    // lands the item at the centre.
    Fx const target = Fx::fromRaw(mulTruncate(CENTER_TIME.raw, (ONE - e).raw)) +
                      Fx::fromRaw(mulTruncate(m_smoothStartTime.raw, e.raw));
    Fx const moved = absolute(m_items[c]->time - target);
    // If less distance is pending than this frame would move, it finishes at once instead of
    // overshooting.
    if (absolute(m_pending) < moved) {
        m_smoothCounter = 0;
        snapToCenter();
        return;
    }
    // Brings the pending distance toward zero by the distance actually moved.
    m_pending = m_pending.raw > 0 ? m_pending - moved : m_pending + moved;
    layOutAround(target);
}

void ScrollingMenu::updateEffects() {
    if (m_items.empty() || m_effects.empty()) {
        return;
    }
    // The distance at which an effect reaches its minimum. By default it is one spacing, so only
    // items nearer than their neighbour's slot are enlarged or brightened.
    Fx const range = m_effectTimeRange == INVALID_EFFECT_TIME_RANGE ? m_spacing : m_effectTimeRange;
    // Linear from the maximum at the centre to the minimum at the range; the per-unit step is a
    // truncated quotient, so the value beside the centre falls a little short of the exact line.
    auto level = [range](Fx distance, Fx minimum, Fx maximum) {
        Fx value = minimum;
        if (distance < range) {
            Fx const per = (maximum - minimum) / range;
            value += Fx::fromRaw(mulTruncate(per.raw, (range - distance).raw));
        }
        return value;
    };
    // With range 25 and scale 1..2, distances 0, 12.5 and 25 or more give about 2, about 1.5 and
    // exactly 1.
    for (Flags<uint8_t> const& effect : m_effects) {
        for (auto const& item : m_items) {
            Object* const object = item->object;
            if (object == nullptr) {
                continue;
            }
            Fx const distance = absolute(item->time - CENTER_TIME);
            // The children bit copies the same value onto each direct child returned by
            // getChildren.
            bool const children = effect.test(EFFECT_CHILDREN);
            if (effect.test(EFFECT_SCALE)) {
                Fx const s = level(distance, m_minScale, m_maxScale);
                basic_sVector<int> const scale(s.raw, s.raw, s.raw);
                object->setScale(scale);
                if (children) {
                    for (Object* child : object->getChildren()) {
                        child->setScale(scale);
                    }
                }
            }
            if (effect.test(EFFECT_FADE)) {
                int const opacity = level(distance, m_minOpacity, m_maxOpacity).raw;
                object->setOpacity(opacity);
                if (children) {
                    for (Object* child : object->getChildren()) {
                        child->setOpacity(opacity);
                    }
                }
            }
        }
    }
}

// Only used without looping. If the last marked item is before the centre, items from the first
// marked time onward are shown. Otherwise, items up to the last marked time are shown.
void ScrollingMenu::updateLoopingVisibility() {
    if (!m_loopingVisibility || m_looping) {
        return;
    }
    // Indices recorded for an earlier item list read as time 0 instead of past the end.
    Fx const first = getObjectTime(static_cast<unsigned>(m_visibilityFirst));
    Fx const last = getObjectTime(static_cast<unsigned>(m_visibilityLast));
    for (auto const& item : m_items) {
        if (item->object == nullptr) {
            continue;
        }
        item->object->setVisible(last < CENTER_TIME ? item->time >= first : item->time <= last);
    }
}

// Objects without a callback or without an object are not moved. The callback's unsigned vector is
// copied into a signed one for setPosition.
void ScrollingMenu::place(ScrollingMenuObject const& item) const {
    if (item.object == nullptr || m_callback.empty()) {
        return;
    }
    basic_uVector<int> const at = m_callback(item.time);
    item.object->setPosition(basic_sVector<int>(at.x, at.y, at.z));
}

// Wraps by the path length. For example, 105 becomes 5 and -10 becomes 90, while 0 and 100 are
// both kept.
Fx ScrollingMenu::clampTime(Fx time) {
    Fx const length = MAX_TIME - MIN_TIME;
    while (time > MAX_TIME) {
        time -= length;
    }
    while (time < MIN_TIME) {
        time += length;
    }
    return time;
}

// A circle of radius 50 around the screen centre, one full turn over the 100 time units.
basic_uVector<int> ScrollingMenu::basicCircularScrolling(Fx time) {
    return onCircle(Fx::fromInt(360) * share(time), Fx::fromInt(50), Fx::fromInt(LCD_WIDTH_HALF),
                    Fx::fromInt(LCD_HEIGHT_HALF));
}

// A circle of radius 150 around the top-right corner, turning the other way as time grows.
basic_uVector<int> ScrollingMenu::topRightCornerCircularScrolling(Fx time) {
    return onCircle(Fx::fromInt(360) * (ONE - share(time)), Fx::fromInt(150), Fx::fromInt(LCD_WIDTH), Fx());
}

// Moves across at mid-height from half a screen left of the display to half a screen right of it,
// so time 50 is at x = LCD_WIDTH_HALF.
basic_uVector<int> ScrollingMenu::basicHorizScrolling(Fx time) {
    return onLine(time, -Fx::fromInt(LCD_WIDTH_HALF), Fx::fromInt(LCD_HEIGHT_HALF),
                  Fx::fromInt(LCD_WIDTH + LCD_WIDTH_HALF), Fx::fromInt(LCD_HEIGHT_HALF));
}

// Moves down the middle from one screen above to twice the height, so time 50 is at LCD_HEIGHT /
// 2.
basic_uVector<int> ScrollingMenu::basicVertScrolling(Fx time) {
    return onLine(time, Fx::fromInt(LCD_WIDTH_HALF), -Fx::fromInt(LCD_HEIGHT), Fx::fromInt(LCD_WIDTH_HALF),
                  Fx::fromInt(2 * LCD_HEIGHT));
}

}  // namespace dslib
