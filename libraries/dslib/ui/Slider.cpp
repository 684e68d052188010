/*
 * Builds a slider from a bar and a draggable bubble, both Grip sprites held as members, plus
 * optional arrow buttons created on the heap. Dragging a grip or pressing an arrow calls setValue.
 * setValue clamps and snaps the value, sends a SliderEvent, and marks the slider dirty. update()
 * then rebuilds the travel box from the bar's sprite and moves the bubble. Values and pixel
 * offsets convert linearly across that box. HorizontalSlider and VerticalSlider choose the axis,
 * the overall box, and where the arrows and bubble sit. Coordinates are fixed point with 12
 * fraction bits, so >>12 and fx() convert between them and whole pixels.
 */
#include "dslib/ui/Slider.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "dslib/core/GlobalTable.h"
#include "dslib/input/InputEvent.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/ui/NewButton.h"
#include "dslibi/dslibi.h"

namespace dslib {

namespace {

// Shifts as unsigned so negative pixel values convert without a signed left shift; 3 becomes
// 12288.
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

basic_sVector<int> pixelVector(int x, int y, int z) { return basic_sVector<int>(fx(x), fx(y), fx(z)); }

// Quotients truncate toward zero as the divider does. The products are taken in 64 bits, where the
// 32-bit divider would wrap for long bars and wide ranges, and a zero divisor gives 0.
int64_t divide(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }

// Saturates instead of wrapping when the 64-bit result leaves the int range.
int toInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

bool pressed(ButtonState::Type state) {
    return state == ButtonState::DOWN || state == ButtonState::GO_DOWN || state == ButtonState::DISABLED_DOWN;
}

}  // namespace

// Grips ----------------------------------------------------------------------------------------------

Slider::Grip::Grip(Slider& owner, bool loadParams)
    : NewSpriteObject(ResourceRef<ResourceData, 0>(), TYPE_BILLBOARD, loadParams),
      m_owner(owner),
      m_loadParams(loadParams) {
    // Both flags are needed for the grip to receive the touches that reach drag().
    m_flags |= FLAG_TOUCHABLE | FLAG_DRAGGABLE;
}

void Slider::Grip::setResourceName(std::string const& name) {
    m_resourceName = name;
    // The pressed look is optional; without the plain one the grip is not there at all.
    if (!loadSprite("_up") && !name.empty() && theDSLib.m_pResourceManager != nullptr) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_RESOURCE, (name + "_up").c_str(), "not found");
    }
}

// Looks up the stored name plus suffix. It returns false when there is no resource manager or no
// such resource, and leaves the current sprite in place.
bool Slider::Grip::loadSprite(char const* suffix) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    if (manager == nullptr) {
        return false;
    }
    ResourceRef<ResourceData, 0> const sprite = manager->getNonSafe(m_resourceName + suffix);
    if (!sprite) {
        return false;
    }
    setResource(sprite, m_loadParams);
    playAnim(true, false);
    return true;
}

// The first event of a drag only shows the pressed sprite. After that, each event sets the value
// while touching. The release frame, touching now but not before, restores the plain sprite and
// clears the touch flags without changing the value.
void Slider::Grip::drag(InputEvent const& event) {
    if ((m_flags & FLAG_WAS_DRAGGING) == 0) {
        loadSprite("_down");
        m_flags |= FLAG_WAS_DRAGGING;
        return;
    }
    if (event.touching || !event.lastTouching) {
        // A listener of the value may destroy the slider and with it this part: nothing follows.
        m_owner.setValue(m_owner.getValueForPos(event.getTouchPos()));
        return;
    }
    loadSprite("_up");
    m_flags &= ~(FLAG_TOUCHING | FLAG_DRAGGING);
    m_flags |= FLAG_WAS_TOUCHING;
}

