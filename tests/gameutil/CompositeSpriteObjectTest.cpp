// A figure made of separately animated sprites: elements added from the parts of their paths, the
// whole figure animated, swapped to variants, tinted, scaled, drawn once and touched only on its
// elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dslib/input/InputEvent.h"
#include "game/util/CompositeSpriteObject.h"
#include "gameutil/TouchCaseSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

namespace {

using touch_test::touch;
using dslib::basic_sVector;
using dslib::Object;
using game::util::CompositeSpriteObject;
using game::util::CSElement;
using game::util::CSElementDescr;
using sprite_test::px;

sprite_test::SpriteRecipe square(unsigned frames, int x, int w)
{
    sprite_test::SpriteRecipe recipe = sprite_test::frames(frames, 2);
    for (auto& f : recipe.frames) {
        f.x = x;
        f.w = w;
        f.h = 10;
    }
    return recipe;
}

class Composite : public testing::Test {
protected:
    Composite()
    {
        // Torso 0..10 and feet 30..40 pixels from the figure's position; only the torso has a talk
        // variant; the still pose has one frame.
        resources.factory().add("figs/blue_3/torso/orlet_idle", square(2, 0, 10));
        // Resources are registered under lower-case keys without the leading slash. Later checks
        // expect a figure rooted at "/figs/" with name "Orlet" and suffix "_Talk" to load
        // "/figs/blue_3/torso/orlet_talk".
        resources.factory().add("figs/blue_3/torso/orlet_talk", square(3, 0, 10));
        resources.factory().add("figs/blue_3/torso/orlet_still", square(1, 0, 10));
        resources.factory().add("figs/pink_1/feet/orlet_idle", square(2, 30, 10));
        resources.factory().add("figs/pink_1/feet/orlet_still", square(1, 30, 10));
    }

    // The fields are sub-directory, resource name, suffix and priority offset. An element's
    // priority is the figure's priority plus this offset, so the torso sits 2 above the figure and
    // the feet 1 below it.
    static CSElementDescr torso() { return {"blue_3/torso/", "Orlet", "_Idle", 2}; }
    static CSElementDescr feet() { return {"pink_1/feet/", "Orlet", "_Idle", -1}; }

