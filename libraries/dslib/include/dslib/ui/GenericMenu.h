// A menu screen described by a JSON file: the base of every menu, HUD, notifier and page of the game.
// Construction has the JSON object factory build the description's widgets into it; from then on it
// owns them, finds them by name or class, shows and hides its screens, and passes each event of its
// buttons to the handler registered for the button or to evalButtonPress.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "dslib/json/JsonObjectFactory.h"
#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"

namespace dslib {

class Component;
class Object;

namespace Json {
class JsonMenuPlugIn;
}

using GenericMenuID = uint32_t;

class GenericMenu : public Listener<ButtonEvent>, public JsonClient {
public:
    static constexpr GenericMenuID GENERIC_MENU_ID = 0;
    static constexpr GenericMenuID INVALID_GENERIC_MENU_ID = 0xFFFFFFFFu;

    enum menuScreen : uint32_t {
        TOP_SCREEN = 0,
        BOTTOM_SCREEN = 1,
        BOTH_SCREENS = 2,
    };

    enum ObjectSearchFlag : uint32_t {
        SEARCH_RECORDED = 1,
        SEARCH_ANONYMOUS = 2,
        SEARCH_ALL = 3,
    };

    using ButtonHandler = void (*)(ButtonState::Type state, GenericMenu* menu);

    static std::string const ms_GenericMenuButtonNoName;

    // An empty menu that is not loaded.
    GenericMenu();
    // Every widget exists when this returns, so a derived constructor may look them up.
    explicit GenericMenu(std::string const& name);
    GenericMenu(GenericMenu const&) = delete;
    GenericMenu& operator=(GenericMenu const&) = delete;
    virtual ~GenericMenu() = 0;

    void receive(Event<ButtonEvent> const& event) override;
    // Puts a root that lost its parent back under its screen's root while the menu is loaded.
    virtual void update();
    virtual void setVisible(menuScreen screen, bool visible);
    // Called for events of buttons without a handler; does nothing here.
    virtual void evalButtonPress(ButtonState::Type state, unsigned id);
    virtual GenericMenuID getClassId() const = 0;
    virtual bool isA(GenericMenuID id) const = 0;

    void initMenu(std::string const& name);
    // Releases every widget and both roots: those with a parent are flagged for removal and deleted
    // by it in its next tree update, the others deleted at once.
    void deInitMenu();
    bool isLoaded() const { return m_loaded; }

    void registerButtonHandler(std::string const& name, ButtonHandler handler);
    unsigned getButtonId(std::string const& name) const;
    std::string const& getButtonName(unsigned id) const;

    Object* getObject(std::string const& name) const;
    Object* getObject(int const& hash) const;
    bool hasObject(std::string const& name) const;
    // Buttons of every kind cannot be erased.
    bool eraseObject(std::string const& name);
    bool eraseObject(int const& hash);
    void getObjectsOfType(unsigned classId, std::vector<Object*>& out, ObjectSearchFlag flags) const;
    void getChildrenOfMenu(menuScreen screen, std::vector<Object*>& out) const;
    // Stores the root of screen 0 or 1 in out when it answers class id 6 or 7; else out is untouched.
    void getScreenAs(menuScreen screen, unsigned classId, Component*& out) const;
    bool screenExists(menuScreen screen) const;
    bool isVisible(menuScreen screen) const;
    std::string getInitialBGPath(unsigned screen) const;

    Component* getTopRoot() const { return m_pTopRoot; }
    Component* getBottomRoot() const { return m_pBottomRoot; }
    std::list<Object*> const& getAnonymousObjects() const { return m_anonymous; }
    std::map<int, Object*> const& getRecordedObjects() const { return m_objects; }

    // Registers a menu class name at static initialisation; ids count up from 1.
    static GenericMenuID getTypeIDByName(char const* name);
    static std::string const& getNameByTypeID(GenericMenuID id);
    static std::vector<std::string>& getNameVector();
    std::string const& getName() const { return getNameByTypeID(getClassId()); }

private:
    friend class Json::JsonMenuPlugIn;

    // Lets the object go as deInitMenu does. Anonymous objects inside it are owned by their parents and
    // die with it, so they leave the anonymous list first (else the list would keep freed objects).
    void releaseObject(Object* object);
    void forgetAnonymousWithin(Object const* object);
    Component* root(unsigned screen) const;

    std::string m_initialBGPath[2];
    std::map<std::string, uint32_t> m_buttonIds;
    std::map<uint32_t, ButtonHandler> m_buttonHandlers;
    std::map<int, Object*> m_objects;
    std::list<Object*> m_anonymous;
    Component* m_pTopRoot = nullptr;
    Component* m_pBottomRoot = nullptr;
    bool m_loaded = false;
};

}  // namespace dslib
