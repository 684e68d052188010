#include "game/vfx/TouchSparkles.h"

#include <cstdlib>

#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/particle/ParticleObject.h"
#include "dslib/scene/BaseGame.h"
#include "game/shell/Globals.h"
#include "game/vfx/SparkleParticles.h"

namespace game {

namespace {

using namespace dslib::particle;

constexpr unsigned kMaxSparkles = 35;
constexpr unsigned kBurstSize = 3;
constexpr int kPriority = 255;
// 0.3: up to about 1.2 pixels per update on the disc's generation scale.
constexpr int kSpeed = 1229;
constexpr int kFadeStep = 68;
constexpr int kDeadAlpha = 128;
// Events 1 to 4 after a re-aim only count; the fifth brings the counter back to 0.
constexpr uint32_t kLastCountedEvent = 4;

bool switchingGameStates()
{
    const dslib::BaseGame* game = the.m_pBaseGame;
    return game != nullptr &&
           (game->m_phase == dslib::BaseGame::PHASE_WIPE_OUT || game->m_phase == dslib::BaseGame::PHASE_SWITCH);
}

}  // namespace

TouchSparkles::TouchSparkles()
{
    m_particleObject = new ParticleObject(kMaxSparkles, sparkles::newRenderer(), 0, PARTICLE_OBJECT_ACTIVE_WITH_PARENT);
    ParticleSystem& system = m_particleObject->system;
    system.flags |= ParticleSystem::PS_FLAG_ABSOLUTE;
    // Active and visible, but not owned: no parent ever deletes it.
    m_particleObject->raiseFlags(dslib::Object::FLAG_ACTIVE);
    m_particleObject->lowerFlags(dslib::Object::FLAG_OWNED);
    m_particleObject->Object::setVisible(true);
    m_particleObject->setCameraIndices(0, 0);
    m_particleObject->setPriority(kPriority);
    m_burst = dslib::Ref<BurstCreate>(new BurstCreate(Source(), &system, kBurstSize, false));
    if (dslib::Input* input = the.m_pInput) {
        input->subscribe(this);
    }
}

TouchSparkles::~TouchSparkles()
{
    if (dslib::Input* input = the.m_pInput) {
        input->unsubscribe(this);
    }
    // Its destructor takes it out of whatever parent it has.
    delete m_particleObject;
    m_particleObject = nullptr;
    m_burst.dereference();
}

void TouchSparkles::enable()
{
    if (switchingGameStates()) {
        return;
    }
    // Taken out of the old parent's child list too: clearing only the parent pointer would leave it
    // listed there, walked twice a frame and dangling once deleted.
    if (dslib::Object* parent = m_particleObject->getParent()) {
        parent->remove(m_particleObject);
    }
    if (dslib::Screens* screens = the.m_pScreens) {
        if (dslib::Screen* root = screens->m_topScreen) {
            root->add(m_particleObject);
        }
    }
    // Appended without looking: enabling twice in a row runs every action twice.
    std::vector<dslib::Ref<Action>>& actions = m_particleObject->system.actions;
    actions.push_back(dslib::Ref<Action>(m_burst));
    actions.push_back(dslib::Ref<Action>(new StepAlpha(0, kFadeStep)));
    actions.push_back(dslib::Ref<Action>(new DestroyAlpha(kDeadAlpha, false)));
    actions.push_back(dslib::Ref<Action>(new Move()));
    m_isEnabled = true;
}

void TouchSparkles::disable()
{
    ParticleSystem& system = m_particleObject->system;
    for (dslib::Ref<Action>& action : system.actions) {
        action.dereference();
    }
    system.actions.clear();
    system.particles.clear();
    if (system.renderer) {
        system.renderer->clear();
    }
    m_isEnabled = false;
}

void TouchSparkles::aimAt(const dslib::basic_uVector<int>& position)
{
    const dslib::Ref<Domain>& current = m_burst->source.positionDomain;
    // Moved in place only while the source still holds our point and nothing else shares it.
    if (m_aim != nullptr && current.get() == m_aim && current.useCount() == 1) {
        m_aim->point = position;
        return;
    }
    Point* point = new Point(position);
    m_burst->source = sparkles::source(dslib::Ref<Domain>(point), kSpeed, 0);
    m_aim = point;
}

void TouchSparkles::receive(const dslib::Event<dslib::InputEvent>& event)
{
    if (!m_isEnabled || event.data == nullptr) {
        return;
    }
    if (event.data->touching && m_eventCounter == 0) {
        const int r = std::rand();
        aimAt(event.data->getTouchPos());
        m_burst->number = kBurstSize + (static_cast<unsigned>(r) & 1u);
        m_burst->reset();
        ++m_eventCounter;
    }
    if (m_eventCounter != 0) {
        m_eventCounter = m_eventCounter <= kLastCountedEvent ? m_eventCounter + 1 : 0;
    }
}

}  // namespace game
