// The script player's input: its copy of the input manager's event, the key and touch commands, and
// no input while a question dialog is on screen.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/input/Input.h"
#include "dslib/ui/QuestionDialog.h"
#include "gfx/GfxTestSupport.h"

namespace {

using dslib::InputEvent;
using dslib::QuestionDialog;
using dslib::Script;
using dslib::ScriptPlayer;
using script_test::Builder;

// The touch is always at (40, 30). heldFrames is 1 while touching and 0 otherwise, and the last
// touch position keeps its default.
InputEvent makeEvent(uint16_t keys, uint16_t lastKeys, bool touching, bool lastTouching) {
    InputEvent event;
    event.keys = keys;
    event.lastKeys = lastKeys;
    event.touching = touching;
    event.lastTouching = lastTouching;
    event.touchX = 40;
    event.touchY = 30;
    event.heldFrames = touching ? 1 : 0;
    return event;
}

class ScriptInputTest : public ::testing::Test {
protected:
    // The dialog count is static and shared across tests. It is reset here, and TearDown checks
    // that each test took its dialogs off screen.
    void SetUp() override { QuestionDialog::ms_dialogsOnScreen = 0; }
    void TearDown() override { EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0); }

    // Each input command's result in a local of the same name.
    Script readInput(uint32_t mask) {
        return b.script({
            b.setLocal("keys", b.number(ScriptPlayer::OP_KEYS, static_cast<int32_t>(mask))),
            b.setLocal("pressed", b.number(ScriptPlayer::OP_KEYS_PRESSED, static_cast<int32_t>(mask))),
            b.setLocal("touching", b.op(ScriptPlayer::OP_TOUCHING)),
            b.setLocal("began", b.op(ScriptPlayer::OP_TOUCH_BEGAN)),
            b.setLocal("either", b.number(ScriptPlayer::OP_KEY_OR_TOUCH_BEGAN, static_cast<int32_t>(mask))),
            b.ret(),
        });
    }

    dslib::Input m_input;
    // Installs m_input as theDSLib.m_pInput, so players built in a test subscribe to it. Being
    // declared after m_input, it is built after it and destroyed before it.
    gfx_test::ScopedSlot<dslib::Input> m_slot{theDSLib.m_pInput, &m_input};
    Builder b;
};

TEST_F(ScriptInputTest, APlayerHearsTheInputManagerForItsWholeLife) {
    auto* player = new ScriptPlayer();
    EXPECT_TRUE(m_input.isSubscribed(player));
    EXPECT_EQ(player->getInput().keys, 0);
    EXPECT_FALSE(player->getInput().touching);

    m_input.send(makeEvent(0x21, 0x1, true, false));
    EXPECT_EQ(player->getInput().keys, 0x21);
    EXPECT_EQ(player->getInput().lastKeys, 0x1);
    EXPECT_TRUE(player->getInput().touching);
    EXPECT_EQ(player->getInput().touchX, 40);

    delete player;
    // After the player is deleted this send must not reach it.
    m_input.send(makeEvent(0, 0, false, false));  // reaches nobody (a stale link would be caught here)
}

TEST_F(ScriptInputTest, KeyAndTouchCommandsReadTheLastEvent) {
    struct Case {
        char const* name;
        InputEvent event;
        uint32_t mask;
        int keys, pressed, touching, began, either;
    } const cases[] = {
        {"a key newly pressed", makeEvent(0x3, 0x1, false, false), 0x3, 3, 2, 0, 0, 1},
        {"a touch begins", makeEvent(0x1, 0x1, true, false), 0xFF, 1, 0, 1, 1, 1},
        {"a touch goes on", makeEvent(0, 0, true, true), 0x2FFF, 0, 0, 1, 0, 0},
        {"a key outside the mask", makeEvent(0x10, 0, false, true), 0x1, 0, 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptPlayer player(readInput(c.mask));
        // The player keeps a copy of each sent event, and update reads that copy.
        m_input.send(c.event);
        player.update(nullptr);
        EXPECT_EQ(player.getLocalVar("keys"), c.keys);
        EXPECT_EQ(player.getLocalVar("pressed"), c.pressed);
        EXPECT_EQ(player.getLocalVar("touching"), c.touching);
        EXPECT_EQ(player.getLocalVar("began"), c.began);
        EXPECT_EQ(player.getLocalVar("either"), c.either);
    }
}

TEST_F(ScriptInputTest, NoInputReachesScriptsUnderAQuestionDialog) {
    dslib::Object parent;
    // Adding the dialog to a parent is what counts it as on screen, as the assert confirms.
    QuestionDialog dialog(1, false, false, QuestionDialog::kNoSound);
    parent.add(&dialog);
    ASSERT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);

    ScriptPlayer player(readInput(0x2FFF));
    m_input.send(makeEvent(0x3, 0, true, false));
    player.update(nullptr);
    for (char const* name : {"keys", "pressed", "touching", "began", "either"}) {
        EXPECT_EQ(player.getLocalVar(name), 0) << name;
    }
    // The player's own copy is zeroed, not only the results of the commands.
    EXPECT_EQ(player.getInput().touchX, 0) << "the whole record is zero";

    // Once the dialog is gone the next event is seen again.
    parent.remove(&dialog);
    m_input.send(makeEvent(0x3, 0, true, false));
    player.load(readInput(0x2FFF));
    player.update(nullptr);
    EXPECT_EQ(player.getLocalVar("keys"), 3);
    EXPECT_EQ(player.getLocalVar("began"), 1);
}

} // namespace
