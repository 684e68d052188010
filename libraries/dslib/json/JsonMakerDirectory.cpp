/*
 * Builds the default menu widgets from JSON entries and keeps a table of maker functions keyed by
 * hashed type names. registerMakerFunc hashes a name into an int key, and getMakerFunc maps such a
 * key back to its maker. The menu directory registers seven makers when it is constructed. Each
 * maker either refuses the entry by returning null or returns a new object built with empty
 * settings, and the plug-in later fills it through assignFromJsonData. The label font path is
 * looked up on first use and cached in a static shared by every directory.
 */
#include "dslib/json/JsonMakerDirectory.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/NewBorderPanel.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewCheckbox.h"
#include "dslib/ui/NewLabel.h"
#include "dslib/ui/NewPanel.h"
#include "dslib/ui/NewRadioButton.h"

namespace dslib {
namespace Json {

namespace {

// Uses the same hash as registerMakerFunc, so these constants match registered keys and member
// keys built from the same text.
int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const KEY_NAME = key("name");
int const KEY_RECORD = key("record");
int const KEY_ID = key("id");
int const KEY_RADIO_GROUP_ID = key("radioGroupId");

// What the three button makers ask of an entry.
bool acceptsButton(JsonValue const& value) {
    // An entry passes only if name and record both read true through asBool and id is a
    // non-negative int; for example, id -1 refuses it.
    return value.findObject(KEY_NAME).asBool() && value.findObject(KEY_RECORD).asBool() &&
           value.findObject(KEY_ID).asInt() >= 0;
}

// The default label font, chosen once one of the two exists.
char const* defaultLabelFont() {
    // The search runs only while nothing is cached and a file manager exists. If neither path
    // exists, the cache stays null and the next label repeats the search.
    if (JsonMenuMakerDirectory::m_pDefaultLabelFont == nullptr && theDSLib.m_pFileMan != nullptr) {
        // The first path that exists wins.
        for (char const* path : {"/fonts/smallUI.fnt", "/font/smallUI.fnt"}) {
            if (theDSLib.m_pFileMan->has(path)) {
                JsonMenuMakerDirectory::m_pDefaultLabelFont = path;
                break;
            }
        }
    }
    return JsonMenuMakerDirectory::m_pDefaultLabelFont;
}

}  // namespace

// Null until defaultLabelFont finds a font file; after that it never changes.
char const* JsonMenuMakerDirectory::m_pDefaultLabelFont = nullptr;

JsonBaseMakerDirectory::~JsonBaseMakerDirectory() = default;

bool JsonBaseMakerDirectory::registerMakerFunc(std::string const& name, MakerFunc maker) {
    // A null maker or an empty name registers nothing.
    if (maker == nullptr || name.empty()) {
        return false;
    }
    // emplace leaves an existing key alone and reports false, so the first maker under a key wins.
    // Two names whose hashes collide also conflict here.
    return m_makers.emplace(key(name.c_str()), maker).second;
}

MakerFunc JsonBaseMakerDirectory::getMakerFunc(int const& hash) const {
    auto const found = m_makers.find(hash);
    // Returns null for a hash that no maker was registered under.
    return found != m_makers.end() ? found->second : nullptr;
}

void JsonBaseMakerDirectory::getRegisteredMakerKeys(std::vector<int>& keys) const {
    // Appends in the map's iteration order without clearing keys first, so a caller passes an
    // empty vector to get only these keys.
    for (auto const& entry : m_makers) {
        keys.push_back(entry.first);
    }
}

JsonMenuMakerDirectory::JsonMenuMakerDirectory() {
    // These names hash to the same keys as the plug-in's type table, so a JSON member with one of
    // these names selects both its maker and its child rules.
    registerMakerFunc("button", makeButton);
    registerMakerFunc("label", makeLabel);
    registerMakerFunc("spriteObject", makeSpriteObject);
    registerMakerFunc("panel", makePanel);
    registerMakerFunc("borderPanel", makeBorderPanel);
    registerMakerFunc("checkbox", makeCheckbox);
    registerMakerFunc("radioButton", makeRadioButton);
}

JsonMenuMakerDirectory::~JsonMenuMakerDirectory() = default;

Object* JsonMenuMakerDirectory::makeBorderPanel(JsonValue const&) {
    NewBorderPanel* const panel = new NewBorderPanel(0, std::string());
    panel->raiseFlags(Object::FLAG_NOT_QUEUED);
    return panel;
}

Object* JsonMenuMakerDirectory::makeButton(JsonValue const& value) {
    if (!acceptsButton(value)) {
        return nullptr;
    }
    NewButton* const button = new NewButton(0, std::string(), true);
    button->setLoadParams(false);
    return button;
}

Object* JsonMenuMakerDirectory::makeLabel(JsonValue const&) {
    // If there is no font path or no resource manager, the default FontRef is kept and the label
    // is still made.
    NewLabel::FontRef font;
    char const* const path = defaultLabelFont();
    if (path != nullptr && theDSLib.m_pResourceManager != nullptr) {
        font = NewLabel::FontRef(theDSLib.m_pResourceManager->get(path));
    }
    NewLabel* const label =
        new NewLabel(font, std::wstring(), NewLabel::HOR_LEFT, NewLabel::VER_TOP, std::string(), 4096, false);
    label->raiseFlags(Object::FLAG_NOT_QUEUED);
    return label;
}

Object* JsonMenuMakerDirectory::makePanel(JsonValue const&) {
    NewPanel* const panel = new NewPanel(0, std::string(), true);
    panel->raiseFlags(Object::FLAG_NOT_QUEUED);
    return panel;
}

Object* JsonMenuMakerDirectory::makeSpriteObject(JsonValue const&) {
    return new NewSpriteObject(ResourceRef<ResourceData, 0>(), NewSpriteObject::TYPE_BILLBOARD, true);
}

Object* JsonMenuMakerDirectory::makeCheckbox(JsonValue const& value) {
    // Only the common button check applies to a checkbox.
    return acceptsButton(value) ? new NewCheckbox(0) : nullptr;
}

Object* JsonMenuMakerDirectory::makeRadioButton(JsonValue const& value) {
    // A radio button also needs radioGroupId to be a non-negative int.
    if (!acceptsButton(value) || value.findObject(KEY_RADIO_GROUP_ID).asInt() < 0) {
        return nullptr;
    }
    return new NewRadioButton(0);
}

}  // namespace Json
}  // namespace dslib
