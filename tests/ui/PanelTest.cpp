// The panel: its sprite and box, auto-fit to its children, clipping of children that leave its box,
// and its JSON members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/NewPanel.h"

using dslib::NewPanel;
using dslib::Object;
using namespace ui_test;

namespace {

// A plain child with a box, placed in the panel and owned by it.
Object* child(NewPanel& panel, int x, int y, dslib::basic_sBox<int> const& b) {
    // The child is flagged owned before it is added, so callers keep the pointer but never delete
    // it.
    auto* object = new Object();
    object->setBoundingBox(b);
    object->setPosition(at(x, y));
    object->raiseFlags(Object::FLAG_OWNED);
    panel.add(object);
    return object;
}

// Each test gets a fresh resource scope holding only the "bg" art.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override { addButtonArt(resources, "bg", {""}); }  // a 16 × 8 sprite "bg"

    sprite_test::ResourceScope resources;
};

TEST_F(PanelTest, WithoutResourceTheStoredBoxCounts) {
    NewPanel panel(3, "", false);
    EXPECT_EQ(panel.getSprite(), nullptr);
    EXPECT_TRUE(panel.getChildren().empty());
    expectBox(panel.getBoundingBox(), box(0, 0, 0, 0), "new");
    EXPECT_TRUE(panel.getFlags() & Object::FLAG_NOT_QUEUED) << "a panel draws nothing itself";
    // 4096 is one whole unit in the 12-bit fixed point the boxes and positions use.
    EXPECT_EQ(panel.getScale().x, 4096);
    panel.setScale(dslib::basic_sVector<int>(px(2), px(2), px(2)));
    EXPECT_EQ(panel.getScale().x, 4096) << "no sprite: the scale is ignored";

    // Both members are in the same JSON, but the explicit box wins and autoFit stays off.
    ASSERT_TRUE(assign(panel, R"({"boundingBox": [1, 2, 30, 40], "autoFit": true})"));
    expectBox(panel.getBoundingBox(), box(1, 2, 30, 40), "boundingBox");
    EXPECT_FALSE(panel.getAutoFit()) << "autoFit is read only when boundingBox is absent";
    std::string const text = panel.toString();
    // Nine is the length of "::<Panel>", so only the end of the text is compared.
    EXPECT_EQ(text.substr(text.size() - 9), "::<Panel>") << text;
}

TEST_F(PanelTest, AutoFitFollowsTheChildren) {
    NewPanel panel(0, "", false);
    ASSERT_TRUE(assign(panel, R"({"autoFit": true})"));
    EXPECT_TRUE(panel.getAutoFit());
    child(panel, 10, 10, box(0, 0, 20, 20));
    Object* right = child(panel, 40, 0, box(0, 0, 20, 20));
    // The first child ends at (30, 30) and the second at (60, 20); the panel takes the larger of
    // each, (60, 30).
    expectBox(panel.getBoundingBox(), box(0, 0, 60, 30), "two children");
    // This child spans -50 to -30, so it lowers no maximum and the minimum is not allowed below 0.
    child(panel, -50, -50, box(0, 0, 20, 20));
    expectBox(panel.getBoundingBox(), box(0, 0, 60, 30), "the minimum stays at 0");
    panel.remove(right);
    // Only the first child is left, so the box shrinks back to its end at (30, 30).
    expectBox(panel.getBoundingBox(), box(0, 0, 30, 30), "after a removal");

    // Fractions are cut to whole pixels.
    auto* fraction = new Object();
    // The box arguments run minX, minY, minZ, maxX, maxY, maxZ: 35 pixels plus 4095 of 4096 parts
    // wide and one pixel high.
    fraction->setBoundingBox(dslib::basic_sBox<int>(0, 0, 0, px(35) + 4095, px(1), 0));
    fraction->raiseFlags(Object::FLAG_OWNED);
    panel.add(fraction);
    EXPECT_EQ(panel.getBoundingBox().maxX, px(35));
}

// With clipping on, a child counts as drawn only when its whole box lies within the panel's box,
// edges included.
TEST_F(PanelTest, ClipHidesChildrenLeavingTheBox) {
    NewPanel panel(0, "", false);
    ASSERT_TRUE(assign(panel, R"({"boundingBox": [0, 0, 100, 50], "clip": true})"));
    struct Case {
        int x, y;
        bool drawn;
    } const cases[] = {
        {80, 40, true},   // ends exactly on the right and bottom edges
        {81, 40, false},  // one pixel past the right edge
        {80, 41, false},
        {0, 0, true},
        {-1, 0, false},
    };
    std::vector<Object*> children;
    for (Case const& c : cases) {
        // Each child is 20 × 10, so the one at (80, 40) ends at (100, 50), exactly the panel's
        // corner, while (81, 40) ends at 101.
        children.push_back(child(panel, c.x, c.y, box(0, 0, 20, 10)));
    }
    Object* hidden = child(panel, 0, 0, box(0, 0, 20, 10));
    // This child lies inside the box, yet it must still report hidden because it is not visible
    // itself.
    hidden->setVisible(false);
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(panel.isChildVisible(children[i]), cases[i].drawn) << cases[i].x << "," << cases[i].y;
    }
    EXPECT_FALSE(panel.isChildVisible(hidden));

    std::vector<Object*> queue;
    panel.renderTree(0, queue);
    // Only the children at (80, 40) and (0, 0) are queued; the hidden one is skipped too.
    EXPECT_EQ(queue.size(), 2u) << "only the children inside are queued";

    ASSERT_TRUE(assign(panel, R"({"clip": false})"));
    queue.clear();
    panel.renderTree(0, queue);
    // With clipping off all five case children are queued, but the hidden sixth still is not.
    EXPECT_EQ(queue.size(), children.size());
}

