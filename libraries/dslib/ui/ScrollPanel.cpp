/*
 * Lays out a panel whose children live in an inner, clipped Content panel. Content is shifted by
 * the negated scroll offset and boxed to the visible window. Optional vertical and horizontal
 * sliders are the panel's own children. Their events set the scroll offset: id 0 sets y, id 1 sets
 * x. reposition recomputes the window, pins each slider to the far edges and sets its range to how
 * far the content overflows the window. The two slider classes stack arrows and bar into a row or
 * column and map the bubble's position. Watch objects stop work after a listener destroys the
 * panel, a slider or a child.
 */
#include "dslib/ui/ScrollPanel.h"

#include <algorithm>

#include "dslib/ui/NewButton.h"

namespace dslib {

namespace {

// Whole pixels of a 20.12 value.
int whole(int value) { return value >> 12; }

// Pixels to 20.12, shifted unsigned so negative input does not overflow.
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

basic_sVector<int> pixelVector(int x, int y, int z) { return basic_sVector<int>(fx(x), fx(y), fx(z)); }

}  // namespace

// Scroll-panel sliders ------------------------------------------------------------------------------

ScrollPanelHorizontalSlider::ScrollPanelHorizontalSlider(unsigned id, std::string const& barResource,
                                                         std::string const& bubbleResource,
                                                         std::string const& startArrowResource,
                                                         std::string const& endArrowResource, bool loadParams)
    : Slider(id, barResource, bubbleResource, startArrowResource, endArrowResource, loadParams) {
    // A row: start arrow, bar, end arrow; the bubble's height does not count.
    int x = 0;
    // Example: a start arrow 8 wide, a bar 100 wide and an end arrow 8 wide put the bar at x 8 and
    // the end arrow at 108, with a box 116 wide.
    int height = 0;
    if (m_pStartArrow != nullptr) {
        // Arrows draw above the bubble (2), which draws above the bar (1).
        m_pStartArrow->setPriority(3);
        x = arrowWidth(m_pStartArrow);
        m_bar.setPosition(pixelVector(x, 0, 0));
        height = arrowHeight(m_pStartArrow);
    }
    basic_sBox<int> const& bar = m_bar.getBoundingBox();
    x += widthOf(bar);
    height = std::max(height, heightOf(bar));
    m_bar.setPriority(1);
    if (m_pEndArrow != nullptr) {
        m_pEndArrow->setPosition(pixelVector(x, 0, 0));
        m_pEndArrow->setPriority(3);
        x += arrowWidth(m_pEndArrow);
        height = std::max(height, arrowHeight(m_pEndArrow));
    }
    m_bubble.setPriority(2);
    // Set before init, which may rely on the final box.
    setBoundingBox(basic_sBox<int>(0, 0, 0, fx(x), fx(height), 0));
    init();
}

ScrollPanelHorizontalSlider::~ScrollPanelHorizontalSlider() = default;

bool ScrollPanelHorizontalSlider::instanceOf(unsigned id) const {
    return id == CLASS_SCROLL_PANEL_HORIZONTAL_SLIDER || Slider::instanceOf(id);
}

void ScrollPanelHorizontalSlider::updateBubble() {
    // Bubble x = bar position + start of the travel box + offset for the value, all in whole
    // pixels.
    int const x = whole(m_bar.getPosition().x) + whole(m_travelBox.minX) + getPosForValue();
    m_bubble.setPosition(pixelVector(x, 0, 0));
}

int ScrollPanelHorizontalSlider::getValueForPos(basic_sVector<int> const& position) const {
    return valueForPos(AXIS_X, position);
}

int ScrollPanelHorizontalSlider::getPosForValue() const {
    // An empty range keeps the bubble at the travel start.
    return m_maxValue == m_minValue ? 0 : posForValue(AXIS_X);
}

std::string ScrollPanelHorizontalSlider::toString() const {
    return Slider::toString() + "::<ScrollPanelHorizontalSlider>";
}

ScrollPanelVerticalSlider::ScrollPanelVerticalSlider(unsigned id, std::string const& barResource,
                                                     std::string const& bubbleResource,
                                                     std::string const& startArrowResource,
                                                     std::string const& endArrowResource, bool loadParams)
    : Slider(id, barResource, bubbleResource, startArrowResource, endArrowResource, loadParams) {
    // A column: start arrow, bar, end arrow; the bubble's width does not count.
    int y = 0;
    int width = 0;
    if (m_pStartArrow != nullptr) {
        m_pStartArrow->setPriority(3);
        y = arrowHeight(m_pStartArrow);
        // The column mirrors the row: the bar goes below the start arrow.
        m_bar.setPosition(pixelVector(0, y, 0));
        width = arrowWidth(m_pStartArrow);
    }
    basic_sBox<int> const& bar = m_bar.getBoundingBox();
    width = std::max(width, widthOf(bar));
    y += heightOf(bar);
    m_bar.setPriority(1);
    if (m_pEndArrow != nullptr) {
        // Bar top plus bar height puts the end arrow right under the bar.
        m_pEndArrow->setPosition(pixelVector(0, whole(m_bar.getPosition().y) + heightOf(bar), 0));
        m_pEndArrow->setPriority(3);
        y += arrowHeight(m_pEndArrow);
        width = std::max(width, arrowWidth(m_pEndArrow));
    }
    m_bubble.setPriority(2);
    setBoundingBox(basic_sBox<int>(0, 0, 0, fx(width), fx(y), 0));
    init();
}

ScrollPanelVerticalSlider::~ScrollPanelVerticalSlider() = default;

bool ScrollPanelVerticalSlider::instanceOf(unsigned id) const {
    return id == CLASS_SCROLL_PANEL_VERTICAL_SLIDER || Slider::instanceOf(id);
}

void ScrollPanelVerticalSlider::updateBubble() {
    int const y = whole(m_bar.getPosition().y) + whole(m_travelBox.minY) + getPosForValue();
    m_bubble.setPosition(pixelVector(0, y, 0));
}

int ScrollPanelVerticalSlider::getValueForPos(basic_sVector<int> const& position) const {
    return valueForPos(AXIS_Y, position);
}

int ScrollPanelVerticalSlider::getPosForValue() const { return m_maxValue == m_minValue ? 0 : posForValue(AXIS_Y); }

std::string ScrollPanelVerticalSlider::toString() const { return Slider::toString() + "::<ScrollPanelVerticalSlider>"; }

// ScrollPanel ----------------------------------------------------------------------------------------

ScrollPanel::Content::Content(ScrollPanel& owner) : NewPanel(0, "", true), m_owner(owner) { m_clip = true; }

// Only direct children are handled; anything else is ignored.
void ScrollPanel::Content::remove(Object* child) {
    if (child == nullptr || child->getParent() != this) {
        return;
    }
    // The owner's hook may send events whose listeners destroy the child, this panel or both.
    Watch self(this);
    Watch leaving(child);
    // The hook's result says whether the owner must lay itself out again.
    bool const layOut = m_owner.contentLeaving(child);
    // The hook may also have moved the child elsewhere; then nothing is left to remove.
    if (self.gone() || leaving.gone() || child->getParent() != this) {
        return;
    }
    NewPanel::remove(child);
    if (layOut && !self.gone()) {
        m_owner.reposition();
    }
}

ScrollPanel::ScrollPanel(unsigned id, std::string const& resource)
    : NewPanel(id, resource, true), m_content(*this) {
    // m_content is built after the base, so it can be added only here.
    NewPanel::add(&m_content);
    reposition();
}

ScrollPanel::~ScrollPanel() {
    // The content is a member: it leaves before anything of this panel is gone. The sliders are
    // children and go with the panel's children.
    m_pVerticalSlider = nullptr;
    m_pHorizontalSlider = nullptr;
    // Content leaves the child list while it still exists.
    NewPanel::remove(&m_content);
}

bool ScrollPanel::instanceOf(unsigned id) const { return id == CLASS_SCROLL_PANEL || NewPanel::instanceOf(id); }

// By default, a departing child needs no new layout.
bool ScrollPanel::contentLeaving(Object*) { return false; }

void ScrollPanel::add(Object* child) {
    // Every outside child goes into the content, never onto the panel itself.
    m_content.add(child);
    reposition();
}

bool ScrollPanel::removeOwnChild(Object* child) {
    // The content itself, null and children of other objects return false; remove then passes them
    // to the content, which ignores non-children.
    if (child == nullptr || child->getParent() != this || child == &m_content) {
        return false;
    }
    // A slider that is destroyed or released through the scene leaves no pointer behind.
    if (child == m_pVerticalSlider) {
        m_pVerticalSlider = nullptr;
    } else if (child == m_pHorizontalSlider) {
        m_pHorizontalSlider = nullptr;
    }
    NewPanel::remove(child);
    return true;
}

void ScrollPanel::remove(Object* child) {
    // Children of the panel itself (its sprite, its sliders) leave the panel: passed on to the
    // content, they would stay listed here after their destruction.
    if (!removeOwnChild(child)) {
        m_content.remove(child);
    }
    reposition();
}

void ScrollPanel::setBoundingBox(basic_sBox<int> const& box) {
    // Object's setter is called directly, then the window and sliders follow the new box.
    Object::setBoundingBox(box);
    reposition();
}

namespace {

// The old slider is detached (deleted when owned) and the new one attached with its id. The current
// slider again would be deleted before it is attached again: it stays as it is.
template <class S>
void replaceSlider(ScrollPanel& panel, S*& current, S* slider, unsigned id) {
    if (slider != nullptr && slider == current) {
        return;
    }
    if (S* old = current) {
        current = nullptr;
        // Unsubscribing first means a removed slider no longer reaches receive.
        old->unsubscribe(&panel);
        panel.NewPanel::remove(old);
    }
    current = slider;
    if (slider != nullptr) {
        // Vertical sliders get id 0 and horizontal ones id 1, which is how receive tells their
        // events apart.
        slider->setId(id);
        slider->subscribe(&panel);
        panel.NewPanel::add(slider);
    }
}

}  // namespace

void ScrollPanel::setVerticalSlider(ScrollPanelVerticalSlider* slider, VerAlign align) {
    m_verAlign = align;
    replaceSlider(*this, m_pVerticalSlider, slider, 0);
    reposition();
}

void ScrollPanel::setHorizontalSlider(ScrollPanelHorizontalSlider* slider, HorAlign align) {
    m_horAlign = align;
    replaceSlider(*this, m_pHorizontalSlider, slider, 1);
    reposition();
}

void ScrollPanel::receive(Event<SliderEvent> const& event) {
    SliderEvent const& slider = *event.data;
    if (slider.id == 0) {
        // Slider values are whole pixels; the scroll offset is kept in 20.12.
        m_scroll.y = fx(slider.value);
    } else if (slider.id == 1) {
        m_scroll.x = fx(slider.value);
    }
    reposition();
}

void ScrollPanel::reposition() {
    basic_sBox<int> const panel = NewPanel::getBoundingBox();
    // The window starts as the panel's far corner, in 20.12.
    int w = panel.maxX;
    int h = panel.maxY;
    // A slider shrinks the window only when its offset says it stands outside it.
    if (m_pVerticalSlider != nullptr) {
        basic_sBox<int> const& box = m_pVerticalSlider->getBoundingBox();
        // Example: a slider 12 pixels wide with an x offset of 16 loses its width from the window,
        // so w drops by fx(12).
        if (whole(box.maxX) - whole(box.minX) < whole(m_pVerticalSlider->getOffset().x)) {
            w -= box.maxX - box.minX;
        }
    }
    if (m_pHorizontalSlider != nullptr) {
        basic_sBox<int> const& box = m_pHorizontalSlider->getBoundingBox();
        if (whole(box.maxY) - whole(box.minY) < whole(m_pHorizontalSlider->getOffset().y)) {
            h -= box.maxY - box.minY;
        }
    }
    // Example: a scroll y of fx(30) and h of fx(100) moves the content up 30 pixels and lets
    // through children between y 30 and 130.
    m_content.setPosition(-m_scroll);
    m_content.setBoundingBox(basic_sBox<int>(m_scroll.x, m_scroll.y, m_scroll.z, w + m_scroll.x, h + m_scroll.y,
                                             panel.maxZ + m_scroll.z));

    // Spans all content children from the origin, so it is at least the empty box at 0.
    basic_sBox<int> const all = m_content.getMaxBoundingBox();
    basic_sBox<int> const& window = m_content.getBoundingBox();
    // A slider stands at the panel's far edge, off the other slider, and ranges over the overflow. A
    // clamp sends the slider's event: this panel hears it and lays itself out again inside this call,
    // and other listeners may destroy the slider or the panel.
    Watch watch(this);
    auto fit = [&](Slider& slider, Slider const* other, bool vertical) {
        basic_sBox<int> const& box = slider.getBoundingBox();
        // The slider's far corner meets the panel's. With another slider present, the vertical one
        // stops above the horizontal one, and the horizontal one stops left of the vertical one.
        int x = whole(panel.maxX) - whole(box.maxX);
        int y = whole(panel.maxY) - whole(box.maxY);
        int z = whole(panel.minZ) - whole(box.minZ);
        if (other != nullptr) {
            basic_sBox<int> const& beside = other->getBoundingBox();
            x -= whole(vertical ? beside.minX : beside.maxX);
            y -= whole(vertical ? beside.maxY : beside.minY);
            z -= whole(beside.minZ);
        }
        slider.setPosition(pixelVector(x, y, z));
        // Example: content 300 pixels tall in a 100-pixel window allows a value up to 200. A
        // window larger than the content gives 0.
        int const overflow = vertical ? (whole(all.maxY) - whole(all.minY)) - (whole(window.maxY) - whole(window.minY))
                                      : (whole(all.maxX) - whole(all.minX)) - (whole(window.maxX) - whole(window.minX));
        slider.setMaxValue(std::max(overflow, 0));
        // Setting the value again forces it into the new range.
        slider.setValue(slider.getValue());
        return !watch.gone();
    };
    if (m_pVerticalSlider != nullptr) {
        if (!fit(*m_pVerticalSlider, m_pHorizontalSlider, true)) {
            return;
        }
        // A nested reposition or removal during the clamp may have cleared the pointer.
        if (m_pVerticalSlider != nullptr) {
            // A slider with nothing to scroll is hidden.
            m_pVerticalSlider->setVisible(m_pVerticalSlider->getMaxValue() > 0);
        }
    }
    if (m_pHorizontalSlider != nullptr) {
        // Uses the vertical pointer as it stands after the first fit, which may by then be null.
        if (!fit(*m_pHorizontalSlider, m_pVerticalSlider, false)) {
            return;
        }
        if (m_pHorizontalSlider != nullptr) {
            m_pHorizontalSlider->setVisible(m_pHorizontalSlider->getMaxValue() > 0);
        }
    }
}

std::string ScrollPanel::toString() const {
    // Appends each slider's own description after the panel's.
    std::string text = NewPanel::toString() + "::<ScrollPanel:";
    if (m_pHorizontalSlider != nullptr) {
        text += " [horizontal=" + m_pHorizontalSlider->toString() + "]";
    }
    if (m_pVerticalSlider != nullptr) {
        text += " [vertical=" + m_pVerticalSlider->toString() + "]";
    }
    return text + ">";
}

}  // namespace dslib
