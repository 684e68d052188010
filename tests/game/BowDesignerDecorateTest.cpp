// The bow designer's decorating page (where gems may go, placing, the twentieth gem, erasing, glitter,
// the done button, locked choices, the demonstration and the hint) and its results page.
#include "BowDesignerTestSupport.h"
#include "dslib/core/Utils.h"
#include "game/bowdesigner/BowDesignerDecorateBow.h"
#include "game/bowdesigner/BowDesignerResults.h"
#include "game/bowdesigner/BowDesignerRibbonSelect.h"

namespace bowdesignertest {
namespace {

using game::BowDesignerDecorateBow;
using game::BowDesignerGame;
using game::BowDesignerResults;
using dslib::ButtonState;
using dslib::Object;
namespace defs = game::BowDesignerDefs;

// Builds two bow stands and the gem, glitter and bonus-item clips. Its helpers open the decorate
// page on a given ribbon, press buttons and place gems. Button ids as the tests use them: 1 to 7
// choose gem kind id - 1, 8 is the eraser, and 11 to 14 choose glitter id - 11.
class BowDesignerDecorateTest : public BowDesignerFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the stands and clips below are added to what it prepares.
        BowDesignerFixture::SetUp();
        // Ribbon 0's bow stand: gems may go on x 0..60 and 70..100 of its 100 x 80 pixels, except on
        // the square (20, 20) to (30, 30). Ribbon 1's stand has no areas: anywhere on it.
        addSprite(
            "minigames/BowDesigner/blankBows/large/BlankBow_Yellow",
            recipe(1, 100, 80,
                   {ParamEntry::box("attackbox", 0, 0, 60, 80, 0, 0), ParamEntry::box("attackbox", 70, 0, 30, 80, 0, 1),
                    ParamEntry::box("vulnerablebox", 20, 20, 10, 10, 0, 0)}));
        // Ribbon 1 shows the Orange stand. Having no params, it takes gems anywhere on its 100 x
        // 80 pixels.
        addSprite("minigames/BowDesigner/blankBows/large/BlankBow_Orange", recipe(1, 100, 80, {}));
        for (char const* name :
             {"MG_GENERIC_SFX_GEMPLACE.ogg", "MG_BDS_SFX_SMSPARKLE.ogg", "MG_BDS_SFX_GLITTERSPRAY.ogg",
              "Trinklets_Nar_Name_6.ogg", "Trinklets_Nar_Name_8.ogg"}) {
            // Each clip is registered so that countStarted can see its starts.
            clip(name, 50);
        }
    }
    void TearDown() override
    {
        // One test sets g_isPimlox to true. Resetting it here keeps it from reaching the tests
        // that follow.
        g_isPimlox = false;
        BowDesignerFixture::TearDown();
    }
    BowDesignerDecorateBow* openDecorate(uint32_t ribbon, bool played = true)
    {
        // The played-before flag is set before entering, because it decides whether the page opens
        // with the new-player demonstration. With the default true, input is enabled at once.
        setPlayedBefore(played);
        enterDesigner();
        // The ribbon is set before the page is built, so the page picks the matching stand.
        m_hub->getBowData().ribbon = ribbon;
        return open<BowDesignerDecorateBow>(BowDesignerGame::PAGE_DECORATE_BOW);
    }
    static void press(BowDesignerDecorateBow& page, unsigned id) { button(page, ButtonState::GO_DOWN, id); }
    // Down at (x, y), dragged to (toX, toY) and lifted there.
    static void place(BowDesignerDecorateBow& page, int x, int y, int toX, int toY)
    {
        // The press may create a gem, the drag moves it, and the release places or drops it at the
        // drag's end point.
        send(page, event(true, false, x, y, 0, 0));
        send(page, event(true, true, toX, toY, x, y));
        send(page, event(false, true, 0, 0, toX, toY));
    }
    // A place without a drag goes through the same three events, with the drag ending where it
    // began.
    static void place(BowDesignerDecorateBow& page, int x, int y) { place(page, x, y, x, y); }
    bool doneEnabled(BowDesignerDecorateBow const& page) const
    {
        // The done button is usable exactly when it carries FLAG_ENABLED.
        return page.getDoneButton()->hasFlags(Object::FLAG_ENABLED);
    }
};

