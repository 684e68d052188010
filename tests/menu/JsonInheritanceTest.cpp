// Inheritance paths: which widget or menuProperties a path names (siblings, screen and type paths,
// included files), the order in which a chain's settings arrive, and the record of file roots that
// relative paths are resolved in.
#include "MenuTestSupport.h"

#include "dslib/core/Utils.h"
#include "dslib/json/JsonPlugIn.h"
#include "dslib/json/JsonReader.h"
#include "support/MissingReports.h"

namespace {

using dslib::Object;
using dslib::Json::JsonMenuPlugIn;
using dslib::Json::JsonValue;
using menu_test::MenuTest;
using menu_test::px;
using menu_test::TestMenu;

class JsonInheritanceTest : public MenuTest {
protected:
    // The x position of a recorded widget, in pixels; -1 when it does not exist.
    static int xOf(TestMenu const& menu, char const* name) {
        Object const* object = menu.getObject(name);
        return object != nullptr ? object->getPosition().x / 4096 : -1;
    }
};

TEST_F(JsonInheritanceTest, PathsNameTheWidgetWhoseSettingsAreTaken) {
    // Every named widget offers an x position of its own in "inheritable"; the widget under test,
    // takes the x of whatever its path names (0 when nothing is applied).
    addMenu("shared", R"({"include": "deeper", "topMenu": {"menuProperties": {"inheritable": {"position": [60, 0]}},
        "button": [{"name": "twin", "inheritable": {"position": [61, 0]}},
                   {"name": "twin", "inheritable": {"position": [62, 0]}}]}})");
    addMenu("deeper", R"({"bottomMenu": {"label": {"name": "far", "inheritable": {"position": [70, 0]}}}})");
    addMenu("unincluded", R"({"topMenu": {"label": {"name": "lost", "inheritable": {"position": [80, 0]}}}})");
    struct Case {
        char const* what;
        char const* path;
        int x;
    } const cases[] = {
        {"a sibling of the same type", "model", 11},
        {"a sibling of another type is not found", "other", 0},
        {"a name that two siblings share: the first", "pair", 12},
        {"screen, type and name", "topMenu/spriteObject/other", 13},
        {"a path from this file's root", "/paths4/bottomMenu/label/low", 14},
        {"a screen's menuProperties", "bottomMenu/menuProperties", 15},
        {"components after menuProperties are ignored", "bottomMenu/menuProperties/label/low", 15},
        {"an included file", "/shared/topMenu/menuProperties", 60},
        {"an array in an included file: the first of the name", "/shared/topMenu/button/twin", 61},
        {"a file included by an included file", "/deeper/bottomMenu/label/far", 70},
        {"a file that is not included", "/unincluded/topMenu/label/lost", 0},
        {"a missing screen", "sideMenu/label/model", 0},
        {"a missing type", "topMenu/checkbox/model", 0},
        {"a missing name", "topMenu/label/nobody", 0},
        {"a path ending on a type", "topMenu/label", 0},
        {"a path ending on a screen", "/paths15/bottomMenu", 0},
    };
    int index = 0;
    for (Case const& c : cases) {
        std::string const file = std::string(R"({"include": "shared", "topMenu": {"menuProperties": {},
            "label": [{"name": "model", "inheritable": {"position": [11, 0]}},
                      {"name": "pair", "inheritable": {"position": [12, 0]}},
                      {"name": "pair", "inheritable": {"position": [99, 0]}},
                      {"name": "widget", "record": true, "inheritFrom": ")") + c.path + R"("}],
            "spriteObject": {"name": "other", "inheritable": {"position": [13, 0]}}},
            "bottomMenu": {"menuProperties": {"inheritable": {"position": [15, 0]}},
                           "label": {"name": "low", "inheritable": {"position": [14, 0]}}}})";
        // Cases 4 and 15 name their own file: each menu is built under the name "paths<case>".
        std::string const name = "paths" + std::to_string(index++);
        test_support::MissingReports reports;
        std::unique_ptr<TestMenu> menu = build(name, file);
        ASSERT_TRUE(menu->isLoaded()) << c.what;
        EXPECT_EQ(xOf(*menu, "widget"), c.x) << c.what << " (" << c.path << ")";
        // A path that names nothing names the menu in the missing-data report.
        EXPECT_EQ(reports.summary(),
                  c.x != 0 ? std::vector<std::string>{}
                           : std::vector<std::string>{"menu json/" + name +
                                                      ".json: damaged: \"inheritFrom\" names nothing to inherit from: \"" +
                                                      c.path + "\""})
            << c.what;
    }
}

