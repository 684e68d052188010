// The text-entry label: typing into its bounded buffer, backspace, enter with its trimming and its
// length checks (and the announcement of a bad length), getText's fall-back to the padded default
// text, the length setters (the buffer grows with them), and starting and stopping input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KeyboardTestSupport.h"
#include "dslib/scene/BroadcastMember.h"
#include "dslib/ui/InputLabel.h"

using dslib::InputLabel;
using dslib::InputLabelDialogueEvent;
using dslib::KeyboardEvent;
using dslib::SoftKeyboard;
using namespace ui_test;

namespace {

struct DialogueLog : dslib::BroadcastMember<InputLabelDialogueEvent> {
    void receive(InputLabelDialogueEvent const& e) override {
        texts.push_back(e.text);
        EXPECT_EQ(e.flags[0], 1);
        EXPECT_EQ(e.flags[1], 0);
    }
    std::vector<std::wstring> texts;
};

class InputLabelTest : public ::testing::Test {
protected:
    std::unique_ptr<InputLabel> label(unsigned minLength, unsigned maxLength, wchar_t const* text = L"Name") {
        auto l = std::make_unique<InputLabel>(minLength, maxLength, kMetricFont, text, dslib::NewLabel::HOR_LEFT,
                                              dslib::NewLabel::VER_TOP, "");
        l->startInput(&keyboard);
        return l;
    }
    // Each character as the keyboard sends a key; \b is backspace and \n enter.
    void type(std::wstring const& keys) { type(keyboard, keys); }
    static void type(SoftKeyboard& from, std::wstring const& keys) {
        for (wchar_t c : keys) {
            KeyboardEvent const e = c == L'\b'   ? KeyboardEvent{KeyboardEvent::BACKSPACE, 8}
                                    : c == L'\n' ? KeyboardEvent{KeyboardEvent::ENTER, 10}
                                                 : KeyboardEvent{KeyboardEvent::CHARACTER, uint32_t(c)};
            from.Sender<KeyboardEvent>::send(e);
        }
    }