    // This holds the factory the fixture fills and the manager the tests look loaded resources up
    // in.
    sprite_test::ResourceScope resources;
};

TEST_F(Composite, ElementsAreAddedFromTheirPathPartsAndNumberedInOrder)
{
    CompositeSpriteObject figure("/figs/");
    EXPECT_FALSE(figure.hasFlags(Object::FLAG_OWNED));
    // The figure answers to type ids 1030 and 0 but not 1. Its elements answer to 1031 and 1 but
    // not 1030, so the two kinds can be told apart by id.
    EXPECT_TRUE(figure.instanceOf(1030));
    EXPECT_TRUE(figure.instanceOf(0));
    EXPECT_FALSE(figure.instanceOf(1));
    // These are set before any element exists. Each element added later still starts with camera
    // index 1 and priority 10 + offset: 12 for the torso, 9 for the feet.
    figure.setPriority(10);
    figure.setCameraIndices(1, 1);

    // A failed add answers 0, the same as the first good id, so only isValidId tells the two
    // apart.
    EXPECT_EQ(figure.addElement({"blue_3/torso/", "", "_Idle", 0}), 0u) << "an empty name adds nothing";
    // The parts are joined exactly as given, so the missing slash makes a path that no registered
    // sprite matches.
    EXPECT_EQ(figure.addElement({"blue_3/torso", "Orlet", "_Idle", 0}), 0u) << "nothing is put between the parts";
    EXPECT_FALSE(figure.isValidId(0));
    EXPECT_TRUE(figure.getChildren().empty());

    // Ids count up from 0 in the order the elements are added.
    EXPECT_EQ(figure.addElement(torso()), 0u);
    EXPECT_EQ(figure.addElement(feet()), 1u);
    EXPECT_FALSE(figure.isValidId(2));
    // While the figure has elements it is not flagged NOT_QUEUED. Clearing the elements raises the
    // flag again.
    EXPECT_FALSE(figure.hasFlags(Object::FLAG_NOT_QUEUED));
    EXPECT_EQ(figure.getChildren().size(), 2u);

    // getElement hands out a counted handle that shares the figure's own, not a copy.
    Ref<CSElement> element = figure.getElement(0);
    ASSERT_TRUE(element);
    EXPECT_EQ(element.useCount(), 2) << "the figure's handle and ours";
    EXPECT_EQ(element->getParent(), &figure);
    EXPECT_FALSE(element->hasFlags(Object::FLAG_OWNED));
    EXPECT_EQ(element->getFirstCameraIndex(), 1);
    EXPECT_EQ(element->getSwappedCameraIndex(), 1);
    EXPECT_EQ(element->getPriority(), 12);
    EXPECT_EQ(figure.getElement(1)->getPriority(), 9);
    // The element keeps the descriptor's parts as public fields. Variant and sub-directory
    // switches later read and rewrite them.
    EXPECT_EQ(element->subDir, "blue_3/torso/");
    EXPECT_EQ(element->suffix, "_Idle");
    EXPECT_EQ(element->priorityOffset, 2);
    EXPECT_TRUE(element->instanceOf(1031));
    EXPECT_TRUE(element->instanceOf(1));
    EXPECT_FALSE(element->instanceOf(1030));
    // An unknown id gives an empty handle.
    EXPECT_FALSE(figure.getElement(2));

    // A later priority change reaches existing elements: 20 + 2 = 22.
    figure.setPriority(20);
    EXPECT_EQ(element->getPriority(), 22);
    // Changing the offset recomputes from the current figure priority: 20 + 5 = 25.
    figure.setElementPriorityOffset(1, 5);
    EXPECT_EQ(figure.getElement(1)->getPriority(), 25);

    // Clearing drops the figure's handles and detaches each element. An element still referenced
    // elsewhere survives with no parent.
    figure.clearElements();
    EXPECT_TRUE(figure.getChildren().empty());
    EXPECT_TRUE(figure.hasFlags(Object::FLAG_NOT_QUEUED));
    EXPECT_FALSE(figure.isValidId(0));
    EXPECT_EQ(element.useCount(), 1) << "a handle held elsewhere keeps the element";
    EXPECT_EQ(element->getParent(), nullptr);
}

TEST_F(Composite, SetElementsReplacesTheListOnlyWhenGivenDescriptors)
{
    CompositeSpriteObject figure("/figs/");
    figure.addElement(torso());
    std::vector<uint32_t> ids{7};
    // An empty list changes nothing: the old element stays and the caller's id vector is left as
    // it was.
    figure.setElements({}, ids);
    EXPECT_TRUE(figure.isValidId(0));
    EXPECT_EQ(ids, std::vector<uint32_t>{7});

    // A non-empty list replaces the elements and rewrites ids with one entry per descriptor. Feet
    // gets 0, "x/" matches no sprite and answers 0, and the torso becomes id 1.
    figure.setElements({feet(), {"x/", "Orlet", "_Idle", 0}, torso()}, ids);
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 0, 1})) << "a failed add answers 0 as well";
    EXPECT_EQ(figure.getElement(0)->subDir, "pink_1/feet/");
    EXPECT_EQ(figure.getElement(1)->subDir, "blue_3/torso/");
    EXPECT_EQ(figure.getChildren().size(), 2u);
}

