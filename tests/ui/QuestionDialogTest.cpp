// The question dialog: how it is built for each constructor, its place on screen, the row of answer
// buttons, answers on the press (with listeners and delete on answer), the count of shown dialogs,
// concealing and reparenting, captions on the buttons, and the modal lock with its grey-out.
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/text/FontObject.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/QuestionDialog.h"
#include "gfx/GfxTestSupport.h"
#include "LabelTestSupport.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

using dslib::ButtonState;
using dslib::NewButton;
using dslib::NewLabel;
using dslib::Object;
using dslib::QuestionDialog;
using dslib::QuestionEvent;
using dslib::Screens;
using namespace ui_test;

struct AnswerLog : dslib::Listener<QuestionEvent> {
    void receive(dslib::Event<QuestionEvent> const& event) override
    {
        answers.push_back(event.data->button);
        ids.push_back(event.data->id);
        if (action) {
            action();
        }
    }
    std::vector<unsigned> answers;
    std::vector<unsigned> ids;
    std::function<void()> action;
};

constexpr unsigned OK = QuestionDialog::BUTTON_OK;
constexpr unsigned CANCEL = QuestionDialog::BUTTON_CANCEL;
constexpr unsigned YES = QuestionDialog::BUTTON_YES;
constexpr unsigned NO = QuestionDialog::BUTTON_NO;

// Answer buttons of 16 by 8 pixels: the OK and YES art hangs from an anchor at (4, 2), the CANCEL and
// NO art from its top-left corner. The fonts of every constructor are the metric font.
class QuestionDialogTest : public ::testing::Test {
protected:
    QuestionDialogTest()
    {
        for (const char* suffix : {"_up", "_down"}) {
            sprite_test::SpriteRecipe anchored = art();
            anchored.hasParams = true;
            anchored.params.push_back(sprite_test::ParamEntry::point("center", 4, 2));
            m_scope.resources().factory().add(lower(QuestionDialog::ms_pOkImage) + suffix, anchored);
            m_scope.resources().factory().add(lower(QuestionDialog::ms_pCancelImage) + suffix, art());
        }
        for (const char* font : {"/fonts/bigUI.fnt", "/fonts/hugestUI_white.fnt", "/fonts/title.fnt", "/fonts/text.fnt"}) {
            m_scope.addFont(font, text_test::fontBytes(text_test::metricFont()));
        }
    }
    void SetUp() override { QuestionDialog::ms_dialogsOnScreen = 0; }
    void TearDown() override
    {
        EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
        dslib::RootObject::ms_pDraggedObject = nullptr;
    }

    // The sprite stub serves names as the resource manager asks for them: in lower case.
    static std::string lower(std::string name)
    {
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return name;
    }
    static sprite_test::SpriteRecipe art()
    {
        sprite_test::SpriteRecipe recipe = sprite_test::frames(1, 1);
        recipe.frames[0].w = 16;
        recipe.frames[0].h = 8;
        return recipe;
    }
    Object& bottomRoot() { return *m_screens.m_bottomScreen; }
    static bool shown(const Object* object) { return object->hasFlags(Object::FLAG_VISIBLE); }
    // The answers whose buttons show, in index order.
    static std::vector<unsigned> shownButtons(const QuestionDialog& dialog)
    {
        std::vector<unsigned> out;
        for (unsigned b = 0; b < QuestionDialog::BUTTON_COUNT; ++b) {
            if (shown(dialog.getButton(b))) {
                out.push_back(b);
            }
        }
        return out;
    }
    // A stylus touch on the answer button's sprite.
    void press(const QuestionDialog& dialog, unsigned button)
    {
        const dslib::basic_sBox<int> box = dialog.getButton(button)->getAbsBoundingBox();
        m_frames.touch((box.minX >> 12) + 3, (box.minY >> 12) + 3);
    }

    LabelScope m_scope;
    TargetScope m_targets;
    sprite_test::FrameTimeScope m_time{1};
    Screens m_screens;
    gfx_test::ScopedSlot<Screens> m_slot{theDSLib.m_pScreens, &m_screens};
    FrameDriver m_frames{*m_screens.m_bottomScreen};
};

