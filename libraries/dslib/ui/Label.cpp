/*
 * Shows a text object (m_text) inside a panel and places it by horizontal and vertical alignment
 * codes relative to the label's parent. Every constructor sets the text and then runs init, which
 * clears touch flags and adds the text object as a child. reposition is re-run whenever the parent
 * or the text changes. Box, scale and rotation are read and written on the text object, and colour
 * and opacity go to both objects.
 */
#include "dslib/ui/Label.h"

#include <cstdarg>

#include "dslib/core/Utils.h"
#include "LabelLayout.h"

namespace dslib {

using label_layout::fx;
using label_layout::px;

Label::Label(char const* fontName, std::wstring const& text, HorAlign h, VerAlign v, SpriteAnimset const* background)
    : Panel(0, background, 0), m_text(fontName), m_horAlign(h), m_verAlign(v) {
    // setUp runs reposition once before init runs it again; init's pass is the one made after
    // touch flags and area fitting are reset.
    setUp(text);
}

Label::Label(char const* fontName, std::string const& text, HorAlign h, VerAlign v, SpriteAnimset const* background)
    : Label(fontName, stringToWstring(text), h, v, background) {}

Label::Label(ResourceRef<BinaryResourceData, 1> const& font, std::wstring const& text, HorAlign h, VerAlign v,
             SpriteAnimset const* background)
    : Panel(0, background, 0), m_text(font), m_horAlign(h), m_verAlign(v) {
    setUp(text);
}

Label::Label(ResourceRef<BinaryResourceData, 1> const& font, std::string const& text, HorAlign h, VerAlign v,
             SpriteAnimset const* background)
    : Label(font, stringToWstring(text), h, v, background) {}

// The text object is a member: it leaves the children before it goes.
Label::~Label() { Object::remove(&m_text); }

void Label::setUp(std::wstring const& text) {
    // A label whose font has no overlay keeps its text unset, but it is still positioned and
    // initialised.
    if (FontOverlay* overlay = m_text.getOverlay()) {
        overlay->setText(text.c_str());
        overlay->setTextOffset(0);
    }
    reposition();
    init();
}

void Label::init() {
    // Labels never take touches.
    m_flags &= ~FLAG_TOUCH_MASK;
    m_fitAreaToParent = false;
    reposition();
    Object::add(&m_text);
}

bool Label::instanceOf(unsigned id) const { return id == CLASS_OLD_LABEL || Panel::instanceOf(id); }

void Label::reposition() {
    FontOverlay* overlay = m_text.getOverlay();
    Object const* parent = m_pParent;
    // With area fitting on, the text area takes the parent's size in whole pixels and the overlay
    // is marked stale so it lays the text out again.
    if (m_fitAreaToParent && parent != nullptr && overlay != nullptr) {
        basic_sBox<int> const& box = parent->getBoundingBox();
        overlay->m_areaWidth = px(box.maxX) - px(box.minX);
        overlay->m_areaHeight = px(box.maxY) - px(box.minY);
        overlay->m_flags |= FontOverlay::FLAG_STALE;
    }
    int const x = label_layout::horizontal(overlay, m_horAlign, parent);
    int y = 0;
    if (parent != nullptr) {
        basic_sBox<int> const& box = parent->getBoundingBox();
        basic_sBox<int> const& text = m_text.getBoundingBox();
        int const textHeight = px(text.maxY) - px(text.minY);
        int const parentHeight = px(box.maxY) - px(box.minY);
        // Codes not listed keep y at 0. Only VER_PARENT_CENTER adds the parent's top edge. For
        // example, a parent with top 20 and height 100 and a text 30 high gives 20 + 35 = 55.
        switch (m_verAlign) {
        case VER_ABOVE:
            y = -textHeight;
            break;
        case VER_BELOW_PARENT:
            y = parentHeight;
            break;
        case VER_INNER_PARENT_BOTTOM:
            y = parentHeight - textHeight;
            break;
        case VER_PARENT_CENTER:
            y = px(box.minY) + ((parentHeight - textHeight) >> 1);
            break;
        default:
            break;
        }
    }
    // x and y are whole pixels here and go back to 20.12 fixed point for the position.
    m_text.setPosition(basic_sVector<int>(fx(x), fx(y), 0));
}

void Label::setParent(Object* parent) {
    // The placement depends on the parent's box, so a new parent means a new position.
    Object::setParent(parent);
    reposition();
}

void Label::setTextF(char const* format, ...) {
    va_list args;
    va_start(args, format);
    m_text.setTextVF(format, args);
    va_end(args);
    // New text can change its box height, and the vertical placement uses that height.
    reposition();
}

void Label::setColor(unsigned short color) {
    Object::setColor(color);
    m_text.setColor(color);
}

void Label::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    m_text.setOpacity(opacity);
}

void Label::setRenderType(unsigned renderType) {
    m_text.setRenderType(renderType);
    Object::setRenderType(renderType);
}

// The label's box is the text's box, so the parent's layout sees the text's size.
basic_sBox<int> const& Label::getBoundingBox() const { return m_text.getBoundingBox(); }

void Label::setBoundingBox(basic_sBox<int> const& box) { m_text.setBoundingBox(box); }

basic_sVector<int> const& Label::getScale() const { return m_text.getScale(); }

void Label::setScale(basic_sVector<int> const& scale) { m_text.setScale(scale); }

basic_sVector<int> const& Label::getRotation() const { return m_text.getRotation(); }

void Label::setRotation(basic_sVector<int> const& rotation) { m_text.setRotation(rotation); }

std::string Label::toString() const { return Panel::toString() + "::<Label:"; }

}  // namespace dslib