// The bar's box is widened to at least 16 pixels each way. For example, a 10-pixel width grows by
// 3 pixels on each side.
Slider::BarButton::BarButton(Slider& owner, std::string const& resource, bool loadParams) : Grip(owner, loadParams) {
    setDragDistance(0);
    setDragHold(0);
    // Something to grab until a sprite gives the bar its own box.
    int const minimum = fx(16);
    int const width = m_boundingBox.maxX - m_boundingBox.minX;
    if (width < minimum) {
        int const half = (minimum - width) >> 1;
        m_boundingBox.minX -= half;
        m_boundingBox.maxX += half;
    }
    int const height = m_boundingBox.maxY - m_boundingBox.minY;
    if (height < minimum) {
        int const half = (minimum - height) >> 1;
        m_boundingBox.minY -= half;
        m_boundingBox.maxY += half;
    }
    setResourceName(resource);
}

Slider::BubbleButton::BubbleButton(Slider& owner, std::string const& resource, bool loadParams)
    : Grip(owner, loadParams) {
    // The bubble gets a drag distance of 1 where the bar has 0.
    setDragDistance(1);
    setDragHold(0);
    setResourceName(resource);
}

// Slider ---------------------------------------------------------------------------------------------

Slider::Slider(unsigned id, std::string const& barResource, std::string const& bubbleResource,
               std::string const& startArrowResource, std::string const& endArrowResource, bool loadParams)
    : Component(id), m_bubble(*this, bubbleResource, loadParams), m_bar(*this, barResource, loadParams) {
    if (!startArrowResource.empty()) {
        m_pStartArrow = new NewButton(0, startArrowResource, loadParams);
    }
    if (!endArrowResource.empty()) {
        m_pEndArrow = new NewButton(1, endArrowResource, loadParams);
    }
    m_flags |= FLAG_NOT_QUEUED;
}

Slider::~Slider() {
    // The arrows go with the slider's children (or at their parent's next update); the bar and the
    // bubble are members and leave by themselves.
    NewButton* const start = m_pStartArrow;
    NewButton* const end = m_pEndArrow;
    m_pStartArrow = nullptr;
    m_pEndArrow = nullptr;
    letGo(start);
    letGo(end);
}

// Children are added as start arrow, bar, end arrow, bubble. Subscribing routes the arrows'
// ButtonEvents to receive(). Each subclass constructor calls this after setting its box.
void Slider::init() {
    if (m_pStartArrow != nullptr) {
        add(m_pStartArrow);
        m_pStartArrow->subscribe(this);
    }
    add(&m_bar);
    if (m_pEndArrow != nullptr) {
        add(m_pEndArrow);
        m_pEndArrow->subscribe(this);
    }
    add(&m_bubble);
    m_dirty = true;
}

// Each present part is switched, and its world position is invalidated so the change takes effect.
void Slider::setChildrenRelative(bool relative) {
    Object* const parts[] = {&m_bar, &m_bubble, m_pStartArrow, m_pEndArrow};
    for (Object* part : parts) {
        if (part == nullptr) {
            continue;
        }
        if (relative) {
            part->raiseFlags(FLAG_RELATIVE);
        } else {
            part->lowerFlags(FLAG_RELATIVE);
        }
        part->invalidateWorldPosition();
    }
}

bool Slider::instanceOf(unsigned id) const { return id == CLASS_SLIDER || Component::instanceOf(id); }

// A value at or above the maximum becomes the maximum without snapping. Anything else is raised to
// the minimum and snapped by remainder. With granularity 5, 13 becomes 10 and 120 with max 100
// becomes 100. Because % truncates toward zero, -7 becomes -5.
void Slider::setValue(int value) {
    int next = m_maxValue;
    if (value < m_maxValue) {
        int const c = std::max(value, static_cast<int>(m_minValue));
        // No snapping without a step: a zero granularity would otherwise divide by zero.
        next = m_granularity != 0 ? c - c % m_granularity : c;
    }
    int16_t const old = m_value;
    m_value = static_cast<int16_t>(next);
    // The event goes out only on a real change. Watch notices if a listener destroyed the slider,
    // so no member is touched afterward.
    if (m_value != old) {
        Watch watch(this);
        SliderEvent const event{this, m_id, m_value, old};
        send(event);
        if (watch.gone()) {
            return;
        }
    }
    m_dirty = true;
}

