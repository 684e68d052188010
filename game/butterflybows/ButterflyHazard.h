// The bat of the bonus round: a flying touchable that keeps flying; a bat dropped into the box costs
// the player a bow.
#pragma once

#include <cstdint>

#include "game/butterflybows/ButterflyBowTouchable.h"

namespace game {

class ButterflyHazard : public ButterflyBowTouchable {
public:
    static constexpr unsigned CLASS_ID = 1045;
    static constexpr int PRIORITY = 9;

    enum HazardState : uint32_t {
        STATE_FLYING = 0,
        STATE_UNSET = 2,
    };

    ButterflyHazard(dslib::ResourceRef<dslib::ResourceData, 0> const& resource,
                    dslib::basic_sVector<int> const& position, MinigamePage* page);
    ~ButterflyHazard() override;

    bool instanceOf(unsigned id) const override;
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event) override;
    void resetTouchable(ResetType type) override;

    // The unset value is refused.
    void setState(HazardState state);
    HazardState getState() const { return m_state; }

private:
    HazardState m_state = STATE_UNSET;
};

}  // namespace game
