// The sprite-set label: a panel holding one text object, placed by alignment codes relative to its
// parent's box. The text button's caption is one.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/text/FontObject.h"
#include "dslib/ui/Panel.h"

namespace dslib {

class Label : public Panel {
public:
    // Codes 0 and 5 left, 1 right, 2 centre in the text area; beside the parent's box: 3 ending 2
    // pixels left of it, 4 starting 2 pixels right of it; 6 ending on its right edge; 7 centred on it.
    enum HorAlign : uint8_t {
        HOR_LEFT = 0,
        HOR_RIGHT = 1,
        HOR_CENTER = 2,
        HOR_PARENT_LEFT = 3,
        HOR_PARENT_RIGHT = 4,
        HOR_INNER_PARENT_LEFT = 5,
        HOR_INNER_PARENT_RIGHT = 6,
        HOR_PARENT_CENTER = 7,
    };
    // Only with a parent, and the overlay's vertical alignment is left alone: 1 ends the text at the
    // label's origin, 2 starts it below the parent's box, 4 ends it at the parent's bottom, 5 centres
    // it on the parent; the other codes put it at 0.
    enum VerAlign : uint8_t {
        VER_TOP = 0,
        VER_ABOVE = 1,
        VER_BELOW_PARENT = 2,
        VER_INNER_PARENT_BOTTOM = 4,
        VER_PARENT_CENTER = 5,
    };

    Label(char const* fontName, std::wstring const& text, HorAlign h, VerAlign v, SpriteAnimset const* background);
    Label(char const* fontName, std::string const& text, HorAlign h, VerAlign v, SpriteAnimset const* background);
    Label(ResourceRef<BinaryResourceData, 1> const& font, std::wstring const& text, HorAlign h, VerAlign v,
          SpriteAnimset const* background);
    Label(ResourceRef<BinaryResourceData, 1> const& font, std::string const& text, HorAlign h, VerAlign v,
          SpriteAnimset const* background);
    ~Label() override;

    bool instanceOf(unsigned id) const override;
    void setParent(Object* parent) override;
    void setRenderType(unsigned renderType) override;
    basic_sBox<int> const& getBoundingBox() const override;
    void setBoundingBox(basic_sBox<int> const& box) override;
    basic_sVector<int> const& getScale() const override;
    basic_sVector<int> const& getRotation() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setRotation(basic_sVector<int> const& rotation) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    std::string toString() const override;

    // Lays the text out again by the alignment codes; callers that change the overlay directly call it.
    void reposition();
    void setTextF(char const* format, ...) __attribute__((format(printf, 2, 3)));

    // Take effect at the next reposition().
    void setHorAlign(HorAlign h) { m_horAlign = h; }
    void setVerAlign(VerAlign v) { m_verAlign = v; }

    // Nothing in the engine sets it: the text area then takes the size of the parent's box.
    void setFitAreaToParent(bool fit) { m_fitAreaToParent = fit; }
    FontObject& getTextObject() { return m_text; }
    FontObject const& getTextObject() const { return m_text; }
    uint8_t getHorAlign() const { return m_horAlign; }
    uint8_t getVerAlign() const { return m_verAlign; }

private:
    void setUp(std::wstring const& text);
    void init();

    FontObject m_text;  // a child, never deleted through the scene graph
    uint8_t m_horAlign;
    uint8_t m_verAlign;
    bool m_fitAreaToParent = false;
};

}  // namespace dslib
