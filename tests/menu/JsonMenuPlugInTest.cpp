// The JSON menu plug-in: the screens' root panels, widgets under their roots and parents by type key
// and child mask, recorded and anonymous widgets, platform filters, centring by the laid-out screen
// size, the screen backgrounds, and menu files that are wrong in every way a file can be.
#include "MenuTestSupport.h"

#include <algorithm>

#include "dslib/core/Utils.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/scene/ClassId.h"
#include "dslib/ui/Component.h"
#include "dslib/ui/NewButton.h"
#include "gfx/BackgroundTestSupport.h"
#include "support/MissingReports.h"

namespace {

using dslib::Component;
using dslib::GenericMenu;
using dslib::JsonObjectFactory;
using dslib::Object;
using menu_test::MenuTest;
using menu_test::px;
using menu_test::TestMenu;

class JsonMenuPlugInTest : public MenuTest {
protected:
    // Names of the recorded widgets that exist, out of those asked for.
    static std::vector<std::string> present(TestMenu const& menu, std::vector<std::string> const& names) {
        std::vector<std::string> out;
        for (std::string const& name : names) {
            if (menu.getObject(name) != nullptr) {
                out.push_back(name);
            }
        }
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(JsonMenuPlugInTest, ScreensGetRootPanels) {
    struct Case {
        char const* what;
        char const* file;
        bool loaded;
        bool top;
        bool bottom;
    } const cases[] = {
        {"only the bottom screen", R"({"bottomMenu": {"menuProperties": {}}})", true, false, true},
        {"both screens", R"({"topMenu": {"menuProperties": {}}, "bottomMenu": {"menuProperties": {}}})", true, true,
         true},
        {"a screen without menuProperties has no root",
         R"({"topMenu": {"label": {"name": "l", "record": true}}, "bottomMenu": {"menuProperties": {}}})", true, false,
         true},
        {"an empty file", "{}", false, false, false},
        {"no screen", R"({"bg": [], "fileProperties": {}})", false, false, false},
        {"no menuProperties", R"({"topMenu": {"label": {}}, "bottomMenu": {}})", false, false, false},
        {"a screen given as a list keeps the root it made", R"({"topMenu": [{"menuProperties": {}}]})", false, true,
         false},
    };
    int index = 0;
    for (Case const& c : cases) {
        std::unique_ptr<TestMenu> menu = build("screens" + std::to_string(index++), c.file);
        EXPECT_EQ(menu->isLoaded(), c.loaded) << c.what;
        EXPECT_EQ(menu->screenExists(GenericMenu::TOP_SCREEN), c.top) << c.what;
        EXPECT_EQ(menu->screenExists(GenericMenu::BOTTOM_SCREEN), c.bottom) << c.what;
        EXPECT_EQ(menu->getObject("l"), nullptr) << c.what << ": widgets need a root to hang under";
        for (Component* root : {menu->getTopRoot(), menu->getBottomRoot()}) {
            if (root == nullptr) {
                continue;
            }
            EXPECT_TRUE(root->instanceOf(dslib::CLASS_PANEL)) << c.what;
            EXPECT_FALSE(root->instanceOf(dslib::CLASS_BORDER_PANEL)) << c.what;
            EXPECT_EQ(root->getId(), 0u) << c.what;
            EXPECT_TRUE(root->hasFlags(Object::FLAG_NOT_QUEUED)) << c.what;
            EXPECT_EQ(root->getFirstCameraIndex(), 0) << c.what;
            EXPECT_EQ(root->getSwappedCameraIndex(), 0) << c.what;
            EXPECT_EQ(root->getParent(), root == menu->getTopRoot() ? &topScreen() : &bottomScreen()) << c.what;
        }
    }

    // The root reads the properties: its class, its own keys and the object's.
    std::unique_ptr<TestMenu> framed =
        build("framed", R"({"topMenu": {"menuProperties": {"isBorderPanel": true, "position": [5, 6], "id": 9}}})");
    Component* const root = framed->getTopRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->instanceOf(dslib::CLASS_BORDER_PANEL));
    EXPECT_EQ(root->getPosition().x, px(5));
    EXPECT_EQ(root->getPosition().y, px(6));
    EXPECT_EQ(root->getId(), 9u);
}

TEST_F(JsonMenuPlugInTest, WidgetsHangUnderTheirRootsAndAreRecordedByName) {
    std::unique_ptr<TestMenu> menu = build("widgets", R"({
        "topMenu": {
            "menuProperties": {},
            "label": [{"name": "title", "record": true, "id": 3}, {"name": "note"}],
            "button": {"name": "play", "record": true, "id": 4},
            "spriteObject": {"name": "star", "record": false}
        },
        "bottomMenu": {
            "menuProperties": {},
            "panel": {"name": "box", "record": true, "label": {"name": "inner", "record": true}}
        }})");
    ASSERT_TRUE(menu->isLoaded());
    Component* const top = menu->getTopRoot();
    Component* const bottom = menu->getBottomRoot();

