// The level base: the level file's layers, camera start, collision and priorities, and the camera
// that follows the lead every frame.
#include "RoomTestSupport.h"

#include "dslib/core/Ref.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screen.h"
#include "game/characters/GameActor.h"
#include "game/rooms/GameLevelStandard.h"
#include "game/rooms/ObjectFactory.h"
#include "game/shell/CameraLeadObject.h"
#include "sdk/g2.h"

#include <gtest/gtest.h>

namespace {

using dslib::basic_sVector;
using game::CameraLeadObject;
using game::GameLevelStandard;
using room_test::px;

constexpr int kOne = 4096;

// Four layers of 4096 by 3200 pixels: two of them at the main priority, the last two sharing the
// first one's tileset.
const char* const kLayers = R"(
level main=2 width=3000 height=1200
layer map=maps/far tileset=tiles/a width=512 height=400 priority=1
layer map=maps/mid tileset=tiles/b width=512 height=400 scroll=2048,2048 priority=2 wrap=0
layer map=maps/near tileset=tiles/a width=512 height=400 priority=2 wrap=1
layer map=maps/front tileset=tiles/a width=512 height=400 priority=3
collision
segment centre=409600,409600 direction=4096,0 half=409600
segment centre=409600,819200 direction=4096,0 half=409600
)";

// Builds a level text whose only layer has priority 0 and main=0, so that layer is the main one
// and its wrap flag sets the level's wrapping. For example, plainLevel(3000, 1200, false) gives
// "level main=0 width=3000 height=1200\nlayer ... wrap=0\n", and `more` lands after the final
// newline so extra spawn lines follow on lines of their own.
std::string plainLevel(int width, int height, bool wrap, const std::string& more = "")
{
    return "level main=0 width=" + std::to_string(width) + " height=" + std::to_string(height) +
           "\nlayer map=maps/world tileset=tiles/a width=1024 height=400 priority=0 wrap=" + (wrap ? "1" : "0") +
           "\n" + more;
}

class GameLevelStandardTest : public room_test::RoomFixture {
protected:
    // A lead of the rooms' kind at (x, y), handed to the level.
    CameraLeadObject* lead(GameLevelStandard& level, int x, int y, int width, bool wrap)
    {
        // The lead gets the same width and wrap flag as the case's level text. The other two
        // constructor arguments are the same in every test.
        auto* lead = new CameraLeadObject(10240, width, wrap, 1);
        lead->setPosition(basic_sVector<int>(px(x), px(y), 0));
        // The raw pointer is returned so a test can still move or steer the lead after the level
        // holds it.
        level.setCameraLead(dslib::Ref<CameraLeadObject>(lead));
        return lead;
    }
    basic_sVector<int> layerAt(const GameLevelStandard& level, unsigned layer)
    {
        return m_manager.getPosition(unsigned(level.getBGSpecIndex(layer)));
    }
};

// kLayers has priorities 1, 2, 2, 3 with main=2. The two layers at the main priority get the
// larger tile limit of 1024, and the others get 768.
TEST_F(GameLevelStandardTest, LayersShareTilesetsAndTakeTheirTileLimitsFromTheMainPriority)
{
    addLevel("Home", kLayers);
    GameLevelStandard level(0);
    ASSERT_NE(level.getLevelData(), nullptr);
    EXPECT_EQ(GameLevelStandard::ms_theGameLevelStandard, &level);

    const struct {
        unsigned limit;
        int sharesWith;  // layer whose spec's tileset is shared, -1 none
    } expected[] = {{768, -1}, {1024, -1}, {1024, 0}, {768, 0}};
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int index = level.getBGSpecIndex(i);
        ASSERT_GE(index, 0);
        const dslib::LayerEntry* entry = m_manager.getEntry(unsigned(index));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->spec.m_tileLimit, expected[i].limit);
        EXPECT_EQ(entry->spec.m_sharedTileset,
                  expected[i].sharesWith < 0 ? -1 : level.getBGSpecIndex(unsigned(expected[i].sharesWith)));
    }
    // Index 4 is one past the four layers, so it yields -1.
    EXPECT_EQ(level.getBGSpecIndex(4), -1);
    // Layer 1 ("mid") has wrap=0 and layer 2 ("near") has wrap=1, and the level wraps. This shows
    // the later of the two main-priority layers decides. A wrapping level also leaves both camera
    // clamps off, as the next two checks show.
    EXPECT_TRUE(level.isWrapping()) << "the last main-priority layer's wrap flag counts";
    EXPECT_FALSE(m_camera.getClampX());
    EXPECT_FALSE(m_camera.getClampY());

    EXPECT_EQ(DSLIBI_BGPriorities[0], 2u);
    EXPECT_EQ(DSLIBI_BGPriorities[1], 1u);
    EXPECT_EQ(DSLIBI_BGPriorities[2], 2u);
    EXPECT_EQ(DSLIBI_BGPriorities[3], 2u);

    // One segment per "segment" line under "collision", and the segment set takes on the level's
    // wrapping.
    EXPECT_EQ(m_segments.getSegmentCount(), 2u);
    EXPECT_TRUE(m_segments.isWrapping());
    EXPECT_TRUE(m_collision.isGridMode());
    EXPECT_TRUE(m_collision.isSafeGrid());
}