// A press on the start arrow means -1 and one on the end arrow means +1. Any other state clears
// the direction.
void Slider::receive(Event<ButtonEvent> const& event) {
    ButtonEvent const& button = *event.data;
    if (button.id == 0) {
        m_arrowDirection = static_cast<int8_t>(pressed(button.state) ? -1 : 0);
    } else if (button.id == 1) {
        m_arrowDirection = static_cast<int8_t>(pressed(button.state) ? 1 : 0);
    }
}

// The direction is cleared after one step, so each arrow event moves the value once, by one
// granularity. With granularity 0 it does not move.
void Slider::update() {
    if (m_arrowDirection != 0) {
        int const step = m_arrowDirection * m_granularity;
        m_arrowDirection = 0;
        Watch watch(this);
        setValue(m_value + step);
        if (watch.gone()) {
            return;
        }
    }
    // Travel box and bar position are refreshed before the bubble is placed. valueForPos also
    // reads the bar position stored here.
    updateTravelBox();
    m_barAbsPosition = m_bar.getAbsPosition();
    if (m_dirty) {
        updateBubble();
        m_dirty = false;
    }
}

void Slider::updateTravelBox() {
    // Uses the first vulnerable box of the bar's current frame. Without one, it falls back to the
    // bar's bounding box.
    NewSpriteObject::BoxLists const& boxes = m_bar.getVulnerableBoxes();
    unsigned const frame = m_bar.getFrame();
    if (frame < boxes.size() && !boxes[frame].empty()) {
        m_travelBox = boxes[frame].front();
        basic_sVector<int> const& at = getAbsPosition();
        m_absTravelBox = basic_sBox<int>(m_travelBox.minX + at.x, m_travelBox.minY + at.y, m_travelBox.minZ + at.z,
                                         m_travelBox.maxX + at.x, m_travelBox.maxY + at.y, m_travelBox.maxZ + at.z);
    } else {
        m_travelBox = m_bar.getBoundingBox();
        m_absTravelBox = m_bar.getAbsBoundingBox();
    }
    // The bubble's own size is taken off the far end on the slider's axis; the rest is cut to pixels.
    bool const vertical = instanceOf(CLASS_VERTICAL_SLIDER) || instanceOf(CLASS_SCROLL_PANEL_VERTICAL_SLIDER);
    bool const horizontal = instanceOf(CLASS_HORIZONTAL_SLIDER) || instanceOf(CLASS_SCROLL_PANEL_HORIZONTAL_SLIDER);
    if (!vertical && !horizontal) {
        return;
    }
    basic_sBox<int> const& bubble = m_bubble.getBoundingBox();
    // Both the relative and absolute boxes lose the bubble's extent on the axis. For example, a
    // travel maxX of 200 pixels with a 16-pixel bubble becomes 184.
    for (basic_sBox<int>* travel : {&m_travelBox, &m_absTravelBox}) {
        travel->maxX = fx((travel->maxX >> 12) - (horizontal ? widthOf(bubble) : 0));
        travel->maxY = fx((travel->maxY >> 12) - (vertical ? heightOf(bubble) : 0));
        travel->maxZ = fx(travel->maxZ >> 12);
    }
}

int Slider::travelSpan(Axis axis) const {
    return axis == AXIS_X ? (m_absTravelBox.maxX >> 12) - (m_absTravelBox.minX >> 12)
                          : (m_absTravelBox.maxY >> 12) - (m_absTravelBox.minY >> 12);
}

// Scales the value into pixels. With min 0, max 100, value 25 and span 184, the result is 46;
// equal min and max give 0.
int Slider::posForValue(Axis axis) const {
    return toInt(divide(int64_t(m_value - m_minValue) * travelSpan(axis), m_maxValue - m_minValue));
}

// Measures the touch from the bar's stored position plus the travel box start, then scales it. An
// offset of 92 over a span of 184 with range 0..100 gives 50. The result is not clamped here;
// setValue does that.
int Slider::valueForPos(Axis axis, basic_sVector<int> const& position) const {
    int const offset = axis == AXIS_X
                           ? (position.x >> 12) - (m_barAbsPosition.x >> 12) - (m_travelBox.minX >> 12)
                           : (position.y >> 12) - (m_barAbsPosition.y >> 12) - (m_travelBox.minY >> 12);
    return toInt(m_minValue + divide(int64_t(m_maxValue - m_minValue) * offset, travelSpan(axis)));
}

