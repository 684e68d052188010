#include <memory>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "dslib/effects/EffectObject.h"

using dslib::Object;
using namespace scene_test;

namespace {

class UpdateWalk : public ::testing::Test {
protected:
    void SetUp() override { dslib::RootObject::ms_frameTime = 1; }

    // Children with priorities 3, 2, 1 stand front to back as A, B, C; the walk visits C, B, A.
    Probe* addChild(Object& parent, std::string const& name, int priority, bool owned = false) {
        auto* child = new Probe(name, &log);
        child->setPriority(priority);
        if (owned) {
            child->raiseFlags(Object::FLAG_OWNED);
        } else {
            keep.emplace_back(child);
        }
        parent.add(child);
        return child;
    }

    std::vector<std::string> log;
    std::vector<std::unique_ptr<Probe>> keep;
};

// An effect whose finish event runs an action, to act in the middle of a walk.
struct Ends : dslib::EffectObject {
    explicit Ends(unsigned endFrame) : EffectObject(0, endFrame) {}
};

struct OnFinish : dslib::Listener<dslib::TemplateEffectFinishEvent<Object> > {
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<Object> > const&) override { action(); }
    std::function<void()> action;
};

} // namespace

TEST_F(UpdateWalk, BackToFrontWithRemovalRightAfterTheChild) {
    Object root;
    Probe* a = addChild(root, "A", 3);
    Probe* b = addChild(root, "B", 2, true);
    Probe* c = addChild(root, "C", 1);
    b->onUpdate = [b] { b->raiseFlags(Object::FLAG_REMOVE); };
    c->raiseFlags(Object::FLAG_REMOVE);
    c->setActive(false);
    root.updateTree();
    // C inactive: removed without update; B removed (deleted, owned) before A is visited.
    EXPECT_EQ(log, (std::vector<std::string>{"B.update", "B.destroyed", "A.update"}));
    EXPECT_EQ(root.getChildren().size(), 1u);
    EXPECT_EQ(root.getChildren().front(), a);
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST_F(UpdateWalk, ChildrenAddedDuringTheWalkWaitForTheNextFrame) {
    Object root;
    Probe* a = addChild(root, "A", 1);
    Probe* late = nullptr;
    a->onUpdate = [&] {
        if (late == nullptr) {
            late = addChild(root, "late", 0);
        }
    };
    root.updateTree();
    EXPECT_EQ(log, (std::vector<std::string>{"A.update"}));
    log.clear();
    root.updateTree();
    EXPECT_EQ(log, (std::vector<std::string>{"late.update", "A.update"}));
}

TEST_F(UpdateWalk, DescendantsFlagThemselvesAndGrandchildrenAreWalked) {
    Object root;
    Probe* a = addChild(root, "A", 0);
    Probe* inner = addChild(*a, "inner", 0, true);
    inner->onUpdate = [inner] { inner->raiseFlags(Object::FLAG_REMOVE); };
    root.updateTree();
    EXPECT_EQ(log, (std::vector<std::string>{"A.update", "inner.update", "inner.destroyed"}));
    EXPECT_TRUE(a->getChildren().empty());
}

TEST_F(UpdateWalk, LongChildListsAreWalkedCompletely) {
    Object root;
    int updates = 0;
    for (int i = 0; i < 300; ++i) {
        auto* child = new Probe("c" + std::to_string(i));
        child->raiseFlags(Object::FLAG_OWNED);
        child->onUpdate = [&updates, child, i] {
            ++updates;
            if (i % 3 == 0) {
                child->raiseFlags(Object::FLAG_REMOVE);
            }
        };
        root.add(child);
    }
    root.updateTree();
    EXPECT_EQ(updates, 300);
    EXPECT_EQ(root.getChildren().size(), 200u);
}

// Objects destroyed in the middle of the walk, by whatever code runs inside it.
TEST_F(UpdateWalk, DestructionDuringTheWalkIsSafe) {
    // A child deletes a sibling that the walk has yet to visit.
    {
        Object root;
        auto* a = new Probe("A", &log);
        a->setPriority(2);
        root.add(a);
        Probe* b = addChild(root, "B", 1);
        b->onUpdate = [a] { delete a; };
        root.updateTree();
        EXPECT_EQ(log, (std::vector<std::string>{"B.update", "A.destroyed"}));
    }
    // A child's effect finishes and its listener destroys the child itself.
    {
        log.clear();
        Object root;
        auto* a = new Probe("A", &log);
        a->setPriority(2);
        root.add(a);
        Probe* b = addChild(root, "B", 1);
        auto* effect = new Ends(0);
        OnFinish listener;
        listener.action = [&] {
            for (auto& k : keep) {
                if (k.get() == b) {
                    k.reset();
                }
            }
        };
        effect->subscribe(&listener);
        b->pushEffect(effect);
        root.updateTree(); // starts the effect
        root.updateTree(); // runs it
        log.clear();
        root.updateTree(); // finishes it: B is destroyed between its effects and its own walk
        EXPECT_EQ(log, (std::vector<std::string>{"B.update", "B.destroyed", "A.update"}));
        delete a;
    }
    // The listener destroys the parent whose walk is running.
    {
        log.clear();
        auto root = std::make_unique<Probe>("root", &log);
        Probe* a = addChild(*root, "A", 2);
        auto* b = new Probe("B", &log);
        b->setPriority(1);
        b->raiseFlags(Object::FLAG_OWNED);
        root->add(b);
        auto* effect = new Ends(0);
        OnFinish listener;
        listener.action = [&] { root.reset(); };
        effect->subscribe(&listener);
        b->pushEffect(effect);
        Object top;
        top.add(root.get());
        top.updateTree();
        top.updateTree();
        log.clear();
        top.updateTree();
        EXPECT_EQ(log, (std::vector<std::string>{"root.update", "B.update", "root.destroyed", "B.destroyed"}));
        EXPECT_TRUE(top.getChildren().empty());
        EXPECT_EQ(a->getParent(), nullptr);
    }
}

TEST_F(UpdateWalk, EffectsRunBetweenUpdateAndTheChildsOwnWalk) {
    Object root;
    Probe* a = addChild(root, "A", 0);
    addChild(*a, "inner", 0);
    auto* effect = new Ends(5);
    OnFinish listener;
    listener.action = [&] { log.push_back("finish"); };
    effect->subscribe(&listener);
    a->pushEffect(effect);
    for (int i = 0; i < 7; ++i) {
        root.updateTree();
    }
    log.clear();
    root.updateTree(); // the 8th walk is the effect's 7th update: end frame 5 passed
    EXPECT_EQ(log, (std::vector<std::string>{"A.update", "finish", "inner.update"}));
    EXPECT_EQ(effect->getTarget(), a);
    a->setActive(false);
    root.updateTree(); // an inactive object's effects do not run: the ended effect stays
    EXPECT_TRUE(a->hasEffects());
}