TEST_F(QuestionDialogTest, SizeAndPlaceForCallers)
{
    EXPECT_EQ(QuestionDialog::ms_width, 188);
    EXPECT_EQ(QuestionDialog::ms_height, 156);
    EXPECT_EQ(QuestionDialog::ms_posX, 64);
    EXPECT_EQ(QuestionDialog::ms_posY, 28);

    // The default box follows the screen layout.
    struct Case {
        Screens::ScreensConfig config;
        uint32_t turned;
        int width, height;
    } const cases[] = {
        {Screens::CONFIG_SINGLE, 0, 256 * 4 / 5, 192 * 3 / 4},
        {Screens::CONFIG_0, 0, 204, 144},
        {Screens::CONFIG_0, 1, 153, 192},
    };
    for (Case const& c : cases) {
        m_screens.m_config = c.config;
        m_screens.m_rotatedLayout = c.turned;
        QuestionDialog dialog(7, false, false, QuestionDialog::kNoSound);
        EXPECT_EQ(dialog.getBoundingBox().maxX, c.width << 12);
        EXPECT_EQ(dialog.getBoundingBox().maxY, c.height << 12);
        EXPECT_EQ(dialog.getPriority(), 1000);
        EXPECT_EQ(dialog.getFirstCameraIndex(), 0);
        EXPECT_EQ(dialog.getParent(), nullptr);
    }
    m_screens.m_config = Screens::CONFIG_SINGLE;
    m_screens.m_rotatedLayout = 0;

    // Centring uses the half screen on each axis and drops fractions of a pixel of the other axis.
    QuestionDialog dialog(7, false, false, QuestionDialog::kNoSound);
    dialog.setBoundingBox(dslib::basic_sBox<int>(0, 0, 0, 188 << 12, 156 << 12, 0));
    dialog.setPosition(dslib::basic_sVector<int>((64 << 12) + 100, (28 << 12) + 100, 5 << 12));
    dialog.setHorCentered();
    EXPECT_EQ(dialog.getPosition().x, (128 - 94) << 12);
    EXPECT_EQ(dialog.getPosition().y, 28 << 12);
    EXPECT_EQ(dialog.getPosition().z, 0);
    dialog.setVertCentered();
    EXPECT_EQ(dialog.getPosition().x, 34 << 12);
    EXPECT_EQ(dialog.getPosition().y, (96 - 78) << 12);

    // Turned a quarter, each axis takes the other half.
    m_screens.m_rotatedLayout = 1;
    dialog.setBoundingBox(box(0, 0, 100, 100));
    dialog.setHorCentered();
    dialog.setVertCentered();
    EXPECT_EQ(dialog.getPosition().x, (96 - 50) << 12);
    EXPECT_EQ(dialog.getPosition().y, (128 - 50) << 12);
    m_screens.m_rotatedLayout = 0;
}

