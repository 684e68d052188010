/*
 * Turns a parsed menu JSON root into widgets hung under a GenericMenu's top and bottom root
 * components. beginPopulation first makes each screen's root panel from its menu properties and
 * sets up backgrounds. It then walks each screen's members, where each member key selects a maker.
 * createOneOfType and finishProductAssembly build, attach, configure and register every widget,
 * and recurse into the children that the type table's child masks allow. m_typeStack holds the
 * widget types being built, and its top selects the child mask and the type name used in reports.
 * m_topScreen and m_globalOffset describe the screen in progress, so screens are produced one at a
 * time. Faults in the file are reported as damage while the build goes on.
 */
#include <cstdint>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/json/JsonObjectFactory.h"
#include "dslib/json/JsonPlugIn.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/Event.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/Component.h"
#include "dslib/ui/GenericMenu.h"
#include "dslib/ui/NewBorderPanel.h"
#include "dslib/ui/NewPanel.h"
#include "MenuKeys.h"
#include "MenuMemberTypes.h"
#include "dslibi/dslibi.h"
#include "libraries/dslib/scene/ScreenAccess.h"
#include "sdk/os.h"

namespace dslib {
namespace Json {

namespace {

using namespace menu_keys;

// Hashed like the reader's member keys, so findObject can find these members.
int const KEY_BG = key("bg");
int const KEY_IS_BORDER_PANEL = key("isBorderPanel");
int const KEY_MIN_SCREEN_SIZE = key("minScreenSize");
int const KEY_RESOURCE = key("resource");
int const KEY_TOP_SCREEN = key("topScreen");
int const KEY_IS_BG_MANAGED_BY_CAMERA = key("isBgManagedByCamera");
int const KEY_PLATFORM = key("platform");

// Pushed on the name stack for widgets whose record flag is false.
char const* const kAnonymousName = "Anonymous Object";

// The menu widget types: their type flag and the types they may hold as JSON children (no panel of
// either kind inside another widget; every button kind may carry labels and sprites).
struct TypeRow {
    JsonMenuPlugIn::ItemTypeFlag type;
    char const* key;
    uint32_t childMask;
};

// finishCustomAssembly tests each row's type flag against the parent row's childMask with a
// bitwise AND.
TypeRow const kTypes[] = {
    {JsonMenuPlugIn::BORDER_PANEL, "borderPanel", 118}, {JsonMenuPlugIn::BUTTON, "button", 20},
    {JsonMenuPlugIn::LABEL, "label", 0},                {JsonMenuPlugIn::PANEL, "panel", 118},
    {JsonMenuPlugIn::SPRITE_OBJECT, "spriteObject", 0}, {JsonMenuPlugIn::CHECKBOX, "checkbox", 20},
    {JsonMenuPlugIn::RADIO_BUTTON, "radioButton", 20},
};

}  // namespace

JsonBasePlugIn::JsonBasePlugIn(std::string const& fileName, JsonBaseMakerDirectory* directory)
    : m_fileName(fileName), m_pRoot(new JsonValue(nullValue)), m_pMakerDirectory(directory) {}

JsonBasePlugIn::~JsonBasePlugIn() = default;

// The base class builds nothing; the menu plug-in overrides this.
void JsonBasePlugIn::startProduction(JsonValue const&) {}

JsonMenuPlugIn::JsonMenuPlugIn(std::string const& fileName, GenericMenu* menu)
    : JsonBasePlugIn(fileName, new JsonMenuMakerDirectory()), m_pMenu(menu) {
    for (TypeRow const& row : kTypes) {
        // m_typeNames gives reports a readable type name. m_composition is keyed by the same hash
        // the maker directory registers under.
        m_typeNames[row.type] = row.key;
        m_composition[key(row.key)] = ItemCompositionStruct{row.type, row.childMask};
    }
}

JsonMenuPlugIn::~JsonMenuPlugIn() {
    m_rootTransitions.clear();
    m_nameStack.clear();
    m_typeStack.clear();
    m_typeNames.clear();
    m_composition.clear();
}

JsonMenuPlugIn::ItemCompositionStruct const* JsonMenuPlugIn::compositionOf(int hash) const {
    auto const found = m_composition.find(hash);
    // Returns null for a hash that is no widget type.
    return found != m_composition.end() ? &found->second : nullptr;
}

// Returns false in each of these cases: an empty root or no menu, neither screen present, neither
// screen with menu properties, no root set up, or neither screen with members.
bool JsonMenuPlugIn::beginPopulation() {
    JsonValue const& root = *m_pRoot;
    if (root.empty() || m_pMenu == nullptr) {
        return false;
    }
    JsonValue const& top = root.findObject(TOP_MENU);
    JsonValue const& bottom = root.findObject(BOTTOM_MENU);
    if (top.isMissing() && bottom.isMissing()) {
        return false;
    }
    JsonValue const& topProperties = top.findObject(MENU_PROPERTIES);
    JsonValue const& bottomProperties = bottom.findObject(MENU_PROPERTIES);
    if (topProperties.isMissing() && bottomProperties.isMissing()) {
        return false;
    }
    bool rootMade = false;
    if (!topProperties.isMissing()) {
        // The call comes before `|| rootMade`, so the bottom screen's root is still set up after
        // the top one succeeds.
        rootMade = setUpClientMenuScreenProperties(topProperties, false) || rootMade;
    }
    if (!bottomProperties.isMissing()) {
        rootMade = setUpClientMenuScreenProperties(bottomProperties, true) || rootMade;
    }
    if (!rootMade) {
        return false;
    }
    JsonValue const& backgrounds = root.findObject(KEY_BG);
    // Backgrounds are set up only when "bg" is an array; any other type is passed over without a
    // report.
    if (backgrounds.type() == arrayValue) {
        setUpBackgrounds(backgrounds);
    }
    // The menu properties entry counts as a member, so a screen holding only properties is still
    // walked, and its loop skips that entry.
    bool const topHasMembers = !top.members().empty();
    bool const bottomHasMembers = !bottom.members().empty();
    if (topHasMembers) {
        produceScreen(top, topProperties, true);
    } else if (!bottomHasMembers) {
        return false;
    }
    if (bottomHasMembers) {
        produceScreen(bottom, bottomProperties, false);
    }
    // Reset after both screens so that neither screen's offset outlives the build.
    m_globalOffset.set(0, 0, 0);
    return true;
}

void JsonMenuPlugIn::produceScreen(JsonValue const& screen, JsonValue const& properties, bool top) {
    // finishProductAssembly reads this to choose the root to attach to and the screen for
    // checkForParent.
    m_topScreen = top;
    computeGlobalOffset(properties, !top);
    // Widgets of a screen without a root panel would have nothing to hang under.
    if ((top ? m_pMenu->m_pTopRoot : m_pMenu->m_pBottomRoot) == nullptr) {
        // Warns only when the screen holds more than its properties entry. For example, three
        // members including the properties means two widgets are dropped.
        if (screen.members().size() > (properties.isMissing() ? 0u : 1u)) {
            OSi_Printf("JsonMenuPlugIn: %s: the %s screen has widgets but no menuProperties\n", m_fileName.c_str(),
                       top ? "top" : "bottom");
        }
        return;
    }
    for (auto const& member : screen.members()) {
        int const type = member.first;
        if (type == MENU_PROPERTIES) {
            continue;
        }
        // startProduction picks its maker by this key. The push lets reports and child masks see
        // the type during the whole subtree.
        m_currentScreenType = type;
        m_typeStack.push_back(type);
        startProduction(member.second);
        m_typeStack.pop_back();
    }
}

void JsonMenuPlugIn::startProduction(JsonValue const& entry) {
    MakerFunc const maker = m_pMakerDirectory->getMakerFunc(m_currentScreenType);
    if (maker == nullptr) {
        // FILE_PROPERTIES and INHERITABLE members are skipped without a warning; any other unknown
        // key is warned about.
        if (m_currentScreenType != FILE_PROPERTIES && m_currentScreenType != INHERITABLE) {
            OSi_Printf("JsonMenuPlugIn: %s: a screen member is no widget type\n", m_fileName.c_str());
        }
        return;
    }
    reportWidgetEntry(entry);
    // An object is one widget and an array is a list of them; any other type is reported and then
    // ignored.
    if (entry.type() == objectValue) {
        createOneOfType(entry, maker, nullptr);
    } else if (entry.type() == arrayValue) {
        createMultipleOfType(entry, maker, nullptr);
    }
}

void JsonMenuPlugIn::reportDamaged(std::string const& what) const {
    // The path is built the same way the factory builds the file path, so both reports name the
    // same file.
    std::string const path = "json/" + m_fileName + ".json";
    OSi_Printf("JsonMenuPlugIn: %s: %s\n", path.c_str(), what.c_str());
    DSLIBI_ReportMissingData(DSLIBI_DATA_MENU, path.c_str(), ("damaged: " + what).c_str());
}

void JsonMenuPlugIn::reportMistypedMembers(JsonValue const& object, std::string const& inheritedFrom) const {
    std::string what = firstMistypedMember(object);
    // An empty result means the object has no mistyped member.
    if (what.empty()) {
        return;
    }
    if (!inheritedFrom.empty()) {
        what += ", in the settings inherited from \"" + inheritedFrom + "\"";
    }
    reportDamaged(what);
}

void JsonMenuPlugIn::reportWidgetEntry(JsonValue const& entry) const {
    // If the stack is empty or its top is not a widget type, nothing is checked.
    ItemCompositionStruct const* const composition = m_typeStack.empty() ? nullptr : compositionOf(m_typeStack.back());
    if (composition == nullptr) {
        return;
    }
    std::string const what = widgetEntryFault(m_typeNames.at(composition->type), entry);
    if (!what.empty()) {
        reportDamaged(what);
    }
}

bool JsonMenuPlugIn::setUpClientMenuScreenProperties(JsonValue const& properties, bool bottom) {
    reportMistypedMembers(properties);
    // A true isBorderPanel selects a border panel; otherwise a plain panel is made.
    Component* const root = properties.findObject(KEY_IS_BORDER_PANEL).asBool()
                                ? static_cast<Component*>(new NewBorderPanel(0, std::string()))
                                : static_cast<Component*>(new NewPanel(0, std::string(), true));
    root->raiseFlags(Object::FLAG_NOT_QUEUED);
    (bottom ? m_pMenu->m_pBottomRoot : m_pMenu->m_pTopRoot) = root;
    checkForParent(properties, root, bottom);
    if (Screens* const screens = theDSLib.m_pScreens) {
        Object* const screenRoot = bottom ? screens->m_bottomScreen : screens->m_topScreen;
        if (screenRoot != nullptr) {
            screenRoot->add(root);
        }
    }
    if (!root->assignFromJsonData(&properties)) {
        return false;
    }
    // Camera indices are set only after the settings were assigned successfully.
    root->setCameraIndices(0, 0);
    return true;
}

void JsonMenuPlugIn::computeGlobalOffset(JsonValue const& properties, bool) {
    JsonValue const& size = properties.findObject(KEY_MIN_SCREEN_SIZE);
    if (size.isMissing()) {
        // Without a minimum size, widgets keep the positions given in the file.
        m_globalOffset.set(0, 0, 0);
        return;
    }
    int width = 0;
    int height = 0;
    screen_access::originScreenSize(width, height);
    // Half the spare room, in 20.12 so that a half pixel is kept; sizes from the file may be anything,
    // so the sums are made wide and wrapped like the device's 32-bit arithmetic.
    auto half = [](int screen, int laidOut) {
        // Example: a width of 256 with a layout of 240 gives 16 * 2048 = 32768, which is 8.0 in
        // 20.12. A layout of 272 gives -32768.
        return static_cast<int>(static_cast<uint32_t>((static_cast<int64_t>(screen) - laidOut) * 2048));
    };
    // The first element of the size is the width and the second is the height; the z offset stays
    // 0.
    m_globalOffset.set(half(width, size[0u].asInt()), half(height, size[1u].asInt()), 0);
}

void JsonMenuPlugIn::setUpBackgrounds(JsonValue const& backgrounds) {
    // Every entry is checked for mistyped members, even when there is no background manager to
    // apply it.
    for (JsonValue const& entry : backgrounds.elements()) {
        reportMistypedMembers(entry);
    }
    BGManager* const manager = theDSLib.m_pBGManager;
    if (manager == nullptr) {
        return;
    }
    for (JsonValue const& entry : backgrounds.elements()) {
        // Backgrounds managed by the camera are left alone.
        if (entry.findObject(KEY_IS_BG_MANAGED_BY_CAMERA).asBool()) {
            continue;
        }
        // A true topScreen selects layer 0; otherwise layer 1 is used.
        unsigned const index = entry.findObject(KEY_TOP_SCREEN).asBool() ? 0u : 1u;
        LayerEntry const* const layer = manager->getEntry(index);
        std::string const resource = entry.findObject(KEY_RESOURCE).asString();
        // An entry is skipped when its layer is missing, its resource is empty, or its layer is
        // not a text layer.
        if (layer == nullptr || resource.empty() || !layer->layer.isText()) {
            continue;
        }
        // The path is recorded in the menu before setBg applies it.
        m_pMenu->m_initialBGPath[index] = resource;
        manager->setBg(index, resource, false);
    }
}

bool JsonMenuPlugIn::createOneOfType(JsonValue const& widget, MakerFunc maker, Object* parent) {
    reportMistypedMembers(widget);
    if (!verifyPlatformDependency(widget)) {
        // A widget for another platform is skipped but counts as success, so the parent's child
        // walk goes on.
        return true;
    }
    // The maker may return null, and finishProductAssembly handles that case.
    return finishProductAssembly(widget, maker(widget), parent);
}

bool JsonMenuPlugIn::createMultipleOfType(JsonValue const& widgets, MakerFunc maker, Object* parent) {
    for (JsonValue const& widget : widgets.elements()) {
        // Results are ignored: a failed element does not stop the rest, and the call returns true.
        createOneOfType(widget, maker, parent);
    }
    return true;
}

bool JsonMenuPlugIn::verifyPlatformDependency(JsonValue const& widget) const {
    JsonValue const& platform = widget.findObject(KEY_PLATFORM);
    // A widget without a platform member, or one that reads false, is built on every platform.
    if (!platform.asBool()) {
        return true;
    }
    JsonObjectFactory const* const factory = theDSLib.m_pJsonObjectFactory;
    // Compares the hash of the platform string with the factory's current platform hash. Without a
    // factory, the NoPlatform value is used in the comparison.
    int const current = factory != nullptr ? factory->getPlatform() : static_cast<int>(JsonObjectFactory::NoPlatform);
    return platform.asStringHash() == current;
}

bool JsonMenuPlugIn::finishProductAssembly(JsonValue const& widget, Object* made, Object* parent) {
    std::string const name = widget.findObject(NAME).asString();
    bool const recorded = widget.findObject(RECORD).asBool();
    // A recorded widget needs a name; otherwise the object is deleted and the build of this entry
    // fails.
    if (recorded && name.empty()) {
        delete made;
        return false;
    }
    // Each push below is matched by a pop on every way out.
    m_nameStack.push_back(recorded ? name : kAnonymousName);
    if (made == nullptr) {
        m_nameStack.pop_back();
        return false;
    }
    // A child widget hangs under its parent; a top-level widget hangs under the current screen's
    // root.
    Object* const attachTo = parent != nullptr ? parent : m_topScreen ? m_pMenu->m_pTopRoot : m_pMenu->m_pBottomRoot;
    // A screen without a root panel has nothing to hold its widgets (its walk is skipped for that).
    if (attachTo == nullptr) {
        delete made;
        m_nameStack.pop_back();
        return false;
    }
    // The widget is attached before its settings are assigned and its children are built, and the
    // result of finishCustomAssembly is not checked here.
    made->setCameraIndices(0, 0);
    attachTo->add(made);
    checkForParent(widget, made, !m_topScreen);
    made->assignFromJsonData(&widget);
    finishCustomAssembly(widget, made);

    if (recorded) {
        // A second widget under a recorded name replaces the first: the old object is unmapped and
        // released, and its id is reset until the new one sets it.
        if (Object* const previous = m_pMenu->getObject(name)) {
            // The name's button id goes to 0 rather than away: the name stays known to the menu.
            auto const id = m_pMenu->m_buttonIds.find(name);
            if (id != m_pMenu->m_buttonIds.end()) {
                id->second = 0;
            }
            m_pMenu->m_objects.erase(static_cast<int>(generateHash(name)));
            m_pMenu->releaseObject(previous);
        }
        // Only the three button kinds subscribe the menu to their button events and get an id
        // entry.
        if (made->instanceOf(CLASS_BUTTON) || made->instanceOf(CLASS_CHECKBOX) ||
            made->instanceOf(CLASS_RADIO_BUTTON)) {
            if (auto* const sender = dynamic_cast<Sender<ButtonEvent>*>(made)) {
                sender->subscribeOnce(m_pMenu);
            }
            m_pMenu->m_buttonIds[name] = static_cast<Component*>(made)->getId();
        }
        // generateHash gives the same key that key(name) would give.
        m_pMenu->m_objects[static_cast<int>(generateHash(name))] = made;
    } else {
        // Unrecorded widgets are kept in the anonymous list and flagged as owned.
        m_pMenu->m_anonymous.push_back(made);
        made->raiseFlags(Object::FLAG_OWNED);
    }
    // Only top-level relative widgets get the screen offset; children stay relative to their
    // parent.
    if (parent == nullptr && made->hasFlags(Object::FLAG_RELATIVE)) {
        made->setPosition(made->getPosition() + m_globalOffset);
    }
    m_nameStack.pop_back();
    return true;
}

// Children are found by looking up each registered maker key as a member of this widget.
bool JsonMenuPlugIn::finishCustomAssembly(JsonValue const& widget, Object* made) {
    if (made == nullptr) {
        return false;
    }
    std::vector<int> keys;
    m_pMakerDirectory->getRegisteredMakerKeys(keys);
    ItemCompositionStruct const* const own = m_typeStack.empty() ? nullptr : compositionOf(m_typeStack.back());
    // With no known type on the stack the mask is 0, so no children are built.
    uint32_t const childMask = own != nullptr ? own->childMask : 0;
    for (int const type : keys) {
        JsonValue const& child = widget.findObject(type);
        ItemCompositionStruct const* const composition = compositionOf(type);
        // A child is built only if it is present, is a widget type, and is allowed by this
        // widget's child mask.
        if (child.isMissing() || composition == nullptr || (childMask & composition->type) == 0) {
            continue;
        }
        MakerFunc const maker = m_pMakerDirectory->getMakerFunc(type);
        m_typeStack.push_back(type);
        reportWidgetEntry(child);
        // built stays true for an array child, so only a failed single-object child ends the walk
        // with false. The children built before it remain attached.
        bool built = true;
        if (child.type() == objectValue) {
            built = createOneOfType(child, maker, made);
        } else if (child.type() == arrayValue) {
            createMultipleOfType(child, maker, made);
        }
        m_typeStack.pop_back();
        if (!built) {
            return false;
        }
    }
    return true;
}

}  // namespace Json
}  // namespace dslib
