// The level base's facilities that only tests reach: the camera shake, forced scrolling, the layer
// scroll query, the reset fade, the world camera placement, the frame's render walk and the delete list.
#include "RoomTestSupport.h"

#include "gfx/GfxTestSupport.h"

#include "dslib/core/Ref.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/scene/GameObject.h"
#include "game/characters/GameActor.h"
#include "game/rooms/GameLevelStandard.h"
#include "game/shell/CameraLeadObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using dslib::basic_sVector;
using game::CameraLeadObject;
using game::GameLevelStandard;
using room_test::px;

// Each test drives a GameLevelStandard on the room "Home" that the fixture registers. placeLead
// hands the level a camera lead, and update then places m_camera to follow it. Shake, forced
// scrolling and layer queries are checked through the level's camera values, m_camera, the layer
// positions in m_manager and the dynamic segments in m_segments. cameraShake is called once per
// frame, and the start and end frames given to setCameraShake count those calls.
constexpr int kFx = 4096;

// A far layer at half the camera's pace over the world layer.
const char* const kTwoLayers = R"(
level main=0 width=3000 height=1200
layer map=maps/world tileset=tiles/a width=1024 height=400 priority=0
layer map=maps/far tileset=tiles/b width=1024 height=400 scroll=2048,2048 priority=1
)";

class LevelFacilitiesTest : public room_test::RoomFixture {
protected:
    // Registers the two-layer level text before each test; a test may call addLevel again with its
    // own text, as the delete-list test does.
    LevelFacilitiesTest() { addLevel("Home", kTwoLayers); }

    // The level takes the lead through a Ref, so the returned pointer is good only while the level
    // holds it; the width of 3000 matches the level text.
    CameraLeadObject* placeLead(GameLevelStandard& level, int x, int y)
    {
        auto* lead = new CameraLeadObject(10240, 3000, false, 1);
        lead->setPosition(basic_sVector<int>(px(x), px(y), 0));
        level.setCameraLead(dslib::Ref<CameraLeadObject>(lead));
        return lead;
    }
    // The lead's centre, as the camera reads it.
    static basic_sVector<int> leadCentre(const GameLevelStandard& level)
    {
        // The two edges are widened to 64 bits before adding, so large coordinates cannot overflow
        // int before the halving.
        const dslib::basic_sBox<int> box = level.getBoundingBoxForCamera();
        return basic_sVector<int>(int((int64_t(box.minX) + box.maxX) >> 1), int((int64_t(box.minY) + box.maxY) >> 1),
                                  0);
    }
    basic_sVector<int> layerPosition(const GameLevelStandard& level, unsigned layer)
    {
        // Layers map to background slots through getBGSpecIndex, and m_manager is looked up by
        // slot, not by layer number.
        return m_manager.getPosition(unsigned(level.getBGSpecIndex(layer)));
    }
};

