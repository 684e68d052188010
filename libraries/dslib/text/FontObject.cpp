#include "dslib/text/FontObject.h"

namespace dslib {

FontObject::FontObject(char const* fontPath) : m_fontName(fontPath != nullptr ? fontPath : "") {}

bool FontObject::instanceOf(unsigned id) const
{
    return id == 3 || Object::instanceOf(id);
}

}  // namespace dslib
