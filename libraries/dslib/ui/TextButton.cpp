/*
 * A captioned button whose face is a text label, either without a sprite and sized to its text, or
 * laid over a sprite resource. The plain constructors measure the overlay's text and size the box
 * to it. The sprite constructors set the text, alignments and priority on the label, then either
 * resize the button to the label or fit the overlay's text area to the button's box. setText
 * replaces the text and resizes only when resizing to the text was asked for.
 */
#include "dslib/ui/TextButton.h"

#include <cstdint>

#include "dslib/text/FontOverlay.h"

namespace dslib {

namespace {

// px floors 20.12 fixed point to whole pixels (20480 gives 5); fx goes back, shifting unsigned so
// large or negative values wrap instead of overflowing.
int px(int v) { return v >> 12; }
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

}  // namespace

TextButton::TextButton(unsigned id, char const* fontName, std::wstring const& text, Label::HorAlign h,
                       Label::VerAlign v, unsigned short colour)
    : CaptionedButton(id, "", true, fontName, text, h, v, nullptr) {
    setUpPlain(colour);
}

TextButton::TextButton(unsigned id, FontRef font, std::wstring const& text, Label::HorAlign h, Label::VerAlign v,
                       unsigned short colour)
    : CaptionedButton(id, "", true, font, text, h, v, nullptr) {
    setUpPlain(colour);
}

TextButton::TextButton(unsigned id, std::string const& resourceName, char const* fontName, bool resizeToText,
                       bool loadParams, std::wstring const& text, Label::HorAlign h, Label::VerAlign v,
                       unsigned short colour)
    : CaptionedButton(id, resourceName, loadParams, fontName, text, Label::HOR_LEFT, Label::VER_TOP, nullptr),
      m_resizeToText(resizeToText) {
    setUpOnSprite(text, h, v, colour);
}

TextButton::TextButton(unsigned id, std::string const& resourceName, FontRef font, bool resizeToText,
                       bool loadParams, std::wstring const& text, Label::HorAlign h, Label::VerAlign v,
                       unsigned short colour)
    : CaptionedButton(id, resourceName, loadParams, font, text, Label::HOR_LEFT, Label::VER_TOP, nullptr),
      m_resizeToText(resizeToText) {
    setUpOnSprite(text, h, v, colour);
}

TextButton::~TextButton() = default;

void TextButton::setUpPlain(unsigned short colour) {
    FontOverlay* overlay = m_label.getTextObject().getOverlay();
    // Without an overlay the box is empty; text 30 by 12 pixels gives a box of 122880 by 49152.
    int const width = overlay != nullptr ? overlay->getTextWidth() : 0;
    int const height = overlay != nullptr ? overlay->getTextHeight(0) : 0;
    setBoundingBox(basic_sBox<int>(0, 0, 0, fx(width), fx(height), 0));
    add(&m_label);
    m_label.setPosition(basic_sVector<int>(0, 0, 0));
    setDefaultColors(colour);
}

void TextButton::setUpOnSprite(std::wstring const& text, Label::HorAlign h, Label::VerAlign v,
                               unsigned short colour) {
    FontOverlay* overlay = m_label.getTextObject().getOverlay();
    if (overlay != nullptr) {
        overlay->setText(text.c_str());
        overlay->setTextOffset(0);
    }
    // The label is laid out again after the text and after each alignment change.
    m_label.reposition();
    m_label.setHorAlign(h);
    m_label.reposition();
    m_label.setVerAlign(v);
    m_label.reposition();
    m_label.setPriority(2);
    add(&m_label);
    // When resizing, the button copies the label's box and the overlay's area takes the text's own
    // size in pixels.
    if (m_resizeToText) {
        setBoundingBox(m_label.getBoundingBox());
        if (overlay != nullptr) {
            overlay->m_areaWidth = overlay->getTextWidth();
            overlay->m_areaHeight = overlay->getTextHeight(0);
        }
    } else {
        // Otherwise the label sits at the box's minimum corner and the area takes the box size in
        // whole pixels: maxX 409600 with minX 0 gives 100.
        basic_sBox<int> const& box = getBoundingBox();
        m_label.setPosition(basic_sVector<int>(box.minX, box.minY, box.minZ));
        if (overlay != nullptr) {
            overlay->m_areaWidth = px(box.maxX) - px(box.minX);
            overlay->m_areaHeight = px(box.maxY) - px(box.minY);
        }
    }
    if (overlay != nullptr) {
        // The stale flag is set after the area and text have changed.
        overlay->m_flags |= FontOverlay::FLAG_STALE;
    }
    m_label.reposition();
    setDefaultColors(colour);
}

void TextButton::setText(std::wstring const& text) {
    if (FontOverlay* overlay = m_label.getTextObject().getOverlay()) {
        overlay->setText(text.c_str());
        overlay->setTextOffset(0);
    }
    m_label.reposition();
    // A fixed-size button keeps its box and the text area set at construction.
    if (m_resizeToText) {
        setBoundingBox(m_label.getBoundingBox());
    }
}

}  // namespace dslib
