/*
 * Tests the basic Object tree: constructor defaults, the order children take by priority,
 * attaching and detaching, which children a parent deletes, absolute positions and boxes through
 * the parent chain, flag queries that look up to the root, and dumping. Small Object subclasses
 * supply hooks where a test needs them: Scaled supplies its own scale, and DumpCounter records the
 * indent of each dump call.
 */
#include <memory>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"

using dslib::Object;
using namespace scene_test;

namespace {

// Reads the children in list order, front first, so the result can be compared with the expected
// order.
std::vector<int> priorities(Object const& parent) {
    std::vector<int> result;
    for (Object const* child : parent.getChildren()) {
        result.push_back(child->getPriority());
    }
    return result;
}

} // namespace

TEST(SceneObject, ConstructionDefaults) {
    Object object;
    // Tests elsewhere rely on these constructor values. The drag distance 4 and hold 20 are the
    // thresholds the touch tests cross, and 4096 is the highest opacity the JSON tests reach.
    EXPECT_EQ(object.getFlags(), 0x9803u);
    EXPECT_EQ(object.getColor(), 0x7FFF);
    EXPECT_EQ(object.getOpacity(), 4096);
    EXPECT_EQ(object.getPriority(), 0);
    EXPECT_EQ(object.getDragDistance(), 4u);
    EXPECT_EQ(object.getDragHold(), 20u);
    EXPECT_EQ(object.getCameraIndex(), -1);
    EXPECT_EQ(object.getParent(), nullptr);
    EXPECT_FALSE(object.hasEffects());
    EXPECT_TRUE(object.instanceOf(0));
    EXPECT_FALSE(object.instanceOf(1));
    EXPECT_EQ(object.getScale().x, 4096);
    EXPECT_EQ(object.getRotation().x, 0);
    EXPECT_EQ(object.getObjectName(), "");
}

TEST(SceneObject, ChildrenStandInPriorityOrder) {
    Object parent;
    struct Step {
        int priority;
        std::vector<int> after;
    };
    // 10 twice: the later one goes in front of the earlier.
    std::vector<std::unique_ptr<Object>> children;
    // Negatives stand first, lowest first, with an earlier one before a later equal one. The rest
    // follow highest first, with a later equal one in front. For example, adding 3 to -5, -1, 10,
    // 10, 0 puts it between the last 10 and the 0.
    const std::vector<Step> steps = {
        {0, {0}},
        {10, {10, 0}},
        {10, {10, 10, 0}},
        {-1, {-1, 10, 10, 0}},
        {-5, {-5, -1, 10, 10, 0}},
        {3, {-5, -1, 10, 10, 3, 0}},
        {-1, {-5, -1, -1, 10, 10, 3, 0}},
        {32767, {-5, -1, -1, 32767, 10, 10, 3, 0}},
    };
    for (Step const& step : steps) {
        children.push_back(std::make_unique<Object>());
        children.back()->setPriority(step.priority);
        parent.add(children.back().get());
        EXPECT_EQ(priorities(parent), step.after) << "after adding " << step.priority;
    }
    auto it = parent.getChildren().begin();
    std::advance(it, 3);
    EXPECT_EQ(*it, children[7].get());
    ++it;
    EXPECT_EQ(*it, children[2].get()); // the later 10 first
    it = parent.getChildren().begin();
    ++it;
    EXPECT_EQ(*it, children[3].get()); // the earlier -1 first among negatives
}

TEST(SceneObject, AddIgnoresNullSelfAndAttachedChildren) {
    Object parent;
    Object other;
    Object child;
    parent.add(nullptr);
    parent.add(&parent);
    // parent.add ignores nullptr and the parent itself. other.add(&child) then finds the child
    // already attached and leaves it with parent.
    parent.add(&child);
    other.add(&child);
    EXPECT_EQ(parent.getChildren().size(), 1u);
    EXPECT_TRUE(other.getChildren().empty());
    EXPECT_EQ(child.getParent(), &parent);
    other.remove(&child); // not its child: nothing
    EXPECT_EQ(child.getParent(), &parent);
}

