// The menu bases of the title and the story scenes: the entrance and its finish test, the segment
// counter and the screen wipes.
#include <memory>

#include "dslib/effects/StagingEffects.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/ui/Component.h"
#include "game/shell/CutsceneMenu.h"
#include "game/shell/RXPMenu.h"
#include "menu/MenuTestSupport.h"

namespace {

using dslib::BatchTransition;
using dslib::Object;

class ProbeMenu : public game::RXPMenu {
public:
    explicit ProbeMenu(std::string const& name) : game::RXPMenu(name) {}
};

class ProbeScene : public game::CutsceneMenu {
public:
    explicit ProbeScene(std::string const& name) : game::CutsceneMenu(name) {}
    void initSegment() override { segmentsSetUp.push_back(m_segment); }
    std::vector<uint32_t> segmentsSetUp;
};

class TitleMenuBases : public menu_test::MenuTest {
protected:
    // Two buttons and a panel (names differ past their first letter: the name hash skips it) on the bottom screen; a panel as the top screen's root.
    template <class Menu>
    std::unique_ptr<Menu> make()
    {
        addSprites({"btn"});
        addMenu("Probe", R"({
            "topMenu": {"menuProperties": {}},
            "bottomMenu": {"menuProperties": {},
                "button": [{"name": "first", "record": true, "id": 1, "resource": "btn", "position": [40, 40]},
                           {"name": "second", "record": true, "id": 2, "resource": "btn", "position": [80, 40]}],
                "panel": {"name": "box", "record": true, "position": [10, 10]}}})");
        return std::make_unique<Menu>("Probe");
    }

    // Runs frames until the menu sees its entrance finished; the number of frames it took.
    int framesUntilFinished(game::RXPMenu& menu, int limit = 200)
    {
        int count = 0;
        while (!menu.isTransitionFinished() && count < limit) {
            updateScreens();
            menu.update();
            ++count;
        }
        return count;
    }
};

TEST_F(TitleMenuBases, TheEntranceFadesEveryButtonAndPanelInAndFinishesWithTheLastOne)
{
    auto menu = make<ProbeMenu>();
    EXPECT_TRUE(menu->isTransitionFinished());
    menu->transitionIn();
    std::vector<Object*> widgets = {menu->getObject("first"), menu->getObject("second"), menu->getObject("box")};
    for (Object* widget : widgets) {
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->hasEffects());
    }
    EXPECT_FALSE(menu->isTransitionFinished());
    const int frames = framesUntilFinished(*menu);
    // 20 frames of fading, no delays, and the frames the effect runner takes to start and end it.
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 25);
    for (Object* widget : widgets) {
        EXPECT_FALSE(widget->hasEffects());
        EXPECT_EQ(widget->getOpacity(), 4096);
    }
}

TEST_F(TitleMenuBases, OnlyTheObjectsTransitionedCountAndAnEmptyListIsFinishedAtOnce)
{
    auto menu = make<ProbeMenu>();
    std::vector<Object*> none;
    menu->transition(none, BatchTransition::MOVE_IN, dslib::Flags<unsigned>(0x608));
    EXPECT_TRUE(menu->isTransitionFinished());

    Object* a = menu->getObject("first");
    Object* b = menu->getObject("second");
    std::vector<Object*> objects = {a, b};
    std::vector<Object*> excluded = {b};
    menu->transition(objects, excluded, BatchTransition::MOVE_IN, dslib::Flags<unsigned>(0x608));
    EXPECT_TRUE(a->hasEffects());
    EXPECT_FALSE(b->hasEffects());
    // Another effect on an object left out does not hold the entrance.
    b->pushEffect(new dslib::DelayEffect(500));
    const int frames = framesUntilFinished(*menu);
    // A random wait of 10 to 14 frames, then 20 frames of moving and springing.
    EXPECT_GE(frames, 30);
    EXPECT_LT(frames, 200);
    EXPECT_TRUE(b->hasEffects());

    // An effect added to the last object before the finish was seen keeps it unfinished.
    menu->transition(objects, BatchTransition::FADE_IN, dslib::Flags<unsigned>(0x800));
    framesUntilFinished(*menu, 10);
    a->pushEffect(new dslib::DelayEffect(40));
    EXPECT_GE(framesUntilFinished(*menu), 40);
}

TEST_F(TitleMenuBases, TheMenuPanelIsTheTopRootWhenThereIsOne)
{
    auto menu = make<ProbeMenu>();
    EXPECT_EQ(menu->getMenuPanel(), menu->getTopRoot());
    EXPECT_NE(menu->getMenuPanel(), nullptr);

    addMenu("BottomOnly", R"({"bottomMenu": {"menuProperties": {}}})");
    ProbeMenu bottomOnly("BottomOnly");
    EXPECT_EQ(bottomOnly.getMenuPanel(), nullptr);
    EXPECT_TRUE(bottomOnly.isA(game::RXPMenu::ID));
    EXPECT_TRUE(bottomOnly.isA(dslib::GenericMenu::GENERIC_MENU_ID));
    EXPECT_FALSE(bottomOnly.isA(game::CutsceneMenu::ID));
}

TEST_F(TitleMenuBases, ASceneAdvancesOneSegmentPerCallbackAndWipesTheScreenItNames)
{
    auto scene = make<ProbeScene>();
    EXPECT_TRUE(scene->isA(game::CutsceneMenu::ID));
    EXPECT_TRUE(scene->isA(game::RXPMenu::ID));
    EXPECT_EQ(scene->getSegment(), 0u);
    game::CutsceneMenu::advanceCutsceneCallback(nullptr);
    EXPECT_TRUE(scene->segmentsSetUp.empty());
    game::CutsceneMenu::advanceCutsceneCallback(scene.get());
    game::CutsceneMenu::advanceCutsceneCallback(scene.get());
    EXPECT_EQ(scene->getSegment(), 2u);
    EXPECT_EQ(scene->segmentsSetUp, (std::vector<uint32_t>{1, 2}));

    // The roots' screen flags are set apart so that the wipe shows which root was used: only a
    // request for the screen flagged true is queued.
    m_screens.m_topScreen->m_mainScreen = false;
    m_screens.m_bottomScreen->m_mainScreen = true;
    struct Case {
        uint32_t screen;
        bool in;
        int queued;
    };
    const Case cases[] = {{1, true, 0}, {0, true, 1}, {0, false, 1}, {7, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        dslib::Wiper wiper;
        gfx_test::ScopedSlot<dslib::Wiper> slot{theDSLib.m_pWiper, &wiper};
        if (c.in) {
            scene->wipeInScreen(static_cast<dslib::ScreenChoice>(c.screen), dslib::Wiper::FADE_TO_WHITE);
        } else {
            scene->wipeOutScreen(static_cast<dslib::ScreenChoice>(c.screen), dslib::Wiper::FADE_TO_WHITE);
        }
        int queued = 0;
        for (int i = 0; i < dslib::Wiper::kStates; ++i) {
            const dslib::Wiper::WipeState& state = wiper.getState(i);
            if (state.effect == dslib::Wiper::kFree) {
                continue;
            }
            ++queued;
            EXPECT_EQ(state.effect & 0x3F, dslib::Wiper::FADE_TO_WHITE);
            EXPECT_EQ((state.effect & dslib::Wiper::kWipeInBit) != 0, c.in);
        }
        EXPECT_EQ(queued, c.queued);
    }
}

}  // namespace