TEST_F(BowDesignerDecorateTest, GemsGoOnTheAllowedAreasOutsideTheHoles)
{
    struct Case {
        uint32_t ribbon;
        int x, y;
        bool valid;
    } const cases[] = {
        {0, 110, 60, true},    // the first area
        {0, 125, 75, false},   // inside the hole
        {0, 120, 70, false},   // the hole's corner counts as inside it
        {0, 131, 81, true},    // just past the hole
        {0, 160, 60, true},    // the first area's edge
        {0, 165, 60, false},   // between the areas
        {0, 180, 60, true},    // the second area
        {0, 200, 130, true},   // the bow's far corner, on the second area's edge
        {0, 99, 60, false},    // beside the bow
        {1, 165, 60, true},    // a bow frame without areas: anywhere on it
        {1, 201, 60, false},
    };
    // Points are in screen pixels and the stand's top-left lies at (100, 50). So (125, 75) is (25,
    // 25) on the stand, inside the 20..30 hole. (160, 60) is x 60, the first area's edge. (200,
    // 130) is the stand's corner (100, 80).
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.ribbon) + ": " + std::to_string(c.x) + ", " + std::to_string(c.y));
        BowDesignerDecorateBow* page = openDecorate(c.ribbon);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->isPosOnBowValid(Vec(px(c.x), px(c.y), 0)), c.valid);
        // Going to ribbon select ends this page, so the next case opens a new one with its own
        // ribbon.
        open<game::BowDesignerRibbonSelect>(BowDesignerGame::PAGE_RIBBON_SELECT);
    }
}

TEST_F(BowDesignerDecorateTest, AGemFollowsTheStylusAndIsPlacedWhereItIsLifted)
{
    BowDesignerDecorateBow* page = openDecorate(0);
    ASSERT_NE(page, nullptr);
    // Ribbon 0 shows the Yellow stand, at priority 3, with done disabled while no gem is placed.
    EXPECT_TRUE(shows(page->getBowStand(), "minigames/BowDesigner/blankBows/large/BlankBow_Yellow"));
    EXPECT_EQ(page->getBowStand()->getPriority(), 3);
    EXPECT_FALSE(doneEnabled(*page));
    EXPECT_EQ(page->getButtonHighlighter()->getPosition().x, px(280));

    // Without a chosen gem kind, a touch on an allowed area makes no gem.
    send(*page, event(true, false, 110, 60, 0, 0));
    EXPECT_EQ(page->getPendingGem(), nullptr) << "no gem kind chosen yet";
    send(*page, event(false, true, 0, 0, 110, 60));

    press(*page, 2);  // the diamond, gem kind 1
    EXPECT_EQ(page->getCurrentTool(), 1u);
    send(*page, event(true, false, 165, 60, 0, 0));
    EXPECT_EQ(page->getPendingGem(), nullptr) << "between the areas";
    send(*page, event(false, true, 0, 0, 165, 60));

    // The held gem hangs under the stand at priority 5, above the stand's 3. Its absolute position
    // follows the stylus.
    send(*page, event(true, false, 110, 60, 0, 0));
    dslib::NewSpriteObject* gem = page->getPendingGem();
    ASSERT_NE(gem, nullptr);
    EXPECT_TRUE(shows(gem, "/minigames/BowDesigner/dazzle/gem2"));
    EXPECT_EQ(gem->getParent(), page->getBowStand());
    EXPECT_EQ(gem->getPriority(), 5);
    EXPECT_EQ(gem->getAbsPosition().x, px(110));
    send(*page, event(true, true, 112, 63, 110, 60));
    EXPECT_EQ(gem->getAbsPosition().y, px(63));
    // On release the gem takes slot 0. Its slot holds stand coordinates: (112 - 100, 63 - 50) =
    // (12, 13). The order is 0, as the first placement.
    send(*page, event(false, true, 0, 0, 112, 63));
    EXPECT_EQ(page->getPendingGem(), nullptr);
    EXPECT_EQ(page->getPlacedGem(0), gem);
    EXPECT_EQ(page->getGemCount(), 1u);
    defs::DecoSlot const& slot = *m_hub->getSlot(0);
    EXPECT_EQ(slot.deco, 1u);
    EXPECT_EQ(slot.x, 12);
    EXPECT_EQ(slot.y, 13);
    EXPECT_EQ(slot.order, 0u);
    EXPECT_TRUE(doneEnabled(*page));
    EXPECT_EQ(countStarted("MG_GENERIC_SFX_GEMPLACE.ogg"), 1);

    // Dragged off the allowed area and lifted there: the gem goes.
    send(*page, event(true, false, 150, 60, 0, 0));
    dslib::NewSpriteObject* lost = page->getPendingGem();
    ASSERT_NE(lost, nullptr);
    send(*page, event(true, true, 165, 60, 150, 60));
    send(*page, event(false, true, 0, 0, 165, 60));
    EXPECT_EQ(page->getPendingGem(), nullptr);
    // The dropped gem is flagged for removal. The count stays 1, and slot 1 stays free for the
    // next gem.
    EXPECT_TRUE(lost->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    EXPECT_EQ(page->getGemCount(), 1u);
    EXPECT_TRUE(m_hub->isSlotAvailable(1));
}

TEST_F(BowDesignerDecorateTest, TheTwentiethGemIsPraisedOnceAndNoMoreAreTaken)
{
    // Ribbon 1 has no areas, so the 19 gems at x 102, 106 ... 174 all land.
    BowDesignerDecorateBow* page = openDecorate(1);
    ASSERT_NE(page, nullptr);
    press(*page, 1);
    for (int n = 0; n < 19; ++n) {
        place(*page, 102 + 4 * n, 60);
    }
    // The done button's highlight stays hidden until the twentieth gem.
    EXPECT_FALSE(isVisible(page->getButtonHighlighter()));
    // The queue is cleared before the twentieth gem, so the one line checked is its praise.
    the.m_pCutscene->terminate();
    place(*page, 102, 100);
    EXPECT_EQ(page->getGemCount(), 20u);
    std::vector<std::string> const lines = queuedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0] == "h_PEL_GreatJob_5" || lines[0] == "MG_PELLINE_DIDIT_2") << lines[0];
    EXPECT_TRUE(isVisible(page->getButtonHighlighter()));
    EXPECT_NE(page->getButtonHighlighter()->getAnimationFlags() & dslib::NewSpriteObject::ANIM_LOOPING, 0);

    // At twenty gems a touch makes no held gem, and no second praise line is queued.
    send(*page, event(true, false, 150, 110, 0, 0));
    EXPECT_EQ(page->getPendingGem(), nullptr);
    send(*page, event(false, true, 0, 0, 150, 110));
    EXPECT_EQ(page->getGemCount(), 20u);
    EXPECT_EQ(queuedLines().size(), 1u);
}

