// The soft keyboard over key maps written by titlekit: its keys, cancel button and lock, typing into
// a text-entry label with shift, caps lock, backspace and a full label, the character filters, the
// accent page, and damaged or missing key-map tables.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KeyboardTestSupport.h"
#include "dslib/scene/BroadcastMember.h"
#include "dslib/ui/InputLabel.h"
#include "dslib/ui/Lock.h"
#include "support/MissingReports.h"

using dslib::InputLabel;
using dslib::KeyboardEvent;
using dslib::Object;
using dslib::SoftKey;
using dslib::SoftKeyboard;
using namespace ui_test;

namespace {

using K = KeyLog::Key;
// Tints that the tests below read from key colours: GREEN while a key is held or while shift, caps
// lock or the accent page is on, WHITE otherwise.
unsigned const GREEN = SoftKeyboard::TINT_ON;
unsigned const WHITE = SoftKeyboard::TINT_OFF;

// Members are destroyed in reverse order, so frames and root, with the keyboards owned under it,
// go before log, scope and targets.
class SoftKeyboardTest : public ::testing::Test {
protected:
    // Builds a keyboard from the given key-map path with shift and caps lock preset, and hands it
    // to adopt so that it is owned, placed and heard.
    SoftKeyboard* make(bool shift = false, bool caps = false, std::string const& map = "/csv/asciikeymap.dat") {
        auto* k = new SoftKeyboard(0, shift, caps, map);
        adopt(k);
        return k;
    }
    // FLAG_OWNED is raised before the keyboard joins root, which lets root.remove delete it (see
    // the cancel test); the qualified call subscribes the log to the keyboard's KeyboardEvent
    // sender.
    SoftKeyboard* adopt(SoftKeyboard* k) {
        k->raiseFlags(Object::FLAG_OWNED);
        root.add(k);
        k->Sender<KeyboardEvent>::subscribe(&log);
        return k;
    }
    // Presses and lifts the stylus on the key that now has that code.
    void press(SoftKeyboard const& keyboard, unsigned code) {
        // Keys are found by their current code, so a shifted face must be asked for by its
        // capital; the ASSERT only ends press, not the test.
        SoftKey const* key = keyboard.findKey(code);
        ASSERT_NE(key, nullptr) << "no key " << code;
        tap(key->getAbsPosition());
    }
    // Positions carry 12 fraction bits, so >> 12 gives whole pixels; +2 lands two pixels inside
    // the key's corner, e.g. a key at px(16) is touched at 18.
    void tap(dslib::basic_sVector<int> const& at) {
        frames.touch((at.x >> 12) + 2, (at.y >> 12) + 2);
        frames.release();
    }
    // Lists key codes in key order, keeping only keys that have every bit of flags; the default 0
    // keeps every key.
    static std::vector<unsigned> codes(SoftKeyboard const& keyboard, uint32_t flags = 0) {
        std::vector<unsigned> out;
        for (SoftKey const* key : keyboard.getKeys()) {
            if (key->hasFlags(flags)) {
                out.push_back(key->getCode());
            }
        }
        return out;
    }

