// The host's 2D frame buffer and its small drawing classes.
#pragma once
#include "standin/Export.h"

#include <boost/shared_ptr.hpp>
#include <glibmm/ustring.h>
#include <cstdint>
#include <vector>

// A 2D size or position in 16.16 fixed point.
struct tVect2 {
    int32_t x;
    int32_t y;
};

struct tColorRGBA {
    uint8_t r, g, b, a;
};

// The frame buffer the application draws into. init creates the GL ES 1.1 context at the size the
// display module reports (not the size passed, which the platform treats as a layout hint): the
// host's surface provider makes it, or, without one, an off-screen EGL pbuffer. swapBuffer presents the frame and, when
// the host asked for it, hands the pixels over for a screenshot. A second init without cleanup
// keeps the context and only takes the new clear colour.
class STANDIN_API CGraphics2D {
public:
    static CGraphics2D* Instance();

    bool init(const tVect2& size, const tColorRGBA& clearColor, int layers, int flags);
    void clearBuffer();
    void swapBuffer();
    void cleanup();

    bool isInitialised() const;
    int width() const;
    int height() const;

private:
    CGraphics2D() = default;
    tColorRGBA m_clearColor{255, 255, 255, 255};
    bool m_initialised = false;
    int m_width = 0;
    int m_height = 0;
};

// A decoded PNG file of the platform's art.
class STANDIN_API CTexturePNG {
public:
    enum Format { kFormatRGBA = 3, kFormatRGB = 4 };

    // Decodes the file at path. The flags are the platform's loading options; the stand-in accepts
    // and ignores them. On failure getPixels() is null.
    CTexturePNG(const Glib::ustring& path, bool premultiply, bool keepPixels, bool flipRows);
    virtual ~CTexturePNG();

    int getFormat() const { return m_format; }
    unsigned getWidth() const { return m_width; }
    unsigned getHeight() const { return m_height; }
    const uint8_t* getPixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }

private:
    int m_format = kFormatRGBA;
    unsigned m_width = 0;
    unsigned m_height = 0;
    std::vector<uint8_t> m_pixels;
};

// Something the draw manager keeps: the platform's own billboards and texts. A drawable leaves the
// manager when it is destroyed.
class STANDIN_API CDrawable {
public:
    virtual ~CDrawable();
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

protected:
    bool m_visible = false;
};

// A textured quad of the platform; registers itself with the draw manager.
class STANDIN_API CBillboard : public CDrawable {
public:
    explicit CBillboard(const Glib::ustring& pngPath);
    ~CBillboard() override;
    bool hasTexture() const { return m_texture && m_texture->getPixels(); }

private:
    boost::shared_ptr<CTexturePNG> m_texture;
};

// A line of text of the platform in a font file; registers itself with the draw manager.
class STANDIN_API CText : public CDrawable {
public:
    CText(const Glib::ustring& text, const Glib::ustring& fontPath, int size);
    ~CText() override;
    const Glib::ustring& getText() const { return m_text; }

private:
    Glib::ustring m_text;
    Glib::ustring m_fontPath;
    int m_size;
};

// Keeps track of the platform's drawables. deleteAll forgets them all; owners holding shared
// pointers keep their objects alive, the manager only drops its own references.
class STANDIN_API CDrawManager {
public:
    static CDrawManager* Instance();
    void add(CDrawable* drawable);  // once: adding a known drawable again changes nothing
    void remove(CDrawable* drawable);
    void deleteAll();
    size_t count() const { return m_drawables.size(); }

private:
    CDrawManager() = default;
    std::vector<CDrawable*> m_drawables;
};

enum tButtonMaskAll : uint32_t { kButtonsAll = 0xFFFFFFFFu };

// The platform's keyboard/button state singleton.
class STANDIN_API KeyboardManager {
public:
    static KeyboardManager* Instance();     // null until Create
    static KeyboardManager* Create();
    static void Destroy();
    void clearButtonPressedMask(uint32_t mask);
    void setButtonPressed(uint32_t mask);
    uint32_t getButtonPressedMask() const { return m_pressed; }

private:
    KeyboardManager() = default;
    uint32_t m_pressed = 0;
};