TEST_F(QuestionDialogTest, EachConstructorBuildsALockedDialogWithLabelsAndHiddenButtons)
{
    addButtonArt(m_scope.resources(), "min", {"_up"});
    addButtonArt(m_scope.resources(), "close", {"_up"});
    const std::string background = "frame";
    struct Case {
        const char* what;
        std::function<QuestionDialog*()> make;
        const char* background;
        const char* titleFont;
        const char* textFont;
        const char* windowButtons;  // the minimise button's art, "" for none
        bool draggable;
    } const cases[] = {
        {"fonts and background",
         [&] {
             return new QuestionDialog(1, background, std::string("/fonts/text.fnt"), std::string("/fonts/title.fnt"),
                                       false, false, true, QuestionDialog::kNoSound);
         },
         "frame", "/fonts/title.fnt", "/fonts/text.fnt", "", true},
        {"background",
         [&] { return new QuestionDialog(1, background, false, false, false, QuestionDialog::kNoSound); }, "frame",
         "/fonts/hugestUI_white.fnt", "/fonts/bigUI.fnt", "", false},
        {"fonts",
         [] {
             return new QuestionDialog(1, std::string("/fonts/title.fnt"), std::string("/fonts/text.fnt"), false,
                                       false, QuestionDialog::kNoSound);
         },
         "UI/WarningDialog/warningDialog", "/fonts/title.fnt", "/fonts/text.fnt", "", false},
        {"the shared look", [] { return new QuestionDialog(1, false, false, QuestionDialog::kNoSound); },
         "UI/WarningDialog/warningDialog", "/fonts/bigUI.fnt", "/fonts/bigUI.fnt", "", false},
        {"window buttons",
         [&] {
             return new QuestionDialog(1, background, std::string("min"), std::string("close"), false, false,
                                       QuestionDialog::kNoSound);
         },
         "frame", "/fonts/bigUI.fnt", "/fonts/bigUI.fnt", "min", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestionDialog* dialog = c.make();
        EXPECT_EQ(dialog->getResource(), c.background);
        EXPECT_EQ(dialog->getMinimizeButton().getResourceName(), c.windowButtons);
        EXPECT_EQ(dialog->getTitleButton().hasFlags(Object::FLAG_DRAGGABLE), c.draggable);
        ASSERT_NE(dialog->getTitleLabel().getOverlay(), nullptr);
        ASSERT_NE(dialog->getTextLabel().getOverlay(), nullptr);
        EXPECT_EQ(dialog->getTitleLabel().getOverlay()->getFontResource().getLoader(),
                  m_scope.font(c.titleFont).getLoader());
        EXPECT_EQ(dialog->getTextLabel().getOverlay()->getFontResource().getLoader(),
                  m_scope.font(c.textFont).getLoader());
        EXPECT_EQ(dialog->getSoundId(), QuestionDialog::ms_defaultSFX);
        EXPECT_TRUE(dialog->instanceOf(10));
        EXPECT_TRUE(dialog->instanceOf(6));
        EXPECT_FALSE(dialog->instanceOf(7));
        delete dialog;
    }

    QuestionDialog dialog(3, false, false, 42);
    EXPECT_EQ(dialog.getSoundId(), 42u);
    EXPECT_EQ(dialog.getOpacity(), 4096);
    // Locked without the grey-out layer, in the shared grey.
    EXPECT_TRUE(dialog.isLocked());
    EXPECT_FALSE(dialog.isGreyOutOn());
    EXPECT_EQ(dialog.getGreyOutColor(), 0x2D6B);
    EXPECT_EQ(dialog.getGreyOutAlpha(), 20u);
    EXPECT_TRUE(dialog.getLock().hasFlags(Object::FLAG_TOUCHABLE));
    EXPECT_EQ(dialog.getLock().getParent(), &dialog);

    // The title hangs from the title bar, the text in the content, both within the borders; the
    // question text wraps and is clipped to its area.
    EXPECT_EQ(dialog.getTitleLabel().getParent(), &dialog.getTitleButton());
    EXPECT_EQ(dialog.getTextLabel().getParent(), &dialog.getContent());
    dslib::FontOverlay const& title = *dialog.getTitleLabel().getOverlay();
    dslib::FontOverlay const& text = *dialog.getTextLabel().getOverlay();
    EXPECT_EQ(title.m_areaWidth, 204 - 20);
    EXPECT_EQ(title.m_areaHeight, 30);
    EXPECT_EQ(text.m_areaWidth, 204 - 20);
    EXPECT_EQ(text.m_areaHeight, 144 - 40);
    EXPECT_EQ(text.m_flags & 0x03, 0x03);
    EXPECT_EQ(dialog.getTitleLabel().getPosition().x, px(10));
    EXPECT_EQ(dialog.getTextLabel().getPosition().x, px(10));
    EXPECT_EQ(dialog.getTextLabel().getPosition().y, px(5));

    // Four hidden buttons with their ids in the dialog itself, heard by it, without captions; the
    // title bar, the buttons and the content one priority above the dialog, in this order.
    EXPECT_EQ(dialog.getVisibleMask(), 0u);
    EXPECT_TRUE(dialog.getVisibleButtons().empty());
    for (unsigned b = 0; b < QuestionDialog::BUTTON_COUNT; ++b) {
        SCOPED_TRACE(b);
        NewButton* button = dialog.getButton(b);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getId(), b);
        EXPECT_EQ(button->getParent(), &dialog);
        EXPECT_FALSE(shown(button));
        EXPECT_TRUE(button->isSubscribed(&dialog));
        EXPECT_EQ(button->getFirstCameraIndex(), 0);
        EXPECT_EQ(button->getPriority(), 1001);
        EXPECT_EQ(dialog.getButtonLabel(b), nullptr);
    }
    std::vector<Object*> const front(dialog.getChildren().begin(), std::next(dialog.getChildren().begin(), 6));
    EXPECT_EQ(front, (std::vector<Object*>{&dialog.getContent(), dialog.getButton(CANCEL), dialog.getButton(NO),
                                           dialog.getButton(YES), dialog.getButton(OK), &dialog.getTitleButton()}));
    EXPECT_EQ(dialog.getContent().getFirstCameraIndex(), 0);
}

