/*
 * Wraps a FontOverlay as a scene object. Each constructor builds or picks an overlay for a font
 * given by path or reference, and the object owns that overlay: it deletes it on destruction or
 * when setFont rebuilds it. Text, scale, colour, opacity and bounds calls are forwarded to the
 * overlay when there is one. When construction produced none, they fall back to Object or do
 * nothing. Rendering turns the object's 20.12 absolute position into whole pixels and draws at the
 * camera's current depth. ShadowFontObject draws the same text twice: first offset in the shadow
 * colour, then normally one depth step on.
 */
#include "dslib/text/FontObject.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/scene/ClassId.h"
#include "dslib/text/FontOverlays.h"

namespace dslib {

namespace {

// A null path becomes the empty name, which fontByName looks up without reporting it as missing.
std::string nameOf(const char* path) { return path != nullptr ? std::string(path) : std::string(); }

}  // namespace

// construct returns null when there is no resource manager, the font is unreadable or its kind has
// no renderer, so every member below checks m_pFontOverlay.
FontObject::FontObject(const char* fontPath) : m_pFontOverlay(FontOverlay::construct(nameOf(fontPath))) {}

FontObject::FontObject(const FontRef& font)
{
    const FontRef held(font);  // loaded while the overlay is built
    m_pFontOverlay = FontOverlay::construct(held);
}

// Always an OamFontOverlay, built directly rather than chosen by font kind as construct does;
// mainEngine is passed on to it.
FontObject::FontObject(const char* fontPath, bool mainEngine)
    : m_pFontOverlay(new OamFontOverlay(nameOf(fontPath), mainEngine))
{
}

FontObject::FontObject(const FontRef& font, bool mainEngine) : m_pFontOverlay(new OamFontOverlay(font, mainEngine)) {}

FontObject::~FontObject()
{
    // The object owns the overlay; setFont is the only other place that deletes it.
    delete m_pFontOverlay;
}

bool FontObject::instanceOf(unsigned id) const
{
    return id == CLASS_FONT_OBJECT || Object::instanceOf(id);
}

void FontObject::renderOverlay(int dx, int dy, int depth)
{
    if (m_pFontOverlay == nullptr)
        return;
    const basic_sVector<int>& at = getAbsPosition();
    // The absolute position is 20.12 fixed point, and shifting by 12 drops the fraction: an x of
    // 22528 (5.5) gives pixel 5. The pixel offsets are added after that.
    m_pFontOverlay->renderFast((at.x >> 12) + dx, (at.y >> 12) + dy, depth);
}

void FontObject::render()
{
    CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer;
    // The texture offsets are scaled by 16 for the command buffer. The translate is put back to
    // zero after drawing so later objects are not shifted.
    if (buffer != nullptr)
        buffer->setGlobalTextureTranslate(m_textureOffsetX * 16, m_textureOffsetY * 16, 0);
    renderOverlay(0, 0, Camera3D::ms_renderDepth);
    if (buffer != nullptr)
        buffer->setGlobalTextureTranslate(0, 0, 0);
}

basic_sBox<int> const& FontObject::getBoundingBox() const
{
    if (m_pFontOverlay == nullptr)
        return Object::getBoundingBox();
    return m_pFontOverlay->getBoundingBox();
}

basic_sVector<int> const& FontObject::getScale() const
{
    if (m_pFontOverlay == nullptr)
        return Object::getScale();
    return m_pFontOverlay->getScale();
}

void FontObject::setScale(basic_sVector<int> const& scale)
{
    if (m_pFontOverlay != nullptr)
        m_pFontOverlay->setScale(basic_uVector<int>(scale));
}

void FontObject::setColor(unsigned short color)
{
    Object::setColor(color);
    // The overlay keeps only the low 15 bits of the colour.
    if (m_pFontOverlay != nullptr)
        m_pFontOverlay->m_color = color & 0x7FFF;
}

void FontObject::setOpacity(int opacity)
{
    m_opacity = static_cast<int16_t>(opacity);
    if (m_pFontOverlay != nullptr) {
        m_pFontOverlay->m_opacity = static_cast<int16_t>(opacity);
        // Opacity is baked into the built glyphs, so the overlay is flagged to rebuild them.
        m_pFontOverlay->m_flags |= FontOverlay::FLAG_GEOMETRY_CHANGED;
    }
}

std::string FontObject::toString() const
{
    const std::wstring text = m_pFontOverlay != nullptr ? m_pFontOverlay->getText() : std::wstring();
    return Object::toString() + "::<FontObject:" + " [text='" + wstringToString(text) + "']>";
}

void FontObject::setTextVF(const char* format, va_list args)
{
    if (m_pFontOverlay != nullptr)
        m_pFontOverlay->setTextVF(format, args);
}

void FontObject::appendTextVF(const char* format, va_list args)
{
    if (m_pFontOverlay != nullptr)
        m_pFontOverlay->appendTextVF(format, args);
}

void FontObject::setTextF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    setTextVF(format, args);
    va_end(args);
}

void FontObject::appendTextF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    appendTextVF(format, args);
    va_end(args);
}

void FontObject::setFont(const char* fontPath, bool keep)
{
    // With keep, only the font resource is swapped and the overlay's text and settings stay;
    // setFontResource refuses a font of another kind. Without keep, the overlay is deleted and
    // rebuilt empty from the path, and may come back null.
    if (keep) {
        if (m_pFontOverlay != nullptr)
            m_pFontOverlay->setFontResource(FontOverlay::fontByName(nameOf(fontPath)));
        return;
    }
    delete m_pFontOverlay;
    m_pFontOverlay = FontOverlay::construct(nameOf(fontPath));
}

// ---- ShadowFontObject ----

ShadowFontObject::ShadowFontObject(const char* fontPath) : FontObject(FontOverlay::fontByName(nameOf(fontPath))) {}

ShadowFontObject::ShadowFontObject(const FontRef& font) : FontObject(font) {}

void ShadowFontObject::render()
{
    if (!m_shadowOn) {
        FontObject::render();
        return;
    }
    // The shadow is drawn at the current depth with the shadow colour and opacity, moved by its
    // 20.12 offset in whole pixels. Colour and opacity are then restored and the text is drawn one
    // depth step on. ms_renderDepth is left advanced by one step.
    const int depth = Camera3D::ms_renderDepth;
    Camera3D::ms_renderDepth = depth + Camera3D::ms_renderDepthStep;
    const unsigned short color = getColor();
    const int opacity = getOpacity();
    setColor(m_shadowColor);
    setOpacity(m_shadowOpacity);
    renderOverlay(m_shadowOffsetX >> 12, m_shadowOffsetY >> 12, depth);
    setColor(color);
    setOpacity(opacity);
    renderOverlay(0, 0, depth + Camera3D::ms_renderDepthStep);
}

}  // namespace dslib