    Object* const title = menu->getObject("title");
    Object* const play = menu->getObject("play");
    Object* const box = menu->getObject("box");
    Object* const inner = menu->getObject("inner");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(title->getParent(), top);
    EXPECT_EQ(play->getParent(), top);
    EXPECT_EQ(box->getParent(), bottom);
    EXPECT_EQ(inner->getParent(), box);
    EXPECT_EQ(static_cast<Component*>(title)->getId(), 3u) << "the widget read its own keys";
    EXPECT_EQ(menu->getObject(static_cast<int>(dslib::generateHash("play"))), play);
    EXPECT_EQ(menu->getRecordedObjects().size(), 4u);

    // Buttons are subscribed once and known by their id.
    auto* const button = dynamic_cast<dslib::NewButton*>(play);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isSubscribed(menu.get()));
    EXPECT_EQ(menu->getSenders().size(), 1u);
    EXPECT_EQ(menu->getButtonId("play"), 4u);
    EXPECT_EQ(menu->getButtonId("title"), 0xFFFFFFFFu) << "only buttons have button ids";

    // Unrecorded widgets are anonymous, owned by their parents; types are built in ascending key hash
    // order (sprite objects before labels), whatever their order in the file.
    std::list<Object*> const& anonymous = menu->getAnonymousObjects();
    ASSERT_EQ(anonymous.size(), 2u);
    EXPECT_TRUE(anonymous.front()->instanceOf(dslib::CLASS_SPRITE_OBJECT));
    EXPECT_TRUE(anonymous.back()->instanceOf(dslib::CLASS_LABEL));
    for (Object* object : anonymous) {
        EXPECT_TRUE(object->hasFlags(Object::FLAG_OWNED));
        EXPECT_EQ(object->getParent(), top);
        EXPECT_EQ(object->getFirstCameraIndex(), 0);
    }
    EXPECT_FALSE(title->hasFlags(Object::FLAG_OWNED)) << "the menu owns what it records";
}

TEST_F(JsonMenuPlugInTest, ChildMasksAndRefusedChildren) {
    struct Case {
        char const* what;
        char const* widget;  // one screen-level widget
        Names built;
    } const cases[] = {
        {"a label holds no label", R"("label": {"name": "outer", "record": true,
                                      "label": {"name": "inner", "record": true}})",
         {"outer"}},
        {"no panel inside a panel", R"("panel": {"name": "outer", "record": true,
                                       "panel": {"name": "inner", "record": true},
                                       "borderPanel": {"name": "frame", "record": true}})",
         {"outer"}},
        {"a button carries labels and sprites", R"("button": {"name": "outer", "record": true,
                                                   "label": {"name": "caption", "record": true},
                                                   "spriteObject": {"name": "icon", "record": true},
                                                   "checkbox": {"name": "inner", "record": true}})",
         {"outer", "caption", "icon"}},
        {"a refused check box comes first and stops every other child", R"("panel": {"name": "outer", "record": true,
            "checkbox": {"record": true},
            "label": {"name": "caption", "record": true},
            "button": {"name": "inner", "record": true}})",
         {"outer"}},
        {"a refused button stops only the radio buttons after it", R"("panel": {"name": "outer", "record": true,
            "spriteObject": {"name": "icon", "record": true},
            "label": {"name": "caption", "record": true},
            "button": {"name": "inner"},
            "radioButton": {"name": "radio", "record": true}})",
         {"outer", "caption", "icon"}},
        {"a refused element of a list stops nothing", R"("panel": {"name": "outer", "record": true,
            "button": [{"name": "inner"}, {"name": "second", "record": true}],
            "radioButton": {"name": "radio", "record": true}})",
         {"outer", "second", "radio"}},
        {"a child of another type than object or list builds nothing", R"("panel": {"name": "outer", "record": true,
            "label": "caption", "button": {"name": "second", "record": true}})",
         {"outer", "second"}},
    };
    Names const all = {"outer", "inner", "caption", "icon", "frame", "second", "radio"};
    int index = 0;
    for (Case const& c : cases) {
        std::string const file = std::string(R"({"topMenu": {"menuProperties": {}, )") + c.widget + "}}";
        std::unique_ptr<TestMenu> menu = build("children" + std::to_string(index++), file);
        ASSERT_TRUE(menu->isLoaded()) << c.what;
        EXPECT_EQ(present(*menu, all), c.built) << c.what;
        for (std::string const& name : c.built) {
            if (name != "outer") {
                EXPECT_EQ(menu->getObject(name)->getParent(), menu->getObject("outer")) << c.what << ": " << name;
            }
        }
    }
}