TEST_F(Composite, WholeFigureAnimation)
{
    // A figure without elements has nothing to start, so it never reports playing.
    CompositeSpriteObject empty("/figs/");
    empty.playAnim(CSElement::PLAY_LOOP, CSElement::PLAY_FORWARD);
    EXPECT_FALSE(empty.isAnimPlaying());

    CompositeSpriteObject figure("/figs/");
    figure.addElement(torso());
    figure.addElement(feet());
    // Playing once backwards sets REVERSE, clears LOOPING and starts each element on its last
    // frame. The two-frame feet therefore start on frame 1.
    figure.playAnim(CSElement::PLAY_ONCE, CSElement::PLAY_BACKWARD);
    EXPECT_TRUE(figure.isAnimPlaying());
    const uint8_t flags = figure.getElement(1)->getAnimationFlags();
    EXPECT_EQ(flags & dslib::NewSpriteObject::ANIM_REVERSE, dslib::NewSpriteObject::ANIM_REVERSE);
    EXPECT_EQ(flags & dslib::NewSpriteObject::ANIM_LOOPING, 0);
    EXPECT_EQ(figure.getElement(1)->getFrame(), 1u) << "backwards from the last frame";

    // isAnimPlaying stays true while any one element still plays.
    figure.pauseElementAnim(0);
    EXPECT_FALSE(figure.isElementAnimPlaying(0));
    EXPECT_TRUE(figure.isAnimPlaying()) << "one element still plays";
    figure.pauseAnim();
    EXPECT_FALSE(figure.isAnimPlaying());

    // Stopping clears every element's animation flags and rewinds it to frame 0.
    figure.stopAnim();
    for (uint32_t id : {0u, 1u}) {
        EXPECT_EQ(figure.getElement(id)->getAnimationFlags(), 0);
        EXPECT_EQ(figure.getElement(id)->getFrame(), 0u);
    }

    // Poses of fewer than two frames finish as they start.
    figure.switchElementsToVariant("_Still");
    figure.playAnim(CSElement::PLAY_LOOP, CSElement::PLAY_FORWARD);
    EXPECT_FALSE(figure.isAnimPlaying());

    // Operations on an element that is not there do nothing.
    figure.playElementAnim(5, CSElement::PLAY_LOOP, CSElement::PLAY_FORWARD);
    figure.pauseElementAnim(5);
    figure.stopElementAnim(5);
    figure.setElementScale(5, basic_sVector<int>(1, 1, 1));
    figure.setElementColor(5, 0);
    figure.setElementOpacity(5, 0);
    figure.setElementPriorityOffset(5, 3);
    figure.setElementSuffix(5, "_Idle");
    EXPECT_FALSE(figure.isElementAnimPlaying(5));
}

TEST_F(Composite, VariantsSwapOnlyTheElementsThatHaveThem)
{
    CompositeSpriteObject figure("/figs/");
    figure.addElement(torso());
    figure.addElement(feet());
    Ref<CSElement> torsoElement = figure.getElement(0);
    Ref<CSElement> feetElement = figure.getElement(1);
    // This is kept so the feet can be shown to keep their resource when they have no talk variant.
    const auto feetIdle = feetElement->getResource();

    figure.playAnim(CSElement::PLAY_LOOP, CSElement::PLAY_FORWARD);
    // The frame is moved off 0 so that a reload, which resets to frame 0, would be visible.
    torsoElement->showFrame(1);
    figure.switchElementsToVariant("_Idle");
    EXPECT_EQ(torsoElement->getFrame(), 1u) << "the shown suffix is not loaded again";

    // The torso loads its talk sprite and restarts at frame 0 but keeps playing. The feet have no
    // "orlet_talk" and stay on "_Idle".
    figure.switchElementsToVariant("_Talk");
    EXPECT_EQ(torsoElement->suffix, "_Talk");
    EXPECT_EQ(torsoElement->getResource(), resources.manager().getNonSafe("/figs/blue_3/torso/orlet_talk"));
    EXPECT_EQ(torsoElement->getFrame(), 0u);
    EXPECT_TRUE(figure.isElementAnimPlaying(0)) << "the animation state is left to the caller";
    EXPECT_EQ(feetElement->suffix, "_Idle") << "no talk variant: left as it was";
    EXPECT_EQ(feetElement->getResource(), feetIdle);

    // The torso's suffix is now "_Talk", and "/figs/pink_1/feet/orlet_talk" is not registered, so
    // its sub-directory is kept.
    figure.switchElementsToSubDir("pink_1/feet/");
    EXPECT_EQ(torsoElement->subDir, "blue_3/torso/") << "no feet talk pose";
    // An empty resource name is ignored and the element keeps "Orlet".
    figure.setElementResource(0, "");
    EXPECT_EQ(torsoElement->resourceName, "Orlet");
}

