// The label: its alignment codes inside its text area and against its parent's box, auto-size and the
// area a background sprite gives, wrapping, texts from the string tables, the shadow, and the JSON
// members in their order and passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LabelTestSupport.h"
#include "UiTestSupport.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/text/FontObject.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewLabel.h"
#include "dslib/ui/NewPanel.h"

using dslib::FontOverlay;
using dslib::NewLabel;
using dslib::NewPanel;
using dslib::Object;
using namespace ui_test;

namespace {

uint8_t const HALIGN = FontOverlay::FLAG_HALIGN_MASK;
uint8_t const VALIGN = FontOverlay::FLAG_VALIGN_MASK;

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { addButtonArt(scope.resources(), "bg", {""}); }  // a 16 × 8 sprite "bg"

    // A label of the metric font, not yet in a parent.
    static std::unique_ptr<NewLabel> label(unsigned h, unsigned v, wchar_t const* text = L"ab",
                                           std::string const& resource = "") {
        return std::make_unique<NewLabel>(kMetricFont, text, NewLabel::HorAlign(h), NewLabel::VerAlign(v), resource,
                                          4096, false);
    }

    // The text object's position relative to the label, in pixels.
    static int textX(NewLabel const& l) { return l.getTextObject()->getPosition().x >> 12; }
    static int textY(NewLabel const& l) { return l.getTextObject()->getPosition().y >> 12; }

    LabelScope scope;
};

TEST_F(LabelTest, HorizontalCodesAgainstTheParentsBox) {
    // The parent runs from x 10 to 110; the text area is 40 wide.
    NewPanel parent(0, "", false);
    parent.setBoundingBox(box(10, 20, 110, 60));
    struct Case {
        unsigned code;
        int x;
        uint8_t align;
    } const cases[] = {
        {0, 0, 0},  {1, 0, FontOverlay::FLAG_HALIGN_RIGHT},  {2, 0, FontOverlay::FLAG_HALIGN_CENTER},
        {3, -32, FontOverlay::FLAG_HALIGN_RIGHT},             // the area ends 2 pixels left of the parent
        {4, 112, 0},                                          // starts 2 pixels right of it
        {5, 0, 0},  {6, 70, FontOverlay::FLAG_HALIGN_RIGHT},  // ends on its right edge
        {7, 40, FontOverlay::FLAG_HALIGN_CENTER},             // centred on it
    };
    for (Case const& c : cases) {
        auto l = label(c.code, 8);  // a vertical code that changes nothing
        FontOverlay* overlay = l->getOverlay();
        ASSERT_NE(overlay, nullptr);
        overlay->m_areaWidth = 40;
        overlay->m_flags = FontOverlay::FLAG_WRAP | FontOverlay::FLAG_HALIGN_MASK;
        parent.add(l.get());  // lays the label out at once
        EXPECT_EQ(textX(*l), c.x) << c.code;
        EXPECT_EQ(overlay->m_flags & HALIGN, c.align) << c.code;
        EXPECT_EQ(overlay->m_flags & FontOverlay::FLAG_STALE, FontOverlay::FLAG_STALE) << c.code;
        EXPECT_EQ(overlay->m_flags & FontOverlay::FLAG_WRAP, FontOverlay::FLAG_WRAP) << "the low bits stay";

        // Without a parent the codes that need one change nothing.
        parent.remove(l.get());
        overlay->m_flags = FontOverlay::FLAG_HALIGN_MASK;
        l->reposition();
        bool const needsParent = c.code == 3 || c.code == 4 || c.code == 6 || c.code == 7;
        EXPECT_EQ(textX(*l), 0) << c.code;
        EXPECT_EQ(overlay->m_flags, needsParent ? FontOverlay::FLAG_HALIGN_MASK : (c.align | FontOverlay::FLAG_STALE))
            << c.code;
    }

    // Code 7 rounds towards minus infinity: (0 - 0 - 41) >> 1 is -21.
    NewPanel flat(0, "", false);
    auto l = label(7, 0);
    l->getOverlay()->m_areaWidth = 41;
    flat.add(l.get());
    EXPECT_EQ(textX(*l), -21);
    flat.remove(l.get());
}

