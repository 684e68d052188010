// Helpers of the menu tests: menu descriptions served from memory as json/<name>.json, the fonts and
// sprites of the widget tests, a screens manager of two screens and the JSON object factory in the
// global table, and a concrete menu that records what reaches evalButtonPress.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/json/JsonObjectFactory.h"
#include "dslib/json/JsonPlugIn.h"
#include "dslib/ui/GenericMenu.h"
#include "dslib/ui/NewRadioButton.h"
#include "gfx/GfxTestSupport.h"
#include "ui/LabelTestSupport.h"
#include "ui/UiTestSupport.h"

namespace menu_test {

using dslib::ButtonState;
using dslib::GenericMenu;
using dslib::Object;

class TestMenu : public GenericMenu {
public:
    inline static dslib::GenericMenuID const ID = GenericMenu::getTypeIDByName("TestMenu");

    TestMenu() = default;
    explicit TestMenu(std::string const& name) : GenericMenu(name) {}

    void evalButtonPress(ButtonState::Type state, unsigned id) override { presses.emplace_back(id, state); }
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    std::vector<std::pair<unsigned, ButtonState::Type>> presses;
};

class MenuTest : public ::testing::Test {
protected:
    MenuTest() {
        // Two screens, so that the top and the bottom root objects differ.
        m_screens.m_config = dslib::Screens::CONFIG_0;
        m_labels.addFont("/fonts/smallUI.fnt", text_test::fontBytes(text_test::metricFont()));
    }
    ~MenuTest() override { dslib::NewRadioButton::ms_activeRadioButtons.clear(); }

    // Serves the text as json/<name>.json.
    void addMenu(std::string const& name, std::string const& text) {
        m_texts.push_back(text);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/json/" + name + ".json", m_texts.back().data(),
                                                         static_cast<unsigned>(m_texts.back().size())));
    }

    // A menu built from the text, served under the name.
    std::unique_ptr<TestMenu> build(std::string const& name, std::string const& text) {
        addMenu(name, text);
        return std::unique_ptr<TestMenu>(new TestMenu(name));
    }

    // One tree update of the screens: what was flagged for removal goes.
    void updateScreens() { m_screens.updateTree(); }

    Object& topScreen() { return *m_screens.m_topScreen; }
    Object& bottomScreen() { return *m_screens.m_bottomScreen; }

    // Adds sprites of w x h pixels under the names (frames of one tick).
    void addSprites(std::vector<std::string> const& names, int w = 16, int h = 8) {
        for (std::string const& name : names) {
            sprite_test::SpriteRecipe recipe = sprite_test::frames(1, 1);
            recipe.frames[0].w = w;
            recipe.frames[0].h = h;
            m_labels.resources().factory().add(name, recipe);
        }
    }

    std::deque<std::string> m_texts;  // first in, last out: the file manager hands them out
    ui_test::LabelScope m_labels;
    ui_test::TargetScope m_targets;
    dslib::Screens m_screens;
    gfx_test::ScopedSlot<dslib::Screens> m_screensSlot{theDSLib.m_pScreens, &m_screens};
    dslib::JsonObjectFactory m_factory;
    gfx_test::ScopedSlot<dslib::JsonObjectFactory> m_factorySlot{theDSLib.m_pJsonObjectFactory, &m_factory};
};

inline int px(int pixels) { return pixels * 4096; }

}  // namespace menu_test
