// The border panel: its nine sections found by name, laid out inside its box (corners first, edges and
// base in what they leave, hidden when nothing is left) or around it, the sections' pivots, what it
// passes on to them, a derived panel that sends added children elsewhere, and its JSON members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/NewBorderPanel.h"

using dslib::NewBorderPanel;
using dslib::NewSpriteObject;
using dslib::Object;
using namespace ui_test;
using Section = NewBorderPanel::Section;

namespace {

struct SectionArt {
    char const* suffix;
    int w, h;
};

// Corners of four sizes, edges as thick as the corners beside them.
std::vector<SectionArt> const kArt = {
    {"", 4, 4},      {"_top", 4, 5},  {"_bottom", 4, 4}, {"_left", 6, 4}, {"_right", 7, 4},
    {"_tl", 6, 5},   {"_tr", 7, 5},   {"_bl", 6, 4},     {"_br", 7, 4},
};

class BorderPanelTest : public ::testing::Test {
protected:
    void TearDown() override { NewBorderPanel::ms_useProperties = false; }

    // Serves one frame for each listed section of `base`, drawn at the offset from its origin.
    void addSections(std::string const& base, std::vector<SectionArt> const& art = kArt, int offsetX = 0,
                     int offsetY = 0) {
        for (SectionArt const& a : art) {
            sprite_test::SpriteRecipe recipe;
            recipe.frames = {sprite_test::FrameRecipe{1, offsetX, offsetY, a.w, a.h}};
            resources.factory().add(base + a.suffix, recipe);
        }
    }

    struct Placed {
        Section section;
        int x, y;
        int w, h;  // the stretch; 0 keeps the frame's own
    };

    static void expectLayout(NewBorderPanel const& panel, std::vector<Placed> const& want, char const* what) {
        for (Placed const& p : want) {
            NewSpriteObject const* section = panel.getSection(p.section);
            ASSERT_NE(section, nullptr) << what << " section " << p.section;
            EXPECT_EQ(section->getPosition().x, px(p.x)) << what << " section " << p.section;
            EXPECT_EQ(section->getPosition().y, px(p.y)) << what << " section " << p.section;
            EXPECT_EQ(section->getSprite()->m_size.x, px(p.w)) << what << " section " << p.section;
            EXPECT_EQ(section->getSprite()->m_size.y, px(p.h)) << what << " section " << p.section;
            EXPECT_TRUE(section->hasFlags(Object::FLAG_VISIBLE)) << what << " section " << p.section;
        }
    }