TEST_F(LabelTest, VerticalCodesAgainstTheParentsBox) {
    // The parent runs from y 20 to 60 (40 high); one line of text is 10 high.
    NewPanel parent(0, "", false);
    parent.setBoundingBox(box(10, 20, 110, 60));
    struct Case {
        unsigned code;
        int y;
        uint8_t align;  // 0xFF: the bits stay as they were
    } const cases[] = {
        {0, 0, 0},
        {1, 0, FontOverlay::FLAG_VALIGN_BOTTOM},
        {2, 0, FontOverlay::FLAG_VALIGN_MIDDLE},
        {3, -10, FontOverlay::FLAG_VALIGN_BOTTOM},  // ends at the label's origin
        {4, 40, 0},                                 // one parent height below
        {5, 0, 0},
        {6, 30, FontOverlay::FLAG_VALIGN_BOTTOM},   // ends one parent height below
        {7, 35, 0xFF},                              // 20 + (40 - 10) / 2
        {8, 0, 0xFF},
    };
    for (Case const& c : cases) {
        auto l = label(0, c.code);
        FontOverlay* overlay = l->getOverlay();
        overlay->m_flags = FontOverlay::FLAG_VALIGN_MASK;
        parent.add(l.get());
        EXPECT_EQ(textY(*l), c.y) << c.code;
        EXPECT_EQ(overlay->m_flags & VALIGN, c.align == 0xFF ? VALIGN : c.align) << c.code;
        parent.remove(l.get());
        overlay->m_flags = FontOverlay::FLAG_VALIGN_MASK;
        l->reposition();
        EXPECT_EQ(textY(*l), 0) << c.code;
        if (c.code >= 3 && c.code != 5) {
            EXPECT_EQ(overlay->m_flags & VALIGN, VALIGN) << c.code << " needs a parent";
        }
    }
}

TEST_F(LabelTest, TheTextAreaFollowsTheParentOrTheBackground) {
    // Auto-size takes the parent's size; the widths are taken in 20.12 before the cut.
    NewPanel parent(0, "", false);
    parent.setBoundingBox(dslib::basic_sBox<int>(px(10) + 2048, px(20), 0, px(110), px(60), 0));
    auto l = label(2, 0);
    l->setAutoSize(true);
    parent.add(l.get());
    EXPECT_EQ(l->getOverlay()->m_areaWidth, 99);
    EXPECT_EQ(l->getOverlay()->m_areaHeight, 40);
    parent.setBoundingBox(box(0, 0, 30, 12));
    l->reposition();
    EXPECT_EQ(l->getOverlay()->m_areaWidth, 30);

    // A background resource sizes the area to its sprite and turns auto-size off.
    l->setOpacity(2000);
    l->setResourceName("bg", false);
    ASSERT_NE(l->getSprite(), nullptr);
    EXPECT_FALSE(l->getAutoSize());
    EXPECT_EQ(l->getOverlay()->m_areaWidth, 16);
    EXPECT_EQ(l->getOverlay()->m_areaHeight, 8);
    parent.remove(l.get());

    // Built with a background: the area is the sprite's, the panel opacity goes to the sprite only.
    auto framed = std::make_unique<NewLabel>(scope.font(kMetricFont), L"ab", NewLabel::HOR_LEFT, NewLabel::VER_TOP,
                                             "bg", 1024, false);
    EXPECT_EQ(framed->getOverlay()->m_areaWidth, 16);
    EXPECT_EQ(framed->getSprite()->getOpacity(), 1024);
    EXPECT_EQ(framed->getOpacity(), 4096);
    framed->setOpacity(3000);
    framed->setColor(0x001F);
    EXPECT_EQ(framed->getSprite()->getOpacity(), 1024) << "the label's opacity is the text's";
    EXPECT_EQ(framed->getSprite()->getColor(), 0x7FFF);
    EXPECT_EQ(framed->getTextObject()->getOpacity(), 3000);
    EXPECT_EQ(framed->getOverlay()->m_opacity, 3000);
    EXPECT_EQ(framed->getOverlay()->m_color, 0x001F);
}

TEST_F(LabelTest, TextWrapsAtTheAreaWidth) {
    auto l = label(0, 0, L"abc def");
    ASSERT_TRUE(assign(*l, R"({"size": [24, 40]})"));
    EXPECT_EQ(l->getFontBoundingBox().maxY >> 12, 10) << "one line without wrapping";
    ASSERT_TRUE(assign(*l, R"({"wrapOverflow": true})"));
    EXPECT_EQ(l->getFontBoundingBox().maxY >> 12, 20) << "two lines";
    EXPECT_LE(l->getFontBoundingBox().maxX >> 12, 24);

    // A new text resets the page and is laid out again.
    l->getOverlay()->setTextOffset(4);
    l->setText(L"abc");
    EXPECT_EQ(l->getOverlay()->m_pageStart, 0);
    EXPECT_EQ(l->getFontBoundingBox().maxY >> 12, 10);
    l->setTextF("%d %s", 12, "xyz");
    EXPECT_EQ(l->getOverlay()->getText(), L"12 xyz");
}

