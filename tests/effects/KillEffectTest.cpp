// The kill effect: queued behind a blocking effect, it lets its object go once that effect is over.
#include <gtest/gtest.h>

#include "ObjectEffectTestSupport.h"
#include "dslib/effects/KillEffect.h"
#include "dslib/effects/StagingEffects.h"

using namespace effects_test;

namespace {

struct Child : TrackedObject {
    explicit Child(bool* gone) : m_gone(gone) {}
    ~Child() override { *m_gone = true; }
    bool* m_gone;
};

}  // namespace

TEST_F(EffectStage, AKillEffectBehindABlockingOneFlagsItsObjectForItsParentOnceThatOneIsOver) {
    TrackedObject parent;
    bool gone = false;
    Child* child = new Child(&gone);
    child->lowerFlags(dslib::Object::FLAG_OWNED);
    parent.add(child);
    child->pushEffect(new dslib::DelayEffect(3));
    dslib::KillEffect* kill = new dslib::KillEffect(0, dslib::KillEffect::ENDLESS);
    kill->subscribeOnce(&finishes);
    child->pushEffect(kill);

    // The delay finishes in walk 4, the kill effect starts in walk 5 (the target is then owned) and
    // runs in walk 6.
    int flaggedIn = -1;
    for (int n = 1; n <= 10 && flaggedIn < 0; ++n) {
        child->runEffects();
        if (n == 5) {
            EXPECT_EQ(child->getFlags() & dslib::Object::FLAG_OWNED, dslib::Object::FLAG_OWNED);
        }
        if ((child->getFlags() & dslib::Object::FLAG_REMOVE) != 0) {
            flaggedIn = n;
        }
    }
    EXPECT_EQ(flaggedIn, 6);
    EXPECT_EQ(finishes.count, 1);
    EXPECT_FALSE(gone);
    parent.updateTree();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(parent.getChildren().empty());
}
