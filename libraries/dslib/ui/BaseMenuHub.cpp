/*
 * Runs registered menus one at a time: changeToMenu records a request, and update carries out the
 * switch over as many frames as the outgoing transition needs, then loads the pending menu as a
 * HubMenu and starts its transition in. HubMenu hands its button events back to the hub with its
 * menu id. The hub owns the registered MenuMetaInfo objects and the current HubMenu, and deletes
 * them on destruction. A separate name registry hands out sequential type IDs to hub classes.
 */
#include "dslib/ui/BaseMenuHub.h"

#include "sdk/os.h"

namespace dslib {

// Returned by reference when no menu is loaded, so it must outlive every caller.
std::string const NO_CURRENT_BUTTON_NAME;

MenuMetaInfo::~MenuMetaInfo() = default;

GenericMenuID const HubMenu::ID = GenericMenu::getTypeIDByName("HubMenu");

HubMenu::HubMenu(std::string const& name, BaseMenuHub* hub, unsigned menuId)
    : GenericMenu(name), m_pHub(hub), m_menuId(menuId) {}

HubMenu::~HubMenu() { m_pHub = nullptr; }

// Events are dropped once the hub pointer has been cleared.
void HubMenu::receive(Event<ButtonEvent> const& event) {
    if (m_pHub != nullptr) {
        m_pHub->evalButtonPress(event, m_menuId);
    }
}

BaseMenuHub::~BaseMenuHub() {
    delete m_pCurrentMenu;
    m_pCurrentMenu = nullptr;
    // The pending menu points into m_menus, which is deleted below, so it is not deleted here.
    m_pPendingMenu = nullptr;
    for (MenuMetaInfo* info : m_menus) {
        delete info;
    }
    m_menus.clear();
}

void BaseMenuHub::addMenu(MenuMetaInfo* info) { m_menus.push_back(info); }

// Returns false when the id is already the loaded menu or is not registered; asking again for an
// id that is already pending returns true.
bool BaseMenuHub::changeToMenu(unsigned id) {
    if (m_pCurrentMenu != nullptr && id == getCurrentMenuId()) {
        return false;
    }
    MenuMetaInfo* found = nullptr;
    for (MenuMetaInfo* info : m_menus) {
        if (info != nullptr && info->getId() == id) {
            found = info;
            break;
        }
    }
    if (found == nullptr) {
        return false;
    }
    // With no menu loaded, the last id becomes the requested id.
    m_lastMenuId = m_pCurrentMenu != nullptr ? m_pCurrentMenu->getMenuId() : id;
    m_pPendingMenu = found;
    return true;
}

void BaseMenuHub::update() {
    if (m_pPendingMenu != nullptr) {
        if (m_pCurrentMenu != nullptr) {
            // The flag makes transitionOut run once per switch while update waits on it over later
            // frames.
            if (!m_transitionStarted) {
                transitionOut();
                m_transitionStarted = true;
            }
            if (!isTransitionOutFinished()) {
                // hubUpdate is skipped while the transition out is still running.
                return;
            }
            unloadMenu();
            // A derived unloadMenu may keep the menu for now: the switch is tried again next frame.
            if (m_pCurrentMenu != nullptr) {
                hubUpdate();
                return;
            }
        }
        // With no menu loaded, the pending one is loaded in this same call.
        loadMenu();
        transitionIn();
        m_transitionStarted = false;
        m_pPendingMenu = nullptr;
    }
    hubUpdate();
}

void BaseMenuHub::unloadMenu() {
    HubMenu* const menu = m_pCurrentMenu;
    // The pointer is cleared before deletion, so update sees the unload as done.
    m_pCurrentMenu = nullptr;
    delete menu;
}

void BaseMenuHub::loadMenu() {
    if (m_pPendingMenu != nullptr) {
        forceMenu(new HubMenu(m_pPendingMenu->getMenuName(), this, m_pPendingMenu->getId()));
    }
}

// Takes ownership of menu; the previous one is deleted unless it is the same object.
void BaseMenuHub::forceMenu(HubMenu* menu) {
    HubMenu* const previous = m_pCurrentMenu;
    m_pCurrentMenu = menu;
    if (previous != menu) {
        delete previous;
    }
}

unsigned BaseMenuHub::getCurrentMenuId() const {
    if (m_pCurrentMenu != nullptr) {
        return m_pCurrentMenu->getMenuId();
    }
    // Falls back to the pending id, and to 0 when there is neither.
    return m_pPendingMenu != nullptr ? m_pPendingMenu->getId() : 0;
}

unsigned BaseMenuHub::getPendingMenuId() const {
    return m_pPendingMenu != nullptr ? m_pPendingMenu->getId() : getCurrentMenuId();
}

std::string const& BaseMenuHub::getCurrentMenuButtonName(unsigned id) const {
    return m_pCurrentMenu != nullptr ? m_pCurrentMenu->getButtonName(id) : NO_CURRENT_BUTTON_NAME;
}

void BaseMenuHub::getAllCurrentMenuObjectOfType(unsigned classId, std::vector<Object*>& out) const {
    if (m_pCurrentMenu != nullptr) {
        m_pCurrentMenu->getObjectsOfType(classId, out, GenericMenu::SEARCH_ALL);
    }
}

std::vector<std::string>& BaseMenuHub::getNameVector() {
    // Made on first use: hub classes register from static initialisers of any translation unit.
    static std::vector<std::string> names;
    return names;
}

BaseMenuHubID BaseMenuHub::getTypeIDByName(char const* name) {
    static BaseMenuHubID nextId = 1;
    std::vector<std::string>& names = getNameVector();
    names.push_back(name != nullptr ? name : "");
    // IDs start at 1, so after each push the ID should equal the name count and the name sits at
    // index id-1; a mismatch is only reported. A null name is stored as empty.
    BaseMenuHubID const id = nextId++;
    if (id != names.size()) {
        OSi_Printf("IDs out of synch with vectors; DEF_MENU_HUB_ID has probably been omitted at the top of a class "
                   "implementation.\n");
    }
    return id;
}

std::string const& BaseMenuHub::getNameByTypeID(BaseMenuHubID id) {
    static std::string const base = "BaseMenuHub";
    static std::string const outOfRange = "<! BaseMenuHubID OUT OF RANGE !>";
    std::vector<std::string> const& names = getNameVector();
    if (id == BASE_MENU_HUB_ID) {
        return base;
    }
    // Registered ids 1 to size map to names[id-1]; larger ids get the out-of-range text.
    return id <= names.size() ? names[id - 1] : outOfRange;
}

}  // namespace dslib