TEST_F(BowDesignerDecorateTest, TheEraserFreesTheLowestSlotUnderItAndOrdersAreNotReused)
{
    BowDesignerDecorateBow* page = openDecorate(1);
    ASSERT_NE(page, nullptr);
    press(*page, 4);  // hearts, kind 3
    // These placements fill slots 0, 1 and 2 with orders 0, 1 and 2. The third lies exactly over
    // the first.
    place(*page, 110, 60);  // slot 0, order 0
    place(*page, 150, 60);  // slot 1, order 1
    place(*page, 110, 60);  // slot 2, order 2, over the first
    press(*page, 8);
    EXPECT_EQ(page->getCurrentTool(), BowDesignerDecorateBow::TOOL_ERASER);
    // The eraser acts on release: lifting over (150, 60) frees slot 1 and deletes its gem.
    send(*page, event(true, false, 150, 60, 0, 0));
    EXPECT_EQ(page->getPendingGem(), nullptr) << "the eraser makes no gem";
    send(*page, event(false, true, 0, 0, 150, 60));
    EXPECT_TRUE(m_hub->isSlotAvailable(1));
    EXPECT_EQ(page->getPlacedGem(1), nullptr);
    EXPECT_EQ(page->getGemCount(), 2u);

    tap(*page, 111, 61);  // both remaining gems lie here: the lower slot goes, one per lift
    EXPECT_TRUE(m_hub->isSlotAvailable(0));
    EXPECT_FALSE(m_hub->isSlotAvailable(2));
    EXPECT_EQ(page->getGemCount(), 1u);
    tap(*page, 180, 120);  // on no gem
    EXPECT_EQ(page->getGemCount(), 1u);

    press(*page, 4);
    place(*page, 120, 100);
    // Slot 0 is again the lowest free slot. The order number goes on from 3, because erasing did
    // not reduce the placement counter: four placements make it 4.
    EXPECT_EQ(m_hub->getSlot(0)->deco, 3u) << "the lowest free slot";
    EXPECT_EQ(m_hub->getSlot(0)->order, 3u) << "a new order number";
    EXPECT_EQ(page->getPlacementCounter(), 4u);
}