TEST_F(GameLevelStandardTest, TheLastStartRecordPlacesTheFirstView)
{
    const struct {
        const char* spawns;
        // A level with no start record puts the start at (32, 240).
        int x, y;  // the start, before the view's half size is taken off
    } cases[] = {
        {"", 32, 240},
        {"spawn type=41 x=700 y=500\nspawn type=40 x=10 y=10\nspawn type=41 x=900 y=600\n", 900, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawns);
        addLevel("PartyRoom", plainLevel(3000, 1200, false, c.spawns));
        GameLevelStandard level(1);
        ASSERT_NE(level.getLevelData(), nullptr);
        // The clamped camera keeps its left edge at 0 for a start near the left end.
        const int left = std::max(c.x - dslib::LCD_WIDTH_HALF, 0);
        EXPECT_EQ(layerAt(level, 0), basic_sVector<int>(px(left), px(c.y - dslib::LCD_HEIGHT_HALF), 0));
        // Until the first update the view sits near the level's bottom-right corner.
        EXPECT_EQ(m_camera.getTopLeft(),
                  basic_sVector<int>(px(3000 - dslib::LCD_WIDTH - 8), px(1200 - dslib::LCD_HEIGHT - 8), 0));
    }
}

TEST_F(GameLevelStandardTest, TheCameraFollowsTheLeadWithALookAheadOnItsSide)
{
    addLevel("Home", plainLevel(3000, 1200, false));
    GameLevelStandard level(0);
    CameraLeadObject* target = lead(level, 1500, 600, 3000, false);
    const dslib::basic_sBox<int> box = level.getBoundingBoxForCamera();
    // The sum of two fixed-point box edges is taken in 64 bits so it cannot overflow before the
    // halving shift.
    const int cx = int((int64_t(box.minX) + box.maxX) >> 1);
    const int cy = int((int64_t(box.minY) + box.maxY) >> 1);

    level.update();
    // The look-ahead after one update works out to ((36 * 4096 * 3932 + 2048) >> 12) + 2458 =
    // 141552 + 2458 = 144010.
    const int lookAhead = int((int64_t(36 * kOne) * 3932 + 2048) >> 12) + 2458;
    EXPECT_EQ(level.getLookAhead(), lookAhead);
    EXPECT_EQ(level.getCameraX(), cx - px(dslib::LCD_WIDTH_HALF) + lookAhead);
    EXPECT_EQ(level.getTargetY(), cy - px(15) - px(dslib::LCD_HEIGHT_HALF + 10));
    EXPECT_EQ(level.getCameraY(), level.getTargetY());
    EXPECT_EQ(m_camera.getTopLeft(), basic_sVector<int>(level.getCameraX(), level.getCameraY(), 0));
    // The world camera follows the view's whole-pixel x only.
    const dslib::Camera3D* world = m_screens.getCamera(1);
    // The eye and the look-at point share the whole-pixel x and a height of 16 pixels. They differ
    // only in z, kOne against 0.
    EXPECT_EQ(world->getEye(), dslib::basic_uVector<int>(level.getCameraX() & ~(kOne - 1), 16 * kOne, kOne));
    EXPECT_EQ(world->getLookAt(), dslib::basic_uVector<int>(level.getCameraX() & ~(kOne - 1), 16 * kOne, 0));

    // Over 300 frames the look-ahead settles within 1/8 pixel of +15 pixels while the lead is not
    // moving left.
    for (int i = 0; i < 300; ++i) level.update();
    EXPECT_NEAR(level.getLookAhead(), 15 * kOne, kOne / 8) << "standing or moving right";
    // A pan-left press takes effect on the lead's own update(). After that the look-ahead swings
    // to the other side.
    ASSERT_TRUE(target->updateButtonInput(CameraLeadObject::PAN_LEFT, dslib::ButtonState::DOWN));
    target->update();
    for (int i = 0; i < 300; ++i) level.update();
    EXPECT_NEAR(level.getLookAhead(), -15 * kOne, kOne / 8) << "moving left";
}