    TargetScope targets;
    KeyboardScope scope;
    KeyLog log;
    Object root;
    FrameDriver frames{root};
};

TEST_F(SoftKeyboardTest, BuildsItsKeysCancelButtonAndLock) {
    SoftKeyboard* keyboard = make();
    // Ten keys come from the main map and two from the accent table, whichever page is shown.
    EXPECT_EQ(keyboard->getMainCount(), 10u);
    EXPECT_EQ(keyboard->getAccentCount(), 2u);
    // Keys are built in the order of the key-map rows; 14 is the shift key, 0 caps lock and 129
    // the page key, as the getters below confirm.
    EXPECT_EQ(codes(*keyboard), (std::vector<unsigned>{'a', 'b', '1', ' ', '-', 14, 0, 15, 127, 129}));
    std::vector<KeyDef> const defs = mainKeys();
    for (size_t i = 0; i < defs.size(); ++i) {
        SoftKey const* key = keyboard->getKeys()[i];
        // Each key sits 16 pixels to the right of the x its row gives; y is taken as it stands.
        EXPECT_EQ(key->getPosition().x, px(defs[i].x + 16)) << i;
        EXPECT_EQ(key->getPosition().y, px(defs[i].y)) << i;
        EXPECT_EQ(key->getId(), defs[i].code);
        EXPECT_EQ(key->getResourceName(), "Keyboard/Keys/" + defs[i].image);
        EXPECT_EQ(key->getParent(), keyboard);
        EXPECT_EQ(key->getFirstCameraIndex(), 0);
        EXPECT_TRUE(key->instanceOf(17));
    }
    EXPECT_EQ(keyboard->getShiftKey(), keyboard->findKey(14));
    EXPECT_EQ(keyboard->getCapsKey(), keyboard->findKey(0));
    EXPECT_EQ(keyboard->getPageKey(), keyboard->findKey(129));
    // Stored in the object; the background sprite's box is the one the panel reports.
    expectBox(keyboard->Object::getBoundingBox(), box(0, 0, 240, 90), "keyboard box");
    EXPECT_TRUE(keyboard->instanceOf(6));
    ASSERT_NE(keyboard->getLock(), nullptr);
    EXPECT_EQ(keyboard->getLock()->getParent(), keyboard);

    // The cancel button appears with the first drawing and follows the cancel-shown setting.
    dslib::NewButton& cancel = keyboard->getCancelButton();
    // The cancel button has id 255 and sits at pixel (3, 11) inside the keyboard.
    EXPECT_EQ(cancel.getId(), 255u);
    EXPECT_EQ(cancel.getPosition().x, px(3));
    EXPECT_EQ(cancel.getPosition().y, px(11));
    EXPECT_FALSE(cancel.hasFlags(Object::FLAG_VISIBLE));
    frames.hold();
    EXPECT_TRUE(cancel.hasFlags(Object::FLAG_VISIBLE));
    keyboard->setCancelShown(false);
    frames.hold();
    EXPECT_FALSE(cancel.hasFlags(Object::FLAG_VISIBLE));

    // Without the lock, the keyboard lets it go at the next update.
    Object* const lock = keyboard->getLock();
    // The pointer is cleared at once, but the lock stays a child, marked for removal, until the
    // next update takes it away.
    keyboard->setLock(false);
    EXPECT_EQ(keyboard->getLock(), nullptr);
    EXPECT_TRUE(lock->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    frames.hold();
    for (Object const* child : keyboard->getChildren()) {
        EXPECT_NE(child, lock);
    }
}

TEST_F(SoftKeyboardTest, FeedsATextEntryLabel) {
    // The label takes at most five characters, as the typing below shows.
    InputLabel label(1, 5, kMetricFont, L"Name", dslib::NewLabel::HOR_LEFT, dslib::NewLabel::VER_TOP, "");
    // Shift given to the constructor already turns the faces, so the first key shows 'A' before
    // anything is typed.
    SoftKeyboard* keyboard = make(true);  // shift on: the first letter is a capital
    label.startInput(keyboard);
    EXPECT_EQ(keyboard->getKeys()[0]->getCode(), unsigned('A'));

    // Shift holds for one character; the faces turn back on the third update after it.
    press(*keyboard, 'A');
    EXPECT_EQ(label.getTextUnsafe(), L"A");
    EXPECT_FALSE(keyboard->isShiftOn());
    EXPECT_TRUE(keyboard->getKeys()[0]->isShifted()) << "two updates after the key";
    frames.hold();
    EXPECT_FALSE(keyboard->getKeys()[0]->isShifted());
    EXPECT_EQ(keyboard->getKeys()[0]->getId(), unsigned('a'));

    press(*keyboard, 'b');
    // Pressing the shift key turns shift back on and tints its key at once; one held frame lets
    // the faces turn before '?' is pressed.
    press(*keyboard, 14);
    EXPECT_TRUE(keyboard->isShiftOn());
    EXPECT_EQ(keyboard->getShiftKey()->getColor(), GREEN);
    frames.hold();
    // '?' is the shifted face of the digit key.
    press(*keyboard, '?');
    EXPECT_EQ(label.getTextUnsafe(), L"Ab?");
    frames.hold();
    EXPECT_EQ(keyboard->getShiftKey()->getColor(), WHITE);

    // Backspace takes the last character back; a full label takes nothing more.
    press(*keyboard, 127);
    EXPECT_EQ(label.getTextUnsafe(), L"Ab");
    // 'a' would be the sixth character: it is refused by the label but still sent as an event, as
    // the log below shows.
    for (unsigned code : {unsigned(' '), unsigned('1'), unsigned('-'), unsigned('a')}) {
        press(*keyboard, code);
    }
    EXPECT_EQ(label.getTextUnsafe(), L"Ab 1-");
    // Key 15 leaves the text as it was; both text getters agree on it.
    press(*keyboard, 15);
    EXPECT_EQ(label.getText(), L"Ab 1-");
    // Events come in press order as (kind, code) pairs; backspace goes out as {1, 8}, key 15 as
    // {2, 10} and shift as {4, 14}.
    EXPECT_EQ(log.take(), (std::vector<K>{{0, 'A'},
                                          {0, 'b'},
                                          {4, 14},
                                          {0, '?'},
                                          {1, 8},
                                          {0, ' '},
                                          {0, '1'},
                                          {0, '-'},
                                          {0, 'a'},
                                          {2, 10}}));

    // While held a key is green, and white again once up.
    SoftKey* const b = keyboard->findKey('b');
    // The stylus is held on b's column at y = 2 so the tint can be read between the touch and the
    // release.
    frames.touch((b->getAbsPosition().x >> 12) + 2, 2);
    EXPECT_EQ(b->getColor(), GREEN);
    frames.release();
    EXPECT_EQ(b->getColor(), WHITE);
}

TEST_F(SoftKeyboardTest, CapsLockTintsItsKeyAndTurnsTheFacesUntilPressedAgain) {
    SoftKeyboard* keyboard = make();
    // Caps lock sends {5, 0} and tints its key at once; the faces turn only after an update.
    press(*keyboard, 0);
    EXPECT_EQ(log.take(), (std::vector<K>{{5, 0}}));
    EXPECT_TRUE(keyboard->isCapsOn());
    EXPECT_EQ(keyboard->getCapsKey()->getColor(), GREEN);
    frames.hold();
    EXPECT_EQ(codes(*keyboard).front(), unsigned('A'));
    // Caps lock stays for every character.
    press(*keyboard, 'A');
    // Three held frames let the face turn finish before the next key.
    frames.hold(3);
    press(*keyboard, 'B');
    EXPECT_EQ(log.take(), (std::vector<K>{{0, 'A'}, {0, 'B'}}));
    // Shift under caps lock gives one small letter.
    press(*keyboard, 14);
    frames.hold();
    press(*keyboard, 'a');
    frames.hold(3);
    EXPECT_EQ(codes(*keyboard).front(), unsigned('A'));
    press(*keyboard, 0);
    frames.hold();
    EXPECT_EQ(keyboard->getCapsKey()->getColor(), WHITE);
    EXPECT_EQ(codes(*keyboard).front(), unsigned('a'));
    EXPECT_EQ(log.take(), (std::vector<K>{{4, 14}, {0, 'a'}, {5, 0}}));

    // A second request within the wait only restarts it.
    keyboard->shiftKeyboard();
    frames.hold();
    keyboard->shiftKeyboard();
    frames.hold(2);
    EXPECT_EQ(codes(*keyboard).front(), unsigned('a'));
    frames.hold();
    EXPECT_EQ(codes(*keyboard).front(), unsigned('A'));
    // One made in the last frame of the wait turns the faces at once.
    keyboard->shiftKeyboard();
    frames.hold(2);
    keyboard->shiftKeyboard();
    EXPECT_EQ(codes(*keyboard).front(), unsigned('a'));
}

TEST_F(SoftKeyboardTest, EnablesOnlyTheValidKinds) {
    // Each case gives the shift setting, the flags and keep flag passed to setValidCharacters, and
    // the codes of the keys expected visible and enabled; with keep the other keys stay visible
    // but disabled.
    struct Case {
        bool shift;
        unsigned flags;
        bool keep;
        std::vector<unsigned> visible;
        std::vector<unsigned> enabled;
    } const cases[] = {
        {false, 0x02, false, {'1', 14, 0, 15, 127}, {'1', 14, 0, 15, 127}},
        {false, 0x02, true, {'a', 'b', '1', ' ', '-', 14, 0, 15, 127}, {'1', 14, 0, 15, 127}},
        {false, 0x21, false, {'a', 'b', 15, 127}, {'a', 'b', 15, 127}},
        {false, 0x0C, false, {' ', '-', 14, 0, 15, 127}, {' ', '-', 14, 0, 15, 127}},
        {false, 0x1F, false, {'a', 'b', '1', ' ', '-', 14, 0, 15, 127, 129}, {'a', 'b', '1', ' ', '-', 14, 0, 15, 127, 129}},
        // Keys are judged by their current code: shifted, the digit key shows '?'.
        {true, 0x02, false, {14, 0, 15, 127}, {14, 0, 15, 127}},
    };
    // In every case keys 15 and 127 stay, the page key 129 only with 0x1F, and shift and caps lock
    // drop out only with 0x21.
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << (c.keep ? " keep" : "") << (c.shift ? " shift" : ""));
        SoftKeyboard* keyboard = make(c.shift);
        keyboard->setValidCharacters(c.flags, c.keep);
        EXPECT_EQ(codes(*keyboard, Object::FLAG_VISIBLE), c.visible);
        EXPECT_EQ(codes(*keyboard, Object::FLAG_ENABLED), c.enabled);
        // Removing the owned keyboard from root ends it before the next case builds a fresh one.
        root.remove(keyboard);
    }
    // '-' counts as special while space and 127 do not; 129 counts as accented.
    EXPECT_TRUE(SoftKeyboard::isSpecial('-'));
    EXPECT_FALSE(SoftKeyboard::isSpecial(' '));
    EXPECT_FALSE(SoftKeyboard::isSpecial(127));
    EXPECT_TRUE(SoftKeyboard::isAccented(129));
}

