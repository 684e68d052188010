// Menu hubs: one menu at a time out of several that belong together, switched in a later update with
// an optional transition out of the old menu and into the new one. The hub's menus are HubMenus,
// which send every button event to the hub with their own menu id.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "dslib/ui/GenericMenu.h"

namespace dslib {

class BaseMenuHub;
class Object;

using BaseMenuHubID = uint32_t;

extern std::string const NO_CURRENT_BUTTON_NAME;

// A menu the hub can show: the owner's id for it and the name of its description.
class MenuMetaInfo {
public:
    MenuMetaInfo(unsigned id, std::string const& menuName) : m_id(id), m_menuName(menuName) {}
    virtual ~MenuMetaInfo();

    unsigned getId() const { return m_id; }
    std::string const& getMenuName() const { return m_menuName; }

private:
    uint32_t m_id;
    std::string m_menuName;
};

class HubMenu : public GenericMenu {
public:
    static GenericMenuID const ID;

    HubMenu(std::string const& name, BaseMenuHub* hub, unsigned menuId);
    ~HubMenu() override;

    // Every button event goes to the hub; handlers and evalButtonPress are not consulted.
    void receive(Event<ButtonEvent> const& event) override;
    GenericMenuID getClassId() const override { return ID; }
    bool isA(GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    BaseMenuHub* getHub() const { return m_pHub; }
    unsigned getMenuId() const { return m_menuId; }

private:
    BaseMenuHub* m_pHub;
    uint32_t m_menuId;
};

class BaseMenuHub {
public:
    static constexpr BaseMenuHubID BASE_MENU_HUB_ID = 0;
    static constexpr BaseMenuHubID INVALID_MENU_HUB_ID = 0xFFFFFFFFu;

    BaseMenuHub() = default;
    virtual ~BaseMenuHub();
    BaseMenuHub(BaseMenuHub const&) = delete;
    BaseMenuHub& operator=(BaseMenuHub const&) = delete;

    // Takes the record over.
    void addMenu(MenuMetaInfo* info);
    // Asks for a switch in a later update; false for the current menu's id or an id no record has.
    virtual bool changeToMenu(unsigned id);
    bool returnToLastMenu() { return changeToMenu(m_lastMenuId); }
    // Once per frame: the pending switch (transition out, unload, load, transition in), then hubUpdate.
    void update();

    virtual void evalButtonPress(Event<ButtonEvent> const& event, unsigned menuId) = 0;
    virtual void hubUpdate() {}
    virtual void unloadMenu();
    virtual void transitionOut() {}
    virtual bool isTransitionOutFinished() { return true; }
    virtual void loadMenu();
    virtual void transitionIn() {}
    virtual BaseMenuHubID getClassId() const = 0;
    virtual bool isA(BaseMenuHubID id) const = 0;

    // Installs a menu at once, without transitions, deleting the current one; the pending record stays.
    void forceMenu(HubMenu* menu);

    HubMenu* getCurMenu() const { return m_pCurrentMenu; }
    unsigned getCurrentMenuId() const;
    unsigned getPendingMenuId() const;
    unsigned getLastMenuId() const { return m_lastMenuId; }
    std::string const& getCurrentMenuButtonName(unsigned id) const;
    void getAllCurrentMenuObjectOfType(unsigned classId, std::vector<Object*>& out) const;
    std::list<MenuMetaInfo*> const& getMenus() const { return m_menus; }

    static BaseMenuHubID getTypeIDByName(char const* name);
    static std::string const& getNameByTypeID(BaseMenuHubID id);
    static std::vector<std::string>& getNameVector();
    std::string const& getName() const { return getNameByTypeID(getClassId()); }

private:
    HubMenu* m_pCurrentMenu = nullptr;
    MenuMetaInfo* m_pPendingMenu = nullptr;
    uint32_t m_lastMenuId = 0;
    bool m_transitionStarted = false;
    std::list<MenuMetaInfo*> m_menus;
};

}  // namespace dslib
