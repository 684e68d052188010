/*
 * A panel that draws its text through an owned shadow font object, placed against the label's
 * parent by a horizontal and a vertical alignment. reposition is the central step: it refreshes
 * the text area under autoSize, writes the overlay's vertical alignment bits and moves the text
 * object. Setters that change the text, the parent or the area call it again. Colour, opacity,
 * scale and rotation calls are forwarded to the text object. JSON data can set alignment, font,
 * text from a string table, kerning, spacing, overflow handling and the text area.
 */
#include "dslib/ui/NewLabel.h"

#include <cstdarg>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/json/JsonValue.h"
#include "dslib/resource/Strings.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/text/FontObject.h"
#include "LabelLayout.h"

namespace dslib {

using label_layout::fx;
using label_layout::px;

// Maps the alignment names accepted in JSON to the codes stored in m_horAlign and m_verAlign. One
// table serves both axes, so each name reads as a horizontal or a vertical placement.
NewLabel::AlignName const NewLabel::s_LABEL_ALIGN_LOOKUP[8] = {
    {"parent center", 7},
    {"parent left or top", 3},
    {"parent right or bottom", 4},
    {"inner parent left or top", 5},
    {"inner parent right or bottom", 6},
    {"center", 2},
    {"left or top", 0},
    {"right or bottom", 1},
};

namespace {

// Hash of a JSON key name, and the keys below are each computed once at static initialisation.
int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const KEY_TEXT_ALIGNMENT = key("textAlignment");
int const KEY_FONT = key("font");
int const KEY_TEXT = key("text");
int const KEY_STRING_TABLE = key("stringTable");
int const KEY_KERNING = key("kerning");
int const KEY_SPACING = key("spacing");
int const KEY_WRAP_OVERFLOW = key("wrapOverflow");
int const KEY_CLIP_OVERFLOW = key("clipOverflow");
int const KEY_AUTO_SIZE = key("autoSize");
int const KEY_SIZE = key("size");

// A size of 0 becomes 1; only the low 20 bits count, read as a signed number.
int areaSide(int value) {
    if (value == 0) {
        value = 1;
    }
    // Examples: 0xFFFFF has bit 19 set and gives -1, 0x12345 gives 74565, and 0x100005 keeps only
    // 5. 0x100000 still gives 0, because the zero check runs before the mask.
    uint32_t const low = static_cast<uint32_t>(value) & 0xFFFFFu;
    return (low & 0x80000u) != 0 ? static_cast<int>(low) - 0x100000 : static_cast<int>(low);
}

// The code of the row whose name is the text exactly; -1 for none.
int alignCode(Json::JsonValue const& name) {
    if (name.isMissing()) {
        return -1;
    }
    std::string const text = name.asString();
    for (NewLabel::AlignName const& row : NewLabel::s_LABEL_ALIGN_LOOKUP) {
        // The match is exact and case-sensitive, so a name with extra spaces counts as unknown.
        if (text == row.name) {
            return row.code;
        }
    }
    return -1;
}

}  // namespace

NewLabel::NewLabel(char const* font, std::wstring const& text, HorAlign h, VerAlign v,
                   std::string const& panelResource, int panelOpacity, bool loadParams)
    : NewPanel(0, panelResource, loadParams), m_pText(new ShadowFontObject(font)), m_horAlign(h), m_verAlign(v) {
    setUp(text, panelOpacity);
}

NewLabel::NewLabel(FontRef const& font, std::wstring const& text, HorAlign h, VerAlign v,
                   std::string const& panelResource, int panelOpacity, bool loadParams)
    : NewPanel(0, panelResource, loadParams), m_pText(new ShadowFontObject(font)), m_horAlign(h), m_verAlign(v) {
    setUp(text, panelOpacity);
}

NewLabel::~NewLabel() {
    // The label owns its text object: m_pText is nulled, then the object is detached from the
    // children and deleted.
    ShadowFontObject* const text = m_pText;
    m_pText = nullptr;
    Object::remove(text);
    delete text;
}

void NewLabel::setUp(std::wstring const& text, int panelOpacity) {
    // Shadow and autoSize start off, and the text is set before the text object becomes a child.
    // init then fits the text area to the background sprite.
    m_pText->m_shadowOn = false;
    m_autoSize = false;
    if (FontOverlay* overlay = getOverlay()) {
        overlay->setText(text.c_str());
        overlay->setTextOffset(0);
    }
    reposition();
    if (m_pSprite != nullptr) {
        m_pSprite->setOpacity(panelOpacity);
    }
    Object::add(m_pText);
    init();
}

void NewLabel::init() {
    // A label takes no touches.
    m_flags &= ~FLAG_TOUCH_MASK;
    m_autoSize = false;
    reposition();
    FontOverlay* overlay = getOverlay();
    // With a background sprite, the text area becomes the sprite's size in whole pixels and is
    // marked stale so that the overlay lays out again.
    if (m_pSprite != nullptr && overlay != nullptr) {
        basic_sBox<int> const& box = m_pSprite->getBoundingBox();
        overlay->m_areaWidth = px(box.maxX) - px(box.minX);
        overlay->m_areaHeight = px(box.maxY) - px(box.minY);
        overlay->m_flags |= FontOverlay::FLAG_STALE;
        reposition();
    }
    // The text is drawn at the label's priority.
    m_pText->setPriority(m_priority);
    reposition();
}

FontOverlay* NewLabel::getOverlay() const { return m_pText != nullptr ? m_pText->getOverlay() : nullptr; }

bool NewLabel::instanceOf(unsigned id) const { return id == CLASS_LABEL || NewPanel::instanceOf(id); }

void NewLabel::reposition() {
    if (m_pText == nullptr) {
        return;
    }
    FontOverlay* overlay = getOverlay();
    Object const* parent = m_pParent;
    // With autoSize on, the text area follows the parent's box, not the label's own box.
    if (m_autoSize && parent != nullptr && overlay != nullptr) {
        basic_sBox<int> const& box = parent->getBoundingBox();
        // The differences are taken in 20.12 before the cut to whole pixels.
        overlay->m_areaWidth = static_cast<int>((static_cast<int64_t>(box.maxX) - box.minX) >> 12);
        overlay->m_areaHeight = static_cast<int>((static_cast<int64_t>(box.maxY) - box.minY) >> 12);
        overlay->m_flags |= FontOverlay::FLAG_STALE;
    }
    int const x = label_layout::horizontal(overlay, m_horAlign, parent);

    int y = 0;
    // Writes the bits into the overlay's vertical alignment field, and with no overlay only the
    // position changes.
    auto align = [overlay](uint8_t bits) {
        if (overlay != nullptr) {
            label_layout::setAlignment(*overlay, FontOverlay::FLAG_VALIGN_MASK, bits);
        }
    };
    // Top, bottom and middle only set the overlay's alignment and leave y at 0, while the cases
    // tied to the parent also compute y from the parent box and the text box in pixels.
    switch (m_verAlign) {
    case VER_TOP:
    case VER_INNER_PARENT_TOP:
        align(0);
        break;
    case VER_BOTTOM:
        align(FontOverlay::FLAG_VALIGN_BOTTOM);
        break;
    case VER_MIDDLE:
        align(FontOverlay::FLAG_VALIGN_MIDDLE);
        break;
    default:
        // Only codes up to VER_PARENT_CENTER, and only with a parent, are placed here, and
        // otherwise y stays 0.
        if (parent != nullptr && m_verAlign <= VER_PARENT_CENTER) {
            basic_sBox<int> const& box = parent->getBoundingBox();
            basic_sBox<int> const& text = getFontBoundingBox();
            int const textHeight = px(text.maxY) - px(text.minY);
            int const parentHeight = px(box.maxY) - px(box.minY);
            // With text 12 high and a parent 80 high, parent top gives -12, parent bottom gives
            // 80, and inner parent bottom gives 68.
            if (m_verAlign == VER_PARENT_TOP) {
                align(FontOverlay::FLAG_VALIGN_BOTTOM);
                y = -textHeight;
            } else if (m_verAlign == VER_PARENT_BOTTOM) {
                align(0);
                y = parentHeight;
            } else if (m_verAlign == VER_INNER_PARENT_BOTTOM) {
                align(FontOverlay::FLAG_VALIGN_BOTTOM);
                y = parentHeight - textHeight;
            } else {
                // The spare height is split evenly from the parent's top, and the shift drops an
                // odd pixel: parent top 10, height 80 and text 13 give 10 + 33 = 43.
                y = px(box.minY) + ((parentHeight - textHeight) >> 1);
            }
        }
        break;
    }
    // x and y are pixels up to this point and are turned into fixed point here.
    m_pText->setPosition(basic_sVector<int>(fx(x), fx(y), 0));
}

void NewLabel::setText(wchar_t const* text) {
    if (FontOverlay* overlay = getOverlay()) {
        // Each new text resets the overlay's text offset to 0 before the text is aligned again.
        overlay->setText(text);
        overlay->setTextOffset(0);
    }
    reposition();
}

void NewLabel::setTextF(char const* format, ...) {
    va_list args;
    va_start(args, format);
    // The formatted text goes straight to the text object, and reposition then aligns it again.
    m_pText->setTextVF(format, args);
    va_end(args);
    reposition();
}

void NewLabel::useShadow(bool on, basic_sVector<int> const& offset, unsigned short colour, int opacity) {
    m_pText->m_shadowOn = on;
    // Only x and y of the offset are stored.
    m_pText->m_shadowOffsetX = offset.x;
    m_pText->m_shadowOffsetY = offset.y;
    m_pText->m_shadowColor = colour;
    m_pText->m_shadowOpacity = opacity;
}

void NewLabel::setResourceName(std::string const& name, bool loadParams) {
    NewPanel::setResourceName(name, loadParams);
    init();
}

void NewLabel::setParent(Object* parent) {
    Object::setParent(parent);
    // A new parent changes the reference box, so the text is aligned again after the change.
    reposition();
}

void NewLabel::setPriority(int priority) {
    NewPanel::setPriority(priority);
    m_pText->setPriority(priority);
}

void NewLabel::setRenderType(unsigned renderType) {
    Object::setRenderType(renderType);
    m_pText->setRenderType(renderType);
}

// Colour and opacity reach the text only, not the background sprite.
void NewLabel::setColor(unsigned short color) {
    Object::setColor(color);
    m_pText->setColor(color);
}

void NewLabel::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    m_pText->setOpacity(opacity);
}

