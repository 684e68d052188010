// The scene objects that show a text: FontObject owns one font overlay and draws it at its absolute
// position; ShadowFontObject draws the same text a second time first, shifted and in a shadow
// colour. Text content, alignment, area and paging are set on the overlay itself.
#pragma once

#include <cstdarg>
#include <string>

#include "dslib/scene/Object.h"
#include "dslib/text/FontOverlay.h"

namespace dslib {

class FontObject : public Object {
public:
    using FontRef = FontOverlay::FontRef;

    // The overlay for the font's kind; null (nothing drawn or measured) when the font is missing,
    // unreadable or of an unknown kind.
    explicit FontObject(const char* fontPath);
    explicit FontObject(const FontRef& font);
    // A sprite-table overlay on the main or sub screen, whatever the font's kind.
    FontObject(const char* fontPath, bool mainEngine);
    FontObject(const FontRef& font, bool mainEngine);
    ~FontObject() override;

    // Class id 3, and 0 as every object.
    bool instanceOf(unsigned id) const override;
    // The overlay at the absolute position in whole pixels, at the camera's render depth, with the
    // batcher's texture translation set to the texture offset for the draw.
    void render() override;
    // The overlay's text box; the object's own without an overlay.
    basic_sBox<int> const& getBoundingBox() const override;
    // The overlay's requested scale; the object's own without an overlay.
    basic_sVector<int> const& getScale() const override;
    basic_sVector<int> const& getRotation() const override { return m_rotation; }
    void setScale(basic_sVector<int> const& scale) override;
    void setRotation(basic_sVector<int> const& rotation) override { m_rotation = rotation; }
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    std::string toString() const override;

    void setTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void appendTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void setTextVF(const char* format, va_list args);
    void appendTextVF(const char* format, va_list args);

    // keep: the named font replaces the overlay's (when of the same kind); otherwise a new overlay
    // for the named font replaces the old one.
    void setFont(const char* fontPath, bool keep);

    FontOverlay* getOverlay() const { return m_pFontOverlay; }

    // Pixels; the batcher's texture translation gets 16 x these while the text is drawn.
    int32_t m_textureOffsetX = 0;
    int32_t m_textureOffsetY = 0;

protected:
    // Draws the overlay at the object's absolute position moved by (dx, dy) pixels.
    void renderOverlay(int dx, int dy, int depth);

    basic_sVector<int> m_rotation;  // kept and returned; drawing does not rotate
    FontOverlay* m_pFontOverlay = nullptr;
};

class ShadowFontObject : public FontObject {
public:
    // The font by name or handle, then the shadow defaults: on, black, opaque, one pixel right and
    // down.
    explicit ShadowFontObject(const char* fontPath);
    explicit ShadowFontObject(const FontRef& font);
    ~ShadowFontObject() override = default;

    // With the shadow on: the text in the shadow colour and opacity at the shadow offset, then the
    // text itself one render-depth step further, the object's colour and opacity restored between.
    void render() override;

    bool m_shadowOn = true;
    uint16_t m_shadowColor = 0;
    int32_t m_shadowOpacity = 4096;
    int32_t m_shadowOffsetX = 4096;  // 20.12
    int32_t m_shadowOffsetY = 4096;
};

}  // namespace dslib