TEST_F(LabelTest, TextsComeFromTheStringTables) {
    // The current language's section of the table.
    scope.addTable("gamestrings", {LabelScope::language("french", "HELLO Bonjour\nBYE Au revoir\n"),
                                   LabelScope::language("english", "HELLO Hello\nBYE Bye\n")});
    scope.addTable("menus", {LabelScope::language("english", "HELLO Menu hello\n")});
    struct Case {
        char const* json;
        wchar_t const* shown;
    } const cases[] = {
        {R"({"text": "HELLO"})", L"Hello"},
        {R"({"text": "GameStrings:hello"})", L"Hello"},  // the same as the id alone
        {R"({"text": "Menus:HELLO"})", L"Menu hello"},
        {R"({"text": "HELLO", "stringTable": "Menus"})", L"Menu hello"},
        {R"({"text": "NOPE"})", L"Missing:NOPE"},
        {R"({"text": ""})", L""},
        // The table is the one named in the same pass.
        {R"({"inheritable": {"stringTable": "Menus"}, "text": "HELLO"})", L"Hello"},
        {R"({"inheritable": {"text": "BYE"}, "textId": "HELLO"})", L"Bye"},
    };
    for (Case const& c : cases) {
        auto l = label(0, 0, L"old");
        l->getOverlay()->setTextOffset(2);
        ASSERT_TRUE(assign(*l, c.json)) << c.json;
        EXPECT_EQ(l->getOverlay()->getText(), c.shown) << c.json;
        EXPECT_EQ(l->getOverlay()->m_pageStart, 0) << c.json;
    }
}

TEST_F(LabelTest, JsonAlignmentAndTextSettings) {
    struct Align {
        char const* json;
        unsigned h, v;
    } const aligns[] = {
        {R"({"textAlignment": ["center", "parent center"]})", 2, 7},
        {R"({"textAlignment": ["inner parent right or bottom", "right or bottom"]})", 6, 1},
        {R"({"textAlignment": ["Center", "parent centre"]})", 4, 5},  // names must match exactly
        {R"({"textAlignment": ["left or top"]})", 0, 5},
        {R"({"inheritable": {"textAlignment": ["parent left or top", "center"]}})", 3, 2},
    };
    for (Align const& a : aligns) {
        auto l = label(4, 5);
        ASSERT_TRUE(assign(*l, a.json)) << a.json;
        EXPECT_EQ(l->getHorAlign(), a.h) << a.json;
        EXPECT_EQ(l->getVerAlign(), a.v) << a.json;
    }

    // A new overlay's area is the screen's size.
    int const W = dslib::LCD_WIDTH;
    int const H = dslib::LCD_HEIGHT;
    struct Area {
        char const* json;
        int w, h;
        uint8_t bits;
    } const areas[] = {
        {R"({"size": [0, 20]})", 1, 20, 0},
        {R"({"size": [1048577, -5]})", 1, -5, 0},       // the low 20 bits, signed
        {R"({"size": [524288, 30]})", -524288, 30, 0},  // bit 19 is the sign
        {R"({"autoSize": true, "size": [50, 50]})", W, H, 0},
        {R"({"autoSize": false, "size": [50, 50]})", 50, 50, 0},
        {R"({"inheritable": {"wrapOverflow": true}, "wrapOverflow": false})", W, H, FontOverlay::FLAG_WRAP},
        {R"({"clipOverflow": true, "wrapOverflow": false})", W, H, FontOverlay::FLAG_CLIP},
        {R"({"clipOverflow": false})", W, H, 0},
    };
    for (Area const& a : areas) {
        auto l = label(0, 0);
        ASSERT_TRUE(assign(*l, a.json)) << a.json;
        FontOverlay const* overlay = l->getOverlay();
        EXPECT_EQ(overlay->m_areaWidth, a.w) << a.json;
        EXPECT_EQ(overlay->m_areaHeight, a.h) << a.json;
        EXPECT_EQ(overlay->m_flags & (FontOverlay::FLAG_WRAP | FontOverlay::FLAG_CLIP), a.bits) << a.json;
        EXPECT_EQ(overlay->m_flags & FontOverlay::FLAG_STALE, FontOverlay::FLAG_STALE) << a.json;
    }

    // A wrap bit set before is never cleared by the description.
    auto l = label(0, 0);
    l->getOverlay()->m_flags |= FontOverlay::FLAG_WRAP;
    ASSERT_TRUE(assign(*l, R"({"wrapOverflow": false, "kerning": 2, "spacing": -3, "color": [31, 0, 0]})"));
    EXPECT_NE(l->getOverlay()->m_flags & FontOverlay::FLAG_WRAP, 0);
    EXPECT_EQ(l->getOverlay()->getKerning(), 2u);
    EXPECT_EQ(l->getOverlay()->getSpacing(), -3);
    EXPECT_EQ(l->getOverlay()->m_color, 0x001F) << "the panel's colour member reaches the text";

    // A font: the text keeps the label's colour.
    scope.addFont("/fonts/other.fnt", text_test::fontBytes(text_test::metricFont()));
    dslib::BinaryResourceData const* before = l->getOverlay()->getFontResource().getData();
    ASSERT_TRUE(assign(*l, R"({"font": "/fonts/other.fnt"})"));
    EXPECT_NE(l->getOverlay()->getFontResource().getData(), before);
    EXPECT_EQ(l->getTextObject()->getColor(), 0x001F);

    EXPECT_FALSE(l->assignFromJsonData(nullptr));
    ASSERT_TRUE(assign(*l, R"({"id": 8, "resource": "bg"})"));
    EXPECT_EQ(l->getId(), 8u);
    EXPECT_EQ(l->getOverlay()->m_areaWidth, 16) << "a resource sizes the area";
}