TEST_F(GameLevelStandardTest, TheViewStopsAtTheLevelsEndsUnlessTheLevelWraps)
{
    const struct {
        bool wrap;
        int leadX;
        int height;
        // INT32_MIN marks a wrapping case, where x is checked only against the unclamped formula
        // and for going below 0.
        int expectedX;  // pixels; INT_MIN: left of 0 (not clamped)
        int expectedY;
    } cases[] = {
        {false, 60, 1200, 0, 600 - 15 - dslib::LCD_HEIGHT_HALF - 10},
        {false, 2990, 1200, 3000 - dslib::LCD_WIDTH, 600 - 15 - dslib::LCD_HEIGHT_HALF - 10},
        {true, 10, 1200, INT32_MIN, 600 - 15 - dslib::LCD_HEIGHT_HALF - 10},
        {false, 1500, dslib::LCD_HEIGHT, 1500 - dslib::LCD_WIDTH_HALF, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " lead at " << c.leadX << " height " << c.height);
        addLevel("Home", plainLevel(3000, c.height, c.wrap));
        GameLevelStandard level(0);
        lead(level, c.leadX, 600, 3000, c.wrap);
        level.update();
        const int lookAhead = level.getLookAhead();
        const dslib::basic_sBox<int> box = level.getBoundingBoxForCamera();
        const int cx = int((int64_t(box.minX) + box.maxX) >> 1);
        if (c.expectedX == INT32_MIN) {
            EXPECT_EQ(level.getCameraX(), cx - px(dslib::LCD_WIDTH_HALF) + lookAhead);
            EXPECT_LT(level.getCameraX(), 0);
        } else if (c.leadX == 1500) {
            EXPECT_EQ(level.getCameraX(), cx - px(dslib::LCD_WIDTH_HALF) + lookAhead);
        } else {
            EXPECT_EQ(level.getCameraX(), px(c.expectedX));
        }
        const int cy = int((int64_t(box.minY) + box.maxY) >> 1);
        // expectedY == 0 marks only the one-view-tall case. The other cases take the target
        // formula from the previous test.
        EXPECT_EQ(level.getCameraY(),
                  c.expectedY == 0 ? 0 : cy - px(15) - px(dslib::LCD_HEIGHT_HALF + 10));
    }
}

TEST_F(GameLevelStandardTest, DriftingLayersMoveByTheirDriftPerTickWhateverTheCamera)
{
    addLevel("Home", "level main=0 width=3000 height=1200\n"
                     "layer map=maps/sky tileset=tiles/a width=1024 height=400 scroll=0,0 drift=4096,0 priority=0\n");
    GameLevelStandard level(0);
    CameraLeadObject* target = lead(level, 1500, 600, 3000, false);
    level.update();
    const int start = layerAt(level, 0).x;
    level.update();
    EXPECT_EQ(layerAt(level, 0).x, start + kOne);
    // The lead is moved to show that a camera change does not alter the drift.
    target->setPosition(basic_sVector<int>(px(2000), px(600), 0));
    // Two ticks in this frame add two more pixels, so the total becomes start + 3 * kOne.
    dslib::RootObject::overrideFrameTime(2);
    level.update();
    EXPECT_EQ(layerAt(level, 0).x, start + 3 * kOne) << "two ticks in one frame";
    EXPECT_EQ(layerAt(level, 0).y, 0);
}

TEST_F(GameLevelStandardTest, AMissingLevelBuildsNothingAndStillSteps)
{
    // No level was added for index 1, so construction finds no level data. Every call below must
    // still run without one.
    GameLevelStandard level(1);
    EXPECT_EQ(level.getLevelData(), nullptr);
    EXPECT_EQ(level.getBGSpecIndex(0), -1);
    EXPECT_EQ(m_manager.getEntryCount(), 0u);
    level.handleInput(room_test::touchEvent(true, false, 10));
    level.update();
    level.checkSpawnList();
    EXPECT_FALSE(level.safeToTrackCamTarget());
    const dslib::basic_sBox<int> box = level.getBoundingBoxForCamera();
    // The OR of all six edges is 0 only when each edge is 0.
    EXPECT_EQ(box.minX | box.minY | box.minZ | box.maxX | box.maxY | box.maxZ, 0);
}

TEST_F(GameLevelStandardTest, OnlyTheExistingLevelIsTheCurrentOne)
{
    {
        GameLevelStandard level(1);
        EXPECT_EQ(GameLevelStandard::ms_theGameLevelStandard, &level);
    }
    // The level registers itself on construction and clears the pointer on destruction.
    EXPECT_EQ(GameLevelStandard::ms_theGameLevelStandard, nullptr);
}

}  // namespace

