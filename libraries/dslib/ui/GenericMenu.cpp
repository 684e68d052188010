/*
 * Builds a menu from a named description through the global object factory and owns everything the
 * build makes: named objects keyed by the hash of their name, anonymous objects in a list, button
 * ids by name with their handlers, and one root component for each screen. initMenu fills this
 * state and deInitMenu releases all of it, which the destructor also does. update() attaches each
 * root to its screen once that screen exists. Button events go to a handler registered for the
 * button's id, or else to the overridable evalButtonPress. Static functions hand out menu type ids
 * and map them back to names.
 */
#include "dslib/ui/GenericMenu.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/Component.h"
#include "sdk/os.h"

namespace dslib {

std::string const GenericMenu::ms_GenericMenuButtonNoName = "NoName";

GenericMenu::GenericMenu() : JsonClient(MENU_CLIENT) {}

GenericMenu::GenericMenu(std::string const& name) : JsonClient(MENU_CLIENT) { initMenu(name); }

GenericMenu::~GenericMenu() { deInitMenu(); }

void GenericMenu::initMenu(std::string const& name) {
    // Loading twice is a no-op; deInitMenu clears the flag so the menu can be built again.
    if (m_loaded) {
        return;
    }
    // What a failed build left behind goes before a new build fills the maps and roots again.
    if (m_pTopRoot != nullptr || m_pBottomRoot != nullptr || !m_objects.empty() || !m_anonymous.empty()) {
        deInitMenu();
    }
    JsonObjectFactory* const factory = theDSLib.m_pJsonObjectFactory;
    // Without a factory the menu stays unloaded. A failed populate may still leave objects behind,
    // and the next initMenu call clears them first.
    m_loaded = factory != nullptr && factory->populate(name, this);
}

void GenericMenu::deInitMenu() {
    // Recorded objects go first, each through releaseObject, so that anonymous objects inside them
    // drop off the anonymous list before the loop below walks it.
    for (auto const& entry : m_objects) {
        releaseObject(entry.second);
    }
    m_objects.clear();
    // Released one at a time from the front: releasing one may take others inside it off the list.
    while (!m_anonymous.empty()) {
        Object* const object = m_anonymous.front();
        m_anonymous.pop_front();
        releaseObject(object);
    }
    m_buttonIds.clear();
    m_buttonHandlers.clear();
    // The roots are copied and the members are nulled before letting go, so nothing reached during
    // release sees a root that is being freed.
    Component* const top = m_pTopRoot;
    Component* const bottom = m_pBottomRoot;
    m_pTopRoot = nullptr;
    m_pBottomRoot = nullptr;
    Object::letGo(top);
    // Both screens may share one root, and it must be let go only once.
    if (bottom != top) {
        Object::letGo(bottom);
    }
    m_loaded = false;
}

void GenericMenu::releaseObject(Object* object) {
    // Forgetting must come first, while the parent links that forgetAnonymousWithin follows still
    // lead up to this object.
    forgetAnonymousWithin(object);
    Object::letGo(object);
}

void GenericMenu::forgetAnonymousWithin(Object const* object) {
    // An object without children can contain no anonymous object, so the list walk is skipped.
    if (object == nullptr || object->getChildren().empty()) {
        return;
    }
    m_anonymous.remove_if([object](Object* anonymous) {
        // Walks up from each anonymous object through its ancestors, so descendants at any depth
        // match, not just direct children.
        for (Object const* up = anonymous->getParent(); up != nullptr; up = up->getParent()) {
            if (up == object) {
                return true;
            }
        }
        return false;
    });
}

void GenericMenu::receive(Event<ButtonEvent> const& event) {
    ButtonEvent const& data = *event.data;
    // A handler registered for this id takes the event instead of evalButtonPress, never alongside
    // it.
    auto const handler = m_buttonHandlers.find(data.id);
    if (handler != m_buttonHandlers.end()) {
        handler->second(data.state, this);
    } else {
        evalButtonPress(data.state, data.id);
    }
}

// Default for buttons without a handler: it ignores the press.
void GenericMenu::evalButtonPress(ButtonState::Type, unsigned) {}

void GenericMenu::registerButtonHandler(std::string const& name, ButtonHandler handler) {
    auto const button = m_buttonIds.find(name);
    // A null handler or an unknown button name changes nothing. A second registration for the same
    // button replaces the first.
    if (handler == nullptr || button == m_buttonIds.end()) {
        return;
    }
    m_buttonHandlers[button->second] = handler;
}

unsigned GenericMenu::getButtonId(std::string const& name) const {
    auto const button = m_buttonIds.find(name);
    // An unknown name gives 0xFFFFFFFF.
    return button != m_buttonIds.end() ? button->second : 0xFFFFFFFFu;
}

std::string const& GenericMenu::getButtonName(unsigned id) const {
    // Linear scan of the name map. If two names share an id, the first in map order is returned.
    // No match gives "NoName".
    for (auto const& button : m_buttonIds) {
        if (button.second == id) {
            return button.first;
        }
    }
    return ms_GenericMenuButtonNoName;
}

// Names are looked up by the hash from generateHash, cast to int, which is the key of m_objects.
Object* GenericMenu::getObject(std::string const& name) const { return getObject(static_cast<int>(generateHash(name))); }

Object* GenericMenu::getObject(int const& hash) const {
    auto const found = m_objects.find(hash);
    return found != m_objects.end() ? found->second : nullptr;
}

bool GenericMenu::hasObject(std::string const& name) const { return getObject(name) != nullptr; }

bool GenericMenu::eraseObject(std::string const& name) { return eraseObject(static_cast<int>(generateHash(name))); }

bool GenericMenu::eraseObject(int const& hash) {
    auto const found = m_objects.find(hash);
    // Buttons are never erased this way, so every entry in m_buttonIds and m_buttonHandlers keeps
    // its object.
    if (found == m_objects.end() || found->second->instanceOf(CLASS_BUTTON)) {
        return false;
    }
    Object* const object = found->second;
    m_objects.erase(found);
    releaseObject(object);
    return true;
}

// Appends to out without clearing it, recorded objects first and then anonymous ones, as selected
// by the flag bits.
void GenericMenu::getObjectsOfType(unsigned classId, std::vector<Object*>& out, ObjectSearchFlag flags) const {
    if ((flags & SEARCH_RECORDED) != 0) {
        for (auto const& entry : m_objects) {
            if (entry.second->instanceOf(classId)) {
                out.push_back(entry.second);
            }
        }
    }
    if ((flags & SEARCH_ANONYMOUS) != 0) {
        for (Object* const object : m_anonymous) {
            if (object->instanceOf(classId)) {
                out.push_back(object);
            }
        }
    }
}

// Only the direct children of each root are appended, top screen first, and out is not cleared.
void GenericMenu::getChildrenOfMenu(menuScreen screen, std::vector<Object*>& out) const {
    if ((screen == TOP_SCREEN || screen == BOTH_SCREENS) && m_pTopRoot != nullptr) {
        out.insert(out.end(), m_pTopRoot->getChildren().begin(), m_pTopRoot->getChildren().end());
    }
    if ((screen == BOTTOM_SCREEN || screen == BOTH_SCREENS) && m_pBottomRoot != nullptr) {
        out.insert(out.end(), m_pBottomRoot->getChildren().begin(), m_pBottomRoot->getChildren().end());
    }
}

Component* GenericMenu::root(unsigned screen) const {
    // Any other value, BOTH_SCREENS included, gives null, so screenExists and getScreenAs see no
    // root for it.
    return screen == TOP_SCREEN ? m_pTopRoot : screen == BOTTOM_SCREEN ? m_pBottomRoot : nullptr;
}

void GenericMenu::getScreenAs(menuScreen screen, unsigned classId, Component*& out) const {
    // Only the two panel classes are asked for. In every other case out keeps what it held.
    if (classId != CLASS_PANEL && classId != CLASS_BORDER_PANEL) {
        return;
    }
    Component* const found = root(screen);
    if (found != nullptr && found->instanceOf(classId)) {
        out = found;
    }
}

bool GenericMenu::screenExists(menuScreen screen) const { return root(screen) != nullptr; }

void GenericMenu::setVisible(menuScreen screen, bool visible) {
    if ((screen == TOP_SCREEN || screen == BOTH_SCREENS) && m_pTopRoot != nullptr) {
        m_pTopRoot->setVisible(visible);
    }
    if ((screen == BOTTOM_SCREEN || screen == BOTH_SCREENS) && m_pBottomRoot != nullptr) {
        m_pBottomRoot->setVisible(visible);
    }
}

bool GenericMenu::isVisible(menuScreen screen) const {
    if (screen == BOTH_SCREENS) {
        // With no root at all both screens count as hidden. Otherwise a missing root does not
        // count against visibility, so only existing roots must be visible.
        if (m_pTopRoot == nullptr && m_pBottomRoot == nullptr) {
            return false;
        }
        return (m_pTopRoot == nullptr || m_pTopRoot->hasFlags(Object::FLAG_VISIBLE)) &&
               (m_pBottomRoot == nullptr || m_pBottomRoot->hasFlags(Object::FLAG_VISIBLE));
    }
    Component const* const found = root(screen);
    return found != nullptr && found->hasFlags(Object::FLAG_VISIBLE);
}

std::string GenericMenu::getInitialBGPath(unsigned screen) const {
    // Only indexes 0 and 1 are stored; larger values give an empty path.
    return screen < 2 ? m_initialBGPath[screen] : std::string();
}

void GenericMenu::update() {
    Screens* const screens = theDSLib.m_pScreens;
    if (!m_loaded || screens == nullptr) {
        return;
    }
    // A root is attached only while it has no parent. Calling this every frame keeps trying until
    // the screen exists, and after that it does nothing.
    if (m_pTopRoot != nullptr && m_pTopRoot->getParent() == nullptr && screens->m_topScreen != nullptr) {
        screens->m_topScreen->add(m_pTopRoot);
    }
    if (m_pBottomRoot != nullptr && m_pBottomRoot->getParent() == nullptr && screens->m_bottomScreen != nullptr) {
        screens->m_bottomScreen->add(m_pBottomRoot);
    }
}

std::vector<std::string>& GenericMenu::getNameVector() {
    // Made on first use: menu classes register from static initialisers of any translation unit.
    static std::vector<std::string> names;
    return names;
}

GenericMenuID GenericMenu::getTypeIDByName(char const* name) {
    // Ids start at 1 and each call hands out the next one, so the nth registered name sits at
    // names[n - 1]. For example, the third call gets 3 when the vector holds three names.
    static GenericMenuID nextId = 1;
    std::vector<std::string>& names = getNameVector();
    names.push_back(name != nullptr ? name : "");
    GenericMenuID const id = nextId++;
    // Any call that does not push a name through this function breaks that pairing, and the
    // message reports it.
    if (id != names.size()) {
        OSi_Printf("IDs out of synch with vectors; DEF_GENERIC_MENU_ID has probably been omitted at the top of a "
                   "class implementation.\n");
    }
    return id;
}

std::string const& GenericMenu::getNameByTypeID(GenericMenuID id) {
    static std::string const base = "GenericMenu";
    static std::string const outOfRange = "<! GenericMenuID OUT OF RANGE !>";
    std::vector<std::string> const& names = getNameVector();
    if (id == GENERIC_MENU_ID) {
        return base;
    }
    // Names are stored one place before their id, as getTypeIDByName numbers them.
    return id <= names.size() ? names[id - 1] : outOfRange;
}

}  // namespace dslib
