// Sparkles that fly out from the finger while it touches the screen, on the screens that switch
// them on. One instance for the whole game, held by the game's globals.
#pragma once

#include <cstdint>

#include "dslib/core/Ref.h"
#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"

namespace dslib {
namespace particle {
class BurstCreate;
class ParticleObject;
class Point;
}  // namespace particle
}  // namespace dslib

namespace game {

class TouchSparkles : public dslib::Listener<dslib::InputEvent> {
public:
    // Off, and not yet in the scene; listens to the engine's input manager from now on.
    TouchSparkles();
    ~TouchSparkles() override;
    TouchSparkles(const TouchSparkles&) = delete;
    TouchSparkles& operator=(const TouchSparkles&) = delete;

    // Puts the sparkles under the top screen's root and starts their actions, unless a wiped
    // game-state change is between its wipe-out and the switch to the new state.
    void enable();
    // Stops the actions and drops every sparkle; the particle object stays where it is.
    void disable();
    // While on, re-aims a burst of 3 or 4 sparkles at the finger every fifth input event.
    void receive(const dslib::Event<dslib::InputEvent>& event) override;

    bool isEnabled() const { return m_isEnabled; }
    dslib::particle::ParticleObject* getParticleObject() const { return m_particleObject; }

private:
    // Points the burst's source at the touch: the source is built once and then only moved, so
    // touching allocates nothing.
    void aimAt(const dslib::basic_uVector<int>& position);

    bool m_isEnabled = false;
    uint32_t m_eventCounter = 0;
    dslib::particle::ParticleObject* m_particleObject = nullptr;
    // Keeps the burst alive while it is out of the system's action list.
    dslib::Ref<dslib::particle::BurstCreate> m_burst;
    // The position domain of the burst's source once aimed; owned by the source.
    dslib::particle::Point* m_aim = nullptr;
};

}  // namespace game