TEST_F(JsonMenuPlugInTest, ALaterWidgetOfTheSameNameReplacesTheEarlier) {
    std::unique_ptr<TestMenu> menu = build("twins", R"({"topMenu": {"menuProperties": {},
        "button": [{"name": "twin", "record": true, "id": 1}, {"name": "twin", "record": true, "id": 2}],
        "panel": [{"name": "box", "record": true, "label": [{"name": "a"}, {"name": "b"}]},
                  {"name": "Box", "record": true}],
        "label": {"record": true, "id": 5}}})");
    ASSERT_TRUE(menu->isLoaded());
    Component* const root = menu->getTopRoot();

    auto* const second = dynamic_cast<dslib::NewButton*>(menu->getObject("twin"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getId(), 2u);
    EXPECT_EQ(menu->getButtonId("twin"), 2u);
    EXPECT_EQ(menu->getButtonName(2), "twin");
    EXPECT_EQ(menu->getButtonName(1), GenericMenu::ms_GenericMenuButtonNoName);

    // The first twin and the first box (whose name hashes like "Box") wait in the root for its next
    // update; the box's anonymous labels go with it and leave the menu's list. A label recorded without
    // a name is not attached at all.
    Object* const box = menu->getObject("box");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->getChildren().empty()) << "the second box";
    EXPECT_EQ(root->getChildren().size(), 4u);
    size_t flagged = 0;
    for (Object* child : root->getChildren()) {
        flagged += child->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED) ? 1 : 0;
    }
    EXPECT_EQ(flagged, 2u);
    EXPECT_TRUE(menu->getAnonymousObjects().empty());

    updateScreens();
    EXPECT_EQ(root->getChildren().size(), 2u);
    menu.reset();
    updateScreens();
    EXPECT_TRUE(topScreen().getChildren().empty());
}

TEST_F(JsonMenuPlugInTest, PlatformKeysChooseWidgets) {
    char const* const file = R"({"topMenu": {"menuProperties": {}, "label": [
        {"name": "everywhere", "record": true},
        {"name": "unnamedPlatform", "record": true, "platform": ""},
        {"name": "tablet", "record": true, "platform": "Pimlox"},
        {"name": "handheld", "record": true, "platform": "Zandrel"},
        {"name": "phone", "record": true, "platform": "iPhone"}]}})";
    addMenu("platforms", file);
    Names const all = {"everywhere", "unnamedPlatform", "tablet", "handheld", "phone"};
    struct Case {
        int platform;  // -1: none set
        Names built;
    } const cases[] = {
        {-1, {"everywhere", "unnamedPlatform"}},
        {JsonObjectFactory::Pimlox, {"everywhere", "unnamedPlatform", "tablet"}},
        {JsonObjectFactory::Zandrel, {"everywhere", "unnamedPlatform", "handheld"}},
        {JsonObjectFactory::Android, {"everywhere", "unnamedPlatform"}},
    };
    for (Case const& c : cases) {
        JsonObjectFactory factory;
        gfx_test::ScopedSlot<JsonObjectFactory> slot{theDSLib.m_pJsonObjectFactory, &factory};
        if (c.platform >= 0) {
            factory.setPlatform(static_cast<JsonObjectFactory::PlatformIDs>(c.platform));
        }
        TestMenu menu("platforms");
        ASSERT_TRUE(menu.isLoaded());
        EXPECT_EQ(present(menu, all), c.built) << "platform " << c.platform;
        EXPECT_EQ(menu.getTopRoot()->getChildren().size(), c.built.size()) << "platform " << c.platform;
    }
}

