// The small backer behind a bow's word picture: normal, blinking or highlighted. A blink is one run of
// the blinking backer's animation, after which the plaque turns normal and tells every listening page.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/ScopedObject.h"
#include "dslib/scene/NewSpriteObject.h"

namespace game {

class ButterflyBow;

class IconPlaque : public dslib::NewSpriteObject {
public:
    enum PlaqueState : uint32_t {
        STATE_NORMAL = 0,
        STATE_BLINKING = 1,
        STATE_HIGHLIGHTED = 2,
        STATE_NONE = 3,
    };

    struct PlaqueNormalizedEvent {
        ButterflyBow const* bow;
    };

    explicit IconPlaque(ButterflyBow const* owner);
    ~IconPlaque() override;

    void update() override;

    void setState(PlaqueState state, bool playAnim);
    void setIcon(std::string const& path);

    PlaqueState getState() const { return m_state; }
    dslib::NewSpriteObject* getIcon() const { return m_icon.get(); }

private:
    ButterflyBow const* m_owner;
    PlaqueState m_state = STATE_NONE;
    dslib::ScopedObject<dslib::NewSpriteObject> m_icon;
};

}  // namespace game
