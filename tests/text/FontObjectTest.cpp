// The font object as far as it exists: its class id, its font and its text.
#include "dslib/text/FontObject.h"

#include <gtest/gtest.h>

namespace {

TEST(FontObject, KeepsItsFontAndTextAndAnswersClassThree)
{
    dslib::FontObject text("/fonts/smallui.fnt");
    EXPECT_EQ(text.getFontName(), "/fonts/smallui.fnt");
    EXPECT_TRUE(text.getText().empty());
    text.setText(L"Saving");
    EXPECT_EQ(text.getText(), L"Saving");
    text.setText(nullptr);
    EXPECT_TRUE(text.getText().empty());

    struct Case {
        unsigned id;
        bool is;
    } const cases[] = {{0, true}, {1, false}, {2, false}, {3, true}, {4, false}};
    for (auto const& c : cases) {
        EXPECT_EQ(text.instanceOf(c.id), c.is) << c.id;
    }

    // Drawing keeps it in its camera's list, as a text that is drawn every frame must be.
    text.render();
    EXPECT_FALSE(text.hasFlags(dslib::Object::FLAG_NOT_QUEUED));
}

}  // namespace
