/*
 * Drives Object::assignFromJsonData with parsed JSON text and checks what it sets: the opacity
 * scale, a position taken from an origin corner of the two-screen or single-screen layout, flags,
 * priority, the inheritable block and array descriptions. Tests that need the screen layout
 * install a local Screens in the global table for their scope. The single-screen test sets the
 * global display size and restores it itself. Each description goes through assign, which parses
 * it and expects the call to succeed.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/ScreenSize.h"

using dslib::Object;
using namespace scene_test;

namespace {

// Installs a screens service in the global table for one test.
class ScreensInTable {
public:
    // Remembers the table's pointer before installing the member, so the destructor can put the
    // earlier one back at the end of the test's scope.
    ScreensInTable() : m_previous(theDSLib.m_pScreens) { theDSLib.m_pScreens = &screens; }
    ~ScreensInTable() { theDSLib.m_pScreens = m_previous; }
    dslib::Screens screens;

private:
    dslib::Screens* m_previous;
};

void assign(Object& object, std::string const& json) {
    dslib::Json::JsonValue value = parseJson(json);
    // This is an EXPECT rather than an ASSERT: a failed assignment is reported, but the caller
    // still goes on to check the object's values.
    EXPECT_TRUE(object.assignFromJsonData(&value));
}

} // namespace

// Negative values are not clamped: the far ones need the full 64 bits of the scaled value times 2^20
// (the most negative int the reader takes rounds to -2^31 in single precision and reaches -2^63),
// and the object keeps the low 16 bits of the result.
TEST(ObjectJson, OpacityScale) {
    struct Case {
        int v;
        int expected;
    };
    // Values from 31 upward give 4096, which is the constructor's opacity. 16 gives 2114, which
    // the inheritable test also expects.
    for (Case tc : {Case{0, 0}, Case{1, 132}, Case{16, 2114}, Case{30, 3963}, Case{31, 4096}, Case{40, 4096},
                    Case{100, 4096}, Case{2147483647, 4096}, Case{-1, -133}, Case{-32, -4229},
                    Case{-524289, -2247}, Case{-8388609, 31578}, Case{-2147483639, -8457}}) {
        Object object;
        assign(object, "{\"opacity\": " + std::to_string(tc.v) + "}");
        EXPECT_EQ(object.getOpacity(), tc.expected) << tc.v;
    }
}

TEST(ObjectJson, OriginCornersInTheTwoScreenLayout) {
    ScreensInTable table;
    table.screens.m_config = static_cast<dslib::Screens::ScreensConfig>(0);
    struct Case {
        const char* json;
        bool rotated;
        int x, y;
    };
    // In the unrotated layout bottomRight is (255, 191), and the position is added to the corner:
    // topRight with [-10, 5] gives 255 − 10 = 245 and 5. Rotation swaps the two axes. An unknown
    // origin gives the same result as topLeft, and a relative object ignores its origin.
    const Case cases[] = {
        {"{\"positionRelative\": false, \"origin\": \"bottomRight\"}", false, 255, 191},
        {"{\"positionRelative\": false, \"origin\": \"bottomRight\"}", true, 191, 255},
        {"{\"positionRelative\": false, \"origin\": \"center\"}", false, 128, 96},
        {"{\"positionRelative\": false, \"origin\": \"center\"}", true, 96, 128},
        {"{\"positionRelative\": false, \"origin\": \"topRight\", \"position\": [-10, 5]}", false, 245, 5},
        {"{\"positionRelative\": false, \"origin\": \"bottomLeft\", \"position\": [3, -1]}", false, 3, 190},
        {"{\"positionRelative\": false, \"origin\": \"topLeft\", \"position\": [7, 8]}", false, 7, 8},
        {"{\"positionRelative\": false, \"origin\": \"middle\", \"position\": [7, 8]}", false, 7, 8},
        {"{\"positionRelative\": false, \"position\": [7, 8]}", false, 7, 8},
        {"{\"origin\": \"bottomRight\", \"position\": [7, 8]}", false, 7, 8}, // relative by default
        {"{\"positionRelative\": true, \"origin\": \"bottomRight\", \"position\": [1, 2]}", false, 1, 2},
    };
    for (Case const& tc : cases) {
        SCOPED_TRACE(tc.json);
        table.screens.m_rotatedLayout = tc.rotated ? 1 : 0;
        Object object;
        // The starting position has a non-zero z, which shows that the assignment replaces all
        // three coordinates and leaves z at 0.
        object.setPosition(vec(1, 1, px(9)));
        assign(object, tc.json);
        EXPECT_EQ(object.getPosition().x, px(tc.x));
        EXPECT_EQ(object.getPosition().y, px(tc.y));
        EXPECT_EQ(object.getPosition().z, 0);
    }
}

TEST(ObjectJson, OriginInTheSingleScreenLayoutUsesTheDisplaySize) {
    int const width = dslib::LCD_WIDTH;
    int const height = dslib::LCD_HEIGHT;
    dslib::LCD_WIDTH = 480;
    dslib::LCD_HEIGHT = 272;
    Object object;
    // The center of 480 × 272 is (240, 136), and the position [10, -10] moves it to (250, 126).
    assign(object, R"({"positionRelative": false, "origin": "center", "position": [10, -10]})");
    EXPECT_EQ(object.getPosition().x, px(250));
    EXPECT_EQ(object.getPosition().y, px(126));
    dslib::LCD_WIDTH = width;
    dslib::LCD_HEIGHT = height;
}

TEST(ObjectJson, FlagsPriorityAndAbsentKeys) {
    Object parent;
    Object object;
    parent.add(&object);
    assign(object, R"({"positionRelative": false, "priority": 12, "visible": false, "touchable": true})");
    EXPECT_FALSE(object.hasFlags(Object::FLAG_RELATIVE));
    EXPECT_EQ(object.getPriority(), 12);
    EXPECT_FALSE(object.hasFlags(Object::FLAG_VISIBLE));
    EXPECT_TRUE(object.hasFlags(Object::FLAG_TOUCHABLE));

    // Raising the whole touch mask first shows that touchable false clears every bit of the mask,
    // not just the touchable one.
    object.raiseFlags(Object::FLAG_TOUCH_MASK);
    assign(object, R"({"touchable": false})");
    EXPECT_EQ(object.getFlags() & Object::FLAG_TOUCH_MASK, 0u);
    EXPECT_EQ(object.getPriority(), 12);  // absent keys change nothing
    EXPECT_EQ(object.getPosition().x, 0); // no position, no origin: not moved

    assign(object, R"({"visible": "yes", "priority": "high"})"); // wrongly typed: the conversions' values
    EXPECT_TRUE(object.hasFlags(Object::FLAG_VISIBLE));
    EXPECT_EQ(object.getPriority(), 0);

    EXPECT_FALSE(object.assignFromJsonData(nullptr));
}

TEST(ObjectJson, InheritableValuesComeFirstAndOwnKeysWin) {
    Object object;
    assign(object, R"({"inheritable": {"opacity": 16, "position": [1, 2], "priority": 4}, "position": [30, 40]})");
    // The inheritable block is applied first. Its opacity 16 and priority 4 therefore stay, while
    // the object's own position [30, 40] replaces [1, 2].
    EXPECT_EQ(object.getOpacity(), 2114);
    EXPECT_EQ(object.getPriority(), 4);
    EXPECT_EQ(object.getPosition().x, px(30));
    EXPECT_EQ(object.getPosition().y, px(40));

    dslib::Json::JsonValue inherited;
    dslib::Json::JsonValue plain = parseJson("{\"opacity\": 3}");
    // A description with no inheritable block needs one pass and leaves inherited missing; a null
    // description needs no passes.
    EXPECT_EQ(object.getNumPassesForJsonData(&plain, inherited), 1u);
    EXPECT_TRUE(inherited.isMissing());
    EXPECT_EQ(object.getNumPassesForJsonData(nullptr, inherited), 0u);
}

TEST(ObjectJson, ArrayDescriptionsAreSearchedByFindObject) {
    Object object;
    assign(object, R"([{"name": "x"}, {"opacity": 31, "priority": 2}])");
    // Both values come from the second element of the array, since 31 gives 4096 as in the opacity
    // table.
    EXPECT_EQ(object.getOpacity(), 4096);
    EXPECT_EQ(object.getPriority(), 2);
}