TEST_F(SoftKeyboardTest, PageKeySwitchesToTheAccentsAndBack) {
    SoftKeyboard* keyboard = make(true);
    // 0x1F with keep leaves every key enabled, the page key included.
    keyboard->setValidCharacters(0x1F, true);
    press(*keyboard, 129);
    // The page key sends {6, 27} and replaces the main keys with the accent table's two.
    EXPECT_EQ(log.take(), (std::vector<K>{{6, 27}}));
    EXPECT_TRUE(keyboard->isAccentPage());
    EXPECT_EQ(codes(*keyboard), (std::vector<unsigned>{233, 129})) << "the accent page shows no shifted faces";
    EXPECT_EQ(keyboard->getPageKey()->getColor(), GREEN);
    // The accent page has no shift key, so the getter returns null there.
    EXPECT_EQ(keyboard->getShiftKey(), nullptr);
    EXPECT_EQ(keyboard->getChildren().size(), 5u) << "two keys, the cancel button, the lock and the background: the old page is gone";

    // Shift is not used up on the accent page.
    press(*keyboard, 233);
    EXPECT_TRUE(keyboard->isShiftOn());
    press(*keyboard, 129);
    EXPECT_FALSE(keyboard->isAccentPage());
    EXPECT_EQ(codes(*keyboard), (std::vector<unsigned>{'A', 'B', '?', ' ', '-', 14, 0, 15, 127, 129}));
    // All ten main keys are visible again after the page change.
    EXPECT_EQ(codes(*keyboard, Object::FLAG_VISIBLE).size(), 10u);
    EXPECT_EQ(keyboard->getPageKey()->getColor(), WHITE);
    EXPECT_EQ(log.take(), (std::vector<K>{{0, 233}, {6, 27}}));

    // Other pages have no keys.
    keyboard->changePage(5);
    EXPECT_TRUE(keyboard->getKeys().empty());
    EXPECT_EQ(keyboard->getPageKey(), nullptr);
}

