// The bow's icon plaque: its three backers, a blink that ends by itself with one broadcast, and the
// word picture it owns.
#include "MinigameFxTestSupport.h"

#include "game/butterflybows/IconPlaque.h"

namespace minigamefx_test {
namespace {

using game::IconPlaque;
using Normalized = IconPlaque::PlaqueNormalizedEvent;

// Notes which bow each broadcast names.
struct BowHeard : dslib::BroadcastMember<Normalized> {
    // Called once for each PlaqueNormalizedEvent broadcast. It records the event's bow so the
    // tests can count announcements and check they name m_bow. The tests only construct a BowHeard
    // and then expect it to hear broadcasts.
    void receive(Normalized const& event) override { bows.push_back(event.bow); }
    std::vector<game::ButterflyBow const*> bows;
};

// Registers the backer and icon sprites, then adds one plaque to the stage parent. The plaque
// carries FLAG_OWNED, so the parent's tree update deletes it once it is let go.
class IconPlaqueStage : public FxStage {
protected:
    IconPlaqueStage() {
        m_resources.factory().add("minigames/butterflybow/icon_backer", sprite_test::frames(1, 1));
        // The blink backer is the only multi-frame sprite here: three frames of one tick each.
        // Only it gives the blink an animation that lasts more than one update.
        m_resources.factory().add("minigames/butterflybow/icon_backer_blink", sprite_test::frames(3, 1));
        m_resources.factory().add("minigames/butterflybow/icon_backer_highlight", sprite_test::frames(1, 1));
        m_resources.factory().add("icons/cat", sprite_test::frames(1, 1));
        m_resources.factory().add("icons/dog", sprite_test::frames(1, 1));
        m_plaque = new IconPlaque(m_bow);
        m_plaque->raiseFlags(dslib::Object::FLAG_OWNED);
        m_parent.add(m_plaque);
    }

    // Finds which backer the plaque shows by comparing its resource's loader with the loader the
    // resource manager gives for each name. It returns "(other)" when none matches, so a failed
    // expectation still prints a readable value.
    std::string backer() const {
        dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
        for (const char* name : {"minigames/ButterflyBow/Icon_Backer", "minigames/ButterflyBow/Icon_Backer_blink",
                                 "minigames/ButterflyBow/Icon_Backer_highlight"}) {
            if (m_plaque->getResource().getLoader() == manager->getNonSafe(name).getLoader()) {
                return name;
            }
        }
        return "(other)";
    }

    // Frames until the blink ends (at most a bound), counted.
    int framesUntilNormal() {
        // Stops at 50 so a blink that never ends cannot hang the test. A result of 50 therefore
        // means the blink did not end, and the caller asserts below that bound.
        int n = 0;
        while (m_plaque->getState() == IconPlaque::STATE_BLINKING && n < 50) {
            frame();
            ++n;
        }
        return n;
    }

