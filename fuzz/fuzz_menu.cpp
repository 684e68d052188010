// Fuzz target of building a menu from its description: the input up to its first zero byte is
// json/fuzz.json, the rest json/shared.json, which the first may include and name in inheritance
// paths. The menu is built, searched, its widgets erased and it is released again: unknown types,
// members of the wrong type, include loops and inheritance circles must build what is sound and
// never crash, hang or read outside the text.
#include "engine_setup.h"
#include "fuzz_target.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/Screens.h"
#include "dslib/json/JsonObjectFactory.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/GenericMenu.h"
#include "dslib/ui/NewRadioButton.h"

namespace {

class FuzzMenu : public dslib::GenericMenu {
public:
    explicit FuzzMenu(std::string const& name) : GenericMenu(name) {}
    dslib::GenericMenuID getClassId() const override { return GENERIC_MENU_ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == GENERIC_MENU_ID; }
};

// Puts a service of the input's own into its slot of the global table for one input.
template <typename T>
struct Slot {
    Slot(T*& slot, T* object) : slot(slot), previous(slot) { slot = object; }
    ~Slot() { slot = previous; }
    T*& slot;
    T* previous;
};

void exercise(FuzzMenu& menu) {
    std::vector<dslib::Object*> found;
    menu.getObjectsOfType(dslib::CLASS_OBJECT, found, dslib::GenericMenu::SEARCH_ALL);
    menu.getChildrenOfMenu(dslib::GenericMenu::BOTH_SCREENS, found);
    for (unsigned id : {0u, 1u, 4u}) {
        (void)menu.getButtonName(id);
    }
    (void)menu.isVisible(dslib::GenericMenu::BOTH_SCREENS);
    menu.update();
    std::vector<int> recorded;
    for (auto const& entry : menu.getRecordedObjects()) {
        recorded.push_back(entry.first);
    }
    for (int hash : recorded) {
        menu.eraseObject(hash);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    if (size > 0x100000) {
        return 0;
    }
    char const* const text = reinterpret_cast<char const*>(data);
    size_t const split = std::find(text, text + size, '\0') - text;
    // Private copies, so that a read past either file shows up under the sanitizer.
    std::string const top(text, split);
    std::string const shared = split < size ? std::string(text + split + 1, size - split - 1) : std::string();

    dslib::FileMan files;
    Slot<dslib::FileMan> filesSlot(theDSLib.m_pFileMan, &files);
    dslib::ResourceManager resources;
    resources.appendFactory(new dslib::FileResourceFactory());
    Slot<dslib::ResourceManager> resourcesSlot(theDSLib.m_pResourceManager, &resources);
    dslib::Screens screens;
    Slot<dslib::Screens> screensSlot(theDSLib.m_pScreens, &screens);
    dslib::JsonObjectFactory factory;
    factory.setPlatform(dslib::JsonObjectFactory::Pimlox);
    Slot<dslib::JsonObjectFactory> factorySlot(theDSLib.m_pJsonObjectFactory, &factory);

    if (!top.empty()) {
        files.registerRamFile("/json/fuzz.json", top.data(), static_cast<unsigned>(top.size()));
    }
    if (!shared.empty()) {
        files.registerRamFile("/json/shared.json", shared.data(), static_cast<unsigned>(shared.size()));
    }
    {
        FuzzMenu menu("fuzz");
        exercise(menu);
    }
    screens.updateTree();
    dslib::NewRadioButton::ms_activeRadioButtons.clear();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    // Menu descriptions with the shared file after a zero byte, and damaged forms of them.
    static std::string const texts[] = {
        std::string(R"({"include": "shared", "bottomMenu": {"menuProperties": {"minScreenSize": [320, 240]},
            "spriteObject": {"name": "helper", "record": true, "position": [44, 170], "playAnim": true},
            "label": [{"name": "title", "record": true, "inheritFrom": "/shared/bottomMenu/label/caption",
                       "text": "GAME_TITLE"}],
            "button": [{"name": "play", "record": true, "id": 4, "inheritFrom": "/shared/bottomMenu/button/look",
                        "label": {"name": "caption"}},
                       {"name": "debug", "record": true, "id": 5, "visible": false, "platform": "Pimlox"}],
            "radioButton": [{"name": "one", "record": true, "radioGroupId": 2},
                            {"name": "two", "record": true, "radioGroupId": 2}]},
            "bg": [{"resource": "bg/title", "topScreen": true}]})") +
            '\0' +
            R"({"bottomMenu": {"button": {"name": "look", "inheritable": {"resource": "ui/menu/button"}},
                "label": {"name": "caption", "inheritable": {"size": [200, 12], "textAlignment": "center"}}}})",
        R"({"topMenu": {"menuProperties": {"isBorderPanel": true, "inheritFrom": "bottomMenu/menuProperties"},
            "panel": {"name": "box", "record": true, "label": [{"name": "note"}, {"name": "more"}],
                      "checkbox": {"name": "sound", "record": true}, "panel": {"name": "nested"}},
            "borderPanel": {"name": "frame", "record": true}},
            "bottomMenu": {"menuProperties": {"inheritable": {"opacity": 20}},
            "panel": {"name": "box", "record": true}}})",
        R"({"topMenu": {"menuProperties": {}, "label": [
            {"name": "alpha", "record": true, "inheritFrom": "bravo"},
            {"name": "bravo", "record": true, "inheritFrom": "alpha"},
            {"name": "odd", "record": true, "inheritFrom": "//topMenu/"},
            {"name": "file", "record": true, "inheritFrom": "/fuzz"}]}})",
        std::string(R"({"include": ["shared", "fuzz", 5], "topMenu": {"menuProperties": {}}})") + '\0' +
            R"({"include": ["fuzz", "shared", "missing"]})",
        R"({"include": 5, "topMenu": {"menuProperties": {}}})",
        R"({"topMenu": {"menuProperties": {}, "slider": {}, "label": 5, "button": [1, "x", null]}})",
        R"({"topMenu": [{"menuProperties": {}}], "bottomMenu": 3})",
        R"({"topMenu": {"menuProperties": {"minScreenSize": [-2147483648, 2147483647]}, "panel": {}}})",
        R"({"topMenu": {"menuProperties": {}, "button": {"name": "x", "record": true)",
        "[1, 2, 3]",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (std::string const& text : texts) {
        seeds.emplace_back(text.begin(), text.end());
    }
    return seeds;
}