TEST_F(JsonInheritanceTest, AChainAppliesTheFarthestAncestorFirst) {
    // grand sets x, y and opacity; parent overrides y and opacity; child's own inheritable overrides
    // opacity; child's own keys come last.
    struct Case {
        char const* what;
        char const* own;  // child's members besides its name and path
        int x, y, opacity;
    } const cases[] = {
        {"the whole chain", R"("inheritable": {"opacity": 8})", 1, 2, px(8) / 31},
        {"own keys override the chain", R"("inheritable": {"opacity": 8}, "opacity": 16, "position": [5, 6])", 5, 6,
         px(16) / 31},
        {"without own settings the nearest ancestor wins", "", 1, 2, px(4) / 31},
    };
    int index = 0;
    for (Case const& c : cases) {
        std::string const file = std::string(R"({"topMenu": {"menuProperties": {}, "label": [
            {"name": "grand", "record": true, "inheritable": {"position": [1, 1], "opacity": 2}},
            {"name": "parent", "record": true, "inheritFrom": "grand", "inheritable": {"position": [1, 2], "opacity": 4}},
            {"name": "child", "record": true, "inheritFrom": "parent")") +
                                 (*c.own != '\0' ? std::string(", ") + c.own : "") + "}]}}";
        std::unique_ptr<TestMenu> menu = build("chain" + std::to_string(index++), file);
        ASSERT_TRUE(menu->isLoaded()) << c.what;
        Object const* child = menu->getObject("child");
        ASSERT_NE(child, nullptr) << c.what;
        EXPECT_EQ(child->getPosition().x, px(c.x)) << c.what;
        EXPECT_EQ(child->getPosition().y, px(c.y)) << c.what;
        EXPECT_NEAR(child->getOpacity(), c.opacity, 1) << c.what;
    }

    // A top-screen button that names another by its bare name takes its opacity unless it sets one.
    std::unique_ptr<TestMenu> buttons = build("buttons", R"({"topMenu": {"menuProperties": {}, "button": [
        {"name": "model", "record": true, "inheritable": {"opacity": 16}},
        {"name": "plain", "record": true, "inheritFrom": "model"},
        {"name": "own", "record": true, "inheritFrom": "model", "opacity": 31}]}})");
    EXPECT_EQ(buttons->getObject("plain")->getOpacity(), buttons->getObject("model")->getOpacity());
    EXPECT_LT(buttons->getObject("plain")->getOpacity(), 4096);
    EXPECT_EQ(buttons->getObject("own")->getOpacity(), 4096);
}

// A chain is cut after 16 looks, the 17th not applied; a loop (a look met again) or a chain that goes
// on past the cut names the menu in the missing-data report, by the paths of the loop or the chain's
// first and last paths.
TEST_F(JsonInheritanceTest, ACutChainNamesTheMenu) {
    // "w" and then looks l1 to l<n>, each inheriting from the next; the last one sets the priority.
    auto const chain = [](int n) {
        std::string labels = R"({"name": "w", "record": true, "inheritFrom": "l1"})";
        for (int i = 1; i <= n; ++i) {
            labels += R"(, {"name": "l)" + std::to_string(i) + "\"" +
                      (i < n ? R"(, "inheritFrom": "l)" + std::to_string(i + 1) + "\""
                             : std::string(R"(, "inheritable": {"priority": 9})")) +
                      "}";
        }
        return labels;
    };
    struct Case {
        char const* what;
        std::string labels;
        char const* reason;  // null: not reported
        bool lastApplied;    // whether the priority of the chain's last look reaches "w"
    } const cases[] = {
        {"a look that inherits from itself", R"({"name": "w", "record": true, "inheritFrom": "w"})",
         R"("inheritFrom" loops: "w", "w", ...)", false},
        {"two looks that inherit from each other",
         R"({"name": "w", "record": true, "inheritFrom": "bravo"}, {"name": "bravo", "inheritFrom": "w"})",
         R"("inheritFrom" loops: "bravo", "w", "bravo", ...)", false},
        {"a widget that inherits into a loop", R"({"name": "w", "record": true, "inheritFrom": "alpha"},
            {"name": "alpha", "inheritFrom": "topMenu/label/bravo"}, {"name": "bravo", "inheritFrom": "alpha"})",
         R"("inheritFrom" loops: "topMenu/label/bravo", "alpha", "topMenu/label/bravo", ...)", false},
        {"16 looks", chain(16), nullptr, true},
        {"17 looks", chain(17), R"("inheritFrom" goes deeper than 16 looks: "l1" ... "l17")", false},
    };
    int index = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const name = "cut" + std::to_string(index++);
        test_support::MissingReports reports;
        std::unique_ptr<TestMenu> menu =
            build(name, R"({"topMenu": {"menuProperties": {}, "label": [)" + c.labels + "]}}");
        ASSERT_TRUE(menu->isLoaded());
        ASSERT_NE(menu->getObject("w"), nullptr);
        EXPECT_EQ(menu->getObject("w")->getPriority() == 9, c.lastApplied);
        EXPECT_EQ(reports.summary(), c.reason == nullptr ? std::vector<std::string>{}
                                                         : std::vector<std::string>{"menu json/" + name +
                                                                                    ".json: damaged: " + c.reason});
    }
}

