// The heads-up display of the scrolling rooms: the back, confirm, pan and hint buttons of a JSON menu,
// the hint key, and the narrated panning tutorial of the home room.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/GenericMenu.h"

namespace dslib {
class NewButton;
}

namespace game {

class Hud : public dslib::GenericMenu {
public:
    // Button ids of the HUD's controls.
    enum : unsigned {
        BUTTON_BACK = 99,
        BUTTON_CONFIRM = 100,
        BUTTON_PAN_LEFT = 101,
        BUTTON_PAN_RIGHT = 102,
        BUTTON_HINT = 110,
    };
    // Updates in the home room without a fresh touch on a pan arrow before the tutorial is queued.
    static constexpr uint32_t kPanningIdleUpdates = 720;

    static dslib::GenericMenuID const ID;
    // Set when the tutorial is queued; the decorating room plays it at most once per run.
    static bool ms_hasPanningTutorialPlayed;

    explicit Hud(std::string const& menuName);
    ~Hud() override;

    void update() override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }
    // Whether the position (20.12 screen pixels) lies on the confirm button or a pan arrow, so that
    // the room leaves that touch alone.
    virtual bool hasControlAt(dslib::basic_sVector<int> const& position);

    void setHudVisible(bool visible);
    void setBackButtonEnabled(bool enabled);
    void setConfirmButtonEnabled(bool enabled);
    void setMovementButtonsEnabled(bool enabled);
    void setHintButtonEnabled(bool enabled);
    bool isHintButtonEnabled() const;
    void setHintButtonVisible(bool visible);

    // Queues the narrated tutorial on the in-game cutscene sequencer.
    void playPanningTutorial();
    bool isPanningTutorialRunning() const { return m_isPanningTutorialRunning; }

    // Sequencer callbacks given the HUD; null does nothing. The first shows both arrows at rest and
    // ends the tutorial, the second loops their tutorial animations.
    static void setMovementButtonsUp(void* hud);
    static void animateMovementButtons(void* hud);

    dslib::NewButton* getBackButton() const { return m_backButton; }
    dslib::NewButton* getConfirmButton() const { return m_confirmButton; }
    dslib::NewButton* getPanLeftButton() const { return m_panLeftButton; }
    dslib::NewButton* getPanRightButton() const { return m_panRightButton; }
    dslib::NewButton* getHintButton() const { return m_hintButton; }
    dslib::NewSpriteObject const& getConfirmHighlight() const { return m_confirmHighlight; }

protected:
    // The menu's button of that id; null when the menu has none.
    dslib::NewButton* findButton(unsigned id) const;
    // Whether the position lies in the object's absolute box, in whole pixels, bounds included.
    static bool isWithin(dslib::Object const* object, dslib::basic_sVector<int> const& position);

private:
    bool m_isPanningTutorialRunning = false;
    bool m_isHintEnabled = true;
    uint32_t m_idleFrames = 0;
    dslib::NewButton* m_backButton;
    dslib::NewButton* m_confirmButton;
    dslib::NewButton* m_panLeftButton;
    dslib::NewButton* m_panRightButton;
    dslib::NewButton* m_hintButton;
    dslib::NewSpriteObject m_confirmHighlight;  // attached to the confirm button, never shown
};

}  // namespace game
