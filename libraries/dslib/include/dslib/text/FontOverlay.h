// The text renderer of a font object.
#pragma once

#include <string>

namespace dslib {

// Least form: the compiled-in static font.
class FontOverlay {
public:
    // Keeps the address of the compiled-in font image; nothing reads it on this platform.
    static void setStaticFontData(const void* data);
    // Does nothing on this platform.
    static void registerStaticFontData(const std::string& path);

    static const void* ms_pStaticFontData;
};

}  // namespace dslib