// Scale and rotation are read from and written to the text object only.
basic_sVector<int> const& NewLabel::getScale() const { return m_pText->getScale(); }

void NewLabel::setScale(basic_sVector<int> const& scale) { m_pText->setScale(scale); }

basic_sVector<int> const& NewLabel::getRotation() const { return m_pText->getRotation(); }

void NewLabel::setRotation(basic_sVector<int> const& rotation) { m_pText->setRotation(rotation); }

// This is the text object's box, which reposition uses to measure the text height.
basic_sBox<int> const& NewLabel::getFontBoundingBox() const { return m_pText->getBoundingBox(); }

void NewLabel::setFontBoundingBox(basic_sBox<int> const& box) { m_pText->setBoundingBox(box); }

std::string NewLabel::toString() const {
    FontOverlay const* overlay = getOverlay();
    // Without an overlay the string shows empty quotes.
    std::wstring const text = overlay != nullptr ? overlay->getText() : std::wstring();
    return NewPanel::toString() + "::<NewLabel:" + " [text='" + wstringToString(text) + "']>";
}

bool NewLabel::assignFromJsonData(Json::JsonValue const* value) {
    if (!NewPanel::assignFromJsonData(value)) {
        return false;
    }
    // Overflow bits are gathered over all passes and applied once at the end, together with
    // FLAG_STALE.
    uint8_t noted = 0;
    JsonPasses const passes(*this, value);
    for (Json::JsonValue const* pass : passes) {
        Json::JsonValue const& v = *pass;

        Json::JsonValue const& alignment = v.findObject(KEY_TEXT_ALIGNMENT);
        if (!alignment.isMissing()) {
            // Element 0 names the horizontal alignment and element 1 the vertical one, and a
            // missing or unknown name leaves that axis as it was.
            int const h = alignCode(alignment[0u]);
            if (h >= 0) {
                m_horAlign = static_cast<uint8_t>(h);
                reposition();
            }
            int const vertical = alignCode(alignment[1u]);
            if (vertical >= 0) {
                m_verAlign = static_cast<uint8_t>(vertical);
                reposition();
            }
        }
        Json::JsonValue const& font = v.findObject(KEY_FONT);
        if (!font.isMissing()) {
            m_pText->setFont(font.asString().c_str(), true);
            // A new font gets the label's current colour again.
            m_pText->setColor(m_color);
        }
        Json::JsonValue const& text = v.findObject(KEY_TEXT);
        if (!text.isMissing()) {
            Json::JsonValue const& table = v.findObject(KEY_STRING_TABLE);
            // The text is a key, looked up in the table named by stringTable, with GameStrings as
            // the default. Without a string manager the label becomes empty.
            std::string const tableName = table.isMissing() ? std::string("GameStrings") : table.asString();
            Strings* strings = theDSLib.m_pStrings;
            std::wstring const shown =
                strings != nullptr ? strings->getFromParsedFilename(text.asString().c_str(), tableName.c_str(), -1)
                                   : std::wstring();
            setText(shown.c_str());
        }
        FontOverlay* overlay = getOverlay();
        Json::JsonValue const& kerning = v.findObject(KEY_KERNING);
        if (!kerning.isMissing() && overlay != nullptr) {
            overlay->setKerning(static_cast<unsigned>(kerning.asInt()));
        }
        Json::JsonValue const& spacing = v.findObject(KEY_SPACING);
        if (!spacing.isMissing() && overlay != nullptr) {
            overlay->setSpacing(spacing.asInt());
        }
        // A false value never clears a bit noted or set before.
        Json::JsonValue const& wrap = v.findObject(KEY_WRAP_OVERFLOW);
        if (!wrap.isMissing() && wrap.asBool()) {
            noted |= FontOverlay::FLAG_WRAP;
        }
        Json::JsonValue const& clip = v.findObject(KEY_CLIP_OVERFLOW);
        if (!clip.isMissing() && clip.asBool()) {
            noted |= FontOverlay::FLAG_CLIP;
        }
        Json::JsonValue const& autoSize = v.findObject(KEY_AUTO_SIZE);
        // autoSize is read before size in the same pass, so a pass that turns autoSize on ignores
        // its own size.
        if (!autoSize.isMissing()) {
            m_autoSize = autoSize.asBool();
            reposition();
        }
        Json::JsonValue const& size = v.findObject(KEY_SIZE);
        // size applies only while autoSize is off and goes through areaSide, so [0, 40] gives an
        // area 1 wide and 40 high.
        if (!m_autoSize && !size.isMissing() && overlay != nullptr) {
            overlay->m_areaWidth = areaSide(size[0u].asInt());
            overlay->m_areaHeight = areaSide(size[1u].asInt());
            overlay->m_flags |= FontOverlay::FLAG_STALE;
            reposition();
        }
    }
    if (FontOverlay* overlay = getOverlay()) {
        overlay->m_flags |= static_cast<uint8_t>(noted | FontOverlay::FLAG_STALE);
    }
    reposition();
    return true;
}

}  // namespace dslib