TEST(SceneObject, SetPriorityMovesOwnedChildAndKeepsIt) {
    Object parent;
    // Allocated with new and flagged as owned, so parent deletes it when parent is destroyed, as
    // the next test checks.
    auto* owned = new Object();
    owned->raiseFlags(Object::FLAG_OWNED);
    Object low;
    low.setPriority(5);
    parent.add(owned);
    parent.add(&low);
    EXPECT_EQ(parent.getChildren().front(), &low);
    owned->setPriority(9);
    // Raising the priority from 0 to 9 moves owned ahead of low, at 5, without detaching it.
    EXPECT_EQ(parent.getChildren().front(), owned);
    EXPECT_TRUE(owned->hasFlags(Object::FLAG_OWNED));
    EXPECT_EQ(owned->getParent(), &parent);

    Object loose;
    loose.setPriority(7);
    EXPECT_EQ(loose.getPriority(), 7);
    loose.setPriority(0x12345); // cut to 16 bits
    EXPECT_EQ(loose.getPriority(), 0x2345);
}

TEST(SceneObject, DestroyingAParentDeletesOwnedChildrenOnly) {
    std::vector<std::string> log;
    auto parent = std::make_unique<Probe>("P", &log);
    auto* owned = new Probe("owned", &log);
    owned->raiseFlags(Object::FLAG_OWNED);
    Probe kept("kept", &log);
    parent->add(owned);
    parent->add(&kept);
    parent.reset();
    // The parent logs its own destruction before deleting owned. kept is not owned, so it is only
    // detached.
    EXPECT_EQ(log, (std::vector<std::string>{"P.destroyed", "owned.destroyed"}));
    EXPECT_EQ(kept.getParent(), nullptr);

    // A child removes itself from its parent when destroyed.
    Object holder;
    auto child = std::make_unique<Object>();
    holder.add(child.get());
    child.reset();
    EXPECT_TRUE(holder.getChildren().empty());
}

TEST(SceneObject, AbsolutePositionFollowsParentOffsetAndFlags) {
    Object root;
    Object middle;
    Object leaf;
    root.add(&middle);
    middle.add(&leaf);
    root.setPosition(vec(px(10), px(20), 0));
    middle.setPosition(vec(px(1), px(2), 0));
    leaf.setPosition(vec(px(3), px(4), px(1)));
    // x is 10 + 1 + 3 = 14 and y is 20 + 2 + 4 = 26. z is the leaf's own 1, since the other two
    // objects have a z of 0.
    EXPECT_EQ(leaf.getAbsPosition().x, px(14));
    EXPECT_EQ(leaf.getAbsPosition().y, px(26));
    EXPECT_EQ(leaf.getAbsPosition().z, px(1));

    root.setPosition(vec(px(100), 0, 0)); // invalidates the subtree
    EXPECT_EQ(leaf.getAbsPosition().x, px(104));

    middle.setOffset(vec(px(50), 0, 0));
    // The offset is ignored while middle lacks FLAG_OFFSET. Once the flag is raised, the offset is
    // set again, and x becomes 104 + 50 = 154.
    EXPECT_EQ(leaf.getAbsPosition().x, px(104)); // offset flag clear
    middle.raiseFlags(Object::FLAG_OFFSET);
    middle.setOffset(vec(px(50), 0, 0));
    EXPECT_EQ(leaf.getAbsPosition().x, px(154));

    leaf.lowerFlags(Object::FLAG_RELATIVE);
    // The same position is set again after the relative flag is lowered. The leaf then stands at
    // its own x of 3, ignoring both ancestors and the offset.
    leaf.setPosition(leaf.getPosition());
    EXPECT_EQ(leaf.getAbsPosition().x, px(3));
    EXPECT_EQ(leaf.getRoot(), &root);
}

