#include "dslib/text/FontOverlay.h"

namespace dslib {

const void* FontOverlay::ms_pStaticFontData = nullptr;

void FontOverlay::setStaticFontData(const void* data)
{
    ms_pStaticFontData = data;
}

void FontOverlay::registerStaticFontData(const std::string&) {}

}  // namespace dslib
