// The loop's calls into the other managers that need no GL context: the clean-up between game
// states, the save pump and its hold on a state change, and the frame hooks that wait for a
// manager's enabled flag.
#include <algorithm>

#include <gtest/gtest.h>

#include "LoopTestSupport.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/OamManager.h"
#include "dslib/gfx/OamPaletteManager.h"
#include "dslib/gfx/SpriteVramManager.h"
#include "dslib/gfx/TexturePlttVramManager.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/resource/ResourceLoader.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/Strings.h"
#include "dslib/scene/RootObject.h"
#include "dslib/ui/NewRadioButton.h"

using dslib::RootObject;
using namespace loop_test;

namespace {

class ManagedLoop : public LoopFixture {
protected:
    Managers managers;
};

struct NoData : dslib::ResourceLoader {
    dslib::ResourceData* loadData() const override { return nullptr; }
};

using Handle = dslib::ResourceRef<dslib::ResourceData, 0>;

// Gives the save area new bytes and arms the pump to write them after the countdown.
void startSave(PumpedSave& save, uint8_t seed, int countdown) {
    for (unsigned i = 0; i < PumpedSave::kAreaSize; ++i) {
        save.area[i] = static_cast<uint8_t>(i * 13 + seed);
    }
    save.startDeferredSave(countdown);
}

bool cardHoldsArea(Managers const& managers) {
    std::vector<uint8_t> const card = managers.readSave();
    std::vector<uint8_t> const& area = managers.save->area;
    return card.size() >= 1024u + area.size() && std::equal(area.begin(), area.end(), card.begin() + 1024);
}

size_t count(std::string const& entry) {
    return static_cast<size_t>(std::count(log().begin(), log().end(), entry));
}

} // namespace

TEST_F(ManagedLoop, ASwitchEmptiesTheTablesAndCachesOfTheStateLeft) {
    startGame();
    frames(3);
    dslib::Strings& strings = *theDSLib.m_pStrings;
    dslib::ResourceManager& resources = *theDSLib.m_pResourceManager;
    EXPECT_EQ(strings.get("TITLE", "GameStrings", -1), L"Bow Shop");
    ASSERT_EQ(strings.loadedCount(), 1u);
    resources.add("/sprites/cachedOnly", Handle(new NoData()));
    Handle const held(new NoData());
    resources.add("/sprites/held", held);
    ASSERT_EQ(resources.getCount(), 2);
    dslib::NewRadioButton::ms_activeRadioButtons[3] = nullptr;
    theDSLib.m_pTilesetManager->loadTileset(nullptr, 0, 0x4000, 0);

    game->setGameState(StateB::ID, nullptr, false);
    frame();
    ASSERT_EQ(game->getCurrentState()->getId(), StateB::ID);
    EXPECT_EQ(strings.loadedCount(), 0u);
    EXPECT_LT(resources.findUsed("/sprites/cachedOnly", -1), 0);
    EXPECT_GE(resources.findUsed("/sprites/held", -1), 0) << "an entry someone else holds stays";
    EXPECT_EQ(resources.getCount(), 1);
    EXPECT_TRUE(dslib::NewRadioButton::ms_activeRadioButtons.empty());
    EXPECT_TRUE(theDSLib.m_pTilesetManager->getManagers().empty());

    // The next lookup reads the table again.
    EXPECT_EQ(strings.get("TITLE", "GameStrings", -1), L"Bow Shop");
    EXPECT_EQ(strings.loadedCount(), 1u);
}

TEST_F(ManagedLoop, AWipedChangeWaitsUntilTheSaveIsWritten) {
    startGame();
    frames(3);
    startSave(*managers.save, 5, 2);
    game->setGameState(StateB::ID, nullptr, true);
    ASSERT_EQ(game->m_phase, 2u);

    unsigned held = 0;
    while (true) {
        frame();
        if (!managers.save->isSaving()) {
            break; // the pump finished in this frame's pre-frame step
        }
        ++held;
        EXPECT_EQ(game->m_phase, 2u);
        EXPECT_TRUE(inputEnabled()) << "input is taken only when the wipe-out starts";
        ASSERT_LT(held, 30u);
    }
    // Two countdown frames, the frame that queues the writers, and the frames that write them.
    EXPECT_GE(held, 4u);
    // The wipe-out started in the frame whose pre-frame step ended the save.
    EXPECT_EQ(game->m_phase, 3u);
    EXPECT_FALSE(inputEnabled());
    EXPECT_EQ(game->getCurrentState()->getId(), StateA::ID);
    EXPECT_TRUE(cardHoldsArea(managers));

    while (game->m_phase != 0) {
        frame();
        ASSERT_LT(RootObject::ms_frameCount, 100u);
    }
    EXPECT_EQ(game->getCurrentState()->getId(), StateB::ID);
    EXPECT_TRUE(inputEnabled());
}

