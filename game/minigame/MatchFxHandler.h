// The effect of a found pair: the pair's objects move together and hide as they arrive, a poof
// puffs where they met, then a bow flies from there to a target or a bow flourish fades in place,
// and every interested page hears that the convergence is over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/math/Vector.h"
#include "dslib/effects/TemplateEffect.h"
#include "dslib/scene/Event.h"

namespace dslib {
class NewCheckbox;
class Object;
}  // namespace dslib

namespace game {

class MatchFxHandler : public dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> > {
public:
    // Mode 1 converges on the centre of the objects; any other on the fixed point.
    enum ConvergeMode : uint32_t {
        CONVERGE_ON_POINT = 0,
        CONVERGE_ON_CENTRE = 1,
    };

    // Any other value shows no bow.
    enum BowVFX : uint32_t {
        BOW_FLYING = 0,
        BOW_FLOURISH = 1,
        BOW_NONE = 2,
    };

    // Broadcast to every dslib::BroadcastMember of this type once the last object has arrived.
    struct ConvergeEventFinished {};

    MatchFxHandler(std::string const& resource, dslib::basic_sVector<int> const& target, ConvergeMode mode,
                   dslib::basic_uVector<int> const& point);
    ~MatchFxHandler() override;

    // Ignored for an empty list or while a convergence runs (it is dropped, not queued).
    void convergeMatch(std::vector<dslib::NewCheckbox*>& objects, BowVFX effect);
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event) override;

    bool isConverging() const { return m_converging != 0; }
    int getPending() const { return m_pending; }
    dslib::basic_uVector<int> const& getConvergencePoint() const { return m_point; }

private:
    void finishConvergence(dslib::Object* last);

    std::string m_resource;
    dslib::basic_sVector<int> m_target;
    ConvergeMode m_mode;
    dslib::basic_uVector<int> m_fixedPoint;
    dslib::basic_uVector<int> m_point;  // of the running convergence; (0, 0, 0) between them
    uint32_t m_convergeFrames = 10;
    uint32_t m_effectFrames = 10;
    uint32_t m_flightDelay = 20;
    int m_pending = 0;
    uint32_t m_converging = 0;
    BowVFX m_bowEffect = BOW_FLYING;
};

}  // namespace game