TEST_F(SoftKeyboardTest, CancelIsAnnouncedAndAListenerMayCloseTheKeyboard) {
    SoftKeyboard* keyboard = make();
    // The cancel button only becomes visible, and so tappable, with the first update.
    frames.hold();  // the first drawing shows the cancel button
    tap(keyboard->getCancelButton().getAbsPosition());
    // Cancel goes out as {3, 27}, the CANCEL kind, and the keyboard stays in root.
    EXPECT_EQ(log.take(), (std::vector<K>{{3, 27}}));
    EXPECT_EQ(keyboard->getParent(), &root) << "the keyboard does not close itself";

    // The listener removes the owned keyboard, deleting it while its cancel button is still
    // delivering the event; the log still receives the one event.
    log.action = [this, keyboard](KeyboardEvent const& e) {
        if (e.kind == KeyboardEvent::CANCEL) {
            root.remove(keyboard);  // owned: deleted from inside its own cancel button's event
        }
    };
    tap(keyboard->getCancelButton().getAbsPosition());
    EXPECT_TRUE(root.getChildren().empty());
    EXPECT_EQ(log.take(), (std::vector<K>{{3, 27}}));
}

TEST_F(SoftKeyboardTest, ItsLockSwallowsTouchesElsewhere) {
    // A button far from the keyboard, at (200, 150), that should hear touches only when the lock
    // is not in the way.
    addButtonArt(scope.resources(), "outside", {"_up", "_down"}, 1);
    auto* outside = new dslib::NewButton(7, "outside", false);
    outside->raiseFlags(Object::FLAG_OWNED);
    outside->setPosition(at(200, 150));
    root.add(outside);
    ButtonLog heard;
    outside->subscribe(&heard);
    SoftKeyboard* keyboard = make();

    // With the keyboard shown, its lock takes the touch and the outside button hears nothing.
    tap(outside->getAbsPosition());
    EXPECT_TRUE(heard.heard.empty());
    // Hiding the keyboard lets touches through once two updates have cleared the lock's touch
    // state.
    keyboard->setVisible(false);
    frames.hold(2);  // the lock's touch bits of the last tap run out
    tap(outside->getAbsPosition());
    EXPECT_FALSE(heard.take().empty());
    keyboard->setVisible(true);
    // Without the lock the next update removes it, and the outside button hears taps even with the
    // keyboard shown.
    keyboard->setLock(false);
    frames.hold();
    tap(outside->getAbsPosition());
    EXPECT_FALSE(heard.take().empty());
}

