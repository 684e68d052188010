// The base of the title menu and the story scenes: a JSON menu whose widgets fly or fade in, and
// which knows when that entrance has finished.
#pragma once

#include <string>
#include <vector>

#include "dslib/core/Flags.h"
#include "dslib/effects/BatchTransition.h"
#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"
#include "dslib/ui/GenericMenu.h"

namespace dslib {
class Component;
class Object;
}  // namespace dslib

namespace game {

class RXPMenu : public dslib::GenericMenu {
public:
    static dslib::GenericMenuID const ID;

    explicit RXPMenu(std::string const& menuName);
    ~RXPMenu() override;

    // The menu update, then the finish test of the entrance.
    void update() override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    // The menu's entrance; its owner calls it once after construction. Here every button and panel
    // fades in to its own opacity.
    virtual void transitionIn();
    // The owning game state passes each input event here; ignored here.
    virtual void handleInput(dslib::Event<dslib::InputEvent> const& event);

    // Starts a batch transition over the objects, skipping the excluded ones; the object whose
    // transition ends last decides when it is finished.
    void transition(std::vector<dslib::Object*>& objects, std::vector<dslib::Object*>& excluded,
                    dslib::BatchTransition::TransitionType type, dslib::Flags<unsigned int> flags);
    void transition(std::vector<dslib::Object*>& objects, dslib::BatchTransition::TransitionType type,
                    dslib::Flags<unsigned int> flags);
    // True once the last object has no running or queued effect; any later effect on that object
    // (a highlight, a delay) also counts until it has once been seen idle.
    bool isTransitionFinished();

    // The top screen's root when it is a panel; null otherwise.
    dslib::Component* getMenuPanel() const;

protected:
    // Every button, then every panel, recorded and anonymous.
    void collectButtonsAndPanels(std::vector<dslib::Object*>& out) const;

private:
    dslib::Object* m_lastTransitionObject = nullptr;
};

}  // namespace game
