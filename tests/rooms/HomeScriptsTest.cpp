// The home room from frame to frame: what is said on arrival, the sticker award, the order phone, the
// door prompts, the idle reminder, the shelves and the interactables in play.
#include "HomeRoomTestSupport.h"

#include "game/rooms/HomeInteractable.h"
#include "game/shell/TransitionObject.h"
#include "game/util/LevelUtils.h"
#include "dslib/input/Input.h"

namespace {

using game::HomeLevel;
using game::OrletEvents::OrletEventsEnum;
using home_test::px;

class HomeScripts : public home_test::HomeRoomFixture {
};

TEST_F(HomeScripts, Smoke)
{
    addSprites({"home/bellidle"}, 16, 16, 2);
    addSprites({"home/bellclick1"}, 16, 16, 3);
    HomeLevel& level = enterHome("spawn type=41 x=300 y=200\n"
                                 "spawn type=100 x=100 y=200 params=home/bell bytes=2,0,0,0,0\n");
    ASSERT_EQ(level.getInteractables().size(), 1u);
    game::HomeInteractable* bell = level.getInteractables()[0];
    EXPECT_NE(bell->getParent(), nullptr);
    size_t before = mark();
    auto w = game::LevelUtils::getWrappingTouchPos(1, dslib::basic_uVector<int>(px(48), px(68), 0));
    printf("world %d %d enabled %d\n", w.x >> 12, w.y >> 12, the.m_pInput->isEnabled(dslib::ALL_SOURCES, dslib::ALL));
    tapOn(*bell);
    tap(48, 68);
    steps(3);
    for (auto& s : startedSince(before)) printf("%s\n", s.c_str());
    printf("flags %x state %u box %d %d %d %d\n", bell->getFlags(), bell->getHandler()->getCurrentState(), bell->getAbsBoundingBox().minX>>12, bell->getAbsBoundingBox().minY>>12, bell->getAbsBoundingBox().maxX>>12, bell->getAbsBoundingBox().maxY>>12);
}

}  // namespace