TEST_F(SoftKeyboardTest, DamagedOrMissingKeyMapsAreReportedAndGiveOnlyTheKeysTheyHoldWhole) {
    // The first byte of the table is its row count; rows are 20 bytes, so the ten good keys fill
    // 200 bytes.
    std::vector<uint8_t> const good = keyMapBytes(mainKeys());
    std::vector<uint8_t> countPastTheEnd = good;
    // Claims 11 rows where only 10 are present.
    countPastTheEnd[0] = 11;
    std::vector<KeyDef> endless = mainKeys();
    endless[3].image = "spacebar";  // eight letters fill the field: no end
    std::vector<uint8_t> countShort = good;
    // Claims 9 rows while 10 follow, so the tenth is left over.
    countShort[0] = 9;
    std::vector<uint8_t> countZeroed = good;
    countZeroed[0] = 0;
    struct Case {
        char const* name;
        // Each case gives the bytes, the keys expected, a phrase expected on stdout and the reason
        // expected in the missing-data report.
        std::vector<uint8_t> bytes;  // empty: no file at all
        unsigned keys;
        char const* message;
        char const* reported;  // the reason in the missing-data report
    } const cases[] = {
        {"good", good, 10, nullptr, nullptr},
        {"count past the end", countPastTheEnd, 0, "treated as missing",
         "damaged: holds 10 of its 11 rows of 20 bytes"},
        {"cut inside a key", std::vector<uint8_t>(good.begin(), good.end() - 1), 0, "treated as missing",
         "damaged: holds 9 of its 10 rows of 20 bytes"},
        {"image name without end", keyMapBytes(endless), 0, "treated as missing",
         "damaged: the image name of key 3 has no end"},
        {"shorter than the head", {10, 0}, 0, "treated as missing", "damaged: shorter than its row count"},
        // The keys the count gives are still used; the title is told that the table is not whole.
        {"a key after the count", countShort, 9, "is damaged", "damaged: 20 bytes follow its 9 rows of 20 bytes"},
        {"count zeroed in front of the keys", countZeroed, 0, "is damaged",
         "damaged: counts no rows but holds 200 bytes of rows"},
        {"no keys", {0, 0, 0, 0}, 0, "is damaged", "damaged: holds no rows"},
        {"missing", {}, 0, "is missing", "not found"},
    };
    // Each case reads its own numbered path, so no file from an earlier case is seen; the missing
    // case adds none.
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const path = "/csv/case" + std::to_string(n++) + ".dat";
        if (!c.bytes.empty()) {
            scope.addFile(path, c.bytes);
        }
        // Missing-data reports and stdout are both collected only around the keyboard's
        // construction.
        test_support::MissingReports reports;
        testing::internal::CaptureStdout();
        SoftKeyboard* keyboard = make(false, false, path);
        std::string const said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(keyboard->getMainCount(), c.keys);
        EXPECT_EQ(keyboard->getKeys().size(), c.keys);
        std::vector<std::string> tables;
        // Only table reports are compared; reports of other kinds are ignored.
        for (test_support::MissingItem const& item : reports.items()) {
            if (item.kind == "table") tables.push_back(item.name + ": " + item.reason);
        }
        EXPECT_EQ(tables, c.reported == nullptr ? std::vector<std::string>{}
                                                : std::vector<std::string>{path + ": " + c.reported});
        // Damaged and missing maps name the path on stdout with the case's phrase; a good map
        // prints nothing.
        if (c.message != nullptr) {
            EXPECT_NE(said.find(path), std::string::npos) << said;
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        // The accent page comes from its own table.
        keyboard->changePage(1);
        // The accent table is read separately, so two accent keys come whatever state the main map
        // is in.
        EXPECT_EQ(keyboard->getKeys().size(), 2u);
        root.remove(keyboard);
    }
}