TEST_F(JsonMenuPlugInTest, RelativeScreenLevelWidgetsAreCentredOnTheScreen) {
    int const savedWidth = dslib::LCD_WIDTH;
    int const savedHeight = dslib::LCD_HEIGHT;
    struct Case {
        char const* what;
        dslib::Screens::ScreensConfig config;
        int width, height;   // the display
        char const* size;    // minScreenSize, or null
        int x, y;            // the offset in 20.12
    } const cases[] = {
        {"one display of 320 x 240", dslib::Screens::CONFIG_SINGLE, 320, 240, "[256, 192]", px(32), px(24)},
        {"half pixels are kept", dslib::Screens::CONFIG_SINGLE, 320, 240, "[255, 193]", px(32) + 2048,
         px(23) + 2048},
        {"a larger layout moves up and left", dslib::Screens::CONFIG_SINGLE, 256, 192, "[320, 240]", -px(32),
         -px(24)},
        {"two screens are 256 x 192 each", dslib::Screens::CONFIG_0, 320, 240, "[200, 100]", px(28), px(46)},
        {"no laid-out size", dslib::Screens::CONFIG_SINGLE, 320, 240, nullptr, 0, 0},
    };
    int index = 0;
    for (Case const& c : cases) {
        m_screens.m_config = c.config;
        dslib::LCD_WIDTH = c.width;
        dslib::LCD_HEIGHT = c.height;
        std::string const size = c.size != nullptr ? std::string(R"("minScreenSize": )") + c.size : "";
        std::unique_ptr<TestMenu> menu = build("centred" + std::to_string(index++), std::string(R"({"topMenu": {
            "menuProperties": {)") + size + R"(},
            "panel": {"name": "box", "record": true, "positionRelative": true, "position": [10, 20],
                      "label": {"name": "inner", "record": true, "positionRelative": true, "position": [1, 2]}},
            "spriteObject": {"name": "fixed", "record": true, "positionRelative": false,
                             "position": [3, 4]}}})");
        ASSERT_TRUE(menu->isLoaded()) << c.what;
        Object const* box = menu->getObject("box");
        EXPECT_EQ(box->getPosition().x, px(10) + c.x) << c.what;
        EXPECT_EQ(box->getPosition().y, px(20) + c.y) << c.what;
        EXPECT_EQ(menu->getObject("inner")->getPosition().x, px(1)) << c.what << ": children are not moved";
        EXPECT_EQ(menu->getObject("inner")->getPosition().y, px(2)) << c.what;
        EXPECT_EQ(menu->getObject("fixed")->getPosition().x, px(3)) << c.what << ": nor widgets placed absolutely";
        EXPECT_EQ(menu->getTopRoot()->getPosition().x, 0) << c.what << ": nor the root";
    }
    dslib::LCD_WIDTH = savedWidth;
    dslib::LCD_HEIGHT = savedHeight;
}