TEST_F(BowDesignerDecorateTest, DoneNeedsAGemOrAGlitter)
{
    // All steps run in order on this one page. Each step's expectation depends on the gems and the
    // glitter left by the steps before it.
    BowDesignerDecorateBow* page = openDecorate(1);
    ASSERT_NE(page, nullptr);
    struct Step {
        char const* what;
        std::function<void()> act;
        bool done;
    } const steps[] = {
        {"nothing yet", [] {}, false},
        {"a gem", [&] { press(*page, 1); place(*page, 110, 60); }, true},
        {"the gem erased", [&] { press(*page, 8); tap(*page, 111, 61); }, false},
        {"a glitter", [&] { press(*page, 11); }, true},
        {"a gem beside the glitter", [&] { press(*page, 1); place(*page, 110, 60); }, true},
        {"the gem erased under the glitter", [&] { press(*page, 8); tap(*page, 111, 61); }, true},
        {"the glitter taken off", [&] { tap(*page, glitterButtonX(0) + 2, kGlitterButtonY + 2); }, false},
    };
    for (Step const& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(doneEnabled(*page), s.done);
    }
}

TEST_F(BowDesignerDecorateTest, AGlitterSpraysOverTheBowAndItsOwnButtonTakesItOff)
{
    BowDesignerDecorateBow* page = openDecorate(1);
    ASSERT_NE(page, nullptr);
    // The glitter sprite sits under the stand at x 0, hidden until a glitter is chosen.
    dslib::NewSpriteObject* glitter = page->getGlitterSprite();
    ASSERT_NE(glitter, nullptr);
    EXPECT_EQ(glitter->getParent(), page->getBowStand());
    EXPECT_EQ(glitter->getPosition().x, 0);
    EXPECT_FALSE(isVisible(glitter));

    // Button 12 selects glitter 1. Its sprite is glitter2, one above the glitter number, looping
    // with one spray sound.
    press(*page, 12);
    EXPECT_EQ(m_hub->getBowData().glitter, 1u);
    EXPECT_TRUE(isVisible(glitter));
    EXPECT_TRUE(shows(glitter, "/minigames/BowDesigner/glitter/glitter2"));
    EXPECT_NE(glitter->getAnimationFlags() & dslib::NewSpriteObject::ANIM_LOOPING, 0);
    EXPECT_EQ(countStarted("MG_BDS_SFX_GLITTERSPRAY.ogg"), 1);
    EXPECT_TRUE(page->getGlitterButtons()[1]->isUncheckable());

    // A tap on glitter 0's button leaves glitter 1 on. Only glitter 1's own button clears it to
    // kNoGlitter, which hides the sprite and clears its animation flags.
    tap(*page, glitterButtonX(0) + 2, kGlitterButtonY + 2);  // another glitter's button
    EXPECT_EQ(m_hub->getBowData().glitter, 1u);
    tap(*page, glitterButtonX(1) + 2, kGlitterButtonY + 2);
    EXPECT_EQ(m_hub->getBowData().glitter, save::BowData::kNoGlitter);
    EXPECT_FALSE(isVisible(glitter));
    EXPECT_EQ(glitter->getAnimationFlags(), 0);
}