TEST_F(PanelTest, ResourceGivesTheSpriteAndTheBox) {
    NewPanel panel(0, "bg", false);
    dslib::NewSpriteObject* sprite = panel.getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), &panel);
    expectBox(panel.getBoundingBox(), box(0, 0, 16, 8), "the sprite's box");
    panel.setPosition(at(5, 6));
    // The absolute box is the sprite's box shifted by the position (5, 6).
    expectBox(panel.getAbsBoundingBox(), box(5, 6, 21, 14), "moved with the panel");

    panel.setColor(0x1234);
    panel.setOpacity(2000);
    // With a sprite the scale is stored, unlike the panel without one.
    panel.setScale(dslib::basic_sVector<int>(px(2), px(3), px(1)));
    EXPECT_EQ(sprite->getColor(), 0x1234);
    EXPECT_EQ(sprite->getOpacity(), 2000);
    EXPECT_EQ(panel.getScale().y, px(3));

    // A new resource: a new sprite with the panel's opacity, and clip and auto-fit cleared again.
    ASSERT_TRUE(assign(panel, R"({"clip": true, "autoFit": true})"));
    // Loading the resource again resets the clip and auto-fit just set, keeps opacity 2000, and
    // replaces the old sprite, so there is still one child.
    panel.setResourceName("bg", true);
    ASSERT_NE(panel.getSprite(), nullptr);
    EXPECT_EQ(panel.getSprite()->getOpacity(), 2000);
    EXPECT_FALSE(panel.getClip());
    EXPECT_FALSE(panel.getAutoFit());
    EXPECT_EQ(panel.getChildren().size(), 1u);

    // An empty name deletes the sprite and leaves none.
    panel.setResourceName("", false);
    EXPECT_EQ(panel.getSprite(), nullptr);
    EXPECT_TRUE(panel.getChildren().empty());
    EXPECT_EQ(panel.getResourceName(), "");
}

TEST_F(PanelTest, JsonMembersInOrder) {
    struct Case {
        char const* json;
        bool clip;
        bool sprite;
    } const cases[] = {
        // resource is read before clip in the same pass
        {R"({"resource": "bg", "clip": true})", true, true},
        // but a resource in a later pass clears an inherited clip
        {R"({"inheritable": {"clip": true}, "resource": "bg"})", false, true},
        {R"({"inheritable": {"resource": "bg"}, "clip": true})", true, true},
        {R"({"clip": true})", true, false},
    };
    // Each panel starts without a resource, so a sprite can only come from the JSON.
    for (Case const& c : cases) {
        NewPanel panel(0, "", false);
        ASSERT_TRUE(assign(panel, c.json)) << c.json;
        EXPECT_EQ(panel.getClip(), c.clip) << c.json;
        EXPECT_EQ(panel.getSprite() != nullptr, c.sprite) << c.json;
    }

    // Red takes the low five bits, green the next five and blue starts at bit 10; the inputs 40
    // and -1 both come out as 31.
    struct Colour {
        char const* json;
        unsigned short rgb;
    } const colours[] = {
        {R"({"color": [40, -1, 10]})", 31 | 31 << 5 | 10 << 10},
        {R"({"color": [1, 2, 3]})", 1 | 2 << 5 | 3 << 10},
        {R"({"color": [31, 0, 31]})", 31 | 31 << 10},
    };
    for (Colour const& c : colours) {
        // A panel with the "bg" sprite shows that the colour reaches the sprite too.
        NewPanel panel(0, "bg", false);
        ASSERT_TRUE(assign(panel, c.json)) << c.json;
        EXPECT_EQ(panel.getColor(), c.rgb) << c.json;
        EXPECT_EQ(panel.getSprite()->getColor(), c.rgb) << c.json;
    }

    NewPanel panel(0, "", false);
    // Null JSON data is refused and returns false.
    EXPECT_FALSE(panel.assignFromJsonData(nullptr));
    ASSERT_TRUE(assign(panel, R"({"id": 9, "resource": "bg", "loadParams": true})"));
    EXPECT_EQ(panel.getId(), 9u);
    EXPECT_EQ(panel.getResourceName(), "bg");
}

}  // namespace