TEST_F(JsonMenuPlugInTest, BackgroundsGoToTextLayers) {
    // Entry 0 a tiled (text) layer of the top screen, entry 1 a bitmap layer of the bottom one.
    dslib::TilesetManager tilesets;
    dslib::Background background;
    dslib::BGManager manager;
    gfx_test::ScopedSlot<dslib::TilesetManager> s1{theDSLib.m_pTilesetManager, &tilesets};
    gfx_test::ScopedSlot<dslib::Background> s2{theDSLib.m_pBackground, &background};
    gfx_test::ScopedSlot<dslib::BGManager> s3{theDSLib.m_pBGManager, &manager};
    gfx_test::ScopedSlot<dslib::TextureVramManager> s4{theDSLib.m_pTextureVramManager, nullptr};
    m_screens.m_config = dslib::Screens::CONFIG_SINGLE;
    manager.init(dslib::BGSpec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED).screenSize(256, 256),
                 dslib::BGSpec(dslib::SCREEN_BOTTOM, dslib::BGSpec::PRESET_BITMAP));
    ASSERT_TRUE(manager.isConfigured());
    bg_test::Bytes const picture = bg_test::ibitOf(bg_test::solid(24, 8, 1, 2, 3));
    bg_test::Bytes const other = bg_test::ibitOf(bg_test::solid(40, 8, 1, 2, 3));
    ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/bg/title.ibit", picture.data(), unsigned(picture.size())));
    ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/bg/camera.ibit", other.data(), unsigned(other.size())));

    std::unique_ptr<TestMenu> menu = build("backgrounds", R"({"topMenu": {"menuProperties": {}}, "bg": [
        {"resource": "bg/camera", "topScreen": true, "isBgManagedByCamera": true},
        {"resource": "bg/title", "topScreen": true},
        {"resource": "bg/sky"},
        {"topScreen": true},
        {"resource": "", "topScreen": true}]})");
    ASSERT_TRUE(menu->isLoaded());
    EXPECT_EQ(menu->getInitialBGPath(0), "bg/title");
    EXPECT_EQ(menu->getInitialBGPath(1), "") << "a bitmap layer is no text layer";
    EXPECT_EQ(menu->getInitialBGPath(2), "");
    EXPECT_EQ(manager.getEntry(0)->layer.m_imageWidth, 24u);
    manager.preFrame();

    // A "bg" that is no list, and a manager without the layer, change nothing.
    std::unique_ptr<TestMenu> notAList =
        build("notAList", R"({"topMenu": {"menuProperties": {}}, "bg": {"resource": "bg/camera", "topScreen": true}})");
    EXPECT_EQ(notAList->getInitialBGPath(0), "");
    manager.clear();
    std::unique_ptr<TestMenu> noLayer =
        build("noLayer", R"({"topMenu": {"menuProperties": {}}, "bg": [{"resource": "bg/title", "topScreen": true}]})");
    EXPECT_TRUE(noLayer->isLoaded());
    EXPECT_EQ(noLayer->getInitialBGPath(0), "");
}

TEST_F(JsonMenuPlugInTest, BadFilesBuildWhatIsSoundAndNeverLoop) {
    addMenu("loopA", R"({"include": "loopB", "topMenu": {"label": {"name": "la", "inheritable": {"opacity": 3}}}})");
    addMenu("loopB", R"({"include": ["loopA", "loopB"]})");
    struct Case {
        char const* what;
        char const* file;
        bool loaded;
        Names built;
    } const cases[] = {
        {"unknown type keys", R"({"topMenu": {"menuProperties": {}, "slider": {"name": "slider", "record": true},
            "fileProperties": {}, "inheritable": {}, "label": {"name": "ok", "record": true}}})",
         true, {"ok"}},
        {"widget entries of other types", R"({"topMenu": {"menuProperties": {}, "label": 5, "panel": "x",
            "button": [5, "x", null, {"name": "ok", "record": true}]}})",
         true, {"ok"}},
        {"members of the wrong types", R"({"topMenu": {"menuProperties": {"minScreenSize": "wide",
            "isBorderPanel": [1]}, "label": {"name": ["ok"], "record": "yes", "position": 7, "opacity": "x",
            "platform": 3, "inheritFrom": 12}}, "bg": [5, {"resource": [1]}]})",
         true, {}},
        {"include loops", R"({"include": ["loopA", "loopB"], "topMenu": {"menuProperties": {},
            "label": {"name": "ok", "record": true, "inheritFrom": "/loopA/topMenu/label/la"}}})",
         true, {"ok"}},
        {"inheritance in a circle", R"({"topMenu": {"menuProperties": {}, "label": [
            {"name": "alpha", "record": true, "inheritFrom": "bravo", "inheritable": {"opacity": 1}},
            {"name": "bravo", "record": true, "inheritFrom": "alpha", "inheritable": {"opacity": 2}},
            {"name": "ok", "record": true, "inheritFrom": "ok"}]}})",
         true, {"ok", "alpha", "bravo"}},
        {"odd paths", R"({"topMenu": {"menuProperties": {"inheritFrom": "/"}, "label": [
            {"name": "alpha", "record": true, "inheritFrom": "/case5"},
            {"name": "bravo", "record": true, "inheritFrom": "//"},
            {"name": "charlie", "record": true, "inheritFrom": "topMenu//label/"},
            {"name": "delta", "record": true, "inheritFrom": "/nowhere/topMenu/label/alpha"},
            {"name": "echo", "record": true, "inheritFrom": "topMenu/menuProperties/x/y"}]}})",
         true, {"alpha", "bravo", "charlie", "delta", "echo"}},
        {"a screen of another type", R"({"topMenu": 5, "bottomMenu": {"menuProperties": {}}})", true, {}},
        {"a root of another type", "[1, 2]", false, {}},
    };
    // Names differ past their first character: the name hash leaves that one out.
    Names const all = {"ok", "slider", "alpha", "bravo", "charlie", "delta", "echo"};
    int index = 0;
    for (Case const& c : cases) {
        std::unique_ptr<TestMenu> menu = build("case" + std::to_string(index++), c.file);
        EXPECT_EQ(menu->isLoaded(), c.loaded) << c.what;
        EXPECT_EQ(present(*menu, all), c.built) << c.what;
    }
}