// Enabling passes to every part so that each one can handle input and its looks itself.
void Slider::setEnabled(bool enabled) {
    Object::setEnabled(enabled);
    m_bar.setEnabled(enabled);
    m_bubble.setEnabled(enabled);
    if (m_pStartArrow != nullptr) {
        m_pStartArrow->setEnabled(enabled);
    }
    if (m_pEndArrow != nullptr) {
        m_pEndArrow->setEnabled(enabled);
    }
}

void Slider::setBarButtonResource(std::string const& name) { m_bar.setResourceName(name); }

void Slider::setBubbleButtonResource(std::string const& name) { m_bubble.setResourceName(name); }

void Slider::setArrowStartButtonResource(std::string const& name) {
    if (m_pStartArrow != nullptr) {
        m_pStartArrow->setResourceName(name);
    }
}

void Slider::setArrowEndButtonResource(std::string const& name) {
    if (m_pEndArrow != nullptr) {
        m_pEndArrow->setResourceName(name);
    }
}

std::string Slider::toString() const {
    return Component::toString() + "::<Slider:" + " [value=" + std::to_string(m_value) + "]" +
           " [min=" + std::to_string(m_minValue) + "]" + " [max=" + std::to_string(m_maxValue) + "]" +
           " [granularity=" + std::to_string(m_granularity) + "]>";
}

// Each edge is cut to whole pixels before subtracting.
int Slider::widthOf(basic_sBox<int> const& box) { return (box.maxX >> 12) - (box.minX >> 12); }

int Slider::heightOf(basic_sBox<int> const& box) { return (box.maxY >> 12) - (box.minY >> 12); }

// An absent arrow counts as zero size.
int Slider::arrowWidth(NewButton* arrow) { return arrow != nullptr ? widthOf(arrow->getBoundingBox()) : 0; }

int Slider::arrowHeight(NewButton* arrow) { return arrow != nullptr ? heightOf(arrow->getBoundingBox()) : 0; }

// HorizontalSlider -----------------------------------------------------------------------------------

HorizontalSlider::HorizontalSlider(unsigned id, std::string const& barResource, std::string const& bubbleResource,
                                   std::string const& startArrowResource, std::string const& endArrowResource,
                                   bool loadParams, bool relative)
    : Slider(id, barResource, bubbleResource, startArrowResource, endArrowResource, loadParams) {
    // The box is as wide as the bar and as tall as the tallest part. The arrows do not add to the
    // width.
    setChildrenRelative(relative);
    basic_sBox<int> const& bar = m_bar.getBoundingBox();
    int const height = std::max({heightOf(bar), heightOf(m_bubble.getBoundingBox()), arrowHeight(m_pStartArrow),
                                 arrowHeight(m_pEndArrow)});
    setBoundingBox(basic_sBox<int>(0, 0, 0, fx(widthOf(bar)), fx(height), 0));
    init();
}

HorizontalSlider::~HorizontalSlider() = default;

bool HorizontalSlider::instanceOf(unsigned id) const { return id == CLASS_HORIZONTAL_SLIDER || Slider::instanceOf(id); }

// Treats the bar's position as its middle: the arrows go at its left and right edges at its top.
// The bubble is then recomputed.
void HorizontalSlider::setPosition(basic_sVector<int> const& position) {
    Object::setPosition(position);
    m_bar.setPosition(position);
    basic_sBox<int> const& bar = m_bar.getBoundingBox();
    int const barX = m_bar.getPosition().x >> 12;
    int const barY = m_bar.getPosition().y >> 12;
    int const halfW = widthOf(bar) >> 1;
    int const halfH = heightOf(bar) >> 1;
    if (m_pStartArrow != nullptr) {
        m_pStartArrow->setPosition(pixelVector(barX - halfW, barY - halfH, 0));
    }
    if (m_pEndArrow != nullptr) {
        m_pEndArrow->setPosition(pixelVector(barX + halfW, barY - halfH, 0));
    }
    updateBubble();
}