namespace {

class LevelSpawnTest : public room_test::RoomFixture {
protected:
    // Three balloons at x 100, 110 and 400, each 8 pixels of placeholder wide.
    LevelSpawnTest()
    {
        addLevel("Home", "level main=0 width=2000 height=600\n"
                         "layer map=maps/world tileset=tiles/a width=1024 height=400 priority=0\n"
                         "spawn type=90 x=100 y=200 params=a bytes=5\nspawn type=90 x=104 y=200 params=b bytes=5\n"
                         "spawn type=90 x=400 y=200 params=c bytes=5\nspawn type=51 x=0 y=0\n");
    }
    void spawnAll(GameLevelStandard& level)
    {
        // Spawns every record in file order, which fixes the order of getSpawnedActors().
        for (uint32_t i = 0; i < level.getLevelResource().getSpawnCount(); ++i) {
            level.spawn(&level.getLevelResource().getSpawns()[i]);
        }
    }
};

TEST_F(LevelSpawnTest, SpawnedActorsHangUnderTheWorldRootAndGoWhenFlaggedOrLetGo)
{
    GameLevelStandard level(0);
    spawnAll(level);
    ASSERT_EQ(level.getSpawnedActors().size(), 3u) << "type 51 makes no actor";
    // A reference to the factory's own list for type 90, so the later checks see it change as the
    // level prunes.
    const game::ObjectFactory::ActorList& listed = *level.getObjectFactory()->getActorListByType(90);
    EXPECT_EQ(listed.size(), 3u);
    for (game::GameActor* actor : level.getSpawnedActors()) EXPECT_EQ(actor->getParent(), &worldRoot());

    game::GameActor* flagged = level.getSpawnedActors().front();
    game::GameActor* kept = *std::next(level.getSpawnedActors().begin());
    game::GameActor* letGo = level.getSpawnedActors().back();
    // Flagging alone leaves the actor in both lists. checkSpawnList() removes it from the level's
    // list and the factory's.
    flagged->raiseFlags(dslib::Object::FLAG_REMOVE);
    level.checkSpawnList();
    EXPECT_EQ(level.getSpawnedActors(), (std::list<game::GameActor*>{kept, letGo}));
    EXPECT_EQ(listed, (game::ObjectFactory::ActorList{kept, letGo}));

    // One the scene deletes itself leaves the level's lists as it goes.
    dslib::Object::letGo(letGo);
    // updateTree() lets the scene delete the released actor before the level's lists are checked
    // again.
    worldRoot().updateTree();
    level.checkSpawnList();
    EXPECT_EQ(level.getSpawnedActors(), (std::list<game::GameActor*>{kept}));
    EXPECT_EQ(listed, (game::ObjectFactory::ActorList{kept}));
    EXPECT_TRUE(level.isOwnerOf(kept));
}

TEST_F(LevelSpawnTest, TheActorAtAPointIsTheLastSpawnedWhoseBoxHoldsIt)
{
    GameLevelStandard level(0);
    auto* lead = new CameraLeadObject(10240, 2000, false, 1);
    lead->setPosition(basic_sVector<int>(px(150), px(100), 0));
    level.setCameraLead(dslib::Ref<CameraLeadObject>(lead));
    // The first update places the view around the lead at (150, 100), which takes in the balloons
    // near x 100 but not the one at 400.
    level.update();
    spawnAll(level);
    // Copied into a vector so the actors can be taken by spawn index.
    const std::vector<game::GameActor*> actors(level.getSpawnedActors().begin(), level.getSpawnedActors().end());
    const dslib::basic_sBox<int> first = actors[0]->getAbsBoundingBox();
    const dslib::basic_sBox<int> second = actors[1]->getAbsBoundingBox();
    ASSERT_LT(second.minX, first.maxX) << "the first two overlap";

    EXPECT_EQ(level.getGameActorAt(basic_sVector<int>(second.minX, second.minY, 0)), actors[1]);
    EXPECT_EQ(level.getGameActorAt(basic_sVector<int>(first.minX, first.minY, 0)), actors[0]);
    // The first box's max corner lies inside the overlapping second box too. The later spawn wins
    // there, and edges count as inside.
    EXPECT_EQ(level.getGameActorAt(basic_sVector<int>(first.maxX, first.maxY, 0)), actors[1]) << "bounds inclusive";
    EXPECT_EQ(level.getGameActorAt(basic_sVector<int>(px(402), px(202), 0)), nullptr) << "out of view";
}

}  // namespace