// Only English is a valid language here, so the German map is never chosen.
TEST_F(SoftKeyboardTest, MakeKeyboardTakesShiftAndCapsFromTheFlags) {
    struct Case {
        // Flag 1 turns shift on and flag 2 caps lock; flag 4 changes neither, and with both on the
        // second key shows small 'b' again.
        unsigned flags;
        unsigned secondKey;
        bool shift, caps;
    } const cases[] = {
        {0, 'b', false, false},
        {4, 'b', false, false},
        {1, 'B', true, false},
        {2, 'B', false, true},
        {3, 'b', true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        // makeKeyboard hands back a new keyboard, which adopt makes owned so that root.remove ends
        // it.
        SoftKeyboard* keyboard = adopt(SoftKeyboard::makeKeyboard(c.flags));
        EXPECT_EQ(keyboard->getKeys()[1]->getCode(), c.secondKey);
        EXPECT_EQ(keyboard->isShiftOn(), c.shift);
        EXPECT_EQ(keyboard->isCapsOn(), c.caps);
        root.remove(keyboard);
    }
    // The first id goes to cancel and the fifth to backspace.
    SoftKeyboard::setSFXIds(1, 2, 3, 4, 5);
    EXPECT_EQ(SoftKeyboard::ms_cancelSfxID, 1u);
    EXPECT_EQ(SoftKeyboard::ms_backspaceSfxID, 5u);
    // The ids are static and outlive this test, so they are set back to ~0u.
    SoftKeyboard::setSFXIds(~0u, ~0u, ~0u, ~0u, ~0u);
}

}  // namespace