    sprite_test::ResourceScope resources;
};

TEST_F(BorderPanelTest, TheNineSectionsAreFoundByName) {
    addSections("frame");
    NewBorderPanel panel(5, "frame");
    EXPECT_EQ(panel.getId(), 5u);
    EXPECT_EQ(panel.getResource(), "frame");
    EXPECT_TRUE(panel.hasInnerBorder());
    EXPECT_TRUE(panel.hasFlags(Object::FLAG_NOT_QUEUED)) << "the sections draw, not the panel";
    EXPECT_EQ(panel.getChildren().size(), 9u);
    for (unsigned i = 0; i < NewBorderPanel::SECTION_COUNT; ++i) {
        Section const section = Section(i);
        std::string const name = std::string("frame") + NewBorderPanel::ms_sectionSuffixes[i];
        EXPECT_EQ(panel.getSectionResource(section).getLoader(), resources.manager().getNonSafe(name).getLoader())
            << name;
        ASSERT_NE(panel.getSection(section), nullptr) << name;
        EXPECT_EQ(panel.getSection(section)->getParent(), &panel);
        EXPECT_EQ(panel.getSection(section)->getResource().getLoader(), panel.getSectionResource(section).getLoader());
    }
    EXPECT_TRUE(panel.instanceOf(7));
    EXPECT_TRUE(panel.instanceOf(6));
    EXPECT_TRUE(panel.instanceOf(5));
    EXPECT_FALSE(panel.instanceOf(22));
    EXPECT_NE(panel.toString().find("::<Panel>"), std::string::npos);

    // A name nothing provides, or none, leaves a plain container.
    for (char const* name : {"", "nothing"}) {
        NewBorderPanel empty(0, name);
        EXPECT_TRUE(empty.getChildren().empty()) << name;
        EXPECT_EQ(empty.getSection(NewBorderPanel::SECTION_BASE), nullptr) << name;
        empty.setBoundingBox(box(0, 0, 10, 10));
        EXPECT_EQ(empty.getBoundingBox().maxX, px(10)) << "its box is the stored one";
    }

    // A new resource replaces every section.
    addSections("other", {{"", 2, 2}, {"_top", 2, 2}});
    panel.setResource("other");
    EXPECT_EQ(panel.getChildren().size(), 2u);
    EXPECT_EQ(panel.getSection(NewBorderPanel::SECTION_TOP_LEFT), nullptr);
    EXPECT_FALSE(panel.getSectionResource(NewBorderPanel::SECTION_TOP_LEFT));
}

TEST_F(BorderPanelTest, InsideTheBoxCornersComeFirst) {
    addSections("frame");
    NewBorderPanel panel(0, "frame");
    panel.setBoundingBox(box(20, 30, 120, 90));  // 100 × 60
    // Top length 100 - 6 - 7 = 87, bottom 100 - 7 - 6 = 87, left 60 - 5 - 4 = 51, right 60 - 5 - 4 = 51.
    expectLayout(panel,
                 {
                     {NewBorderPanel::SECTION_TOP_LEFT, 20, 30, 0, 0},
                     {NewBorderPanel::SECTION_TOP_RIGHT, 113, 30, 0, 0},
                     {NewBorderPanel::SECTION_BOTTOM_RIGHT, 113, 86, 0, 0},
                     {NewBorderPanel::SECTION_BOTTOM_LEFT, 20, 86, 0, 0},
                     {NewBorderPanel::SECTION_TOP, 26, 30, 87, 0},
                     {NewBorderPanel::SECTION_BOTTOM, 26, 86, 87, 0},
                     {NewBorderPanel::SECTION_LEFT, 20, 35, 0, 51},
                     {NewBorderPanel::SECTION_RIGHT, 113, 35, 0, 51},
                     {NewBorderPanel::SECTION_BASE, 26, 35, 87, 51},
                 },
                 "inner");

    // Without a top-left corner the top edge and base start at the left edge, the left edge at the top.
    std::vector<SectionArt> art = kArt;
    art.erase(art.begin() + NewBorderPanel::SECTION_TOP_LEFT);
    addSections("open", art);
    NewBorderPanel open(0, "open");
    open.setBoundingBox(box(20, 30, 120, 90));
    EXPECT_EQ(open.getSection(NewBorderPanel::SECTION_TOP_LEFT), nullptr);
    EXPECT_EQ(open.getChildren().size(), 8u);
    expectLayout(open,
                 {
                     {NewBorderPanel::SECTION_TOP, 20, 30, 93, 0},
                     {NewBorderPanel::SECTION_LEFT, 20, 30, 0, 56},
                     {NewBorderPanel::SECTION_BASE, 20, 30, 93, 56},
                 },
                 "no top-left corner");
}

TEST_F(BorderPanelTest, EdgesWithoutRoomAreHidden) {
    // Corners 24 wide on a box 40 wide: the top edge's length is -8.
    addSections("wide", {{"", 4, 4}, {"_top", 4, 4}, {"_bottom", 4, 4}, {"_left", 4, 4}, {"_right", 4, 4},
                       {"_tl", 24, 4}, {"_tr", 24, 4}, {"_bl", 4, 4}, {"_br", 4, 4}});
    NewBorderPanel panel(0, "wide");
    panel.setBoundingBox(box(0, 0, 40, 40));
    struct Shown {
        Section section;
        bool visible;
    } const narrow[] = {
        {NewBorderPanel::SECTION_TOP, false},  {NewBorderPanel::SECTION_BASE, false},
        {NewBorderPanel::SECTION_BOTTOM, true}, {NewBorderPanel::SECTION_LEFT, true},
        {NewBorderPanel::SECTION_TOP_LEFT, true},
    };
    for (Shown const& s : narrow) {
        EXPECT_EQ(panel.getSection(s.section)->hasFlags(Object::FLAG_VISIBLE), s.visible) << s.section;
    }
    // Exactly no room hides them too; room shows them again.
    panel.setBoundingBox(box(0, 0, 48, 40));
    EXPECT_FALSE(panel.getSection(NewBorderPanel::SECTION_TOP)->hasFlags(Object::FLAG_VISIBLE));
    panel.setBoundingBox(box(0, 0, 49, 40));
    EXPECT_TRUE(panel.getSection(NewBorderPanel::SECTION_TOP)->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_TRUE(panel.getSection(NewBorderPanel::SECTION_BASE)->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_EQ(panel.getSection(NewBorderPanel::SECTION_BASE)->getSprite()->m_size.x, px(1));
}

TEST_F(BorderPanelTest, OutsideTheBoxTheFrameSurroundsIt) {
    addSections("frame");
    // Built as the JSON maker builds it: the resource is laid out first inside the still empty box,
    // where edges and base have no room and are hidden; around the box they all show again.
    NewBorderPanel panel(0, "");
    ASSERT_TRUE(
        assign(panel, R"({"resource": "frame", "hasInnerBorder": false, "boundingBox": [20, 30, 120, 90]})"));
    EXPECT_FALSE(panel.hasInnerBorder());
    expectLayout(panel,
                 {
                     {NewBorderPanel::SECTION_TOP_LEFT, 14, 25, 0, 0},
                     {NewBorderPanel::SECTION_TOP_RIGHT, 120, 25, 0, 0},
                     {NewBorderPanel::SECTION_BOTTOM_RIGHT, 120, 90, 0, 0},
                     {NewBorderPanel::SECTION_BOTTOM_LEFT, 14, 90, 0, 0},
                     {NewBorderPanel::SECTION_TOP, 20, 25, 100, 0},
                     {NewBorderPanel::SECTION_BOTTOM, 20, 90, 100, 0},
                     {NewBorderPanel::SECTION_LEFT, 14, 30, 0, 60},
                     {NewBorderPanel::SECTION_RIGHT, 120, 30, 0, 60},
                     {NewBorderPanel::SECTION_BASE, 20, 30, 100, 60},
                 },
                 "outer");

    // Fractions: the top-left corner subtracts whole pixels from the unrounded box, the others cut it.
    addSections("ten", {{"_tl", 10, 10}, {"_tr", 10, 10}});
    NewBorderPanel ten(0, "ten");
    ASSERT_TRUE(assign(ten, R"({"hasInnerBorder": false})"));
    ten.setBoundingBox(dslib::basic_sBox<int>(px(50) + 2048, px(30), 0, px(80) + 2048, px(60), 0));
    EXPECT_EQ(ten.getSection(NewBorderPanel::SECTION_TOP_LEFT)->getPosition().x, px(40) + 2048);
    EXPECT_EQ(ten.getSection(NewBorderPanel::SECTION_TOP_LEFT)->getPosition().y, px(20));
    EXPECT_EQ(ten.getSection(NewBorderPanel::SECTION_TOP_RIGHT)->getPosition().x, px(80));
}

TEST_F(BorderPanelTest, JsonMembersInOrder) {
    addSections("frame");
    // hasInnerBorder alone changes no layout: the inner one setResource made stays.
    NewBorderPanel panel(0, "");
    panel.setBoundingBox(box(20, 30, 120, 90));
    ASSERT_TRUE(assign(panel, R"({"resource": "frame", "hasInnerBorder": false})"));
    EXPECT_EQ(panel.getSection(NewBorderPanel::SECTION_TOP_LEFT)->getPosition().x, px(20));
    panel.setBoundingBox(box(20, 30, 120, 90));
    EXPECT_EQ(panel.getSection(NewBorderPanel::SECTION_TOP_LEFT)->getPosition().x, px(14));

    struct Colour {
        char const* json;
        unsigned short rgb;
    } const colours[] = {
        {R"({"color": [40, -1, 10]})", 31 | 31 << 5 | 10 << 10},
        {R"({"inheritable": {"color": [1, 2, 3]}})", 1 | 2 << 5 | 3 << 10},
        {R"({"inheritable": {"color": [1, 2, 3]}, "color": [0, 0, 4]})", 4 << 10},
    };
    for (Colour const& c : colours) {
        ASSERT_TRUE(assign(panel, c.json)) << c.json;
        EXPECT_EQ(panel.getColor(), c.rgb) << c.json;
        for (unsigned i = 0; i < NewBorderPanel::SECTION_COUNT; ++i) {
            EXPECT_EQ(panel.getSection(Section(i))->getColor(), c.rgb) << c.json << " section " << i;
        }
    }

    // The inherited resource is built first, the own box then lays it out.
    NewBorderPanel described(0, "");
    ASSERT_TRUE(assign(described,
                       R"({"inheritable": {"resource": "frame", "hasInnerBorder": false}, "id": 3,
                           "boundingBox": [20, 30, 120, 90], "opacity": 16})"));
    EXPECT_EQ(described.getId(), 3u);
    EXPECT_EQ(described.getSection(NewBorderPanel::SECTION_BASE)->getPosition().y, px(30));
    EXPECT_EQ(described.getSection(NewBorderPanel::SECTION_TOP)->getPosition().y, px(25));
    EXPECT_FALSE(described.assignFromJsonData(nullptr));
}

TEST_F(BorderPanelTest, SectionsTakeThePanelsLooksAndPivots) {
    addSections("frame", kArt, 2, 3);  // frames drawn 2 right and 3 down of their origin
    NewBorderPanel plain(0, "");
    plain.setOpacity(1000);
    plain.setResource("frame");
    NewSpriteObject* base = plain.getSection(NewBorderPanel::SECTION_BASE);
    EXPECT_EQ(base->getOpacity(), 1000) << "new sections take the panel's opacity";
    EXPECT_EQ(base->getSprite()->m_center.x, 0);

    // With the start-up setting the frame's top-left corner sits on the section's position.
    NewBorderPanel::ms_useProperties = true;
    NewBorderPanel pivoted(0, "frame");
    for (unsigned i = 0; i < NewBorderPanel::SECTION_COUNT; ++i) {
        NewSpriteObject* section = pivoted.getSection(Section(i));
        EXPECT_EQ(section->getSprite()->m_center.x, px(2)) << i;
        EXPECT_EQ(section->getSprite()->m_center.y, px(3)) << i;
        EXPECT_EQ(section->getAbsBoundingBox().minX, section->getPosition().x) << i;
    }

    pivoted.setColor(0x0123);
    pivoted.setOpacity(2222);
    pivoted.setZOverride(-7);
    for (unsigned i = 0; i < NewBorderPanel::SECTION_COUNT; ++i) {
        NewSpriteObject* section = pivoted.getSection(Section(i));
        EXPECT_EQ(section->getColor(), 0x0123) << i;
        EXPECT_EQ(section->getOpacity(), 2222) << i;
        EXPECT_EQ(section->getZOverride(), -7) << i;
    }
}

// A panel that sends every added child into a content area, as a dialog window does.
struct RedirectingPanel : NewBorderPanel {
    RedirectingPanel() : NewBorderPanel(0, "") { Object::add(&content); }
    ~RedirectingPanel() override { Object::remove(&content); }
    void add(Object* child) override { content.add(child); }
    void remove(Object* child) override { content.remove(child); }
    Object content;
};

TEST_F(BorderPanelTest, SectionsStayTheDerivedPanelsOwnChildren) {
    addSections("frame");
    RedirectingPanel panel;
    panel.setResource("frame");
    panel.setResource("frame");  // the old sections leave the panel itself, not the content
    panel.setBoundingBox(box(0, 0, 100, 100));
    EXPECT_EQ(panel.getChildren().size(), 10u);
    EXPECT_TRUE(panel.content.getChildren().empty());
    panel.updateTree();
    std::vector<Object*> queue;
    panel.renderTree(0, queue);
    EXPECT_EQ(queue.size(), 10u);
}

}  // namespace
