// The assistant drawn in the custom outfit the player saved in the dress-up game: one animated element
// per clothing piece (torso, feet) and the head piece worn as a bow on the torso. She idles, talks a
// voice-over line, laughs, shows surprise, dances and reacts to touches through her own named-state
// machine, switching every element to the state's animation variant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/fsm/StateMachine.h"
#include "game/save/Slot.h"
#include "game/util/CompositeSpriteObject.h"

namespace game {

class Bow;

inline constexpr const char* OC_NAME = "Orlet";
inline constexpr const char* OC_MACHINE_NAME = "OrletCompositeMachine";
inline constexpr const char* ORLET_COMPOSITE_BASE_PATH = "/characters/Orlet/HubScale/";

class OrletComposite : public util::CompositeSpriteObject {
public:
    static constexpr unsigned CLASS_ID = 1036;

    enum StateId : unsigned {
        OC_IDLE = 0,
        OC_IDLE_TO_TALK = 1,
        OC_TALK = 2,
        OC_TALK_TO_IDLE = 3,
        OC_TIMEOUT = 4,
        OC_LAUGH = 5,
        OC_SURPRISE = 6,
        OC_DANCE = 7,
        OC_STATE_COUNT = 8,
    };

    // Idling this many ticks without a new touch plays the time-out.
    static constexpr uint32_t kTimeOutTicks = 150;

    // An outfit that is not valid gives a figure with no elements and no bow. Starts in OC_IDLE.
    explicit OrletComposite(save::OrletCustomOutfitData const& outfit);
    ~OrletComposite() override;

    bool instanceOf(unsigned id) const override;
    // The bow, then the current state's step.
    void update() override;
    // The composite's touch test at the touch position wrapped into the room.
    bool checkTouching(dslib::InputEvent const& event, bool check) const override;

    std::string getName() const { return OC_NAME; }
    // Only a target the current state allows; ids above 7 are ignored.
    void setState(unsigned id);
    // Element 0; empty when the figure has no elements.
    Ref<util::CSElement> getTorsoComponent() const { return getElement(0); }

    // The line said in OC_TALK; the party writes it just before asking for OC_IDLE_TO_TALK.
    void setVOKey(std::string const& key) { m_voKey = key; }
    std::string const& getVOKey() const { return m_voKey; }
    void setTimeOutEnabled(bool enabled) { m_timeOutEnabled = enabled; }
    bool isTimeOutEnabled() const { return m_timeOutEnabled; }
    uint32_t getInactiveFrames() const { return m_inactiveFrames; }
    Ref<Bow> const& getBow() const { return m_bow; }
    // The current state's id; OC_STATE_COUNT when the machine has none.
    unsigned getCurrentStateId() const;

private:
    void initComponents(save::OrletCustomOutfitData const& outfit);
    void initOrletCompositeStateMachine();

    void enterIdle();
    void updateIdle();
    void enterIdleToTalk();
    void updateIdleToTalk();
    void enterTalk();
    void updateTalk();
    void enterTalkToIdle();
    void updateTalkToIdle();
    void enterTimeout();
    void updateTimeout();
    void enterLaugh();
    void updateLaugh();
    void enterSurprise();
    void updateSurprise();
    void enterDance();
    void updateDance();

    void handleCommonStateEntry(unsigned id);
    // The common entry, then every element's animation once forwards.
    void enterPlayingOnce(unsigned id);
    void switchToVariant(unsigned id);
    void onCompleteGoToIdle();
    void updateInactiveFrameCount();
    uint32_t getRandomTalkId();
    void setUpRandTalkAnimIdList();

    fsm::StateMachine m_machine;
    std::vector<uint32_t> m_talkIds;
    std::string m_voKey;
    uint32_t m_inactiveFrames = 0;
    Ref<Bow> m_bow;
    bool m_timeOutEnabled = true;
};

}  // namespace game