// A member that a widget, the screen properties or a background reads as a typed value, given in
// another type, names the menu, the member and what it should be in the missing-data report; the
// menu is built as before, the member read as the default its reader gives it. Members left out,
// and numbers where a flag belongs, pass.
TEST_F(JsonMenuPlugInTest, MembersOfTheWrongTypeNameTheMenuAndAreReadAsBefore) {
    addMenu("looks", R"({"topMenu": {"label": {"name": "look", "inheritable": {"priority": "front"}}}})");
    struct Case {
        char const* what;
        char const* screen;  // the top screen's members besides its menuProperties
        char const* reason;  // null: not reported
    } const cases[] = {
        {"sound members", R"("label": {"name": "w", "record": true, "position": [4, 5], "visible": 0,
            "textAlignment": ["center", "left or top"], "inheritable": {"opacity": 9}})",
         nullptr},
        {"a number where a resource name belongs", R"("spriteObject": {"name": "w", "record": true, "resource": 5})",
         R"("resource" should be a resource name, not a number)"},
        {"a text where [x, y] belongs", R"("label": {"name": "w", "record": true, "position": "4, 5"})",
         R"("position" should be [x, y], not a text)"},
        {"a list too short", R"("label": {"name": "w", "record": true, "size": [40]})",
         R"("size" should be [width, height], not a list of 1)"},
        {"a list holding a text", R"("panel": {"name": "w", "record": true, "color": [1, "2", 3]})",
         R"("color" should be [r, g, b], not a list holding a text)"},
        {"a text where a flag belongs", R"("label": {"name": "w", "record": true, "visible": "false"})",
         R"("visible" should be true or false, not a text)"},
        {"one alignment name alone", R"("label": {"name": "w", "record": true, "textAlignment": "center"})",
         R"("textAlignment" should be [horizontal, vertical] alignment names, not a text)"},
        {"in a child", R"("button": {"name": "w", "record": true, "id": 1, "label": {"name": "c", "kerning": true}})",
         R"("kerning" should be a number, not true or false)"},
        {"in its inheritable settings", R"("label": {"name": "w", "record": true, "inheritable": {"opacity": null}})",
         R"("opacity" should be a number, not null)"},
        {"in settings inherited from an included file",
         R"("label": {"name": "w", "record": true, "inheritFrom": "/looks/topMenu/label/look"})",
         R"("priority" should be a number, not a text, in the settings inherited from "/looks/topMenu/label/look")"},
        {"in the screen properties", R"("menuProperties": {"minScreenSize": "wide"}, "label": {"name": "w"})",
         R"("minScreenSize" should be [width, height], not a text)"},
    };
    int index = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const name = "types" + std::to_string(index++);
        std::string screen = c.screen;
        if (screen.find("menuProperties") == std::string::npos) {
            screen = R"("menuProperties": {}, )" + screen;
        }
        test_support::MissingReports reports;
        std::unique_ptr<TestMenu> menu =
            build(name, R"({"include": "looks", "topMenu": {)" + screen + "}}");
        EXPECT_TRUE(menu->isLoaded());
        Names menus;
        for (test_support::MissingItem const& item : reports.items()) {
            if (item.kind == "menu") menus.push_back(item.name + ": " + item.reason);
        }
        EXPECT_EQ(menus, c.reason == nullptr ? Names{} : Names{"json/" + name + ".json: damaged: " + c.reason});
    }
    // The widget is built all the same, where the member's default puts it.
    ASSERT_EQ(present(*build("typesAgain", R"({"topMenu": {"menuProperties": {},
        "label": {"name": "w", "record": true, "position": "4, 5"}}})"), {"w"}),
              Names{"w"});
}