TEST_F(BowDesignerDecorateTest, LockedChoicesSpeakTheirBonusItemAndChangeNothing)
{
    struct Case {
        std::vector<unsigned> items;
        unsigned button;
        bool locked;
    } const cases[] = {
        {{}, 6, true}, {{5}, 6, false}, {{}, 7, true}, {{6}, 7, false},
        {{}, 13, true}, {{0}, 13, false}, {{}, 14, true}, {{7}, 14, false},
        {{}, 5, false}, {{}, 12, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.button);
        activate(c.items);
        BowDesignerDecorateBow* page = openDecorate(1);
        ASSERT_NE(page, nullptr);
        bool const gem = c.button <= 7;
        // Gem buttons are indexed by button - 1 and glitter buttons by button - 11.
        dslib::NewRadioButton* b = gem ? page->getGemButtons()[c.button - 1] : page->getGlitterButtons()[c.button - 11];
        EXPECT_EQ(b->getResourceName() == (gem ? BowDesignerDecorateBow::LOCKED_GEM_RESOURCE
                                                : BowDesignerDecorateBow::LOCKED_GLITTER_RESOURCE),
                  c.locked);
        // Pressing a locked button leaves the tool at TOOL_NONE, or the glitter at kNoGlitter.
        press(*page, c.button);
        if (gem) {
            EXPECT_EQ(page->getCurrentTool(), c.locked ? BowDesignerDecorateBow::TOOL_NONE : c.button - 1);
        } else {
            EXPECT_EQ(m_hub->getBowData().glitter, c.locked ? save::BowData::kNoGlitter : c.button - 11);
        }
        // Clearing the available items and the slot's bits means the next case's activate starts
        // from no items.
        game::Trinklet::m_sTrinkLetsAvailable = 0;
        slot().trinkletBits = 0;
        open<game::BowDesignerRibbonSelect>(BowDesignerGame::PAGE_RIBBON_SELECT);
    }
    // The name clip numbers run one above the item: button 6 is item 5, whose clip is Name_6.
    // Button 14 is item 7, whose clip is Name_8. Each was pressed locked once.
    EXPECT_EQ(countStarted("Trinklets_Nar_Name_6.ogg"), 1) << "gem kind 5's item";
    EXPECT_EQ(countStarted("Trinklets_Nar_Name_8.ogg"), 1) << "glitter 3's item";
}

TEST_F(BowDesignerDecorateTest, DoneSavesTheOrderForTheCurrentCustomerAndShowsTheResult)
{
    BowDesignerDecorateBow* page = openDecorate(1);
    ASSERT_NE(page, nullptr);
    // Button 3 chooses gem kind 2, and (130, 70) becomes (30, 20) on the stand. Button 11 adds
    // glitter 0.
    press(*page, 3);
    place(*page, 130, 70);
    press(*page, 11);
    game::CustomerDefs::CustomerId const customer = save().getCurrentCustomer();
    ASSERT_NE(customer, game::CustomerDefs::CUSTOMER_NONE);
    // Confirm writes the design under the current customer and sets the results page as the
    // pending menu.
    press(*page, game::MinigamePage::BUTTON_CONFIRM);
    save::BowData const* bow = save().getBow(customer);
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->ribbon, 1u);
    EXPECT_EQ(bow->glitter, 0u);
    EXPECT_EQ(bow->decoSlots[0].deco, 2u);
    EXPECT_EQ(bow->decoSlots[0].x, 30);
    EXPECT_EQ(bow->decoSlots[0].y, 20);
    EXPECT_EQ(m_hub->getPendingMenuId(), unsigned(BowDesignerGame::PAGE_RESULTS));

    // The file holds it too: a fresh save object reads it back.
    endGame();
    startGame();
    ASSERT_NE(save().getBow(customer), nullptr);
    EXPECT_EQ(save().getBow(customer)->decoSlots[0].x, 30);
}

