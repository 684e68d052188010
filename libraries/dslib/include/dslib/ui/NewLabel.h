// The text widget: a panel, optionally with a background sprite, holding one text object with a
// drop shadow. It places the text by one of eight alignment codes per axis, inside its own text area
// or relative to its parent's box, and takes texts from the string tables ("table:id" or an id).
#pragma once

#include <cstdint>
#include <string>

#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/ui/NewPanel.h"

namespace dslib {

class FontOverlay;
class ShadowFontObject;

class NewLabel : public NewPanel {
public:
    // The same codes on both axes; the names are those of the JSON member textAlignment.
    enum HorAlign : uint8_t {
        HOR_LEFT = 0,                // "left or top": left in the text area
        HOR_RIGHT = 1,               // "right or bottom"
        HOR_CENTER = 2,              // "center"
        HOR_PARENT_LEFT = 3,         // "parent left or top": the area ends 2 pixels left of the parent
        HOR_PARENT_RIGHT = 4,        // "parent right or bottom": the area starts 2 pixels right of it
        HOR_INNER_PARENT_LEFT = 5,   // "inner parent left or top": as 0
        HOR_INNER_PARENT_RIGHT = 6,  // "inner parent right or bottom": the area ends on its right edge
        HOR_PARENT_CENTER = 7,       // "parent center": the area centred on the parent
    };
    enum VerAlign : uint8_t {
        VER_TOP = 0,
        VER_BOTTOM = 1,
        VER_MIDDLE = 2,
        VER_PARENT_TOP = 3,           // the text ends at the label's origin
        VER_PARENT_BOTTOM = 4,        // the text starts one parent height below the label
        VER_INNER_PARENT_TOP = 5,     // as 0
        VER_INNER_PARENT_BOTTOM = 6,  // the text ends one parent height below the label
        VER_PARENT_CENTER = 7,        // the text centred on the parent's height
    };

    using FontRef = ResourceRef<BinaryResourceData, 1>;

    // panelOpacity goes to the background sprite only; the shadow starts off.
    NewLabel(char const* font, std::wstring const& text, HorAlign h, VerAlign v, std::string const& panelResource,
             int panelOpacity, bool loadParams);
    NewLabel(FontRef const& font, std::wstring const& text, HorAlign h, VerAlign v, std::string const& panelResource,
             int panelOpacity, bool loadParams);
    ~NewLabel() override;

    bool instanceOf(unsigned id) const override;
    bool assignFromJsonData(Json::JsonValue const* value) override;
    void setPriority(int priority) override;
    void setParent(Object* parent) override;
    void setRenderType(unsigned renderType) override;
    basic_sVector<int> const& getScale() const override;
    basic_sVector<int> const& getRotation() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setRotation(basic_sVector<int> const& rotation) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    std::string toString() const override;
    // The panel's, then the text area follows the new sprite (and auto-size goes off).
    void setResourceName(std::string const& name, bool loadParams) override;

    // The text object's box.
    virtual basic_sBox<int> const& getFontBoundingBox() const;
    virtual void setFontBoundingBox(basic_sBox<int> const& box);

    // Lays the text out again; callers that change the overlay's text or settings directly call it.
    void reposition();
    void setText(wchar_t const* text);
    void setTextF(char const* format, ...) __attribute__((format(printf, 2, 3)));
    void useShadow(bool on, basic_sVector<int> const& offset, unsigned short colour, int opacity);
    // With auto-size the text area takes the size of the parent's box at each reposition().
    void setAutoSize(bool on) { m_autoSize = on; }
    // Take effect at the next reposition().
    void setHorAlign(HorAlign h) { m_horAlign = h; }
    void setVerAlign(VerAlign v) { m_verAlign = v; }

    ShadowFontObject* getTextObject() const { return m_pText; }
    // The text object's overlay; null when the font is missing.
    FontOverlay* getOverlay() const;
    uint8_t getHorAlign() const { return m_horAlign; }
    uint8_t getVerAlign() const { return m_verAlign; }
    bool getAutoSize() const { return m_autoSize; }

    // The names of textAlignment with their codes, in the order they are tried.
    struct AlignName {
        char const* name;
        uint8_t code;
    };
    static AlignName const s_LABEL_ALIGN_LOOKUP[8];

protected:
    void init();

    ShadowFontObject* m_pText;  // owned, and one of the children
    uint8_t m_horAlign;
    uint8_t m_verAlign;
    bool m_autoSize = false;

private:
    void setUp(std::wstring const& text, int panelOpacity);
};

}  // namespace dslib