TEST_F(ManagedLoop, PausedFramesGiveTheSaveGameItsPauseUpdate) {
    settingsFor("LoopStateA").canPause = true;
    startGame();
    frames(3);
    ManagerTrace trace;
    log().clear();
    frame();
    EXPECT_EQ(count("Persistence::preFrame"), 1u);
    EXPECT_EQ(count("Persistence::pauseUpdate"), 0u);

    game->pause();
    ASSERT_TRUE(game->isPaused());
    startSave(*managers.save, 9, 1);
    log().clear();
    frame();
    auto const state = std::find(log().begin(), log().end(), "LoopStateA.pauseUpdate");
    ASSERT_NE(state, log().end());
    EXPECT_EQ(*(state - 1), "hooks.pauseUpdate");
    ASSERT_NE(state + 1, log().end());
    EXPECT_EQ(*(state + 1), "Persistence::pauseUpdate");
    // The pump itself runs every frame, paused or not: the save ends while the game stays paused.
    for (int i = 0; i < 20 && managers.save->isSaving(); ++i) {
        frame();
    }
    EXPECT_FALSE(managers.save->isSaving());
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(cardHoldsArea(managers));

    game->unpause();
    log().clear();
    frame();
    EXPECT_EQ(count("Persistence::pauseUpdate"), 0u);
    EXPECT_EQ(count("LoopStateA.update"), 1u);
}

TEST_F(ManagedLoop, FrameHooksOfDisabledManagersAreSkipped) {
    startGame();
    frames(3);
    ManagerTrace trace;
    struct Case {
        char const* call;
        bool* enabled;
    };
    Case const cases[] = {
        {"Background::update", &theDSLib.m_pBackground->m_enabled},
        {"SpriteVramManager::clear", &theDSLib.m_pSpriteVramManager->m_enabled},
        {"OamPaletteManager::clear", &theDSLib.m_pOamPaletteManager->m_enabled},
        {"OamManager::postFrame", &theDSLib.m_pOamManager->m_enabled},
        {"TexturePlttVramManager::postFrame", &theDSLib.m_pTexturePlttVramManager->m_enabled},
        {"TexturePlttVramManager::scheduleUploads", &theDSLib.m_pTexturePlttVramManager->m_enabled},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.call);
        *c.enabled = false;
        log().clear();
        frame();
        EXPECT_EQ(count(c.call), 0u);
        *c.enabled = true;
        log().clear();
        frame();
        EXPECT_EQ(count(c.call), 1u);
    }
    // Hooks without an enabled flag run every frame.
    for (char const* call : {"DmaList::clear", "BGManager::preFrame", "TilesetManager::preFrame", "TilesetManager::postFrame",
                             "ObjectCollision::update", "VectorCollision::clearFrameLists", "DmaList::inVBlank"}) {
        EXPECT_EQ(count(call), 1u) << call;
    }

    // An enabled sprite table hides, at the end of the frame, every entry not added during it.
    dslib::OamManager& oam = *theDSLib.m_pOamManager;
    oam.initMain();
    dslib::OamEntry const entry = {0x0100, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        oam.addToMain(&entry);
    }
    frame();
    EXPECT_EQ(oam.m_main.m_used, 0u);
    EXPECT_EQ(oam.m_main.m_entries[2].attr0 & dslib::OamTable::kModeMask, 0x0100u);
    EXPECT_EQ(oam.m_main.m_entries[3].attr0 & dslib::OamTable::kModeMask, dslib::OamTable::kModeHidden);
}
