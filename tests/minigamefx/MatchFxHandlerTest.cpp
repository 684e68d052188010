// A matched pair converges, hides, poofs and sends a bow flying or leaves a flourish; the pages hear
// the end of the convergence.
#include "MinigameFxTestSupport.h"

#include <memory>

#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/NewCheckbox.h"
#include "game/minigame/FlyingObject.h"
#include "game/minigame/MatchFxHandler.h"
#include "game/minigame/PoofObject.h"

namespace minigamefx_test {
namespace {

using game::MatchFxHandler;
using Converged = MatchFxHandler::ConvergeEventFinished;
using Landed = game::FlyingObject::FlyingObjectFinishEvent;

// Check boxes are held in m_boxes with FLAG_OWNED lowered, so the stage parent's tree never
// deletes them. They stay readable after their convergence ends.
class MatchStage : public FxStage {
protected:
    // A check box of the play page: not owned, so that the parent leaves it to the test.
    dslib::NewCheckbox* box(dslib::basic_sVector<int> const& at, int camera) {
        m_boxes.push_back(std::make_unique<dslib::NewCheckbox>(0u));
        dslib::NewCheckbox* object = m_boxes.back().get();
        object->lowerFlags(dslib::Object::FLAG_OWNED);
        object->setPosition(at);
        // Both camera indices get the same value. That lets the tests compare the poof's and bow's
        // first and swapped indices against the box's own camera index.
        object->setCameraIndices(camera, camera);
        m_parent.add(object);
        return object;
    }
    template <class T>
    T* child() const {
        for (dslib::Object* object : children()) {
            if (T* found = dynamic_cast<T*>(object)) {
                return found;
            }
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<dslib::NewCheckbox>> m_boxes;
};

TEST_F(MatchStage, APairMeetsInItsMiddleThenAPoofAndAFlyingBowStartThereAndTheBowReachesTheCounter) {
    Heard<Converged> pageHeard(m_log, "converged");
    Heard<Landed> landed(m_log, "landed");
    // px(100, 10) is where a flying bow ends up. In centre mode the zero point passed last is not
    // used for convergence.
    MatchFxHandler handler("minigames/RibbonRoundUp/flourishBow", px(100, 10), MatchFxHandler::CONVERGE_ON_CENTRE,
                           dslib::basic_uVector<int>(0, 0, 0));
    std::vector<dslib::NewCheckbox*> pair = {box(px(10, 20), 1), box(px(30, 40), 2)};
    handler.convergeMatch(pair, MatchFxHandler::BOW_FLYING);
    EXPECT_TRUE(handler.isConverging());
    EXPECT_EQ(handler.getPending(), 2);
    // The centre of (10, 20) and (30, 40) is (20, 30). Pending counts the two boxes still moving.
    EXPECT_EQ(handler.getConvergencePoint(), dslib::basic_uVector<int>(px(20, 30)));

    // A second pair while this one runs is dropped.
    std::vector<dslib::NewCheckbox*> other = {box(px(0, 0), 0)};
    // The handler is still converging the first pair, so this call starts nothing, and the box
    // gets no effect.
    handler.convergeMatch(other, MatchFxHandler::BOW_FLOURISH);
    EXPECT_FALSE(other[0]->hasEffects());

    int frames = 0;
    // The log stays empty until the convergence broadcast. The 30-frame bound keeps a broken
    // handler from looping forever.
    while (m_log.empty() && frames < 30) {
        frame();
        ++frames;
    }
    // Started in walk 1, the moves run frames 0 to 10 in walks 2 to 12 and finish in the walk after.
    EXPECT_EQ(frames, 13);
    EXPECT_EQ(m_log, std::vector<std::string>{"converged"});
    EXPECT_FALSE(handler.isConverging());
    EXPECT_EQ(handler.getPending(), 0);
    EXPECT_EQ(handler.getConvergencePoint(), dslib::basic_uVector<int>(0, 0, 0));
    for (dslib::NewCheckbox* object : pair) {
        // After the meeting, both boxes are hidden and left at the meeting point.
        EXPECT_EQ(object->getFlags() & dslib::Object::FLAG_VISIBLE, 0u);
        EXPECT_EQ(object->getPosition(), px(20, 30));
    }
    game::PoofObject* poof = child<game::PoofObject>();
    game::FlyingObject* bow = child<game::FlyingObject>();
    ASSERT_NE(poof, nullptr);
    ASSERT_NE(bow, nullptr);
    // The poof and the bow take the camera index of the pair's last box, here camera 2.
    int const lastCamera = pair[1]->getCameraIndex();
    for (dslib::Object* made : {static_cast<dslib::Object*>(poof), static_cast<dslib::Object*>(bow)}) {
        EXPECT_EQ(made->getPosition(), px(20, 30));
        EXPECT_EQ(made->getFirstCameraIndex(), lastCamera);
        EXPECT_EQ(made->getSwappedCameraIndex(), lastCamera);
        EXPECT_NE(made->getFlags() & dslib::Object::FLAG_OWNED, 0u) << "the parent's to delete";
    }
    EXPECT_EQ(poof->getPriority(), 10);
    EXPECT_EQ(bow->getPriority(), 12);

    // Twenty ticks of waiting, ten frames of flight, then the bow goes and is heard.
    dslib::Object::Watch watch(bow);
    // The bow waits 20 ticks at the meeting point, then takes 11 frames to reach px(100, 10).
    // Within five further frames it is deleted and its finish event is logged.
    frame(20);
    EXPECT_EQ(bow->getPosition(), px(20, 30));
    frame(11);
    EXPECT_EQ(bow->getPosition(), px(100, 10));
    for (int n = 0; n < 5 && !watch.gone(); ++n) {
        frame();
    }
    EXPECT_TRUE(watch.gone());
    EXPECT_EQ(m_log, (std::vector<std::string>{"converged", "landed"}));
}

// Here the positions are raw units. The centre of (0, 0) and (1, 3) is (0.5, 1.5), which rounds up
// to (1, 2). BOW_NONE creates no flying object.
TEST_F(MatchStage, TheCentreIsTheRoundedAverageAndTheFixedPointServesEveryConvergence) {
    MatchFxHandler centre("minigames/RibbonRoundUp/flourishBow", px(0, 0), MatchFxHandler::CONVERGE_ON_CENTRE,
                          dslib::basic_uVector<int>(0, 0, 0));
    std::vector<dslib::NewCheckbox*> halves = {box(dslib::basic_sVector<int>(0, 0, 0), 0),
                                               box(dslib::basic_sVector<int>(1, 3, 0), 0), nullptr};
    centre.convergeMatch(halves, MatchFxHandler::BOW_NONE);
    // Nulls are skipped and not waited for; halves round up.
    EXPECT_EQ(centre.getPending(), 2);
    EXPECT_EQ(centre.getConvergencePoint(), dslib::basic_uVector<int>(1, 2, 0));
    frame(13);
    EXPECT_FALSE(centre.isConverging());
    EXPECT_EQ(child<game::FlyingObject>(), nullptr);

    MatchFxHandler fixed("minigames/RibbonRoundUp/flourishBow", px(0, 0), MatchFxHandler::CONVERGE_ON_POINT,
                         dslib::basic_uVector<int>(px(50, 60)));
    // In point mode every pair moves to (50, 60) whatever the boxes' positions. The second round
    // shows the handler can converge again after finishing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<dslib::NewCheckbox*> pair = {box(px(0, 0), 0), box(px(10, 10), 0)};
        fixed.convergeMatch(pair, MatchFxHandler::BOW_NONE);
        EXPECT_EQ(fixed.getConvergencePoint(), dslib::basic_uVector<int>(px(50, 60)));
        frame(13);
        EXPECT_EQ(pair[0]->getPosition(), px(50, 60));
    }

    // An empty list and a list of only nulls both start nothing, so the handler never reports
    // converging.
    std::vector<dslib::NewCheckbox*> none;
    fixed.convergeMatch(none, MatchFxHandler::BOW_FLYING);
    std::vector<dslib::NewCheckbox*> onlyNull = {nullptr};
    fixed.convergeMatch(onlyNull, MatchFxHandler::BOW_FLYING);
    EXPECT_FALSE(fixed.isConverging());
}

TEST_F(MatchStage, AFlourishFadesToHalfInPlaceAndIsRemoved) {
    MatchFxHandler handler("minigames/RibbonRoundUp/flourishBow", px(100, 10), MatchFxHandler::CONVERGE_ON_CENTRE,
                           dslib::basic_uVector<int>(0, 0, 0));
    std::vector<dslib::NewCheckbox*> pair = {box(px(0, 0), 0), box(px(4, 0), 0)};
    handler.convergeMatch(pair, MatchFxHandler::BOW_FLOURISH);
    frame(13);
    EXPECT_EQ(child<game::FlyingObject>(), nullptr);
    dslib::NewSpriteObject* flourish = nullptr;
    for (dslib::Object* object : children()) {
        // Priority 12 picks out the flourish. A FlyingObject would share that priority, but the
        // check above proved there is none.
        if (object->getPriority() == 12) {
            flourish = dynamic_cast<dslib::NewSpriteObject*>(object);
        }
    }
    ASSERT_NE(flourish, nullptr);
    EXPECT_EQ(flourish->getPosition(), px(2, 0));
    dslib::Object::Watch watch(flourish);
    frame(13);
    ASSERT_FALSE(watch.gone());
    // Thirteen frames after the meeting, the flourish is still at the midpoint with opacity 2048.
    // It is deleted within four more frames.
    EXPECT_EQ(flourish->getOpacity(), 2048);
    frame(4);
    EXPECT_TRUE(watch.gone());
}

// The handler is destroyed three frames into the convergence. The boxes' moves still reach the
// midpoint, but the boxes stay visible and no poof is made.
TEST_F(MatchStage, AHandlerGoneBeforeTheMovesEndLeavesThemAlone) {
    std::vector<dslib::NewCheckbox*> pair = {box(px(0, 0), 0), box(px(4, 0), 0)};
    {
        MatchFxHandler handler("minigames/RibbonRoundUp/flourishBow", px(0, 0), MatchFxHandler::CONVERGE_ON_CENTRE,
                               dslib::basic_uVector<int>(0, 0, 0));
        handler.convergeMatch(pair, MatchFxHandler::BOW_FLYING);
        frame(3);
    }
    frame(13);
    EXPECT_EQ(pair[0]->getPosition(), px(2, 0));
    EXPECT_NE(pair[0]->getFlags() & dslib::Object::FLAG_VISIBLE, 0u);
    EXPECT_EQ(child<game::PoofObject>(), nullptr);
}

}  // namespace
}  // namespace minigamefx_test
