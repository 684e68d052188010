// One of the home room's area buttons: pressed, it has the narrator announce its destination and
// then changes the game state.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"
#include "game/shell/ScrollingButton.h"

namespace game {

class TransitionObject : public dslib::Listener<dslib::ButtonEvent> {
public:
    // Areas with a destination of their own; any other area is a minigame type.
    enum : unsigned {
        AREA_BOW_DESIGNER = 3,
        AREA_PARTY = 5,
    };
    static constexpr uint32_t kNoArea = 0xFFFFFFFFu;
    // Customers served after which the party is on and the bow orders stop.
    static constexpr unsigned kPartyCustomers = 3;

    // The button, of sprite resourceName, placed in the top screen's world at the position (20.12).
    TransitionObject(unsigned areaId, std::string resourceName, dslib::basic_sVector<int> position,
                     unsigned cameraIndex, int priority);
    ~TransitionObject() override;

    // A press starts the announcement and the change of state that follows it.
    void receive(dslib::Event<dslib::ButtonEvent> const& event) override;
    virtual void update() {}
    // Whether the button was pressed since the last call.
    virtual bool wasTouched();
    virtual void setActive(bool active);

    // The sequencer callback given the object: records the touch and changes state for its area.
    static void setMinigameStateCB(void* data);
    void announceMinigame(unsigned area) const;

    uint32_t getAreaId() const { return m_areaId; }
    ScrollingButton& getButton() { return m_button; }

private:
    bool m_wasTouched = false;
    uint32_t m_areaId = kNoArea;
    ScrollingButton m_button;
};

}  // namespace game
