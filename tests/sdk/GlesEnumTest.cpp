// Names of the OpenGL ES 1.1 enumerants, checked against the header's own macros.
#include <gtest/gtest.h>

#include "sdk/gles11.h"

#include <GLES/gl.h>

#include <string>

namespace {

// Stringizing the macro name makes the expected text the header's own spelling, so a case can't
// list a value under a different name.
#define NAME_CASE(name) {name, #name}

struct EnumCase {
    unsigned value;
    const char* name;
};

// Covers core enumerants and the OES palette and colour-read extensions that GLES11_GetEnum names.
TEST(GlesEnum, NamesAsTheHeaderSpellsThem) {
    const EnumCase cases[] = {
        NAME_CASE(GL_POINTS),
        NAME_CASE(GL_LINES),
        NAME_CASE(GL_TRIANGLE_FAN),
        NAME_CASE(GL_NEVER),
        NAME_CASE(GL_INVALID_ENUM),
        NAME_CASE(GL_TEXTURE_2D),
        NAME_CASE(GL_UNSIGNED_SHORT_5_6_5),
        NAME_CASE(GL_FIXED),
        NAME_CASE(GL_LIGHT1),
        NAME_CASE(GL_TEXTURE31),
        NAME_CASE(GL_DOT3_RGBA),
        NAME_CASE(GL_PALETTE4_RGB8_OES),
        NAME_CASE(GL_PALETTE8_RGB5_A1_OES),
        NAME_CASE(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES),
        NAME_CASE(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES),
    };
    for (const EnumCase& c : cases) {
        EXPECT_STREQ(GLES11_GetEnum(c.value), c.name);
    }
}

// The buffer bits are masks, not enumerants; they, the unlisted OES values and arbitrary numbers
// all map to the fixed text "Unknown enum " with its trailing space.
TEST(GlesEnum, UnnamedValuesAndMasks) {
    const unsigned unknown[] = {
        GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT, GL_COLOR_BUFFER_BIT,
        // Other extensions of the header are not named.
        GL_POINT_SPRITE_OES, GL_POINT_SIZE_ARRAY_OES,
        0x12345678u, 7u,
    };
    for (unsigned value : unknown) {
        // The value is streamed so a failure shows which input was named.
        EXPECT_STREQ(GLES11_GetEnum(value), "Unknown enum ") << value;
    }
}

}  // namespace