TEST_F(QuestionDialogTest, ShownButtonsMakeARowAlongTheBottom)
{
    QuestionDialog dialog(1, false, false, QuestionDialog::kNoSound);
    const dslib::basic_sBox<int> titleBar = dialog.getTitleButton().getBoundingBox();
    dialog.setBoundingBox(box(0, 0, 200, 100));
    // Each shown button at the middle of its share of the width, in index order, its top 8 pixels
    // (the OK art's height) above the bottom.
    struct Case {
        unsigned mask;
        uint32_t remembered;
        std::vector<unsigned> buttons;
        std::vector<int> xs;
    } const cases[] = {
        {1, 1, {OK}, {100}},
        {5, 5, {OK, YES}, {50, 150}},
        {0xA, 0xA, {CANCEL, NO}, {50, 150}},
        {0xF, 0xF, {OK, CANCEL, YES, NO}, {25, 75, 125, 175}},
        {0x1A, 0xA, {CANCEL, NO}, {50, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        dialog.setVisibleButtons(c.mask);
        EXPECT_EQ(dialog.getVisibleMask(), c.remembered);
        EXPECT_EQ(shownButtons(dialog), c.buttons);
        ASSERT_EQ(dialog.getVisibleButtons().size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            NewButton* button = dialog.getButton(c.buttons[i]);
            EXPECT_EQ(dialog.getVisibleButtons()[i]->button, button);
            EXPECT_EQ(button->getPosition().x, px(c.xs[i])) << i;
            EXPECT_EQ(button->getPosition().y, px(100 - 8)) << i;
            EXPECT_TRUE(button->hasFlags(Object::FLAG_RELATIVE | Object::FLAG_TOUCHABLE));
        }
    }

    // Hiding all keeps the choice; a new box lays the row out again, but not the window's title bar.
    dialog.setVisibleButtons(5);
    dialog.setVisibleButtons(QuestionDialog::kHideAllButtons);
    EXPECT_TRUE(shownButtons(dialog).empty());
    EXPECT_TRUE(dialog.getVisibleButtons().empty());
    EXPECT_EQ(dialog.getVisibleMask(), 5u);
    dialog.setVisibleButtons(5);
    dialog.setBoundingBox(box(0, 0, 120, 60));
    EXPECT_EQ(dialog.getButton(OK)->getPosition().x, px(30));
    EXPECT_EQ(dialog.getButton(YES)->getPosition().x, px(90));
    EXPECT_EQ(dialog.getButton(YES)->getPosition().y, px(52));
    expectBox(dialog.getTitleButton().getBoundingBox(), titleBar, "title bar");

    // Without reference points a button is centred on its slot by its width and its art's anchor.
    QuestionDialog::ms_respectButtonReferencePoints = false;
    dialog.setVisibleButtons(0xC);
    QuestionDialog::ms_respectButtonReferencePoints = true;
    EXPECT_EQ(dialog.getButton(YES)->getPosition().x, px(30 - 8 + 4));
    EXPECT_EQ(dialog.getButton(YES)->getPosition().y, px(52 + 2));
    EXPECT_EQ(dialog.getButton(NO)->getPosition().x, px(90 - 8));
    EXPECT_EQ(dialog.getButton(NO)->getPosition().y, px(52));
}

TEST_F(QuestionDialogTest, AnswersFireOnThePressAndReachEveryListener)
{
    auto* dialog = new QuestionDialog(99, false, true, QuestionDialog::kNoSound);
    dialog->setVisibleButtons(0xF);
    AnswerLog first;
    AnswerLog second;
    dialog->subscribe(&first);
    dialog->subscribe(&second);
    for (unsigned b : {OK, CANCEL, YES, NO}) {
        SCOPED_TRACE(b);
        first.answers.clear();
        first.ids.clear();
        press(*dialog, b);
        EXPECT_EQ(first.answers, std::vector<unsigned>{b}) << "on the press";
        EXPECT_EQ(first.ids, std::vector<unsigned>(first.answers.size(), 99u));
        m_frames.release();
        m_frames.hold();
        EXPECT_EQ(first.answers.size(), 1u) << "the release adds nothing";
    }
    EXPECT_EQ(second.answers, (std::vector<unsigned>{OK, CANCEL, YES, NO}));

    // A stroke that slides off the button and lifts elsewhere has answered already.
    first.answers.clear();
    press(*dialog, YES);
    m_frames.touch(5, 5);
    m_frames.release();
    EXPECT_EQ(first.answers, std::vector<unsigned>{YES});

    // The window's own buttons answer nothing and change nothing.
    first.answers.clear();
    for (NewButton* windowButton : {&dialog->getCloseButton(), &dialog->getMinimizeButton()}) {
        for (ButtonState::Type state : {ButtonState::GO_DOWN, ButtonState::DOWN, ButtonState::GO_UP, ButtonState::UP}) {
            windowButton->setState(state, true);
        }
    }
    EXPECT_TRUE(first.answers.empty());
    EXPECT_EQ(dialog->getState(), dslib::DialogState::MAXIMIZED);
    EXPECT_TRUE(shown(dialog));

    // Without delete on answer the dialog stays.
    EXPECT_EQ(dialog->getParent(), &bottomRoot());
    delete dialog;
    EXPECT_TRUE(first.getSenders().empty());
}

TEST_F(QuestionDialogTest, TheLockedDialogTakesEveryTouch)
{
    // A button behind the dialog, beside it on the screen.
    addButtonArt(m_scope.resources(), "behind", {"_up", "_down"});
    auto* behind = new NewButton(1, "behind", false);
    behind->setPosition(at(2, 2));
    behind->raiseFlags(Object::FLAG_OWNED);
    bottomRoot().add(behind);
    ButtonLog log;
    behind->subscribe(&log);

    auto* dialog = new QuestionDialog(5, false, true, QuestionDialog::kNoSound);
    dialog->setVisibleButtons(1);
    AnswerLog answers;
    dialog->subscribe(&answers);
    m_frames.touch(4, 4);
    m_frames.release();
    EXPECT_TRUE(log.heard.empty()) << "the button behind the dialog gets nothing";
    EXPECT_TRUE(answers.answers.empty());

    // Hidden, the dialog lets touches through again (once its lock has let go of the last one).
    dialog->setVisible(false);
    m_frames.hold();
    m_frames.touch(4, 4);
    m_frames.release();
    EXPECT_FALSE(log.heard.empty());
    delete dialog;
}

TEST_F(QuestionDialogTest, DeleteOnAnswerLeavesTheSceneAtTheNextUpdate)
{
    auto* dialog = new QuestionDialog(5, true, true, QuestionDialog::kNoSound);
    dialog->setVisibleButtons(1);
    AnswerLog log;
    dialog->subscribe(&log);
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
    // The press answers and flags the dialog; the update of that same frame deletes it.
    press(*dialog, OK);
    EXPECT_EQ(log.answers, std::vector<unsigned>{OK});
    EXPECT_TRUE(bottomRoot().getChildren().empty());
    EXPECT_TRUE(log.getSenders().empty());

    // Outside the scene it is only flagged: its owner deletes it.
    QuestionDialog outside(6, true, false, QuestionDialog::kNoSound);
    outside.setVisibleButtons(1);
    outside.subscribe(&log);
    std::vector<Object*> hits;
    scene_test::TouchScript stylus;
    const dslib::basic_sBox<int> ok = outside.getButton(OK)->getAbsBoundingBox();
    scene_test::dispatch(outside, stylus.touch((ok.minX >> 12) + 3, (ok.minY >> 12) + 3), hits);
    EXPECT_EQ(log.answers, (std::vector<unsigned>{OK, OK}));
    EXPECT_TRUE(outside.hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
}

TEST_F(QuestionDialogTest, AListenerMayDeleteTheDialogWhileItAnswers)
{
    // Sent newest first: the deleting listener runs before the other one, which then hears nothing.
    for (bool deleteOnAnswer : {false, true}) {
        SCOPED_TRACE(deleteOnAnswer);
        AnswerLog later;
        AnswerLog deleter;
        auto* dialog = new QuestionDialog(5, deleteOnAnswer, true, QuestionDialog::kNoSound);
        dialog->setVisibleButtons(1);
        dialog->subscribe(&later);
        dialog->subscribe(&deleter);
        deleter.action = [dialog] { delete dialog; };
        press(*dialog, OK);
        m_frames.release();
        EXPECT_EQ(deleter.answers.size(), 1u);
        EXPECT_TRUE(later.answers.empty());
        EXPECT_TRUE(bottomRoot().getChildren().empty());
        EXPECT_TRUE(later.getSenders().empty());
    }
}

TEST_F(QuestionDialogTest, CountsDialogsThatAreInTheSceneAndVisible)
{
    auto* dialog = new QuestionDialog(1, false, true, QuestionDialog::kNoSound);
    EXPECT_EQ(dialog->getParent(), &bottomRoot());
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
    dialog->setVisible(true);  // already shown: counted once
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
    dialog->setVisible(false);
    dialog->setVisible(false);
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    dialog->setVisible(true);
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
    dialog->setPriority(32766);  // re-sorting in the parent leaves and re-enters it
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);

    bottomRoot().remove(dialog);
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    // Outside the scene showing and hiding count nothing.
    dialog->setVisible(false);
    dialog->setVisible(true);
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    bottomRoot().add(dialog);
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
    delete dialog;
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    EXPECT_TRUE(bottomRoot().getChildren().empty());

    // A hidden dialog leaving the scene, a closed one, and one deleted by its parent's update.
    auto* hidden = new QuestionDialog(2, false, true, QuestionDialog::kNoSound);
    hidden->setVisible(false);
    bottomRoot().remove(hidden);
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    delete hidden;
    QuestionDialog closed(3, false, true, QuestionDialog::kNoSound);
    closed.setState(dslib::DialogState::CLOSING, false);
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    bottomRoot().remove(&closed);
    auto* flagged = new QuestionDialog(4, false, true, QuestionDialog::kNoSound);
    flagged->raiseFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED);
    bottomRoot().updateTree();
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    EXPECT_TRUE(bottomRoot().getChildren().empty());
}

TEST_F(QuestionDialogTest, ConcealingAndReparentingKeepTheButtonChoice)
{
    auto* dialog = new QuestionDialog(1, false, true, QuestionDialog::kNoSound);
    dialog->setVisibleButtons(5);
    dialog->concealMe();
    EXPECT_FALSE(shown(dialog));
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    EXPECT_TRUE(shownButtons(*dialog).empty());
    EXPECT_EQ(dialog->getVisibleMask(), 5u);

    // In the scene reparenting does nothing; out of it the dialog goes back with its buttons (and
    // stays hidden until shown).
    dialog->reparentMe();
    EXPECT_TRUE(shownButtons(*dialog).empty());
    bottomRoot().remove(dialog);
    dialog->reparentMe();
    EXPECT_EQ(dialog->getParent(), &bottomRoot());
    EXPECT_EQ(shownButtons(*dialog), (std::vector<unsigned>{OK, YES}));
    EXPECT_EQ(dialog->getButton(YES)->getPosition().x, px(204 * 3 / 4));
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    dialog->setVisible(true);
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
    delete dialog;

    // Hiding the buttons of an unparented dialog and reparenting it brings them back.
    QuestionDialog lone(2, false, false, QuestionDialog::kNoSound);
    lone.setVisibleButtons(2);
    lone.setVisibleButtons(QuestionDialog::kHideAllButtons);
    lone.reparentMe();
    EXPECT_EQ(shownButtons(lone), std::vector<unsigned>{CANCEL});
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
    bottomRoot().remove(&lone);
}

TEST_F(QuestionDialogTest, ButtonCaptionsComeFromTheStringTable)
{
    m_scope.addTable("gamestrings",
                     {LabelScope::language("english", "OK Fine\nCANCEL Stop\nYES Sure\nNO Never\n")});
    QuestionDialog::ms_useLabelsOnButtons = true;
    QuestionDialog::ms_buttonTextColor = 0x001F;
    QuestionDialog dialog(1, false, false, QuestionDialog::kNoSound);
    QuestionDialog::ms_useLabelsOnButtons = false;
    QuestionDialog::ms_buttonTextColor = 0;
    struct Case {
        unsigned button;
        const wchar_t* text;
        int offsetX, offsetY;  // minus the art's anchor
    } const cases[] = {
        {OK, L"Fine", -4, -2},
        {CANCEL, L"Stop", 0, 0},
        {YES, L"Sure", -4, -2},
        {NO, L"Never", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        NewLabel* label = dialog.getButtonLabel(c.button);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getParent(), dialog.getButton(c.button));
        ASSERT_NE(label->getOverlay(), nullptr);
        EXPECT_EQ(label->getOverlay()->getText(), c.text);
        EXPECT_EQ(label->getColor(), 0x001F);
        EXPECT_TRUE(label->getAutoSize());
        EXPECT_EQ(label->getHorAlign(), NewLabel::HOR_PARENT_CENTER);
        EXPECT_EQ(label->getVerAlign(), NewLabel::VER_PARENT_CENTER);
        EXPECT_EQ(label->getOverlay()->m_areaWidth, 16) << "the button's size";
        EXPECT_EQ(label->getOffset().x, px(c.offsetX));
        EXPECT_EQ(label->getOffset().y, px(c.offsetY));
        EXPECT_EQ(label->hasFlags(Object::FLAG_OFFSET), c.offsetX != 0);
    }
}

TEST_F(QuestionDialogTest, TheLockedDialogGreysTheScreenOutWhenAsked)
{
    dslib::CommandBufferGLES buffer;
    gfx_test::ScopedSlot<dslib::CommandBufferGLES> slot(theDSLib.m_pCommandBuffer, &buffer);
    QuestionDialog dialog(1, false, false, QuestionDialog::kNoSound);
    dialog.render();
    EXPECT_EQ(buffer.getEntryCount(), 0u) << "grey-out off";

    dialog.lockScreenOnMe(true, 0x1234, 9);
    EXPECT_NE(dialog.toString().find("::<NewDialog: [state=MAXIMIZED] locked>"), std::string::npos)
        << dialog.toString();
    const int32_t depth = dslib::Camera3D::ms_renderDepth;
    dialog.render();
    EXPECT_EQ(dslib::Camera3D::ms_renderDepth, depth + dslib::Camera3D::ms_renderDepthStep);
    dslib::Camera3D::ms_renderDepth = depth;
    ASSERT_EQ(buffer.getEntryCount(), 1u);
    EXPECT_EQ(buffer.getEntries()[0].flags, 0x06) << "blended";
}

}  // namespace