TEST_F(BowDesignerDecorateTest, ANewPlayerIsShownAGemPlacedThenTheDoneButton)
{
    // This flag is set only here; TearDown clears it.
    g_isPimlox = true;
    // A new player opens the page with input off, gem buttons untouchable and the hint disabled,
    // while the intro line plays.
    BowDesignerDecorateBow* page = openDecorate(0, false);
    ASSERT_NE(page, nullptr);
    Object* hint = page->getObject("hint");
    EXPECT_FALSE(page->isInputEnabled());
    for (dslib::NewRadioButton* b : page->getGemButtons()) {
        EXPECT_EQ(b->getFlags() & Object::FLAG_TOUCH_MASK, 0u);
    }
    EXPECT_FALSE(hint->hasFlags(Object::FLAG_ENABLED));
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_PELLINE_DAZZLEINST"});

    // The intro line ends: the demonstration on one of the ruby, the diamond and the heart.
    for (int i = 0; i < 60 && queuedLines() != std::vector<std::string>{"MG_BDS_NARR_DAZZLEHELP1"}; ++i) {
        frame();
    }
    ASSERT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_NARR_DAZZLEHELP1"});
    dslib::NewSpriteObject* stylus = page->getStylusSprite();
    EXPECT_TRUE(isVisible(stylus));
    int kind = -1;
    // The demonstration picks one of kinds 0, 1 and 3. The kind shows as gem k + 1, so the
    // matching resource identifies it.
    for (int k : {0, 1, 3}) {
        if (shows(page->getDemoGem(), "/minigames/BowDesigner/dazzle/gem" + std::to_string(k + 1))) {
            kind = k;
        }
    }
    ASSERT_NE(kind, -1);
    dslib::NewSpriteObject const* buttonSprite = page->getGemButtons()[unsigned(kind)]->getSprite();
    EXPECT_EQ(stylus->getPosition().x, buttonSprite->getAbsPosition().x);
    EXPECT_EQ(stylus->getPosition().y, buttonSprite->getAbsPosition().y - px(8)) << "raised by half the 16 pixels";
    // The first stylus taps the button, a second one places the gem on the bow (watched with the
    // instruction taken off the queue, so that its end does not hide them first).
    the.m_pCutscene->terminate();
    struct Look {
        unsigned frames;
        bool stylus, demoStylus, demoGem;
    } const looks[] = {{55, true, false, false}, {10, false, true, false}, {20, false, true, true}};
    // elapsed adds up the frames run, so the three looks are seen at 55, 65 and 85 frames after
    // the queue was cleared.
    unsigned elapsed = 0;
    for (Look const& look : looks) {
        frames(look.frames);
        elapsed += look.frames;
        SCOPED_TRACE(elapsed);
        EXPECT_EQ(isVisible(stylus), look.stylus);
        EXPECT_EQ(isVisible(page->getDemoStylus()), look.demoStylus);
        EXPECT_EQ(isVisible(page->getDemoGem()), look.demoGem);
    }

    // The callback queues the confirm prompt, and drainSequencer runs it to its end. Then the page
    // gives the player control.
    BowDesignerDecorateBow::promptToConfirmCB(page);
    drainSequencer();
    EXPECT_TRUE(page->isInputEnabled());
    EXPECT_TRUE(hint->hasFlags(Object::FLAG_ENABLED));
    for (dslib::NewRadioButton* b : page->getGemButtons()) {
        EXPECT_TRUE(b->hasFlags(Object::FLAG_TOUCHABLE));
    }
    EXPECT_FALSE(isVisible(page->getDemoGem()));
    EXPECT_FALSE(doneEnabled(*page));
    EXPECT_EQ(page->getDoneButton()->getColor(), 0x4210) << "greyed again after its highlight";
}

TEST_F(BowDesignerDecorateTest, TheHintShowsTheGemDemonstrationUntilTwentyGemsThenTheDoneButton)
{
    BowDesignerDecorateBow* page = openDecorate(1);
    ASSERT_NE(page, nullptr);
    // A returning player's page takes input at once.
    EXPECT_TRUE(page->isInputEnabled()) << "a returning player";
    the.m_pCutscene->terminate();
    keys(game::Player::KEY_HINT, 0);
    // The held hint key is taken when the page handles an event. This one, neither pressed nor
    // held before, carries no touch.
    send(*page, event(false, false, 0, 0, 0, 0));
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_NARR_DAZZLEHELP1"});
    // While the demonstration runs, input stays off until drainSequencer finishes it.
    EXPECT_FALSE(page->isInputEnabled());
    keys(0, 0);
    drainSequencer();

    press(*page, 1);
    for (int n = 0; n < 20; ++n) {
        place(*page, 102 + 4 * n, 60);
    }
    the.m_pCutscene->terminate();
    // With twenty gems placed the hint points at the done button, and input stays on.
    press(*page, game::MinigamePage::BUTTON_HINT);
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"MG_BDS_NARR_DAZZLEHELP2"});
    EXPECT_TRUE(page->isInputEnabled());
}

