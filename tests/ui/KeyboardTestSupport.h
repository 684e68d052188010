// Key maps for the soft-keyboard and text-entry tests, written by titlekit's binary-table writer and
// served as "/csv/..." files, with art for every key: a small main page (letters with shifted faces,
// a digit, space, a dash, shift, caps lock, enter, backspace, the page key) and an accent page.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LabelTestSupport.h"
#include "UiTestSupport.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/ui/SoftKeyboard.h"
#include "titlekit/table.h"

namespace ui_test {

// One key of a map: its position in pixels, its art name under "keyboard/keys/", the code it
// sends, a shift value and the code sent when shifted.
struct KeyDef {
    uint8_t x, y;
    std::string image;
    uint8_t code, shift, shiftCode;
};

// Packs a key into one 20-byte row: a zero byte, x, y, two zero bytes, the image name in an 8-byte
// text field, code, shift, shiftCode and four zero bytes.
inline std::vector<uint8_t> keyRecord(KeyDef const& k) {
    return titlekit::TableRow()
        .u8(0).u8(k.x).u8(k.y).zeros(2).text(8, k.image).u8(k.code).u8(k.shift).u8(k.shiftCode).zeros(4)
        .bytes();
}

inline std::vector<uint8_t> keyMapBytes(std::vector<KeyDef> const& keys) {
    titlekit::BinaryTable table;
    // Must equal keyRecord's row length: 1 + 1 + 1 + 2 + 8 + 1 + 1 + 1 + 4 = 20.
    table.rowSize = 20;
    for (KeyDef const& k : keys) {
        table.rows.push_back(keyRecord(k));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions returning void; a
    // failure marks the test failed and the bytes are still returned.
    EXPECT_TRUE(titlekit::writeBinaryTable(table, bytes, error)) << error;
    return bytes;
}

// Keys sit 20 pixels apart; each key's art is 16 x 8.
inline std::vector<KeyDef> mainKeys() {
    return {
        {0, 0, "a", 'a', 1, 'A'},         {20, 0, "b", 'b', 1, 'B'},          {40, 0, "one", '1', 1, '?'},
        {60, 0, "space", ' ', 0, ' '},    {80, 0, "dash", '-', 0, '-'},       {0, 20, "shift", 14, 0, 14},
        {20, 20, "caps", 0, 0, 0},        {40, 20, "enter", 15, 0, 15},       {60, 20, "back", 127, 0, 127},
        {80, 20, "accent", 129, 0, 129},
    };
}

inline std::vector<KeyDef> accentKeys() {
    // The page key stands at (80, 20) with code 129 on both pages.
    return {{0, 40, "eacute", 233, 1, 201}, {80, 20, "accent", 129, 0, 129}};
}

class KeyboardScope : public LabelScope {
public:
    KeyboardScope() {
        addFile("/csv/asciikeymap.dat", keyMapBytes(mainKeys()));
        addFile("/csv/accentkeymap.dat", keyMapBytes(accentKeys()));
        for (std::vector<KeyDef> const& page : {mainKeys(), accentKeys()}) {
            for (KeyDef const& k : page) {
                // Each key gets art for three states: up, down and shifted up.
                addButtonArt(resources(), "keyboard/keys/" + k.image, {"_up", "_down", "_shift_up"}, 1);
            }
        }
        addButtonArt(resources(), "keyboard/cancel", {"_up", "_down"}, 1);
    }

    void addFile(std::string const& path, std::vector<uint8_t> bytes) {
        // A deque keeps earlier elements in place on push_back, so the pointers registered for
        // earlier files stay valid while the scope lives.
        m_files.push_back(std::move(bytes));
        // A failing ASSERT here leaves only addFile, not the constructor that called it.
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_files.back().data(),
                                                         static_cast<unsigned>(m_files.back().size())));
    }

private:
    std::deque<std::vector<uint8_t>> m_files;
};

// Records the keyboard's events.
struct KeyLog : dslib::Listener<dslib::KeyboardEvent> {
    struct Key {
        uint32_t kind, character;
        bool operator==(Key const& o) const { return kind == o.kind && character == o.character; }
    };
    // Each event is logged first, then passed to the optional action, so a test can react while
    // the event is being delivered.
    void receive(dslib::Event<dslib::KeyboardEvent> const& event) override {
        heard.push_back(Key{event.data->kind, event.data->character});
        if (action) {
            action(*event.data);
        }
    }
    // Hands back every key heard so far and empties the log, so each check sees only the keys
    // since the last take.
    std::vector<Key> take() {
        std::vector<Key> out;
        out.swap(heard);
        return out;
    }
    std::vector<Key> heard;
    std::function<void(dslib::KeyboardEvent const&)> action;
};

// Lets gtest print a Key as "{kind character}" in failure messages.
inline std::ostream& operator<<(std::ostream& out, KeyLog::Key const& k) {
    return out << "{" << k.kind << " " << k.character << "}";
}

}  // namespace ui_test
