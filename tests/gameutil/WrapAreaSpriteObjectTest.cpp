// The room sprite that shows and answers touches across the horizontal wrap of a looping room.
#include <gtest/gtest.h>

#include <vector>

#include "dslib/gfx/NewSprite.h"
#include "dslib/input/InputEvent.h"
#include "game/util/WrapAreaSpriteObject.h"
#include "gameutil/TouchCaseSupport.h"
#include "gameutil/WrappingRoomSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

namespace {

using touch_test::touch;
using dslib::basic_sVector;
using wrap_test::px;

// Keeps where it was asked to draw instead of drawing.
class RecordingSprite : public dslib::BillboardNewSprite {
public:
    // Keeps the position the wrap object hands to render, so the test can read where the sprite
    // would appear after wrapping.
    void render(const basic_sVector<int>& position, int) override { drawn.push_back(position); }
    std::vector<basic_sVector<int>> drawn;
};

class ProbedSprite : public game::WrapAreaSpriteObject {
public:
    explicit ProbedSprite(sprite_test::Handle const& resource)
        : WrapAreaSpriteObject(resource, TYPE_BILLBOARD, true), recorder(new RecordingSprite())
    {
        // The sprite built by the base constructor is deleted and replaced by the recorder. From
        // then on m_pSprite and the test's raw pointer refer to the same object.
        delete m_pSprite;
        m_pSprite = recorder;
    }
    RecordingSprite* recorder;
};

class WrapSprite : public wrap_test::WrappingRoom {
protected:
    void SetUp() override
    {
        WrappingRoom::SetUp();
        // A single 10 by 10 frame, giving the 985..995 by 50..60 box that the touch cases use.
        sprite_test::SpriteRecipe square = sprite_test::frames(1, 1);
        square.frames[0].w = 10;
        square.frames[0].h = 10;
        handle = sprite_test::makeSprite(square);
    }

    sprite_test::ResourceScope resources;
    sprite_test::Handle handle;
};

TEST_F(WrapSprite, DrawnWithTheRoomCameraAcrossTheSeam)
{
    ProbedSprite sprite(handle);
    // The screen camera (index 0) would never move the sprite: the room camera decides.
    sprite.setCameraIndices(0, 0);
    const struct {
        double viewLeft;
        double x;
        bool drawn;
        double drawnX;
    } cases[] = {
        {-30, 985, true, -15},   // the level's right end shows at the left of the view
        {900, 10, true, 1010},   // its left end shows at the right of the view
        {100, 985, false, 0},
        {100, 200, true, 200},
        {900, 950, true, 950},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.viewLeft << " sprite " << c.x);
        // First case worked: the view starts at -30 in a 1000-wide world, and 985 - 1000 = -15
        // falls in the view, so the sprite is drawn at -15. Second: 10 + 1000 = 1010 lies in the
        // 900..1220 view. With the view at 100, neither 985 nor -15 is on screen, so nothing is
        // drawn.
        viewAt(c.viewLeft, 0);
        // Cleared for each case so that the size check counts only this render.
        sprite.recorder->drawn.clear();
        sprite.setPosition(basic_sVector<int>(px(c.x), px(50), 0));
        sprite.render();
        ASSERT_EQ(sprite.recorder->drawn.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(sprite.recorder->drawn[0], basic_sVector<int>(px(c.drawnX), px(50), 0));
        }
    }
}

TEST_F(WrapSprite, OnlyATouchThatBeginsOnItAcrossTheSeam)
{
    game::WrapAreaSpriteObject sprite(handle, dslib::NewSpriteObject::TYPE_BILLBOARD, true);
    // Camera 1 is the room camera that viewAt moves, unlike the index 0 used in the drawing test.
    sprite.setCameraIndices(1, 1);
    sprite.setPosition(basic_sVector<int>(px(985), px(50), 0));  // the box 985..995 x 50..60
    // With the view at -30, the box wraps to screen x 15..25 (985 - 1000 + 30), and y stays
    // 50..60. Both edges count as inside, as the edge cases show.
    viewAt(-30, 0);
    const touch_test::TouchCase cases[] = {
        {"begins on it near the view's left edge", touch(true, false, 20, 55), true, false, true},
        {"left edge of the box", touch(true, false, 15, 50), true, false, true},
        {"right edge of the box", touch(true, false, 25, 60), true, false, true},
        {"just right of it", touch(true, false, 26, 55), true, false, false},
        {"just above it", touch(true, false, 20, 49), true, false, false},
        {"unwrapped position misses", touch(true, false, 315, 55), true, false, false},
        {"slides onto it", touch(true, true, 20, 55), true, false, false},
        {"held after beginning on it", touch(true, true, 200, 200), true, true, true},
        {"begins elsewhere while flagged", touch(true, false, 200, 200), true, true, true},
        {"stylus up", touch(false, true, 20, 55), true, true, false},
        {"not enabled", touch(true, false, 20, 55), false, false, false},
    };
    // Each case first sets or clears FLAG_TOUCHING to stand for the previous pass. A touch that
    // began on the sprite stays true wherever the stylus moves, while one sliding onto it is
    // refused.
    touch_test::expectTouches(sprite, cases);
    // The touch box must equal the absolute bounding box.
    sprite_test::expectBox(sprite.getTouchBox(), sprite.getAbsBoundingBox(), "the touch box");
}

}  // namespace