TEST_F(BowDesignerDecorateTest, AGemStillHeldWhenThePageIsLeftGoesWithTheStand)
{
    BowDesignerDecorateBow* page = openDecorate(1);
    ASSERT_NE(page, nullptr);
    press(*page, 1);
    place(*page, 110, 60);
    // This press over an allowed spot leaves a gem held, never released, when the page is left.
    send(*page, event(true, false, 150, 60, 0, 0));
    ASSERT_NE(page->getPendingGem(), nullptr);
    // A child the held gem owns tells when the gem is deleted.
    struct Witness : Object {
        explicit Witness(bool& gone) : gone(gone) {}
        ~Witness() override { gone = true; }
        bool& gone;
    };
    bool gone = false;
    auto* witness = new Witness(gone);
    witness->raiseFlags(Object::FLAG_OWNED);
    // The witness is deleted along with the gem it hangs under. The check comes after two frames,
    // so a deletion done on a later frame still counts.
    page->getPendingGem()->add(witness);
    open<BowDesignerResults>(BowDesignerGame::PAGE_RESULTS);
    frames(2);
    EXPECT_TRUE(gone);
}

TEST_F(BowDesignerDecorateTest, TheResultRebuildsTheBowAndItsDoneCompletesTheGame)
{
    addSprites({"minigames/BowDesigner/blankBows/large/BlankBow_Blue"}, 100, 80);
    enterDesigner();
    save::BowData& design = m_hub->getBowData();
    // Ribbon 3 shows the Blue stand. Each DecoSlot holds x, y, deco and order.
    design.ribbon = 3;
    design.glitter = 2;
    design.decoSlots[0] = defs::DecoSlot{10, 20, 4, 7};
    design.decoSlots[3] = defs::DecoSlot{-5, 30, 0, 2};
    BowDesignerResults* page = open<BowDesignerResults>(BowDesignerGame::PAGE_RESULTS);
    ASSERT_NE(page, nullptr);
    dslib::NewSpriteObject* bow = page->getBowSprite();
    EXPECT_TRUE(shows(bow, "minigames/BowDesigner/blankBows/large/BlankBow_Blue"));
    struct Part {
        char const* resource;
        int x, y, priority;
    } const parts[] = {
        {"/minigames/BowDesigner/dazzle/gem5", 10, 20, 12},
        {"/minigames/BowDesigner/dazzle/gem1", -5, 30, 7},
        {"/minigames/BowDesigner/glitter/glitter3", 0, 0, 4},
    };
    ASSERT_EQ(bow->getChildren().size(), 3u);
    auto child = bow->getChildren().begin();
    for (Part const& p : parts) {
        SCOPED_TRACE(p.resource);
        auto const* sprite = static_cast<dslib::NewSpriteObject const*>(*child++);
        EXPECT_TRUE(shows(sprite, p.resource));
        EXPECT_EQ(sprite->getPosition().x, px(p.x));
        EXPECT_EQ(sprite->getPosition().y, px(p.y));
        EXPECT_EQ(sprite->getPriority(), p.priority);
        EXPECT_TRUE(sprite->hasFlags(Object::FLAG_OWNED | Object::FLAG_VISIBLE));
    }
    std::vector<std::string> const lines = queuedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0] == "MG_BDS_PELLINE_COMPLETE1" || lines[0] == "MG_BDS_PELLINE_COMPLETE2" ||
                lines[0] == "MG_BDS_PELLINE_COMPLETE4")
        << lines[0];

    button(*page, ButtonState::DOWN, game::MinigamePage::BUTTON_CONFIRM);
    // Done on its own press changes nothing; the release completes the game and queues no line.
    EXPECT_EQ(m_hub->getExitResult(), unsigned(game::MinigameMenuHub::EXIT_NONE)) << "done acts on release";
    button(*page, ButtonState::UP, game::MinigamePage::BUTTON_CONFIRM);
    EXPECT_EQ(m_hub->getExitResult(), unsigned(game::MinigameMenuHub::EXIT_COMPLETED));
    EXPECT_TRUE(queuedLines().empty());

    // A design without glitter shows none.
    design.glitter = save::BowData::kNoGlitter;
    // After ribbon select the results page is built anew from the changed design, which now has
    // only the two gems.
    open<game::BowDesignerRibbonSelect>(BowDesignerGame::PAGE_RIBBON_SELECT);
    page = open<BowDesignerResults>(BowDesignerGame::PAGE_RESULTS);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getBowSprite()->getChildren().size(), 2u);
}

}  // namespace
}  // namespace bowdesignertest
