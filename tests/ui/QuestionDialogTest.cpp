// The question dialog: its place on screen, the count of shown dialogs, the answer choice and the
// answer event.
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/ui/QuestionDialog.h"
#include "gfx/GfxTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using dslib::Object;
using dslib::QuestionDialog;
using dslib::QuestionEvent;
using dslib::Screens;

struct AnswerLog : dslib::Listener<QuestionEvent> {
    void receive(dslib::Event<QuestionEvent> const& event) override
    {
        answers.push_back(*event.data);
        if (action) {
            action();
        }
    }
    std::vector<QuestionEvent> answers;
    std::function<void()> action;
};

class QuestionDialogTest : public ::testing::Test {
protected:
    void SetUp() override { QuestionDialog::ms_dialogsOnScreen = 0; }
    void TearDown() override { EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0); }

    Object& bottomRoot() { return *m_screens.m_bottomScreen; }

    Screens m_screens;
    gfx_test::ScopedSlot<Screens> m_slot{theDSLib.m_pScreens, &m_screens};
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

    m_screens.m_rotatedLayout = 1;
    dialog.setHorCentered();
    dialog.setVertCentered();
    EXPECT_EQ(dialog.getPosition().x, (96 - 94) << 12);
    EXPECT_EQ(dialog.getPosition().y, (128 - 78) << 12);
}

TEST_F(QuestionDialogTest, CountsDialogsThatAreInTheSceneAndVisible)
{
    auto* dialog = new QuestionDialog(1, false, true, QuestionDialog::kNoSound);
    EXPECT_EQ(dialog->getParent(), &bottomRoot());
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
    dialog->setVisible(true);   // already shown: counted once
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

    // A hidden dialog leaving the scene, and one deleted by its parent's update.
    auto* hidden = new QuestionDialog(2, false, true, QuestionDialog::kNoSound);
    hidden->setVisible(false);
    bottomRoot().remove(hidden);
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    delete hidden;
    auto* flagged = new QuestionDialog(3, false, true, QuestionDialog::kNoSound);
    flagged->raiseFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED);
    bottomRoot().updateTree();
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    EXPECT_TRUE(bottomRoot().getChildren().empty());
}

TEST_F(QuestionDialogTest, VisibleButtonsFollowTheMask)
{
    QuestionDialog dialog(1, false, false, QuestionDialog::kNoSound);
    EXPECT_EQ(dialog.getVisibleMask(), 0u);
    struct Step {
        unsigned mask;
        uint32_t remembered;
        bool ok, cancel, yes, no;
    } const steps[] = {
        {1, 1, true, false, false, false},
        {5, 5, true, false, true, false},
        {QuestionDialog::kHideAllButtons, 5, false, false, false, false},
        {0x1A, 0xA, false, true, false, true},
        {0, 0, false, false, false, false},
    };
    for (Step const& s : steps) {
        SCOPED_TRACE(s.mask);
        dialog.setVisibleButtons(s.mask);
        EXPECT_EQ(dialog.getVisibleMask(), s.remembered);
        EXPECT_EQ(dialog.isButtonShown(QuestionDialog::BUTTON_OK), s.ok);
        EXPECT_EQ(dialog.isButtonShown(QuestionDialog::BUTTON_CANCEL), s.cancel);
        EXPECT_EQ(dialog.isButtonShown(QuestionDialog::BUTTON_YES), s.yes);
        EXPECT_EQ(dialog.isButtonShown(QuestionDialog::BUTTON_NO), s.no);
    }
}

TEST_F(QuestionDialogTest, AnAnswerReachesEveryListener)
{
    auto* dialog = new QuestionDialog(99, false, true, QuestionDialog::kNoSound);
    AnswerLog first;
    AnswerLog second;
    dialog->subscribe(&first);
    dialog->subscribe(&second);
    dialog->answer(QuestionDialog::BUTTON_YES);
    dialog->answer(QuestionDialog::BUTTON_COUNT);  // not an answer button
    ASSERT_EQ(first.answers.size(), 1u);
    ASSERT_EQ(second.answers.size(), 1u);
    EXPECT_EQ(first.answers[0].id, 99u);
    EXPECT_EQ(first.answers[0].button, 2u);
    // Without delete on answer the dialog stays.
    bottomRoot().updateTree();
    EXPECT_EQ(dialog->getParent(), &bottomRoot());
    delete dialog;
}

TEST_F(QuestionDialogTest, DeleteOnAnswerLeavesTheSceneAtTheNextUpdate)
{
    auto* dialog = new QuestionDialog(5, true, true, QuestionDialog::kNoSound);
    AnswerLog log;
    dialog->subscribe(&log);
    dialog->answer(QuestionDialog::BUTTON_OK);
    EXPECT_TRUE(dialog->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
    bottomRoot().updateTree();
    EXPECT_TRUE(bottomRoot().getChildren().empty());
    EXPECT_TRUE(log.getSenders().empty());
}

TEST_F(QuestionDialogTest, AListenerMayDeleteTheDialogWhileItAnswers)
{
    // Sent newest first: the deleting listener runs before the other one, which then hears nothing.
    AnswerLog later;
    AnswerLog deleter;
    for (bool deleteOnAnswer : {false, true}) {
        auto* dialog = new QuestionDialog(5, deleteOnAnswer, true, QuestionDialog::kNoSound);
        later.answers.clear();
        deleter.answers.clear();
        dialog->subscribe(&later);
        dialog->subscribe(&deleter);
        deleter.action = [dialog] { delete dialog; };
        dialog->answer(QuestionDialog::BUTTON_OK);
        EXPECT_EQ(deleter.answers.size(), 1u);
        EXPECT_TRUE(later.answers.empty());
        EXPECT_TRUE(bottomRoot().getChildren().empty());
        EXPECT_TRUE(later.getSenders().empty());
    }

    // A listener that answers again before deleting the dialog.
    auto* dialog = new QuestionDialog(6, true, false, QuestionDialog::kNoSound);
    AnswerLog nested;
    nested.action = [&nested, dialog] {
        if (nested.answers.size() == 1) {
            dialog->answer(QuestionDialog::BUTTON_NO);
        } else {
            delete dialog;
        }
    };
    dialog->subscribe(&nested);
    dialog->answer(QuestionDialog::BUTTON_OK);
    ASSERT_EQ(nested.answers.size(), 2u);
    EXPECT_EQ(nested.answers[1].button, 3u);
}

}  // namespace
