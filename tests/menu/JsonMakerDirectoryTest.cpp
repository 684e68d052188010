// The maker directories: each type key makes its widget class with its type flag and child mask, the
// three button kinds refuse entries a menu could not reach by name, the keys in the order children
// are built, and the label font chosen on first use.
#include "MenuTestSupport.h"

#include <cstring>

#include "dslib/core/Utils.h"
#include "dslib/json/JsonMakerDirectory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/ClassId.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewLabel.h"

namespace {

using dslib::Object;
using dslib::Json::JsonMenuMakerDirectory;
using dslib::Json::JsonMenuPlugIn;
using dslib::Json::JsonValue;
using menu_test::MenuTest;

int hashOf(char const* key) { return static_cast<int>(dslib::generateHash(key)); }

class JsonMakerDirectoryTest : public MenuTest {
protected:
    std::unique_ptr<Object> make(char const* key, std::string const& json) {
        JsonValue const value = scene_test::parseJson(json);
        dslib::Json::MakerFunc const maker = m_directory.getMakerFunc(hashOf(key));
        EXPECT_NE(maker, nullptr) << key;
        return std::unique_ptr<Object>(maker != nullptr ? maker(value) : nullptr);
    }

    JsonMenuMakerDirectory m_directory;
};

TEST_F(JsonMakerDirectoryTest, EachTypeKeyMakesItsWidget) {
    struct Case {
        char const* key;
        unsigned classId;
        unsigned notClassId;  // a derived class it must not be
        uint32_t flag;
        uint32_t childMask;
        bool drawnThroughChildren;
    } const cases[] = {
        {"borderPanel", dslib::CLASS_BORDER_PANEL, dslib::CLASS_SCROLL_PANEL, 1, 118, true},
        {"button", dslib::CLASS_BUTTON, dslib::CLASS_CHECKBOX, 2, 20, false},
        {"label", dslib::CLASS_LABEL, dslib::CLASS_BORDER_PANEL, 4, 0, true},
        {"panel", dslib::CLASS_PANEL, dslib::CLASS_LABEL, 8, 118, true},
        {"spriteObject", dslib::CLASS_SPRITE_OBJECT, dslib::CLASS_COMPONENT, 16, 0, false},
        {"checkbox", dslib::CLASS_CHECKBOX, dslib::CLASS_RADIO_BUTTON, 32, 20, false},
        {"radioButton", dslib::CLASS_RADIO_BUTTON, dslib::CLASS_MENU_BUTTON, 64, 20, false},
    };
    JsonMenuPlugIn plugIn("any", nullptr);
    for (Case const& c : cases) {
        std::unique_ptr<Object> made = make(c.key, R"({"name": "w", "record": true})");
        ASSERT_NE(made, nullptr) << c.key;
        EXPECT_TRUE(made->instanceOf(c.classId)) << c.key;
        EXPECT_FALSE(made->instanceOf(c.notClassId)) << c.key;
        EXPECT_EQ(made->getParent(), nullptr) << c.key;
        EXPECT_EQ(made->hasFlags(Object::FLAG_NOT_QUEUED), c.drawnThroughChildren) << c.key;
        if (auto* button = dynamic_cast<dslib::NewButton*>(made.get())) {
            EXPECT_EQ(button->getButtonFlags() & dslib::NewButton::FLAG_LOAD_PARAMS, 0) << c.key;
            EXPECT_EQ(button->getId(), 0u) << c.key;
        }
        auto const composition = plugIn.getComposition().find(hashOf(c.key));
        ASSERT_NE(composition, plugIn.getComposition().end()) << c.key;
        EXPECT_EQ(composition->second.type, c.flag) << c.key;
        EXPECT_EQ(composition->second.childMask, c.childMask) << c.key;
    }
    EXPECT_EQ(plugIn.getComposition().size(), 7u);
}

TEST_F(JsonMakerDirectoryTest, ButtonKindsNeedANameAndARecord) {
    struct Case {
        char const* key;
        char const* json;
        bool made;
    } const cases[] = {
        {"button", R"({"record": true})", false},
        {"button", R"({"name": "", "record": true})", false},
        {"button", R"({"name": "b"})", false},
        {"button", R"({"name": "b", "record": false})", false},
        {"button", R"({"name": "b", "record": true, "id": -1})", false},
        {"button", R"({"name": "b", "record": true, "id": 0})", true},
        {"button", R"({"name": "b", "record": true})", true},
        {"checkbox", R"({"name": "c", "record": false})", false},
        {"checkbox", R"({"name": "c", "record": true, "id": -5})", false},
        {"checkbox", R"({"name": "c", "record": true, "id": 7})", true},
        {"radioButton", R"({"name": "r", "record": true, "radioGroupId": -1})", false},
        {"radioButton", R"({"name": "r", "record": true, "id": -1, "radioGroupId": 2})", false},
        {"radioButton", R"({"name": "r", "record": true})", true},
        {"label", "{}", true},
        {"panel", "5", true},
        {"borderPanel", "[]", true},
        {"spriteObject", "null", true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(make(c.key, c.json) != nullptr, c.made) << c.key << " " << c.json;
    }
}

TEST_F(JsonMakerDirectoryTest, KeysComeInAscendingHashOrder) {
    std::vector<int> keys;
    m_directory.getRegisteredMakerKeys(keys);
    std::vector<int> const expected = {hashOf("checkbox"), hashOf("spriteObject"), hashOf("label"),
                                       hashOf("panel"),    hashOf("button"),       hashOf("radioButton"),
                                       hashOf("borderPanel")};
    EXPECT_EQ(keys, expected);

    // Registration: nothing without a maker or a key, and a taken hash keeps its first maker ("Button"
    // differs from "button" only in its first character, which the hash leaves out).
    auto const refuse = [](JsonValue const&) -> Object* { return nullptr; };
    EXPECT_FALSE(m_directory.registerMakerFunc("slider", nullptr));
    EXPECT_FALSE(m_directory.registerMakerFunc("", refuse));
    EXPECT_FALSE(m_directory.registerMakerFunc("Button", refuse));
    EXPECT_EQ(m_directory.getMakerFunc(hashOf("button")), &JsonMenuMakerDirectory::makeButton);
    EXPECT_TRUE(m_directory.registerMakerFunc("slider", refuse));
    EXPECT_NE(m_directory.getMakerFunc(hashOf("slider")), nullptr);
    EXPECT_EQ(m_directory.getMakerFunc(hashOf("tabControl")), nullptr);
}

TEST_F(JsonMakerDirectoryTest, LabelsTakeTheFirstSmallFontThatExists) {
    titlekit::FontSpec wide = text_test::metricFont();
    wide.space = 9;
    m_labels.addFont("/font/smallUI.fnt", text_test::fontBytes(wide));

    struct Case {
        char const* what;
        char const* unregister;
        char const* chosen;  // null: none
    } const cases[] = {
        {"both fonts: the one in fonts/", nullptr, "/fonts/smallUI.fnt"},
        {"only the one in font/", "/fonts/smallUI.fnt", "/font/smallUI.fnt"},
        {"neither", "/font/smallUI.fnt", nullptr},
    };
    for (Case const& c : cases) {
        JsonMenuMakerDirectory::m_pDefaultLabelFont = nullptr;
        if (c.unregister != nullptr) {
            ASSERT_TRUE(theDSLib.m_pFileMan->unregisterRamFile(c.unregister));
        }
        std::unique_ptr<Object> made = make("label", "{}");
        auto* label = dynamic_cast<dslib::NewLabel*>(made.get());
        ASSERT_NE(label, nullptr) << c.what;
        if (c.chosen == nullptr) {
            EXPECT_EQ(JsonMenuMakerDirectory::m_pDefaultLabelFont, nullptr) << c.what;
            EXPECT_EQ(label->getOverlay(), nullptr) << c.what;
            continue;
        }
        ASSERT_NE(JsonMenuMakerDirectory::m_pDefaultLabelFont, nullptr) << c.what;
        EXPECT_STREQ(JsonMenuMakerDirectory::m_pDefaultLabelFont, c.chosen) << c.what;
        ASSERT_NE(label->getOverlay(), nullptr) << c.what;
        EXPECT_EQ(label->getOverlay()->getFontResource().getLoader(),
                  theDSLib.m_pResourceManager->getNonSafe(c.chosen).getLoader())
            << c.what;
    }
    JsonMenuMakerDirectory::m_pDefaultLabelFont = nullptr;
}

}  // namespace
