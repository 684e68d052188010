// The game's full-screen scripted cutscene player: the start-up logo sequence of backgrounds and
// wipes, and the speaker-head operations of talking scenes that the game keeps but never plays.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/media/CutsceneImpl.h"

namespace game {

class GameCutsceneImpl : public dslib::CutsceneImpl {
public:
    static constexpr uint32_t kNoSound = 0xFFFFFFFFu;

    explicit GameCutsceneImpl(uint32_t cutsceneId);
    ~GameCutsceneImpl() override;

    using dslib::CutsceneImpl::receive;
    // Runs the script when the base lets the next segment run.
    void update() override;
    // Tap to continue, then the home key ends any cutscene but the logo sequence (id 0).
    void receive(dslib::Event<dslib::InputEvent> const& event) override;

    // The logo sequence, one step per segment; every cutscene id plays it.
    void CSSplashScreens();
    // Leaves the cutscene, unless a game-state change is under way: a state in test mode only
    // leaves test mode; the splash screens (id 0) queue the title menu; any other cutscene goes to
    // the queued state, or to the party room when none is queued.
    void endCutscene();

    uint32_t getCutsceneId() const { return static_cast<uint32_t>(getId()); }
    uint32_t getSoundId() const { return m_soundId; }

    // Talking scenes; their named objects are the runner's.
    void createTalkingScene(char const*) {}
    void createPlayerMouth() {}
    void makePlayerVeryHappy() {}
    void addPlayerToCS() {}
    void setResource(std::string const& objectName, std::string const& resourceName);
    // Stops the cutscene's sound, whatever it is given.
    void playSound(unsigned);
    // Fades the named object out from startFrame and then removes it; its name is given up at once.
    void removeObj(std::string const& name, unsigned frames, unsigned startFrame);
    void tintPlayer(unsigned short colour);
    void tintNPC(unsigned short colour);
    void gotoNextCS();
    void makeNPCVeryHappy();
    void createNPCMouth();
    void makeNPCSad();
    void showNPCDialogTail(bool show);
    void showPlayerDialogTail(bool show);

private:
    void tint(char const* const* names, unsigned count, unsigned short colour);
    void addSpeakerHead(std::string const& name, char const* pose);

    uint32_t m_soundId = kNoSound;
};

}  // namespace game
