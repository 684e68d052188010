// The base of the minigame hubs: one minigame whose screens are menu pages switched by the engine's
// menu hub. It keeps the play's answer sheet, writes the activity records of the usage log and ends
// the minigame.
#pragma once

#include <cstdint>

#include "dslib/ui/BaseMenuHub.h"
#include "game/minigame/Minigame.h"
#include "game/rooms/OrletEvents.h"

namespace game {

class MgAnswerSheetDescr;

class MinigameMenuHub : public Minigame, public dslib::BaseMenuHub {
public:
    enum ExitResult : uint32_t {
        EXIT_COMPLETED = 1,
        EXIT_BACK = 3,
        EXIT_NONE = 5,
    };

    static dslib::BaseMenuHubID const ID;

    MinigameMenuHub();
    ~MinigameMenuHub() override;

    void update() override;
    void handleInput(dslib::Event<dslib::InputEvent> const& event) override;
    dslib::BaseMenuHubID getClassId() const override { return ID; }
    bool isA(dslib::BaseMenuHubID id) const override { return id == ID || id == BASE_MENU_HUB_ID; }
    void hubUpdate() override;
    // Pages act on their own buttons; the hub has nothing to do with them.
    void evalButtonPress(dslib::Event<dslib::ButtonEvent> const&, unsigned) override {}

    // Reports goals, counts and evaluates a completed play, saves and leaves the minigame; a minigame
    // started from the debug menu returns there without any of that.
    void exitMinigame(unsigned result, OrletEvents::OrletEventsEnum event);

    static void evaluatePlaySession(MinigameMenuHub* hub);
    static void analyzeAnswerRecordForStreakGoals(MinigameMenuHub* hub);

    void logActivityStart();
    void logActivityExit();

    MgAnswerSheetDescr* getAnswerSheet() const { return m_pAnswerSheet; }
    uint32_t getExitResult() const { return m_exitResult; }
    bool isActivityStartLogged() const { return m_activityStartLogged; }

private:
    MgAnswerSheetDescr* m_pAnswerSheet;
    uint32_t m_exitResult = EXIT_NONE;
    bool m_activityStartLogged = false;
};

}  // namespace game