namespace {

struct Scaled : Object {
    dslib::basic_sVector<int> scale = vec(4096, 4096, 4096);
    // Overrides getScale so the test can change the scale that the box methods see.
    dslib::basic_sVector<int> const& getScale() const override { return scale; }
};

} // namespace

TEST(SceneObject, AbsoluteBoxIsScaledWithRoundingAndMoved) {
    Scaled object;
    object.setBoundingBox(dslib::basic_sBox<int>(-px(3), 1, 0, px(5), 3, px(1)));
    object.setPosition(vec(px(10), px(10), 0));
    object.scale = vec(2048, 2048, 4096);
    dslib::basic_sBox<int> box = object.getAbsBoundingBox();
    EXPECT_EQ(box.minX, px(10) - 6144);
    EXPECT_EQ(box.minY, px(10) + 1); // 0.5 × 1/4096 rounds half up
    // With a half scale, maxX is half of px(5), and maxY is half of 3, that is 1.5, rounded up to
    // 2.
    EXPECT_EQ(box.maxX, px(10) + 10240);
    EXPECT_EQ(box.maxY, px(10) + 2);
    EXPECT_EQ(box.maxZ, px(1));
    object.scale = vec(-4096, 4096, 4096); // not reordered
    box = object.getTouchBox();
    // A negative x scale flips the x bounds, and minX is left above maxX instead of being swapped.
    EXPECT_GT(box.minX, box.maxX);
}

TEST(SceneObject, RecursiveFlagQueries) {
    Object root;
    Object child;
    root.add(&child);
    EXPECT_TRUE(child.isVisibleRecursive());
    EXPECT_TRUE(child.isActiveRecursive());
    EXPECT_TRUE(child.isEnabledRecursive());
    EXPECT_FALSE(child.isTouchableRecursive());
    child.raiseFlags(Object::FLAG_TOUCHABLE | Object::FLAG_DROP_TARGET);
    root.raiseFlags(Object::FLAG_TOUCHABLE | Object::FLAG_DROP_TARGET);
    EXPECT_TRUE(child.isTouchableRecursive());
    EXPECT_TRUE(child.isDroppableRecursive());
    root.setEnabled(false);
    root.setVisible(false);
    root.deactivate();
    EXPECT_FALSE(child.isEnabledRecursive());
    EXPECT_FALSE(child.isVisibleRecursive());
    EXPECT_FALSE(child.isActiveRecursive());
    // child's own active flag is still up; only the recursive query sees the deactivated root.
    EXPECT_TRUE(child.isActiveRecursive() == false && child.hasFlags(Object::FLAG_ACTIVE));
}

namespace {

struct DumpCounter : Object {
    explicit DumpCounter(std::vector<unsigned>& l) : log(l) {}
    // Records the indent of each dump call so the test can see how deep dumpTree went.
    void dump(unsigned indent) const override { log.push_back(indent); }
    std::vector<unsigned>& log;
};

} // namespace

TEST(SceneObject, DumpTreeDepthLimit) {
    std::vector<unsigned> log;
    DumpCounter root(log), child(log), grandchild(log);
    root.add(&child);
    child.add(&grandchild);
    root.dumpTree(0, 0);
    // A depth limit of 0 walks all three levels, while a limit of 1 stops after the root's
    // children.
    EXPECT_EQ(log, (std::vector<unsigned>{0, 1, 2}));
    log.clear();
    root.dumpTree(0, 1);
    EXPECT_EQ(log, (std::vector<unsigned>{0, 1}));

    Object plain;
    plain.setPosition(vec(6144, -2048, 8192));
    std::string const text = plain.toString();
    EXPECT_EQ(text.rfind("<Object:  [ptr=0x", 0), 0u) << text;
    // The coordinates 6144, -2048 and 8192 are printed as 1, -1 and 2.
    EXPECT_NE(text.find("] [pos=<1,-1,2>]>"), std::string::npos) << text;
}