TEST_F(LabelTest, ALabelIsAnUntouchablePanelWithItsTextAsChild) {
    auto l = label(0, 0, L"hi");
    EXPECT_TRUE(l->instanceOf(22));
    EXPECT_TRUE(l->instanceOf(6));
    EXPECT_TRUE(l->instanceOf(5));
    EXPECT_FALSE(l->instanceOf(21));
    EXPECT_FALSE(l->instanceOf(7));
    EXPECT_EQ(l->getFlags() & Object::FLAG_TOUCH_MASK, 0u) << "labels take no touches";
    EXPECT_EQ(l->getTextObject()->getParent(), l.get());
    std::string const text = l->toString();
    EXPECT_NE(text.find("::<Panel>::<NewLabel: [text='hi']>"), std::string::npos) << text;

    // The shadow starts off and takes the four settings.
    dslib::ShadowFontObject* shadowed = l->getTextObject();
    EXPECT_FALSE(shadowed->m_shadowOn);
    l->useShadow(true, dslib::basic_sVector<int>(px(2), px(-1), 0), 0x7C00, 2048);
    EXPECT_TRUE(shadowed->m_shadowOn);
    EXPECT_EQ(shadowed->m_shadowOffsetX, px(2));
    EXPECT_EQ(shadowed->m_shadowOffsetY, px(-1));
    EXPECT_EQ(shadowed->m_shadowColor, 0x7C00);
    EXPECT_EQ(shadowed->m_shadowOpacity, 2048);

    // Priority, render type, scale and rotation are the text's.
    Object parent;
    parent.add(l.get());
    l->setPriority(5);
    EXPECT_EQ(l->getPriority(), 5);
    EXPECT_EQ(l->getTextObject()->getPriority(), 5);
    l->setRenderType(2);
    EXPECT_EQ(l->getTextObject()->getRenderType(), 2u);
    l->setScale(dslib::basic_sVector<int>(px(2), px(3), 0));
    EXPECT_EQ(l->getScale().y, px(3));
    EXPECT_EQ(l->getOverlay()->getScale().y, px(3));
    l->setRotation(dslib::basic_sVector<int>(1, 2, 3));
    EXPECT_EQ(l->getTextObject()->getRotation().z, 3);
    parent.remove(l.get());

    // A missing font leaves a label that lays out and reads JSON without a text.
    NewLabel missing("/fonts/none.fnt", L"x", NewLabel::HOR_PARENT_CENTER, NewLabel::VER_PARENT_CENTER, "", 4096,
                     false);
    EXPECT_EQ(missing.getOverlay(), nullptr);
    NewPanel holder(0, "", false);
    holder.setBoundingBox(box(0, 0, 50, 50));
    holder.add(&missing);
    EXPECT_TRUE(assign(missing, R"({"text": "A", "size": [10, 10], "kerning": 1, "wrapOverflow": true})"));
    EXPECT_NE(missing.toString().find("[text='']"), std::string::npos);
    holder.remove(&missing);
}

TEST_F(LabelTest, ALabelOwnedByItsParentGoesWithIt) {
    auto* parent = new NewPanel(0, "", false);
    parent->setBoundingBox(box(0, 0, 100, 20));
    auto* l = new NewLabel(kMetricFont, L"ab", NewLabel::HOR_PARENT_RIGHT, NewLabel::VER_PARENT_BOTTOM, "bg", 4096,
                           false);
    l->raiseFlags(Object::FLAG_OWNED);
    parent->add(l);
    EXPECT_EQ(textX(*l), 102);
    EXPECT_EQ(textY(*l), 20);
    delete parent;  // deletes the label and its text without laying out against a dying parent
}

}  // namespace
