#include "game/shell/Globals.h"

#include "dslib/scene/BaseGame.h"
#include "game/cutscenes/Cutscene.h"
#include "game/save/Save.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Player.h"
#include "game/vfx/TouchSparkles.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

// One real object under both names: the engine sees its table part, the game the whole.
game::Globals the;
dslib::GlobalTable& theDSLib = the;

static_assert(std::is_trivial<game::Globals>::value,
              "the global object is plain data, zero from load");

namespace game {

namespace {

// What the 64-bit build really has: 38 engine slots and 6 game pointers, each a native pointer.
constexpr std::size_t kExpectedWords = dslib::GlobalTable::kSlotCount + 6;

template <typename T>
void deleteSlot(T*& slot)
{
    T* object = slot;
    slot = nullptr;
    delete object;
}

}  // namespace

bool Globals::checkParents() const
{
    return this == &the && static_cast<const dslib::GlobalTable*>(this) == &theDSLib;
}

bool Globals::checkSize() const
{
    return sizeof(Globals) == kExpectedWords * sizeof(void*);
}

void Globals::initialize()
{
    if (!checkParents() || !checkSize()) {
        std::puts("Globals sanity checks failed, please see Globals.");
        return;
    }
    std::memset(static_cast<void*>(this), 0, sizeof(Globals));
}

void Globals::preGame()
{
    dslib::GlobalTable::preGame();
    if (m_pSave == nullptr) {
        m_pSave = new save::Save();
    }
    m_pPersistence = m_pSave;
    if (m_pPlayer == nullptr) {
        m_pPlayer = new Player();
    }
    if (m_pAchievements == nullptr) {
        m_pAchievements = new AchievementsInterface();
    }
    if (m_pTouchSparkles == nullptr) {
        m_pTouchSparkles = new TouchSparkles();
    }
    if (m_pCutscene == nullptr) {
        m_pCutscene = new ics::Cutscene();
    }
    dslib::BaseGame* game = new dslib::BaseGame(new GameImpl());
    m_pBaseGame = game;
    m_pGame = game;
    game->init();
}

void Globals::deinit()
{
    // The engine's game slot and persistence slot only mirror the game's own pointers.
    if (m_pBaseGame == m_pGame) {
        m_pBaseGame = nullptr;
    }
    if (m_pPersistence == m_pSave) {
        m_pPersistence = nullptr;
    }
    deleteSlot(m_pGame);
    deleteSlot(m_pCutscene);
    deleteSlot(m_pTouchSparkles);
    deleteSlot(m_pAchievements);
    deleteSlot(m_pPlayer);
    deleteSlot(m_pSave);
    dslib::GlobalTable::deinit();
}

}  // namespace game
