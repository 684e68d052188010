#include "game/shell/RXPMenu.h"

#include "dslib/scene/ClassId.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/Component.h"

namespace game {

dslib::GenericMenuID const RXPMenu::ID = dslib::GenericMenu::getTypeIDByName("RXPMenu");

namespace {

constexpr unsigned kDuration = 20;
constexpr unsigned kOffset = 50;
constexpr unsigned kMaxDelay = 15;
constexpr unsigned kMinDelay = 10;

}  // namespace

RXPMenu::RXPMenu(std::string const& menuName) : dslib::GenericMenu(menuName) {}

RXPMenu::~RXPMenu()
{
    m_lastTransitionObject = nullptr;
}

void RXPMenu::update()
{
    dslib::GenericMenu::update();
    isTransitionFinished();
}

void RXPMenu::transitionIn()
{
    std::vector<dslib::Object*> objects;
    collectButtonsAndPanels(objects);
    transition(objects, dslib::BatchTransition::FADE_IN,
               dslib::Flags<unsigned int>(dslib::BatchTransition::KEEP_OPACITY));
}

void RXPMenu::handleInput(dslib::Event<dslib::InputEvent> const&) {}

void RXPMenu::transition(std::vector<dslib::Object*>& objects, std::vector<dslib::Object*>& excluded,
                         dslib::BatchTransition::TransitionType type, dslib::Flags<unsigned int> flags)
{
    // The effects it queues stay on the objects and run with them after it is gone.
    dslib::BatchTransition batch(kDuration, kOffset, kMaxDelay, kMinDelay, nullptr);
    m_lastTransitionObject = batch.transition(objects, excluded, type, flags);
}

void RXPMenu::transition(std::vector<dslib::Object*>& objects, dslib::BatchTransition::TransitionType type,
                         dslib::Flags<unsigned int> flags)
{
    std::vector<dslib::Object*> excluded;
    transition(objects, excluded, type, flags);
}

bool RXPMenu::isTransitionFinished()
{
    if (m_lastTransitionObject != nullptr && m_lastTransitionObject->hasEffects()) {
        return false;
    }
    m_lastTransitionObject = nullptr;
    return true;
}

dslib::Component* RXPMenu::getMenuPanel() const
{
    dslib::Component* panel = nullptr;
    getScreenAs(TOP_SCREEN, dslib::CLASS_PANEL, panel);
    return panel;
}

void RXPMenu::collectButtonsAndPanels(std::vector<dslib::Object*>& out) const
{
    getObjectsOfType(dslib::CLASS_BUTTON, out, SEARCH_ALL);
    getObjectsOfType(dslib::CLASS_PANEL, out, SEARCH_ALL);
}

}  // namespace game