TEST_F(Composite, TintScaleAndDrawing)
{
    CompositeSpriteObject figure("/figs/");
    figure.addElement(torso());
    figure.addElement(feet());
    // The vector goes to every element unchanged, while the figure's own scale still reads 4096 on
    // each axis.
    figure.setScale(basic_sVector<int>(2048, 2048, 4096));
    EXPECT_EQ(figure.getScale(), basic_sVector<int>(4096, 4096, 4096));
    EXPECT_EQ(figure.getElement(1)->getScale(), basic_sVector<int>(2048, 2048, 4096));
    // Colour and opacity are stored on the figure and copied to each element.
    figure.setColor(0x1234);
    figure.setOpacity(1000);
    EXPECT_EQ(figure.getColor(), 0x1234);
    EXPECT_EQ(figure.getElement(0)->getColor(), 0x1234);
    EXPECT_EQ(figure.getOpacity(), 1000);
    EXPECT_EQ(figure.getElement(1)->getOpacity(), 1000);
    // A per-element opacity overrides only that element; the other keeps the figure's 1000.
    figure.setElementOpacity(0, 4096);
    EXPECT_EQ(figure.getElement(0)->getOpacity(), 4096);
    EXPECT_EQ(figure.getElement(1)->getOpacity(), 1000);

    // The scene's pass queues the figure, whose render draws the elements: never an element twice.
    Object scene;
    // The figure is removed again at the end so the local scene does not keep a pointer to it.
    scene.add(&figure);
    std::vector<Object*> queue;
    scene.renderTree(0, queue);
    EXPECT_EQ(queue, std::vector<Object*>{&figure});
    scene.remove(&figure);
    EXPECT_TRUE(figure.toString().find("::<CompositeSpriteObject>") != std::string::npos);
}

TEST_F(Composite, ATouchMustBeginOnAnElement)
{
    CompositeSpriteObject empty("/figs/");
    // With no elements there is no box to hit.
    EXPECT_FALSE(empty.checkTouching(touch(true, false, 5, 5), true));
    empty.raiseFlags(Object::FLAG_TOUCHING);
    EXPECT_TRUE(empty.checkTouching(touch(true, false, 5, 5), true)) << "falls back on the touching flag";

    CompositeSpriteObject figure("/figs/");
    figure.addElement(torso());
    figure.addElement(feet());
    figure.setPosition(basic_sVector<int>(px(100), px(50), 0));  // torso 100..110, feet 130..140
    // Elements are 10 high, so they cover y 50..60, with edges included. The case names show a new
    // press counts only inside an element's box, and a held stylus counts anywhere once the touch
    // began on the figure.
    const touch_test::TouchCase cases[] = {
        {"on the torso", touch(true, false, 105, 55), true, false, true},
        {"on the feet's far corner", touch(true, false, 140, 60), true, false, true},
        {"between the elements", touch(true, false, 120, 55), true, false, false},
        {"below them", touch(true, false, 105, 61), true, false, false},
        {"slides onto an element", touch(true, true, 105, 55), true, false, false},
        {"slides off after beginning on it", touch(true, true, 120, 200), true, true, true},
        {"stylus up", touch(false, true, 105, 55), true, true, false},
        {"not checked", touch(true, false, 105, 55), false, false, false},
    };
    touch_test::expectTouches(figure, cases);
}

}  // namespace