    // A made-up address that is never dereferenced. The tests compare it only by identity with the
    // bow carried in each broadcast.
    game::ButterflyBow const* m_bow = reinterpret_cast<game::ButterflyBow const*>(0x1000);
    IconPlaque* m_plaque = nullptr;
};

TEST_F(IconPlaqueStage, ABlinkRunsItsAnimationOnceThenTurnsNormalAndBroadcastsOnce) {
    EXPECT_EQ(m_plaque->getState(), IconPlaque::STATE_NORMAL);
    EXPECT_EQ(backer(), "minigames/ButterflyBow/Icon_Backer");
    BowHeard first;
    BowHeard second;

    // With true, the blink plays its animation and lasts until that animation finishes.
    m_plaque->setState(IconPlaque::STATE_BLINKING, true);
    EXPECT_EQ(backer(), "minigames/ButterflyBow/Icon_Backer_blink");
    // The length is measured rather than fixed. It must be at least two frames, and it is kept to
    // compare against a restarted blink.
    const int length = framesUntilNormal();
    EXPECT_GE(length, 2);
    EXPECT_LT(length, 50);
    EXPECT_EQ(backer(), "minigames/ButterflyBow/Icon_Backer");
    EXPECT_EQ(first.bows, std::vector<game::ButterflyBow const*>{m_bow});
    EXPECT_EQ(second.bows, std::vector<game::ButterflyBow const*>{m_bow});
    // Five more frames bring no second broadcast, so each finished blink is announced only once.
    frame(5);
    EXPECT_EQ(first.bows.size(), 1u);

    // A blink restarted halfway lasts a whole run again; the interrupted one is not announced.
    m_plaque->setState(IconPlaque::STATE_BLINKING, true);
    frame();
    // Restarting after one frame replaces the running blink without announcing it. The count stays
    // at 1, and the new blink runs the full measured length.
    m_plaque->setState(IconPlaque::STATE_BLINKING, true);
    EXPECT_EQ(first.bows.size(), 1u);
    EXPECT_EQ(framesUntilNormal(), length);
    EXPECT_EQ(first.bows.size(), 2u);

    // Without an animation running, the blink ends at the next update.
    m_plaque->setState(IconPlaque::STATE_BLINKING, false);
    frame();
    EXPECT_EQ(m_plaque->getState(), IconPlaque::STATE_NORMAL);
    EXPECT_EQ(first.bows.size(), 3u);
}

TEST_F(IconPlaqueStage, LeavingABlinkBySetStateIsSilentAndUnknownStatesChangeNothing) {
    // With nobody listening, a blink end only turns the plaque normal.
    {
        // This plaque is never added to a parent and is updated directly. No BowHeard exists at
        // this point, so the blink ends with nobody listening.
        IconPlaque alone(m_bow);
        alone.setState(IconPlaque::STATE_BLINKING, false);
        alone.update();
        EXPECT_EQ(alone.getState(), IconPlaque::STATE_NORMAL);
    }

    BowHeard heard;
    struct Case {
        IconPlaque::PlaqueState to;
        const char* backer;
    };
    for (const Case& c : {Case{IconPlaque::STATE_HIGHLIGHTED, "minigames/ButterflyBow/Icon_Backer_highlight"},
                          Case{IconPlaque::STATE_NORMAL, "minigames/ButterflyBow/Icon_Backer"}}) {
        // Each case starts a blink and leaves it through setState. The five frames would reveal
        // any late blink end, yet heard stays empty, because only a blink ending on its own is
        // announced.
        m_plaque->setState(IconPlaque::STATE_BLINKING, true);
        m_plaque->setState(c.to, false);
        frame(5);
        EXPECT_EQ(m_plaque->getState(), c.to);
        EXPECT_EQ(backer(), c.backer);
    }
    EXPECT_TRUE(heard.bows.empty());

    m_plaque->setState(IconPlaque::STATE_HIGHLIGHTED, false);
    // These values are cast into PlaqueState. setState ignores them, even with true, and the
    // plaque keeps the highlighted state and backer.
    for (unsigned bad : {3u, 4u, 0xFFFFFFFFu}) {
        m_plaque->setState(static_cast<IconPlaque::PlaqueState>(bad), true);
        EXPECT_EQ(m_plaque->getState(), IconPlaque::STATE_HIGHLIGHTED);
        EXPECT_EQ(backer(), "minigames/ButterflyBow/Icon_Backer_highlight");
    }

}

TEST_F(IconPlaqueStage, ThePictureIsOneChildWhoseResourceIsSwapped) {
    // The camera indices are set before the icon exists, and the icon created by setIcon takes
    // them (2 and 3).
    m_plaque->setCameraIndices(2, 3);
    m_plaque->setIcon("icons/cat");
    dslib::NewSpriteObject* icon = m_plaque->getIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), m_plaque);
    EXPECT_EQ(icon->getPriority(), 12);
    EXPECT_EQ(icon->getFirstCameraIndex(), 2);
    EXPECT_EQ(icon->getSwappedCameraIndex(), 3);
    EXPECT_FALSE(icon->hasFlags(dslib::Object::FLAG_OWNED));

    // A second setIcon keeps the same child object and swaps only its resource, so the plaque
    // still has exactly one child.
    m_plaque->setIcon("icons/dog");
    EXPECT_EQ(m_plaque->getIcon(), icon);
    EXPECT_EQ(m_plaque->getChildren().size(), 1u);
    EXPECT_EQ(icon->getResource().getLoader(), theDSLib.m_pResourceManager->getNonSafe("icons/dog").getLoader());

    // The plaque goes with its parent's tree and takes its picture with it.
    dslib::Object::letGo(m_plaque);
    frame();
    EXPECT_TRUE(m_parent.getChildren().empty());
}

}  // namespace
}  // namespace minigamefx_test