void HorizontalSlider::updateBubble() {
    basic_sBox<int> const& bar = m_bar.getBoundingBox();
    int const barX = m_bar.getPosition().x >> 12;
    int const barY = m_bar.getPosition().y >> 12;
    int const w = widthOf(bar);
    int const left = barX - (w >> 1);
    // For example, barX 100 and width 80 give left 60 and x = 120 + pos. After the step below this
    // becomes 55 + pos, so at pos 0 a 16-pixel bubble ends at 71.
    int x = left + std::abs(barX + (w >> 1) - w) + getPosForValue();
    // Back by the bar's width, then on by 15 pixels; a bubble that ends up left of the bar moves
    // right by its own width.
    x = x - w + 15;
    if (x < left) {
        x += widthOf(m_bubble.getBoundingBox());
    }
    m_bubble.setPosition(pixelVector(x, barY, 0));
}

int HorizontalSlider::getValueForPos(basic_sVector<int> const& position) const { return valueForPos(AXIS_X, position); }

int HorizontalSlider::getPosForValue() const { return posForValue(AXIS_X); }

std::string HorizontalSlider::toString() const { return Slider::toString() + "::<HorizontalSlider>"; }

// VerticalSlider -------------------------------------------------------------------------------------

VerticalSlider::VerticalSlider(unsigned id, std::string const& barResource, std::string const& bubbleResource,
                               std::string const& startArrowResource, std::string const& endArrowResource,
                               bool loadParams, bool relative)
    : Slider(id, barResource, bubbleResource, startArrowResource, endArrowResource, loadParams) {
    // The box is as wide as the widest part and as tall as the bar plus both arrows.
    setChildrenRelative(relative);
    basic_sBox<int> const& bar = m_bar.getBoundingBox();
    int const width = std::max({widthOf(bar), widthOf(m_bubble.getBoundingBox()), arrowWidth(m_pStartArrow),
                                arrowWidth(m_pEndArrow)});
    int const height = heightOf(bar) + arrowHeight(m_pStartArrow) + arrowHeight(m_pEndArrow);
    setBoundingBox(basic_sBox<int>(0, 0, 0, fx(width), fx(height), 0));
    init();
}

VerticalSlider::~VerticalSlider() = default;

bool VerticalSlider::instanceOf(unsigned id) const { return id == CLASS_VERTICAL_SLIDER || Slider::instanceOf(id); }

// The start arrow goes at |barY − bar height| and the end arrow at the bar's own position.
void VerticalSlider::setPosition(basic_sVector<int> const& position) {
    Object::setPosition(position);
    m_bar.setPosition(position);
    int const barX = m_bar.getPosition().x >> 12;
    int const barY = m_bar.getPosition().y >> 12;
    if (m_pStartArrow != nullptr) {
        m_pStartArrow->setPosition(pixelVector(barX, std::abs(barY - heightOf(m_bar.getBoundingBox())), 0));
    }
    if (m_pEndArrow != nullptr) {
        m_pEndArrow->setPosition(m_bar.getPosition());
    }
    updateBubble();
}

void VerticalSlider::updateBubble() {
    int const barX = m_bar.getPosition().x >> 12;
    int const barY = m_bar.getPosition().y >> 12;
    // At either end value the bubble moves down by half its own height.
    int const lift = (m_value == m_maxValue || m_value == m_minValue) ? heightOf(m_bubble.getBoundingBox()) >> 1 : 0;
    // Starts at |barY − bar height|, then adds the travel start, the lift and the value's pixel
    // offset.
    int const y = std::abs(barY - heightOf(m_bar.getBoundingBox())) + (m_travelBox.minY >> 12) + lift + getPosForValue();
    m_bubble.setPosition(pixelVector(barX, y, 0));
}

int VerticalSlider::getValueForPos(basic_sVector<int> const& position) const { return valueForPos(AXIS_Y, position); }

int VerticalSlider::getPosForValue() const { return posForValue(AXIS_Y); }

std::string VerticalSlider::toString() const { return Slider::toString() + "::<VerticalSlider>"; }

}  // namespace dslib
