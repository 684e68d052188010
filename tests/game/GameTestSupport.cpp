/*
 * Shared fixtures for the game tests. SaveFixture points the document base and the settings at a
 * temporary folder, owns the save and the achievements tracker, and reads the save file, the usage
 * log and the sound log back from that folder. GameLoopFixture builds on it with the engine's
 * global managers, a virtual clock and a BaseGame that startLoop creates. frame() advances the
 * clock by one sixtieth of a second and then runs the game once. TearDown undoes everything in
 * reverse order: the game, then the save, then the managers, then the settings.
 */
#include "GameTestSupport.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "dslib/core/Timers.h"
#include "dslib/core/math/Math.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/input/PhysicalInput.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "game/cutscenes/Cutscene.h"
#include "game/vfx/TouchSparkles.h"
#include "platform/vblank/Interrupts.h"
#include "standin/Clock.h"
#include "titlekit/clip.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "dslibi/dslibi.h"
#include "game/shell/Globals.h"

namespace gametest {

// Reads four bytes little-endian, so the bytes 01 02 03 04 give 0x04030201. The caller must make
// sure offset + 3 is inside the vector.
uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

uint32_t crc32Of(const uint8_t* data, size_t size)
{
    // This is zlib's crc32, starting from 0 over the whole buffer.
    return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

void SaveFixture::SetUp()
{
    ASSERT_FALSE(m_folder.path().empty());
    dslib::Math::initCRC32Table();
    // The folder path is copied into g_DOCBASE and cut off at the buffer's size.
    std::snprintf(g_DOCBASE, sizeof g_DOCBASE, "%s", m_folder.path().c_str());
    useSettings(1, 1, false);
    m_tracker = std::make_unique<game::AchievementsInterface>();
    the.m_pAchievements = m_tracker.get();
}

void SaveFixture::TearDown()
{
    endGame();
    the.m_pAchievements = nullptr;
    m_tracker.reset();
    g_DOCBASE[0] = '\0';
    // Default settings, finished, replace the ones this fixture set.
    standin::Settings defaults;
    defaults.finish();
    standin::Settings::set(defaults);
}

// Every path points into the temporary folder. finish() runs before set(), just as it does when
// TearDown restores the defaults.
void SaveFixture::useSettings(uint32_t playerId, uint32_t grade, bool developer)
{
    m_settings = standin::Settings();
    m_settings.titlePath = m_folder.path();
    m_settings.dataPath = m_folder.path();
    m_settings.tracePath = m_folder.path();
    m_settings.playerId = playerId;
    m_settings.playerGrade = grade;
    m_settings.developer = developer;
    m_settings.audioPaths = {m_folder.path()};
    m_settings.finish();
    standin::Settings::set(m_settings);
}

void SaveFixture::createSave()
{
    // The previous save is ended first, so the global pointer never outlives the save it points
    // at.
    endGame();
    m_save = std::make_unique<save::Save>();
    the.m_pSave = m_save.get();
}

void SaveFixture::startGame()
{
    createSave();
    m_save->loadGame();
    m_tracker->init();
}

void SaveFixture::endGame()
{
    the.m_pSave = nullptr;
    m_save.reset();
    // The backup stream's CRC state is reset, leaving no page marked valid for the next save.
    dslib::BufferedForwardBackupStream::initCRCArray();
    dslib::BufferedForwardBackupStream::ms_isCRCValid.assign(dslib::BufferedForwardBackupStream::kPageCount, false);
}

std::vector<uint8_t> SaveFixture::readSave() const
{
    std::ifstream in(savePath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SaveFixture::writeSave(const std::vector<uint8_t>& bytes) const
{
    std::ofstream out(savePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> SaveFixture::usageLog() const
{
    std::vector<std::string> lines;
    // When the log file does not exist, the loop reads nothing and the result is empty.
    std::ifstream in(m_folder.path() + "usage.jsonl");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

long SaveFixture::countUsageLines(std::string const& line) const
{
    std::vector<std::string> const lines = usageLog();
    return std::count(lines.begin(), lines.end(), line);
}

namespace {

constexpr uint64_t kNanosPerSecond = 1000000000ull;

template <class T>
void release(T*& slot)
{
    T* object = slot;
    slot = nullptr;
    delete object;
}

}  // namespace

void GameLoopFixture::SetUp()
{
    SaveFixture::SetUp();
    dslib::Interrupts::init();
    standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
    g_touchStackDepth = 0;
    dslib::physicalInput::s_button_event_queue.GetQueue();
    // Brightness starts at 0 here, and TearDown sets it back to 16.
    g_screenBrightness = 0;
    the.m_pInput = new dslib::Input();
    the.m_pTimers = new dslib::Timers();
    the.m_pCarvSound = new dslib::CarvSound();
    the.m_pScreens = new dslib::Screens();
    the.m_pTouchSparkles = new game::TouchSparkles();
    the.m_pCutscene = new game::ics::Cutscene();
    createSave();
}

void GameLoopFixture::TearDown()
{
    // The current state goes with the loop, while the managers it uses still exist.
    the.m_pBaseGame = nullptr;
    // The globals are cleared first, so nothing destroyed along with the game reaches a deleted
    // game through them.
    the.m_pGame = nullptr;
    delete m_game;
    m_game = nullptr;
    endGame();
    // The managers are released in reverse order of their creation in SetUp.
    release(the.m_pCutscene);
    release(the.m_pTouchSparkles);
    release(the.m_pScreens);
    release(the.m_pCarvSound);
    release(the.m_pTimers);
    release(the.m_pInput);
    dslib::NewSpriteObject::ms_pSFXTableFunc = nullptr;
    dslib::Interrupts::init();
    g_touchStackDepth = 0;
    g_screenBrightness = 16;
    standin::Clock::useReal();
    SaveFixture::TearDown();
}

void GameLoopFixture::startLoop(dslib::BaseGameImpl* hooks)
{
    m_game = new dslib::BaseGame(hooks);
    the.m_pBaseGame = m_game;
    the.m_pGame = m_game;
    m_game->init();
}

void GameLoopFixture::tick()
{
    ++m_ticks;
    // A microsecond into the tick: the tick count drops the low bits of the nanoseconds.
    const uint64_t target = m_ticks * kNanosPerSecond / 60 + 1000;
    standin::Clock::advance(target - m_clockNanos);
    m_clockNanos = target;
}

void GameLoopFixture::frame()
{
    tick();
    m_game->run();
}

void GameLoopFixture::frames(unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        frame();
    }
}

void GameLoopFixture::change(dslib::GameStateID id, boost::shared_ptr<dslib::GameStateParameters> parameters)
{
    // The change is requested without a wipe, and one frame is run so the new state is current
    // when change() returns.
    m_game->setGameState(id, parameters, false);
    frame();
}

void GameLoopFixture::clip(const std::string& name, uint32_t ms)
{
    std::string error;
    // Writes a 440 Hz clip lasting ms milliseconds into the temporary folder, under the given
    // name.
    ASSERT_TRUE(titlekit::writeClip(m_folder.path() + name, {ms, 440.0}, error)) << error;
}

std::vector<std::string> GameLoopFixture::startedClips() const
{
    std::vector<std::string> names;
    std::ifstream in(m_folder.path() + "sound.jsonl");
    const std::string marker = "\"call\":\"StartAudio\",\"path\":\"";
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(marker);
        if (at == std::string::npos) {
            continue;
        }
        const size_t start = at + marker.size();
        // The path runs up to the next quote. Only the part after the last slash is kept; a path
        // with no slash is kept whole, because npos + 1 wraps round to 0.
        const std::string path = line.substr(start, line.find('"', start) - start);
        names.push_back(path.substr(path.rfind('/') + 1));
    }
    return names;
}

}  // namespace gametest