    KeyboardScope scope;
    SoftKeyboard keyboard{0, false, false, "/csv/asciikeymap.dat"};
    DialogueLog dialogues;
};

TEST_F(InputLabelTest, TypesIntoItsBoundedBufferAndDeletes) {
    auto l = label(0, 4);
    EXPECT_EQ(l->getTextUnsafe(), L"Name") << "the shown text stays until the first key";
    EXPECT_TRUE(l->instanceOf(22));
    type(L"abcde");
    EXPECT_EQ(std::wstring(l->getBuffer()), L"abcd") << "a character at full length is ignored";
    EXPECT_EQ(l->getTextUnsafe(), L"abcd");
    EXPECT_EQ(l->getLength(), 4u);
    type(L"\b");
    EXPECT_EQ(l->getTextUnsafe(), L"abc");
    // Cancel, shift, caps lock and page changes are not the label's business.
    for (uint32_t kind : {3u, 4u, 5u, 6u}) {
        keyboard.Sender<KeyboardEvent>::send(KeyboardEvent{kind, 27});
    }
    EXPECT_EQ(l->getTextUnsafe(), L"abc");
    type(L"\b\b\b\b\b");
    EXPECT_EQ(l->getLength(), 0u);
    EXPECT_EQ(l->getTextUnsafe(), L"");
    type(L"x");
    EXPECT_EQ(l->getTextUnsafe(), L"x");

    l->clearText();
    EXPECT_EQ(l->getTextUnsafe(), L"");
    EXPECT_EQ(l->getLength(), 0u);
    type(L"y");
    EXPECT_EQ(l->getTextUnsafe(), L"y");
}

TEST_F(InputLabelTest, EnterTrimsAndChecksTheLength) {
    struct Case {
        wchar_t const* typed;
        unsigned minLength, maxLength;
        wchar_t const* shown;  // after enter
        wchar_t const* announced;  // null: nothing
    } const cases[] = {
        {L"  ab  ", 1, 10, L"ab", nullptr},
        {L"abc", 3, 3, L"abc", nullptr},
        {L"a", 3, 10, L"a", L"Name is too short!"},
        {L"    ", 1, 10, L"", L"Name is too short!"},
        {L"", 0, 10, L"Name", nullptr},  // nothing typed: the label's own text is checked
        // A tab is shown as four spaces, so the shown text outgrows the buffer's limit.
        {L"a\tb", 1, 4, L"a    b", L"Name is too long!"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        auto l = label(c.minLength, c.maxLength);
        type(c.typed);
        type(L"\n");
        EXPECT_EQ(l->getTextUnsafe(), c.shown);
        EXPECT_EQ(dialogues.texts, c.announced != nullptr ? std::vector<std::wstring>{c.announced}
                                                           : std::vector<std::wstring>{});
        dialogues.texts.clear();
        // Enter leaves the buffer alone: the next key shows it untrimmed again.
        EXPECT_EQ(std::wstring(l->getBuffer()), c.typed);
    }
    auto l = label(1, 10);
    type(L" ab \nc");
    EXPECT_EQ(l->getTextUnsafe(), L" ab c");
}

TEST_F(InputLabelTest, GetTextFallsBackToThePaddedDefault) {
    auto l = label(3, 10);
    l->setDefaultString(L"A");
    EXPECT_EQ(l->getDefaultString(), L"AZZ");
    type(L"ab");
    EXPECT_EQ(l->getText(), L"AZZ");
    EXPECT_EQ(l->getTextUnsafe(), L"AZZ") << "the default is shown too";

    l->startInput(&keyboard);
    type(L" abc ");
    EXPECT_EQ(l->getTextUnsafe(), L" abc ");
    EXPECT_EQ(l->getText(), L"abc");
    EXPECT_EQ(l->getTextUnsafe(), L"abc");

    // A longer default is kept as it is; a raised minimum pads it further.
    l->setDefaultString(L"Bow shop");
    EXPECT_EQ(l->getDefaultString(), L"Bow shop");
    l->setMinLength(10);
    EXPECT_EQ(l->getDefaultString(), L"Bow shopZZ");
    EXPECT_EQ(l->getText(), L"Bow shopZZ");
}

TEST_F(InputLabelTest, LengthSettersKeepTheLimitsAndTheBufferInStep) {
    auto l = label(2, 5);
    // A smaller maximum keeps the maximum and only lowers a minimum above it.
    l->setMaxLength(3);
    EXPECT_EQ(l->getMaxLength(), 5u);
    EXPECT_EQ(l->getMinLength(), 2u);
    l->setMaxLength(1);
    EXPECT_EQ(l->getMaxLength(), 5u);
    EXPECT_EQ(l->getMinLength(), 1u);

    // A larger maximum grows the buffer and keeps the typed text.
    type(L"abcde");
    l->setMaxLength(8);
    EXPECT_EQ(std::wstring(l->getBuffer()), L"abcde");
    type(L"fghij");
    EXPECT_EQ(l->getTextUnsafe(), L"abcdefgh");

    // A minimum above the maximum raises the maximum, and the buffer grows with it.
    l->setMinLength(12);
    EXPECT_EQ(l->getMinLength(), 12u);
    EXPECT_EQ(l->getMaxLength(), 12u);
    type(L"ijklmn");
    EXPECT_EQ(l->getTextUnsafe(), L"abcdefghijkl");

    // Lengths are 16-bit: a value that only looks larger keeps the buffer.
    l->setMaxLength(0x10000 + 20);
    EXPECT_EQ(l->getMaxLength(), 20u);
    l->setMaxLength(0x10000 + 2);
    EXPECT_EQ(l->getMaxLength(), 20u);
    EXPECT_EQ(l->getMinLength(), 2u);
    EXPECT_EQ(std::wstring(l->getBuffer()), L"abcdefghijkl");
}

TEST_F(InputLabelTest, StartAndStopInput) {
    auto l = label(0, 10);
    type(L"ab");
    // Starting on another keyboard empties the buffer but leaves the shown text until the next key.
    SoftKeyboard other(0, false, false, "/csv/asciikeymap.dat");
    l->startInput(&other);
    EXPECT_EQ(l->getKeyboard(), &other);
    EXPECT_EQ(l->getLength(), 0u);
    EXPECT_EQ(l->getTextUnsafe(), L"ab");
    type(other, L"c");
    EXPECT_EQ(l->getTextUnsafe(), L"c");

    // Starting again on the same keyboard types each key once.
    l->startInput(&other);
    type(other, L"de");
    EXPECT_EQ(l->getTextUnsafe(), L"de");

    l->stopInput();
    type(other, L"f");
    EXPECT_EQ(l->getTextUnsafe(), L"de");
    type(L"g");
    EXPECT_EQ(l->getTextUnsafe(), L"deg") << "the first keyboard was never left";
    l->stopInput();
    l->stopInput();

    // A keyboard that goes first leaves nothing behind for a later stop.
    auto third = std::make_unique<SoftKeyboard>(0, false, false, "/csv/asciikeymap.dat");
    l->startInput(third.get());
    third.reset();
    l->stopInput();
}

}  // namespace
