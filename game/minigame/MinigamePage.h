// The base of every minigame page: the shared back, hint and confirm buttons, idle prompts, the page's
// sound effects, answer logging and tables of scripted steps played on the global sequencer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "game/cutscenes/Cutscene.h"
#include "game/minigame/MinigameDefs.h"
#include "game/shell/RXPHubMenu.h"

namespace game {

class MinigameMenuHub;
namespace cscharacter {
class CutsceneCharacter;
}

// 0 begins a new major cutscene before the step; any other value adds to the queue.
enum ScenePriority : uint32_t {
    SCENE_PRIORITY_NEW = 0,
    SCENE_PRIORITY_QUEUE = 1,
};

struct CutsceneCBInfo {
    void (*callback)(void*);
    void* data;

    void executeCB() const
    {
        if (callback != nullptr) {
            callback(data);
        }
    }
};

// One scripted step; pages keep them in constant tables.
struct MinigameCutsceneData {
    uint32_t continueCurrent;  // 0: begin a new major cutscene before this step
    char const* voKey;
    char const* const* voAlternatives;
    int numAlternatives;
    int speaker;  // 0 narrator, 1 or 2 the page's scene character, other values no line
    void (*callback)(void*);
    bool (*untilDone)(void*);
    ics::WaitOrNot wait;
    int delay;
};

// The page's idle prompts; a sequence id is its position plus 1, id 0 is none.
class InactivityCSDir {
public:
    unsigned addTimeOutSequence(void (*callback)(void*), void* data);
    void setCurSequenceTo(unsigned id);
    unsigned getCurSequenceId() const { return m_curIndex + 1; }
    bool isCurSequenceId(unsigned id) const { return id == getCurSequenceId(); }
    bool isInited() const { return !m_sequences.empty(); }
    void triggerInactivityCB() const;
    void clearSequenceDir() { m_sequences.clear(); }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    unsigned getNumSequences() const { return static_cast<unsigned>(m_sequences.size()); }

private:
    std::vector<dslib::Ref<CutsceneCBInfo>> m_sequences;
    uint32_t m_curIndex = 0;
    bool m_enabled = false;
};

class MinigamePage : public RXPHubMenu {
public:
    enum PageType : uint32_t {
        PAGE_MAIN = 0,
        PAGE_EXTRA = 1,
        PAGE_INTRO = 2,
        PAGE_RESULT = 3,
    };

    static constexpr unsigned BUTTON_CONFIRM = 100;
    static constexpr unsigned BUTTON_BACK = 99;
    static constexpr unsigned BUTTON_HINT = 110;
    static constexpr uint32_t INACTIVITY_PROMPT_TICKS = 420;
    static constexpr uint32_t NO_SFX = 0xFFFFFFFFu;
    static constexpr uint32_t NO_QUESTION = 0xFFFFFFFFu;

    static dslib::GenericMenuID const ID;

    MinigamePage(std::string const& menuName, dslib::BaseMenuHub* hub, unsigned menuId, bool initSceneCharacter,
                 PageType type);
    ~MinigamePage() override;

    void receive(dslib::Event<dslib::ButtonEvent> const& event) override;
    void update() override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || RXPHubMenu::isA(id); }
    void handleInput(dslib::Event<dslib::InputEvent> const& event) override;
    virtual void actOnInput(dslib::Event<dslib::InputEvent> const&) {}
    virtual unsigned getQuestionID(MGLoggingData const* table, unsigned rowCount,
                                   MinigamesEnum::GameType gameType) const;
    virtual char const* getInactivityPromptFileName() { return nullptr; }
    virtual void initIdleSequenceDir() {}
    virtual void resetInactivityCount();
    virtual bool isHintButtonTouchable();

    void initSceneCharacter();
    void playSFX(std::string const& name);
    void playCorrectAnswerSFX(ScenePriority priority, ics::WaitOrNot wait);
    void playWrongAnswerSFX(ScenePriority priority, ics::WaitOrNot wait);
    void recordQuestionResponse(unsigned questionId, AnswerCategory category, AnswerId answer) const;
    void trackGameHintAchievement() const;
    void terminateCutscene();
    void playInactivityPrompt(char const* key, ics::WaitOrNot wait, int delay);
    void playCutscene(MinigameCutsceneData const* steps, unsigned count);
    void playCSHelper(MinigameCutsceneData const* step, bool speak);

    static bool areCheatsEnabled();

    MinigameMenuHub* getMinigameHub() const { return m_pMinigameHub; }
    InactivityCSDir& getInactivityDir() { return m_inactivityDir; }
    PageType getPageType() const { return m_pageType; }
    uint32_t getSFXHandle() const { return m_sfxHandle; }
    cscharacter::CutsceneCharacter* getSceneCharacter() const { return m_pSceneCharacter; }

private:
    void playAnswerSFX(ScenePriority priority, AnswerId answer);
    void placeDebugButtons();

    MinigameMenuHub* m_pMinigameHub = nullptr;
    InactivityCSDir m_inactivityDir;
    PageType m_pageType;
    uint32_t m_sfxHandle = NO_SFX;
    cscharacter::CutsceneCharacter* m_pSceneCharacter = nullptr;
};

}  // namespace game