// The member of a widget type, on a screen or in a widget that holds children, is an object or a list
// of objects. Anything else builds none of that type (a list element that is no object, a widget of
// defaults) and names the menu, the type and what it is instead; the rest of the menu is built.
TEST_F(JsonMenuPlugInTest, WidgetMembersThatAreNoObjectsNameTheMenu) {
    struct Case {
        char const* what;
        char const* screen;  // the top screen's members besides its menuProperties
        char const* reason;  // null: not reported
    } const cases[] = {
        {"an object and a list of objects", R"("label": {"name": "w", "record": true},
            "button": [{"name": "b", "id": 1, "label": [{"name": "c"}]}])",
         nullptr},
        {"a text for a type", R"("button": "buttonBack", "label": {"name": "w", "record": true})",
         R"("button" should be an object or a list of objects, not a text)"},
        {"a number for a type", R"("spriteObject": 7, "label": {"name": "w", "record": true})",
         R"("spriteObject" should be an object or a list of objects, not a number)"},
        {"null for a type", R"("label": [{"name": "w", "record": true}], "panel": null)",
         R"("panel" should be an object or a list of objects, not null)"},
        {"a list element that is a list", R"("spriteObject": [{"name": "w", "record": true}, ["spriteBow", 160]])",
         R"("spriteObject" should be an object or a list of objects, not a list holding a list)"},
        {"a list element that is a text", R"("label": [{"name": "w", "record": true}, "second"])",
         R"("label" should be an object or a list of objects, not a list holding a text)"},
        {"a child type given a number",
         R"("button": {"name": "w", "record": true, "id": 1, "label": 5})",
         R"("label" should be an object or a list of objects, not a number)"},
        {"a child list holding true",
         R"("checkbox": {"name": "w", "record": true, "id": 1, "spriteObject": [true]})",
         R"("spriteObject" should be an object or a list of objects, not a list holding true or false)"},
    };
    int index = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const name = "entries" + std::to_string(index++);
        test_support::MissingReports reports;
        std::unique_ptr<TestMenu> menu = build(name, R"({"topMenu": {"menuProperties": {}, )" + std::string(c.screen) + "}}");
        EXPECT_TRUE(menu->isLoaded());
        EXPECT_EQ(present(*menu, {"w"}), Names{"w"});
        EXPECT_EQ(reports.summary(), c.reason == nullptr ? Names{} : Names{"menu json/" + name + ".json: damaged: " + c.reason});
    }
}

// A background entry's members are read as types too.
TEST_F(JsonMenuPlugInTest, ABackgroundEntryOfTheWrongTypeNamesTheMenu) {
    test_support::MissingReports reports;
    std::unique_ptr<TestMenu> menu =
        build("bgTypes", R"({"topMenu": {"menuProperties": {}}, "bg": [{"resource": 7, "topScreen": true}]})");
    EXPECT_TRUE(menu->isLoaded());
    EXPECT_EQ(reports.summary(),
              Names{R"(menu json/bgTypes.json: damaged: "resource" should be a resource name, not a number)"});
}

}  // namespace
