// Helpers of the game-shell tests: a player's data folder and settings, the game's save object and
// badge tracker in the global object, and readers of the save file and the usage log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../sound/TempFolder.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/BaseGameImpl.h"
#include "game/minigame/MinigameDefs.h"
#include "game/save/Save.h"
#include "game/shell/AchievementsInterface.h"
#include "standin/Settings.h"

namespace gametest {

// The minigames by short names, as the tests of the shell's records use them.
using game::MinigamesEnum::GameType;
constexpr GameType RR = game::MinigamesEnum::RIBBON_ROUNDUP;
constexpr GameType BB = game::MinigamesEnum::BUTTERFLY_BOWS;
constexpr GameType DU = game::MinigamesEnum::DRESS_UP;
constexpr GameType BD = game::MinigamesEnum::BOW_DESIGNER;
constexpr GameType NONE = game::MinigamesEnum::GAME_TYPE_NONE;

constexpr unsigned kSlotOffset = 1024;
constexpr unsigned kFileSize = 2804;

// The usage-log line of a badge-tracker event logged as the achievement of that id.
inline std::string achievementLine(unsigned id)
{
    return "{\"record\":\"AchievementEarned\",\"achievementId\":" + std::to_string(id) + "}";
}

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset);
uint32_t crc32Of(const uint8_t* data, size_t size);

// As in play, no sound trace from here on (a test's trace writes every call, which allocates): for
// tests that count allocations.
inline void stopSoundTrace()
{
    standin::Settings quiet = standin::Settings::current();
    quiet.tracePath.clear();
    standin::Settings::set(quiet);
}

// A fresh data folder (also the trace folder) and settings of player 1, grade 1, no developer
// switch. The global object holds this test's save and badge tracker while it runs.
class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings in force for the next save object built.
    void useSettings(uint32_t playerId, uint32_t grade, bool developer);
    // The save object, built (which creates the file) but not loaded.
    void createSave();
    // A save object as at start-up: built, loaded, and the badge tracker bound to its slot.
    void startGame();
    // Drops the save object and forgets what this run read and wrote, as leaving the game would.
    void endGame();

    std::vector<uint8_t> readSave() const;
    void writeSave(const std::vector<uint8_t>& bytes) const;
    std::string savePath() const { return m_folder.path() + "SAVE.DAT"; }
    // The usage log's lines written so far by this test.
    std::vector<std::string> usageLog() const;
    long countUsageLines(std::string const& line) const;

    save::Save& save() { return *m_save; }
    save::Slot& slot() { return *m_save->getCurrentSlot(); }

    soundtest::TempFolder m_folder;
    std::unique_ptr<save::Save> m_save;
    std::unique_ptr<game::AchievementsInterface> m_tracker;
    standin::Settings m_settings;
};

// The engine's game loop over the given hooks, with the input manager, timers, sound channel, screens,
// touch sparkles and cutscene sequencer of the global object, on a virtual clock; the save object is
// built but left for the start-up state to load.
class GameLoopFixture : public SaveFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and initialises the game loop (its start-up state exists when this returns).
    void startLoop(dslib::BaseGameImpl* hooks);
    // Moves the clock on by one 60 Hz tick.
    void tick();
    // Moves the clock on by one 60 Hz tick and runs one engine frame.
    void frame();
    void frames(unsigned count);
    // Requests the state without a wipe and runs the frame that performs the change.
    void change(dslib::GameStateID id, boost::shared_ptr<dslib::GameStateParameters> parameters = {});
    // A sound clip of that length in the audio folder.
    void clip(const std::string& name, uint32_t ms);
    // The file names of the clips the audio module was asked to start, in order.
    std::vector<std::string> startedClips() const;

    dslib::BaseGame* m_game = nullptr;
    uint64_t m_ticks = 0;
    uint64_t m_clockNanos = 0;
};

}  // namespace gametest