TEST_F(LevelFacilitiesTest, AShakeWaitsForItsStartJoltsWithinItsAmplitudeAndStopsAfterItsEnd)
{
    GameLevelStandard level(0);
    const basic_sVector<int> rest(px(500), px(300), 0);
    basic_sVector<int> view = rest;
    // No vertical amplitude: y and z never move.
    const basic_sVector<int> amplitude(px(16), 0, 0);
    const int step = px(3);
    // Start frame 3, end frame 60, the same amplitude at both ends, and no more than step of
    // change in the offset per frame.
    level.setCameraShake(3, 60, amplitude, amplitude, step);
    ASSERT_TRUE(level.isCameraShaking());

    // The calls for frames 0 to 2 come before the start frame, so the view does not move.
    for (int frame = 0; frame < 3; ++frame) {
        level.cameraShake(view);
        EXPECT_EQ(view, rest) << "frame " << frame << " is before the start";
    }
    bool moved = false;
    bool returned = false;
    basic_sVector<int> last = level.getCameraShakeOffset();
    for (int frame = 3; frame <= 60; ++frame) {
        SCOPED_TRACE(frame);
        const basic_sVector<int> before = view;
        level.cameraShake(view);
        const basic_sVector<int> offset = level.getCameraShakeOffset();
        EXPECT_EQ(view.x - before.x, offset.x - last.x) << "the view moves as the offset moves";
        // The offset changes by at most step per frame and stays within half the amplitude either
        // side, so 16 pixels gives a range of plus or minus 8.
        EXPECT_LE(std::abs(offset.x - last.x), step);
        EXPECT_LE(std::abs(offset.x), px(16) / 2);
        EXPECT_EQ(offset.y | offset.z | view.z, 0);
        EXPECT_EQ(view.y, rest.y);
        if (offset.x != 0) moved = true;
        // returned is set once the offset is back at 0 after any nonzero value.
        if (moved && offset.x == 0) returned = true;
        last = offset;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(returned) << "each jolt comes back to rest";
    // After the call for frame 60 the shake is still on; the next call is past the end, stops it
    // and leaves the view where it was.
    EXPECT_TRUE(level.isCameraShaking());
    const basic_sVector<int> after = view;
    level.cameraShake(view);
    EXPECT_FALSE(level.isCameraShaking()) << "past the end frame";
    EXPECT_EQ(view, after);
    level.cameraShake(view);
    EXPECT_EQ(view, after);
}

TEST_F(LevelFacilitiesTest, TheShakeAmplitudeGrowsFromTheStartAmplitudeToTheEndOne)
{
    GameLevelStandard level(0);
    basic_sVector<int> view;
    // Large steps reach every target at once, so the offset is each drawn target.
    level.setCameraShake(0, 100, basic_sVector<int>(0, 0, 0), basic_sVector<int>(px(40), px(40), 0), px(100));
    int earlyLargest = 0;
    int lateLargest = 0;
    for (int frame = 0; frame <= 100; ++frame) {
        level.cameraShake(view);
        const basic_sVector<int> offset = level.getCameraShakeOffset();
        // Drawn at this frame with the amplitude reached by then.
        const int bound = px(40) * frame / 100 / 2;
        EXPECT_LE(std::abs(offset.x), bound) << frame;
        EXPECT_LE(std::abs(offset.y), bound) << frame;
        // Frame 24 gives a bound of px(40) * 24 / 100 / 2, under px(5), so frames before 25 stay
        // small, while later ones may go above it.
        int& largest = frame < 25 ? earlyLargest : lateLargest;
        largest = std::max(largest, std::abs(offset.x));
    }
    EXPECT_LE(earlyLargest, px(5));
    EXPECT_GT(lateLargest, px(5));

    // The first frame of the window draws with the start amplitude; a window of one frame has no span
    // to interpolate over and keeps to it as well.
    for (int end : {1, 0}) {
        SCOPED_TRACE(end);
        // An 8-pixel start amplitude keeps the offset within px(4) over both calls, so the
        // 800-pixel end amplitude never applies in these short windows.
        level.setCameraShake(0, end, basic_sVector<int>(px(8), 0, 0), basic_sVector<int>(px(800), 0, 0), px(1000));
        level.cameraShake(view);
        level.cameraShake(view);
        EXPECT_LE(std::abs(level.getCameraShakeOffset().x), px(4));
    }
    // Two calls after the window of end 0 leave the shake finished.
    EXPECT_FALSE(level.isCameraShaking()) << "the frame after the window";
}

TEST_F(LevelFacilitiesTest, TheFollowAddsTheShakeToTheViewAndStillStopsAtTheLevelsEnds)
{
    const struct {
        int leadX;
        bool clamped;  // the unshaken view sits at the left end
    } cases[] = {{1500, false}, {60, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leadX);
        GameLevelStandard level(0);
        placeLead(level, c.leadX, 600);
        // One update first, so the camera is settled on the lead before the shake begins.
        level.update();
        level.setCameraShake(0, 200, basic_sVector<int>(px(24), px(24), 0), basic_sVector<int>(px(24), px(24), 0),
                             px(4));
        bool leftTheEnd = false;
        for (int frame = 0; frame < 200; ++frame) {
            const basic_sVector<int> before = level.getCameraShakeOffset();
            level.update();
            const basic_sVector<int> moved = level.getCameraShakeOffset() - before;
            const basic_sVector<int> centre = leadCentre(level);
            // The view the follow would choose without a shake: the lead's centre less half a
            // screen, plus the look-ahead.
            const int followX = centre.x - px(dslib::LCD_WIDTH_HALF) + level.getLookAhead();
            if (c.clamped) {
                // At x 60 the follow would put the view left of 0, so it is held at 0 and the
                // shake can only push it right.
                EXPECT_GE(level.getCameraX(), 0);
                if (level.getCameraX() > 0) leftTheEnd = true;
            } else {
                // Away from the ends the camera is exactly that view plus this frame's change in
                // the shake offset.
                EXPECT_EQ(level.getCameraX(), followX + moved.x) << frame;
                EXPECT_EQ(level.getCameraY(), level.getTargetY() + level.getVerticalOffset() + moved.y) << frame;
            }
            // m_camera mirrors the level's camera x and y, with z 0.
            EXPECT_EQ(m_camera.getTopLeft(), basic_sVector<int>(level.getCameraX(), level.getCameraY(), 0));
        }
        if (c.clamped) {
            EXPECT_TRUE(leftTheEnd) << "the shake moves the view off the end, never past it";
        }
    }
}

TEST_F(LevelFacilitiesTest, ForcedScrollingDrivesTheFollowObjectAndWallsTheViewIn)
{
    GameLevelStandard level(0);
    EXPECT_EQ(level.getForcedScrollFollowObject(), nullptr);
    placeLead(level, 1500, 600);
    level.update();
    const basic_sVector<int> cameraBefore = m_camera.getTopLeft();
    const basic_sVector<int> farBefore = layerPosition(level, 1);
    // Without a follow object there is nothing to force.
    level.updateForcedScrolling();
    EXPECT_EQ(m_camera.getTopLeft(), cameraBefore);
    EXPECT_TRUE(m_segments.getDynamicSegments().empty());

    dslib::GameObject follow;
    follow.setPosition(basic_sVector<int>(px(1400), px(600), 0));
    // These flags are raised so the test can see which ones updateForcedScrolling clears;
    // setCheckObjectCollision turns object collision on for the same reason.
    follow.raiseGameObjectFlags(dslib::GameObject::FLAG_PHYSICS | dslib::GameObject::FLAG_VECTOR_COLLISION |
                                dslib::GameObject::FLAG_LEDGE_GUARD | dslib::GameObject::FLAG_TWO_SIDED);
    follow.setCheckObjectCollision(true, false, false);
    level.setForcedScrollFollowObject(&follow);
    EXPECT_EQ(level.getForcedScrollFollowObject(), &follow);
    const int lookAhead = level.getLookAhead();
    level.updateForcedScrolling();

    EXPECT_EQ(follow.getGameObjectFlags() &
                  (dslib::GameObject::FLAG_PHYSICS | dslib::GameObject::FLAG_VECTOR_COLLISION |
                   dslib::GameObject::FLAG_LEDGE_GUARD | dslib::GameObject::FLAG_OBJECT_COLLISION),
              0);
    EXPECT_NE(follow.getGameObjectFlags() & dslib::GameObject::FLAG_TWO_SIDED, 0) << "other flags stay";
    // Forced scrolling gives the follow object an x velocity of px(1024) and runs its update, so
    // it has moved right of 1400.
    EXPECT_EQ(follow.getVelocity().x, px(1024));
    EXPECT_GT(follow.getPosition().x, px(1400)) << "its update ran";

    const basic_sVector<int> centre = leadCentre(level);
    // The look-ahead is neither changed nor added: the camera x is the lead's centre less half a
    // screen.
    EXPECT_EQ(level.getLookAhead(), lookAhead) << "no look-ahead";
    EXPECT_EQ(level.getCameraX(), centre.x - px(dslib::LCD_WIDTH_HALF));
    EXPECT_EQ(m_camera.getTopLeft(), basic_sVector<int>(level.getCameraX(), level.getCameraY(), 0));

    const std::vector<dslib::CollisionVector>& walls = m_segments.getDynamicSegments();
    // Two walls move with the view: type 4 at 15 pixels in, facing +y, and type 8 at 320 pixels,
    // facing -y, each with a half-length of 500 pixels and owned by the follow object.
    ASSERT_EQ(walls.size(), 2u);
    const struct {
        uint8_t type;
        int offset;
        int dirY;
    } expected[] = {{4, 15, kFx}, {8, 320, -kFx}};
    for (unsigned i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(walls[i].type, expected[i].type);
        EXPECT_EQ(walls[i].centerX, level.getCameraX() + px(expected[i].offset));
        EXPECT_EQ(walls[i].dirX, 0);
        EXPECT_EQ(walls[i].dirY, expected[i].dirY);
        EXPECT_EQ(walls[i].halfLength, px(500));
        EXPECT_EQ(walls[i].owner, &follow);
    }

    // The layers follow along x only.
    int x = 0;
    int y = 0;
    // The far layer takes the x that getLayerScrollParams reports, while its y stays where it was
    // before forcing.
    level.getLayerScrollParams(1, &x, &y);
    EXPECT_EQ(layerPosition(level, 1), basic_sVector<int>(x, farBefore.y, 0));
    // The walls point at follow, a local, so they are cleared before it goes out of scope.
    m_segments.clearFrameLists();
}

TEST_F(LevelFacilitiesTest, LayerScrollParamsApplyEachLayersFactorsToTheView)
{
    GameLevelStandard level(0);
    placeLead(level, 1501, 601);
    level.update();
    const struct {
        unsigned layer;
        int x, y;
    } cases[] = {
        {0, level.getCameraX(), level.getCameraY()},
        {1, (level.getCameraX() + 1) >> 1, (level.getCameraY() + 1) >> 1},
        {2, 0, 0},
        {99, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        int x = -1;
        int y = -1;
        level.getLayerScrollParams(c.layer, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // Null outputs are accepted and not written through.
    level.getLayerScrollParams(0, nullptr, nullptr);
}

TEST_F(LevelFacilitiesTest, TheResetFadeWipesBothScreensOutAndCountsTwentyTicks)
{
    GameLevelStandard level(0);
    level.startResetFade();
    // Twenty ticks are set even when no wiper is in place.
    EXPECT_EQ(level.getResetFadeTicks(), 20) << "without a wiper";

    dslib::Wiper wiper;
    gfx_test::ScopedSlot<dslib::Wiper> slot{theDSLib.m_pWiper, &wiper};
    level.startResetFade();
    EXPECT_EQ(level.getResetFadeTicks(), 20);
    // Only the main screen's wipes queue on this engine: the other screen's request is refused there.
    int queued = 0;
    // Walks every wipe slot, skips free ones and counts what was queued.
    for (int i = 0; i < dslib::Wiper::kStates; ++i) {
        const dslib::Wiper::WipeState& state = wiper.getState(i);
        if (state.effect == dslib::Wiper::kFree) continue;
        ++queued;
        EXPECT_EQ(state.effect, dslib::Wiper::FADE_TO_BLACK) << "a wipe-out";
        EXPECT_EQ(state.screen, 1u);
    }
    EXPECT_EQ(queued, 1);
}

TEST_F(LevelFacilitiesTest, TheRenderWalkFollowsTheLeadAndCameraPositionPlacesTheWorldCamera)
{
    GameLevelStandard level(0);
    placeLead(level, 1500, 600);
    std::vector<dslib::Object*> list;
    // Render list 0 yields no objects here, but the walk still moves m_camera to follow the lead.
    level.renderTree(0, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(m_camera.getTopLeft().x, leadCentre(level).x - px(dslib::LCD_WIDTH_HALF) + level.getLookAhead());

    const dslib::basic_uVector<int> eye(px(7), px(8), px(9));
    const dslib::basic_uVector<int> at(px(7), px(8), 0);
    const dslib::basic_uVector<int> up(0, -kFx, 0);
    // setCameraPosition hands eye, look-at and up to screen camera 1 unchanged.
    level.setCameraPosition(eye, at, up);
    const dslib::Camera3D* world = m_screens.getCamera(1);
    EXPECT_EQ(world->getEye(), eye);
    EXPECT_EQ(world->getLookAt(), at);
    EXPECT_EQ(world->getUp(), up);
}

TEST_F(LevelFacilitiesTest, TheDeleteListOwnsItsObjectsOnceEach)
{
    addLevel("Home", "level main=0 width=2000 height=600\n"
                     "layer map=maps/world tileset=tiles/a width=1024 height=400 priority=0\n"
                     "spawn type=90 x=100 y=200 params=a bytes=5\nspawn type=90 x=400 y=200 params=b bytes=5\n");
    auto* kept = new dslib::Object();
    auto* dropped = new dslib::Object();
    {
        GameLevelStandard level(0);
        game::GameActor* flagged = level.spawn(&level.getLevelResource().getSpawns()[0]);
        game::GameActor* spawned = level.spawn(&level.getLevelResource().getSpawns()[1]);
        ASSERT_NE(flagged, nullptr);
        ASSERT_NE(spawned, nullptr);
        level.addToDeleteList(kept);
        level.addToDeleteList(dropped);
        // dropped is added twice; one remove takes out both entries, so the level never deletes
        // it.
        level.addToDeleteList(dropped);
        level.removeFromDeleteList(dropped);  // every entry of it
        // Actors in both lists are deleted once, whether they go during play or with the level.
        level.addToDeleteList(flagged);
        level.addToDeleteList(spawned);
        EXPECT_TRUE(level.isOwnerOf(spawned));
        EXPECT_FALSE(level.isOwnerOf(nullptr));
        flagged->raiseFlags(dslib::Object::FLAG_REMOVE);
        // checkSpawnList takes out the actor flagged FLAG_REMOVE and leaves one; being on the
        // delete list as well must not delete it a second time.
        level.checkSpawnList();
        EXPECT_EQ(level.getSpawnedActors().size(), 1u);
        level.resetLevel();
        EXPECT_EQ(level.getSpawnedActors().size(), 1u) << "resetting changes nothing";
    }
    // The level deleted kept; dropped is the caller's again.
    delete dropped;
}

}  // namespace
