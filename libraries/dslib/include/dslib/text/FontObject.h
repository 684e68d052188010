// The scene object that shows one text in a font.
#pragma once

#include <string>

#include "dslib/scene/Object.h"

namespace dslib {

// Least form: keeps its font's name and its text; it lays out and draws nothing yet.
class FontObject : public Object {
public:
    explicit FontObject(char const* fontPath);
    ~FontObject() override = default;

    // Class id 3, and 0 as every object.
    bool instanceOf(unsigned id) const override;
    // Stays queued for drawing, as the drawing form will; there is nothing to draw yet.
    void render() override {}

    std::string const& getFontName() const { return m_fontName; }
    void setText(wchar_t const* text) { m_text = text != nullptr ? text : L""; }
    std::wstring const& getText() const { return m_text; }

private:
    std::string m_fontName;
    std::wstring m_text;
};

}  // namespace dslib
