// The minigame's life cycle with its display, and elements deleted while the scene, the display or
// the minigame is being updated or torn down (the sanitizers watch these).
#include "minigame/MinigameTestSupport.h"

#include <string>
#include <vector>

#include "dslib/scene/Minigame.h"

namespace {

using dslib::Object;
using namespace minigame_test;

class TestMinigame : public dslib::Minigame {
public:
    void initScreens(std::string const& name) override {
        calls.push_back("initScreens " + name);
        Minigame::initScreens(name);
    }
    void initGame() override {
        calls.push_back("initGame");
        Minigame::initGame();
    }
    void update() override {
        calls.push_back("update");
        Minigame::update();
    }
    std::vector<std::string> calls;
};

class MinigameTest : public ::testing::Test {
protected:
    HudStage m_stage;
};

TEST_F(MinigameTest, TheDisplayLivesFromEnableToDisableOrTheEnd)
{
    std::wstring label = L"1";
    {
        TestMinigame game;
        dslib::Minigame& base = game;
        base.initScreens("play");
        base.initGame();
        base.update();
        EXPECT_EQ(game.calls, (std::vector<std::string>{"initScreens play", "initGame", "update"}));
        EXPECT_EQ(game.getHUD(), nullptr);

        game.enableHUD();
        MinigameHUD* hud = game.getHUD();
        ASSERT_NE(hud, nullptr);
        game.enableHUD();
        EXPECT_EQ(game.getHUD(), hud) << "a second enable keeps the display";

        // The minigame's update is the display's.
        auto text = hud->addText(vec(0, 0, 0), kFont, label, 0, true);
        label = L"2";
        base.update();
        EXPECT_EQ(text.element->getOverlay()->getText(), L"2");

        Object::Watch watch(text.element);
        game.disableHUD();
        EXPECT_EQ(game.getHUD(), nullptr);
        EXPECT_TRUE(watch.gone());
        EXPECT_TRUE(m_stage.top().getChildren().empty());
        game.disableHUD();
        base.update();

        // A display still there at the end goes with the minigame.
        game.enableHUD();
        EXPECT_NE(game.getHUD(), nullptr);
        game.getHUD()->addText(vec(0, 0, 0), kFont, label, 0, false);
        EXPECT_EQ(m_stage.bottom().getChildren().size(), 1u);
    }
    EXPECT_TRUE(m_stage.bottom().getChildren().empty());
}

TEST_F(MinigameTest, ElementsRemovedByTheirOwnEffectsDuringTheSceneUpdate)
{
    TestMinigame game;
    game.enableHUD();
    MinigameHUD& hud = *game.getHUD();
    std::wstring label = L"abc";
    int value = 100;
    auto [image, text, meter] = addOneOfEach(hud, label, value);
    unsigned imageHandle = image.handle;

    // The image's effect removes the image as it starts: the effect and its host go in the middle of
    // the walk.
    ProbeEffect::Tally imageTally;
    auto* imageEffect = new ProbeEffect(imageTally);
    imageEffect->onInit = [&] { hud.removeImage(imageHandle); };
    hud.addImageEffect(image.handle, imageEffect);
    Object::Watch imageWatch(image.element);
    value = 50;
    game.update();
    m_stage.trees();
    EXPECT_TRUE(imageWatch.gone());
    EXPECT_EQ(imageHandle, 0u);
    EXPECT_EQ(imageTally.deinits, 1);
    EXPECT_EQ(imageTally.deleted, 1);

    // The text's effect ends the whole display while the meter, its neighbour, waits in the walk.
    ProbeEffect::Tally textTally;
    auto* textEffect = new ProbeEffect(textTally);
    textEffect->onRun = [&] { game.disableHUD(); };
    hud.addTextEffect(text.handle, textEffect);
    Object::Watch textWatch(text.element);
    Object::Watch meterWatch(meter.element);
    for (int f = 0; f < 3; ++f) {
        game.update();
        m_stage.trees();
    }
    EXPECT_TRUE(textWatch.gone());
    EXPECT_TRUE(meterWatch.gone());
    EXPECT_EQ(game.getHUD(), nullptr);
    EXPECT_EQ(textTally.deleted, 1);
    EXPECT_TRUE(m_stage.top().getChildren().empty());
}

TEST_F(MinigameTest, EffectsEndingWithTheirElementMayRemoveOthers)
{
    ProbeEffect::Tally tally;
    std::wstring label = L"abc";
    int value = 1;
    unsigned textHandle = 0;
    unsigned meterHandle = 0;
    {
        MinigameHUD hud;
        auto [image, text, meter] = addOneOfEach(hud, label, value);
        textHandle = text.handle;
        meterHandle = meter.handle;

        // Running effects are ended when their element is deleted: the meter's removes the text while
        // the display removes the meter; the image's removes a new meter while the display itself
        // goes (images first, meters last).
        auto* onMeter = new ProbeEffect(tally);
        onMeter->onDeinit = [&] { hud.removeText(textHandle); };
        auto* onImage = new ProbeEffect(tally);
        hud.addMeterEffect(meter.handle, onMeter);
        hud.addImageEffect(image.handle, onImage);
        m_stage.trees();
        ASSERT_EQ(tally.inits, 2);

        unsigned removing = meter.handle;
        hud.removeMeter(removing);
        EXPECT_EQ(textHandle, 0u);
        EXPECT_EQ(tally.deinits, 1);
        EXPECT_EQ(m_stage.top().getChildren().size(), 1u);
        hud.update();

        meterHandle = hud.addMeter(vec(0, 0, 0), HudStage::sprite(2), value, 2, 0, true).handle;
        onImage->onDeinit = [&] { hud.removeMeter(meterHandle); };
    }
    EXPECT_EQ(tally.deinits, 2);
    EXPECT_EQ(tally.deleted, 2);
    EXPECT_EQ(meterHandle, 0u);
    EXPECT_TRUE(m_stage.top().getChildren().empty());
}

TEST_F(MinigameTest, ElementsOutliveAScreenRootDeletedUnderThem)
{
    MinigameHUD hud;
    std::wstring label = L"abc";
    int value = 100;
    dslib::Screens& screens = m_stage.screens();
    dslib::Screen* kept = screens.m_topScreen;
    auto* doomed = new dslib::Screen();
    screens.m_topScreen = doomed;
    auto [image, text, meter] = addOneOfEach(hud, label, value);
    screens.m_topScreen = kept;

    // Between game states the roots are deleted; the display still holds its elements.
    delete doomed;
    for (Object* element : {static_cast<Object*>(image.element), static_cast<Object*>(text.element),
                            static_cast<Object*>(meter.element)})
        EXPECT_EQ(element->getParent(), nullptr);
    value = 0;
    label = L"d";
    hud.update();
    meter.element->update();
    hud.update();
    EXPECT_EQ(text.element->getOverlay()->getText(), L"d");
    unsigned handle = text.handle;
    hud.removeText(handle);
}

}  // namespace
