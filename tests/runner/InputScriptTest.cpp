// The host's input scripts: absolute and relative frames, the order events reach a frame in, and the
// lines it refuses with the file and line named.
#include "InputScript.h"

#include "Kelm/InputMPI.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

std::vector<InputEvent> parsed(const std::string& text) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.parse(text, "t.input", error)) << error;
    return script.events();
}

TEST(InputScriptFrames, RelativeFramesCountFromTheLineBeforeInFileOrder) {
    const std::vector<InputEvent> events = parsed(
        "# a scene\n"
        "+30 touch 10 20\n"     // 30: counted from frame 0
        "+4 release 10 20\n"    // 34
        "\n"
        "100 press a   # absolute\n"
        "+0 press b\n"          // 100, same frame, after 'a'
        "+10 unpress a\n"       // 110
        "110 suspend\n"         // an absolute frame may repeat the line before's
        "+1 resume\n");         // 111
    ASSERT_EQ(events.size(), 7u);
    const uint64_t frames[] = {30, 34, 100, 100, 110, 110, 111};
    const int lines[] = {2, 3, 5, 6, 7, 8, 9};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].frame, frames[i]) << i;
        EXPECT_EQ(events[i].line, lines[i]) << i;
    }
    EXPECT_EQ(events[2].button, uint32_t(Carvossa::Kelm::kButtonA));
    EXPECT_EQ(events[3].button, uint32_t(Carvossa::Kelm::kButtonB));
}

TEST(InputScriptFrames, EventsOfAFrameComeInScriptOrderAndOnlyOnce) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("5 touch 1 2\n+0 move 3 4\n+2 release 3 4\n", "t.input", error)) << error;
    EXPECT_TRUE(script.eventsAt(4).empty());
    const std::vector<InputEvent> at5 = script.eventsAt(5);
    ASSERT_EQ(at5.size(), 2u);
    EXPECT_EQ(at5[0].kind, InputEvent::Kind::Touch);
    EXPECT_EQ(at5[1].kind, InputEvent::Kind::Move);
    EXPECT_EQ(at5[1].x, 3);
    // A frame skipped over (the host asks for frames in increasing order) drops nothing later.
    const std::vector<InputEvent> at7 = script.eventsAt(7);
    ASSERT_EQ(at7.size(), 1u);
    EXPECT_EQ(at7[0].kind, InputEvent::Kind::Release);
    EXPECT_TRUE(script.eventsAt(7).empty());
}

struct BadLine {
    const char* text;
    const char* error;
};

TEST(InputScriptFrames, RefusesWhatItCannotRead) {
    const BadLine cases[] = {
        {"-3 touch 1 1", "t.input:1: '-3' is not a frame number"},
        {"+ touch 1 1", "t.input:1: '+' is not a frame number"},
        {"+-2 touch 1 1", "t.input:1: '+-2' is not a frame number"},
        {"++2 touch 1 1", "t.input:1: '++2' is not a frame number"},
        {"+2x touch 1 1", "t.input:1: '+2x' is not a frame number"},
        {"+99999999999 touch 1 1", "t.input:1: '+99999999999' is not a frame number"},
        {"# ok\n+1 wave", "t.input:2: unknown event 'wave'"},
        {"+1 touch 1", "t.input:1: 'touch' takes X and Y"},
        {"+1 press start", "t.input:1: unknown button 'start'"},
        {"1 touch 1 40000", "t.input:1: X and Y must be whole numbers"},
        // The word too many is named; so is the first of several.
        {"10 touch 5 5 extra", "t.input:1: 'touch' takes X and Y, not 'extra' after them"},
        {"10 press a b c", "t.input:1: 'press' takes a button name, not 'b' after it"},
        {"10 suspend now", "t.input:1: 'suspend' takes nothing more, not 'now'"},
        // Words echoed from the file never bring a control character to the terminal.
        {"10 \x1b[2Jwave", "t.input:1: unknown event '\\x1b[2Jwave'"},
        {"\x9b" "1 touch 1 1", "t.input:1: '\\x9b1' is not a frame number"},
        {"1 press \xc2\x9b""31m", "t.input:1: unknown button '\\xc2\\x9b31m'"},
        {"1 press \xc3\xa9t\xc3\xa9", "t.input:1: unknown button '\xc3\xa9t\xc3\xa9'"},
        // What shows as blank or as nothing is named.
        {"\xc2\xa0" "100 touch 1 1", "t.input:1: 'U+00A0100' is not a frame number"},
        {"1 press a\xe2\x80\x8b", "t.input:1: unknown button 'aU+200B'"},
        // Sorted into place, a mistyped frame would leave the stylus down.
        {"100 touch 1 1\n50 release 1 1", "t.input:2: frame 50 is before frame 100 of line 1;"},
        {"100 touch 1 1\n# a comment\n\n+5 move 2 2\n104 release 2 2",
         "t.input:5: frame 104 is before frame 105 of line 4;"},
        // UTF-16, read as UTF-8, gave a frame number of NUL bytes.
        {"\xff\xfe" "9", "the input script t.input is UTF-16 text; save it as UTF-8"},
        {"\xfe\xff", "the input script t.input is UTF-16 text; save it as UTF-8"},
    };
    for (const BadLine& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, "t.input", error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

// Some editors begin a UTF-8 file with a byte-order mark: it is no part of the first line.
TEST(InputScriptFrames, AByteOrderMarkAtTheStartIsSkipped) {
    const std::vector<InputEvent> events = parsed("\xEF\xBB\xBF" "5 touch 1 2\n+1 release 1 2\n");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 5u);
    EXPECT_EQ(events[1].frame, 6u);
    // Only at the start.
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.parse("5 touch 1 2\n\xEF\xBB\xBF" "6 release 1 2\n", "t.input", error));
    EXPECT_EQ(error.rfind("t.input:2: 'U+FEFF6' is not a frame number", 0), 0u) << error;
}

}  // namespace
}  // namespace runner