TEST_F(JsonInheritanceTest, ChildrenAndMenuPropertiesResolveWhereTheyStand) {
    std::unique_ptr<TestMenu> menu = build("nested", R"({
        "topMenu": {
            "menuProperties": {"inheritFrom": "bottomMenu/menuProperties", "inheritable": {"position": [2, 0]}},
            "button": [{"name": "first", "record": true,
                        "label": [{"name": "caption", "inheritable": {"position": [7, 0]}}]},
                       {"name": "second", "record": true,
                        "label": {"name": "title", "record": true, "inheritFrom": "caption"}}]
        },
        "bottomMenu": {
            "menuProperties": {"inheritFrom": "sibling", "inheritable": {"position": [3, 0]}},
            "label": {"name": "sibling", "inheritable": {"position": [9, 0]}}
        }})");
    ASSERT_TRUE(menu->isLoaded());
    // A child's bare name is looked for among that type's children of the first screen-level widget of
    // its parent's type that has any.
    EXPECT_EQ(xOf(*menu, "title"), 7);
    // A screen's root takes a path with a slash, then its own inheritable; a bare name is not resolved
    // there, as no screen-level type is being walked yet.
    EXPECT_EQ(menu->getTopRoot()->getPosition().x, px(2));
    EXPECT_EQ(menu->getBottomRoot()->getPosition().x, px(3));

    std::unique_ptr<TestMenu> bare = build("bareRoot", R"({
        "topMenu": {"menuProperties": {"inheritFrom": "bottomMenu/menuProperties"}},
        "bottomMenu": {"menuProperties": {"inheritable": {"position": [4, 0]}}}})");
    EXPECT_EQ(bare->getTopRoot()->getPosition().x, px(4));
    EXPECT_EQ(bare->getBottomRoot()->getPosition().x, px(4));
}

TEST_F(JsonInheritanceTest, TheRecordOfFileRoots) {
    addMenu("inc", R"({"topMenu": {"label": [
        {"name": "base", "inheritable": {"position": [5, 0]}},
        {"name": "step", "inheritFrom": "topMenu/label/base", "inheritable": {"priority": 3}}]}})");
    TestMenu menu;
    ASSERT_TRUE(m_factory.ascertainAppropriatePlugIn("record", &menu));
    auto* plugIn = static_cast<JsonMenuPlugIn*>(m_factory.getActivePlugIn());
    dslib::Json::JsonReader reader;
    ASSERT_TRUE(reader.parse(std::string(R"({"include": "inc", "topMenu": {"label": {"name": "own",
        "inheritable": {"position": [8, 0]}}}})"),
                             plugIn->getRoot()));
    ASSERT_TRUE(m_factory.buildHiearchy(plugIn->getRoot()));

    Object widget;
    auto const resolve = [&](char const* path) {
        JsonValue value(dslib::Json::objectValue);
        value.addMember(static_cast<int>(dslib::generateHash("inheritFrom"))) = JsonValue(path);
        plugIn->checkForParent(value, &widget, false);
        return widget.getPosition().x / 4096;
    };

    // A file part pushes its root; a path that names nothing there applies nothing and leaves it on top
    // (over the seed, the menu's root), so later relative paths of the build resolve in that file.
    EXPECT_EQ(resolve("/inc/topMenu/label"), 0);
    EXPECT_EQ(plugIn->getRootTransitionCount(), 2u);
    EXPECT_EQ(resolve("topMenu/label/base"), 5);
    EXPECT_EQ(plugIn->getRootTransitionCount(), 1u) << "an applied target pops one entry";
    EXPECT_EQ(resolve("topMenu/label/own"), 8) << "back in the menu's own file";
    EXPECT_EQ(plugIn->getRootTransitionCount(), 0u);

    // A path that leads nowhere empties the record.
    EXPECT_EQ(resolve("topMenu/label/nobody"), 8);
    EXPECT_EQ(plugIn->getRootTransitionCount(), 0u);

    // A chain that steps into the included file: "step" names "base" relative to the file on top, the
    // included one. Its two applied targets pop the file's root and the seed.
    EXPECT_EQ(resolve("/inc/topMenu/label/step"), 5);
    EXPECT_EQ(widget.getPriority(), 3);
    EXPECT_EQ(plugIn->getRootTransitionCount(), 0u);
    EXPECT_EQ(resolve("topMenu/label/own"), 8) << "an empty record starts from the menu's root again";

    m_factory.deinit();
}

}  // namespace
