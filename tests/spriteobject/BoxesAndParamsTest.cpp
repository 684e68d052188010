// The sprite object's boxes, pivot and parameters: bounds fixed or following the frame, the pivot
// corners, per-frame hit boxes, the resource's parameters, the appearance handed to the billboard and
// the resource bookkeeping.
#include <gtest/gtest.h>

#include "SpriteObjectTestSupport.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/scene/NewSpriteObject.h"

using dslib::basic_sBox;
using dslib::NewSpriteObject;
using namespace sprite_test;

namespace {

using Box = basic_sBox<int>;

Box pxBox(int x0, int y0, int z0, int x1, int y1, int z1) {
    return Box(px(x0), px(y0), px(z0), px(x1), px(y1), px(z1));
}

// Two frames of different placement.
SpriteRecipe twoFrames() {
    SpriteRecipe recipe;
    recipe.frames = {FrameRecipe{1, -4, -8, 16, 8}, FrameRecipe{1, 2, 3, 10, 20}};
    return recipe;
}

class SpriteBoxes : public ::testing::Test {
protected:
    ResourceScope resources;
};

TEST_F(SpriteBoxes, BoundingBoxFollowsTheFrameUntilFixed) {
    NewSpriteObject sprite(makeSprite(twoFrames()), NewSpriteObject::TYPE_BILLBOARD, false);
    // Through a const reference the box is computed for the current frame without being fixed.
    const NewSpriteObject& view = sprite;
    // Frame 0's placement of -4, -8 with size 16×8 gives -4 + 16 = 12 and -8 + 8 = 0 for the far
    // corner.
    expectBox(view.getBoundingBox(), pxBox(-4, -8, 0, 12, 0, 0), "frame 0");
    sprite.setFrame(1);
    expectBox(view.getBoundingBox(), pxBox(2, 3, 0, 12, 23, 0), "frame 1");
    EXPECT_FALSE(sprite.getSpriteFlags() & NewSpriteObject::SPRITE_BOX_FIXED);

    // The first non-const query fixes the box it computes.
    expectBox(sprite.getBoundingBox(), pxBox(2, 3, 0, 12, 23, 0), "fixed on frame 1");
    EXPECT_TRUE(sprite.getSpriteFlags() & NewSpriteObject::SPRITE_BOX_FIXED);
    sprite.setFrame(0);
    // The fixed box outlasts frame changes, even through the const view.
    expectBox(view.getBoundingBox(), pxBox(2, 3, 0, 12, 23, 0), "kept on frame 0");

    // Without a resource the stored box stands.
    NewSpriteObject empty(Handle(), NewSpriteObject::TYPE_BILLBOARD, false);
    empty.setBoundingBox(pxBox(1, 1, 0, 5, 5, 0));
    expectBox(empty.getBoundingBox(), pxBox(1, 1, 0, 5, 5, 0), "no resource");
    // setBoundingBox by itself does not set SPRITE_BOX_FIXED.
    EXPECT_FALSE(empty.getSpriteFlags() & NewSpriteObject::SPRITE_BOX_FIXED);
}

// The Bounds value is x, y, width, height, so (1, 2, 30, 40) becomes (1, 2) to (31, 42) on every
// frame. It is read because the third constructor argument is true.
TEST_F(SpriteBoxes, BoundsParameterFixesTheBox) {
    SpriteRecipe recipe = twoFrames();
    recipe.hasParams = true;
    recipe.params = {ParamEntry::box("Bounds", 1, 2, 30, 40)};
    NewSpriteObject sprite(makeSprite(recipe), NewSpriteObject::TYPE_BILLBOARD, true);
    EXPECT_TRUE(sprite.getSpriteFlags() & NewSpriteObject::SPRITE_BOX_FIXED);
    for (unsigned frame : {0u, 1u}) {
        sprite.setFrame(frame);
        expectBox(static_cast<const NewSpriteObject&>(sprite).getBoundingBox(), pxBox(1, 2, 0, 31, 42, 0), "bounds");
    }
}

TEST_F(SpriteBoxes, SetCenterPutsThePivotOnACornerOrTheMiddle) {
    struct Case {
        int pivot;
        int x, y;
    };
    // Pivots 0 to 3 pick the top-left, top-right, bottom-left and bottom-right corners of the
    // 32×16 frame, and 4 picks the middle (16, 8). Pivot 7 matches none of them, so the centre
    // keeps 99 on every axis.
    const Case cases[] = {{0, 0, 0}, {1, 32, 0}, {2, 0, 16}, {3, 32, 16}, {4, 16, 8}, {7, 99, 99}};
    for (const Case& c : cases) {
        SpriteRecipe recipe;
        recipe.frames = {FrameRecipe{1, 0, 0, 32, 16}};
        NewSpriteObject sprite(makeSprite(recipe), NewSpriteObject::TYPE_BILLBOARD, false);
        // Setting a known centre beforehand shows which axes setCenter writes.
        sprite.getSprite()->m_center = vec(px(99), px(99), px(99));
        sprite.setCenter(static_cast<NewSpriteObject::PivotType>(c.pivot));
        const auto& center = sprite.getSprite()->m_center;
        EXPECT_EQ(center.x, px(c.x)) << c.pivot;
        EXPECT_EQ(center.y, px(c.y)) << c.pivot;
        EXPECT_EQ(center.z, c.pivot == 7 ? px(99) : 0) << c.pivot;
        // Every pivot, the unmatched one too, fixes the box.
        EXPECT_TRUE(sprite.getSpriteFlags() & NewSpriteObject::SPRITE_BOX_FIXED) << c.pivot;
    }

    // The middle of an odd span is rounded down, also below zero.
    NewSpriteObject odd(Handle(), NewSpriteObject::TYPE_BILLBOARD, false);
    // These are raw coordinates. x spans -3 to 0 and y spans -4 to 1, so each middle is -1.5,
    // rounded down to -2. z takes the box's first z, which is 5.
    odd.setBoundingBox(Box(-3, -4, 5, 0, 1, 6));
    odd.setCenter(NewSpriteObject::PIVOT_CENTER);
    EXPECT_EQ(odd.getSprite()->m_center.x, -2);
    EXPECT_EQ(odd.getSprite()->m_center.y, -2);
    EXPECT_EQ(odd.getSprite()->m_center.z, 5);
}

// Attack box (2, 2, 2, 2) on frame 0 spans (2, 2) to (4, 4). Minus the centre (4, 4), scaled by
// (2, 1) and moved to (110, 50), it becomes (106, 48) to (110, 50). The parent's x of 10 adds to
// the sprite's 100.
TEST_F(SpriteBoxes, AbsoluteBoxesAreMovedByThePivotAndScaled) {
    SpriteRecipe recipe = twoFrames();
    recipe.hasParams = true;
    recipe.params = {ParamEntry::point("center", 4, 4), ParamEntry::box("bounds", 0, 0, 8, 8),
                   ParamEntry::box("attackbox", 2, 2, 2, 2, 0, 0)};
    dslib::Object parent;
    parent.setPosition(vec(px(10), 0, 0));
    NewSpriteObject sprite(makeSprite(recipe), NewSpriteObject::TYPE_BILLBOARD, true);
    parent.add(&sprite);
    sprite.setPosition(vec(px(100), px(50), 0));
    sprite.setScale(vec(px(2), px(1), px(1)));
    // ((0, 0) - (4, 4)) × (2, 1) + (110, 50) to ((8, 8) - (4, 4)) × (2, 1) + (110, 50)
    expectBox(sprite.getAbsBoundingBox(), pxBox(102, 46, 0, 118, 54, 0), "bounds");
    // Here the touch box is the same as the absolute bounds.
    expectBox(sprite.getTouchBox(), pxBox(102, 46, 0, 118, 54, 0), "touch box");
    expectBox(sprite.getAttackBox(), pxBox(106, 48, 0, 110, 50, 0), "attack box");
}

TEST_F(SpriteBoxes, PerFrameBoxesFromTheParameters) {
    SpriteRecipe recipe = frames(3, 1);
    recipe.hasParams = true;
    // Box entries carry x, y, width, height, then frame and sub-index. Frame 0 gets two boxes,
    // sorted by sub-index whatever the case of the name. The sprite-wide entry and the point-sized
    // one add nothing, and the frame-3 attack-select entry is dropped because the sprite has only
    // three frames.
    recipe.params = {
        ParamEntry::box("attackbox", 1, 2, 3, 4, 0, 1),       ParamEntry::box("AttackBox", 5, 6, 7, 8, 0, 0),
        ParamEntry::box("attackbox", 9, 9, 9, 9, 2, 0),       ParamEntry::box("attackbox", 7, 7, 7, 7),  // sprite-wide
        ParamEntry::box("vulnerablebox", 0, 0, 4, 4, 1, 3),   ParamEntry::box("attackselectbox", 1, 1, 1, 1, 3, 0),
        ParamEntry::point("attackbox", 1, 1, 1, 0),           // too short for a box
    };
    NewSpriteObject sprite(makeSprite(recipe), NewSpriteObject::TYPE_BILLBOARD, true);

    ASSERT_EQ(sprite.getAttackBoxes().size(), 3u);
    ASSERT_EQ(sprite.getAttackBoxes()[0].size(), 2u);
    expectBox(sprite.getAttackBoxes()[0][0], pxBox(5, 6, 0, 12, 14, 0), "frame 0, sub-index 0");
    expectBox(sprite.getAttackBoxes()[0][1], pxBox(1, 2, 0, 4, 6, 0), "frame 0, sub-index 1");
    // The id list holds each box's sub-index, in the same order as the boxes.
    EXPECT_EQ(sprite.getAttackBoxIds()[0], (std::vector<int16_t>{0, 1}));
    EXPECT_TRUE(sprite.getAttackBoxes()[1].empty());
    EXPECT_EQ(sprite.getAttackBoxes()[2].size(), 1u);
    ASSERT_EQ(sprite.getVulnerableBoxes().size(), 3u);
    EXPECT_EQ(sprite.getVulnerableBoxIds()[1], (std::vector<int16_t>{3}));
    EXPECT_TRUE(sprite.getAttackSelBoxes().empty()) << "frame 3 is beyond the sprite";

    struct Case {
        unsigned frame;
        unsigned attack, vulnerable, attackSel;
    };
    // Frame 7 is past the end, so every count is 0 and every box query gives an empty box.
    for (const Case& c : {Case{0, 2, 0, 0}, Case{1, 0, 1, 0}, Case{2, 1, 0, 0}, Case{7, 0, 0, 0}}) {
        sprite.setFrame(c.frame);
        EXPECT_EQ(sprite.getAttackBoxCount(), c.attack) << c.frame;
        EXPECT_EQ(sprite.getVulnerableBoxCount(), c.vulnerable) << c.frame;
        EXPECT_EQ(sprite.getAttackSelBoxCount(), c.attackSel) << c.frame;
        if (c.attack == 0) expectBox(sprite.getAttackBox(), Box(), "no attack box");
        if (c.vulnerable == 0) expectBox(sprite.getVulnerableBox(), Box(), "no vulnerable box");
        expectBox(sprite.getAttackSelBox(), Box(), "no attack-select box");
    }
    sprite.setFrame(0);
    expectBox(sprite.getAttackBox(), pxBox(5, 6, 0, 12, 14, 0), "first attack box of frame 0");

    // Loading the parameters again gives the same lists, not every box twice.
    sprite.loadParams();
    EXPECT_EQ(sprite.getAttackBoxes()[0].size(), 2u);
}

TEST_F(SpriteBoxes, SpriteWideParameters) {
    SpriteRecipe recipe = frames(2, 1);
    recipe.hasParams = true;
    recipe.params = {ParamEntry::point("center", 10, -20), ParamEntry::byte("looping", 1),
                   ParamEntry::point("center", 1, 1, 0, 0)};
    NewSpriteObject sprite(makeSprite(recipe), NewSpriteObject::TYPE_BILLBOARD, true);
    EXPECT_EQ(sprite.getSpriteFlags(), NewSpriteObject::SPRITE_CENTER_PARAM | NewSpriteObject::SPRITE_FRAME_TIME);
    const auto& center = sprite.getSprite()->m_center;
    EXPECT_EQ(center.x, px(10));
    EXPECT_EQ(center.y, px(-20));
    EXPECT_EQ(center.z, 0);
    EXPECT_EQ(sprite.getAnimationFlags(), NewSpriteObject::ANIM_LOOPING);

    // A value too short for its kind counts as absent; looping is cleared when not set.
    SpriteRecipe shortValues = frames(2, 1);
    shortValues.hasParams = true;
    shortValues.params = {ParamEntry::byte("center", 1), ParamEntry::byte("bounds", 1)};
    NewSpriteObject other(makeSprite(shortValues), NewSpriteObject::TYPE_BILLBOARD, false);
    // The flag is set by hand first, so the check below shows that loadParams clears it.
    other.setAnimationFlags(NewSpriteObject::ANIM_LOOPING);
    other.loadParams();
    EXPECT_EQ(other.getSpriteFlags(), NewSpriteObject::SPRITE_FRAME_TIME);
    EXPECT_EQ(other.getSprite()->m_center.x, 0);
    EXPECT_EQ(other.getAnimationFlags(), 0);

    // Without loadParams nothing of the parameters is read.
    NewSpriteObject plain(makeSprite(recipe), NewSpriteObject::TYPE_BILLBOARD, false);
    EXPECT_EQ(plain.getSpriteFlags(), NewSpriteObject::SPRITE_FRAME_TIME);
    EXPECT_EQ(plain.getAnimationFlags(), 0);
    EXPECT_EQ(plain.getSprite()->m_center.x, 0);
}

// Counters records the loads and releases of each resource.
TEST_F(SpriteBoxes, ResourceChangesKeepTheBookkeeping) {
    FrameTimeScope time(1);
    Counters a, b;
    Handle first = makeSprite(frames(3, 4), &a);
    NewSpriteObject* sprite = new NewSpriteObject(first, NewSpriteObject::TYPE_BILLBOARD, false);
    EXPECT_EQ(a.spriteLoads, 1);
    sprite->setResource(first, true);
    EXPECT_EQ(a.spriteLoads, 1) << "the same resource changes nothing";

    sprite->playAnim(true, false);
    sprite->update();
    sprite->update();
    // Scrambles state that a resource change must reset: every sprite flag is set and the centre
    // is moved.
    sprite->setSpriteFlags(0xFF);
    sprite->getSprite()->m_center = vec(px(3), 0, 0);
    SpriteRecipe recipe = frames(2, 7);
    recipe.hasParams = true;
    recipe.params = {ParamEntry::box("attackbox", 0, 0, 1, 1, 0, 0)};
    sprite->setResource(makeSprite(recipe, &b), false);
    EXPECT_EQ(a.spriteDataDeleted, 1) << "the old resource's load is dropped";
    EXPECT_EQ(b.spriteLoads, 1);
    // After the switch the frame is 0, the countdown is the new frame 0's duration of 7, and the
    // sprite flags are back to SPRITE_FRAME_TIME, while the animation flags are kept.
    EXPECT_EQ(sprite->getFrame(), 0u);
    EXPECT_EQ(sprite->getCountdown(), 7);
    EXPECT_EQ(sprite->getSpriteFlags(), NewSpriteObject::SPRITE_FRAME_TIME);
    EXPECT_EQ(sprite->getAnimationFlags(), NewSpriteObject::ANIM_PLAYING | NewSpriteObject::ANIM_LOOPING)
        << "the animation flags stay";
    EXPECT_TRUE(sprite->getAttackBoxes().empty());
    EXPECT_TRUE(sprite->getSprite()->getResource() == sprite->getResource());

    // A null handle releases b and leaves the billboard with no resource and no palette.
    sprite->setResource(Handle(), false);
    EXPECT_EQ(b.spriteDataDeleted, 1);
    EXPECT_FALSE(sprite->getSprite()->getResource());
    EXPECT_FALSE(sprite->getPalette());

    // Taking first back loads it a second time.
    sprite->setResource(first, false);
    EXPECT_EQ(a.spriteLoads, 2);
    delete sprite;
    EXPECT_EQ(a.spriteDataDeleted, 2) << "the destructor lets the resource go";

    // A handle of another kind of data gives a sprite without sprite data.
    Handle placeholder(new ParamsLoader({}));
    NewSpriteObject notASprite(placeholder, NewSpriteObject::TYPE_BILLBOARD, true);
    EXPECT_EQ(notASprite.getSpriteData(), nullptr);
    EXPECT_FALSE(notASprite.getSprite()->getResource());
    notASprite.playAnim(true, false);
    notASprite.update();
    EXPECT_EQ(notASprite.getAnimationFlags(), 0);
}

TEST_F(SpriteBoxes, AppearanceGoesToTheBillboard) {
    NewSpriteObject sprite(makeSprite(frames(1, 1)), NewSpriteObject::TYPE_BILLBOARD, false);
    const uint8_t scaled = dslib::NewSprite::FLAG_SCALED;
    const uint8_t rotated = dslib::NewSprite::FLAG_ROTATED;

    struct ScaleCase {
        int x, y, z;
        bool flagged;
    };
    // The scaled flag follows x and y only. z = 8192 by itself leaves it clear, while 8192 on x or
    // a negative y sets it, and 4096 on every axis clears it again.
    for (ScaleCase c : {ScaleCase{4096, 4096, 8192, false}, ScaleCase{8192, 4096, 4096, true},
                        ScaleCase{4096, -4096, 4096, true}, ScaleCase{4096, 4096, 4096, false}}) {
        sprite.setScale(vec(c.x, c.y, c.z));
        EXPECT_EQ(sprite.getScale().x, c.x);
        EXPECT_EQ(sprite.getScale().z, c.z);
        // The object hands out the billboard's own scale, not a copy.
        EXPECT_EQ(&sprite.getScale(), &sprite.getSprite()->m_scale);
        EXPECT_EQ(bool(sprite.getSprite()->m_flags & scaled), c.flagged) << c.x << "," << c.y << "," << c.z;
    }
    // Any non-zero rotation component sets the rotated flag, and all zeros clear it.
    sprite.setRotation(vec(0, 0, 1));
    EXPECT_TRUE(sprite.getSprite()->m_flags & rotated);
    EXPECT_EQ(sprite.getRotation().z, 1);
    sprite.setRotation(vec(1, 0, 0));
    EXPECT_TRUE(sprite.getSprite()->m_flags & rotated);
    sprite.setRotation(vec(0, 0, 0));
    EXPECT_FALSE(sprite.getSprite()->m_flags & rotated);

    // Colour and opacity are stored on the billboard exactly as given.
    sprite.setColor(0x1234);
    sprite.setOpacity(2000);
    EXPECT_EQ(sprite.getColor(), 0x1234);
    EXPECT_EQ(sprite.getSprite()->m_color, 0x1234);
    EXPECT_EQ(sprite.getOpacity(), 2000);
    EXPECT_EQ(sprite.getSprite()->m_opacity, 2000);

    // Of the values tried here, instanceOf is true only for 0 and 1.
    EXPECT_TRUE(sprite.instanceOf(0));
    EXPECT_TRUE(sprite.instanceOf(1));
    EXPECT_FALSE(sprite.instanceOf(2));
    const std::string text = sprite.toString();
    // The text must start with '<Object: ' and end with the class marker; the middle is not
    // checked.
    EXPECT_EQ(text.rfind("<Object: ", 0), 0u);
    const std::string suffix = "]>::<NewSpriteObject>";
    ASSERT_GT(text.size(), suffix.size());
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace
