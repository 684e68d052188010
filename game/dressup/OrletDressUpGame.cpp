/*
 * Hub of the dress-up minigame. The constructor registers its four pages, builds the item
 * catalogue and the level record, and then asks for the intro page. loadMenu creates the page
 * object for the pending menu id, falling back to a plain HubMenu for an unknown id. Pages find
 * the hub through fromHub, read its shared fields, and hand their round totals and final outfit
 * back through those fields and noteFinalOutfit.
 */
#include "game/dressup/OrletDressUpGame.h"

#include "Kelm/DebugMPI.h"
#include "game/dressup/OrletDressUpCurriculum.h"
#include "game/dressup/OrletDressUpIntro.h"
#include "game/dressup/OrletDressUpMakeOutfit.h"
#include "game/dressup/OrletDressUpResults.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"

namespace game {

dslib::BaseMenuHubID const OrletDressUpGame::ID = dslib::BaseMenuHub::getTypeIDByName("OrletDressUpGame");

namespace {
// Debug module used for fromHub's cast error.
constexpr uint32_t kDebugModule = 1024;
constexpr size_t kOutfitSections = 3;
}  // namespace

OrletDressUpGame::OrletDressUpGame()
{
    // Room for the outfit's three sections.
    m_finalOutfit.reserve(kOutfitSections);
    for (unsigned id : {PAGE_INTRO, PAGE_CURRICULUM, PAGE_MAKE_OUTFIT, PAGE_RESULTS}) {
        addMenu(new dslib::MenuMetaInfo(id, ""));
    }
    m_itemManager = dslib::Ref<odgdefs::ItemManager>(new odgdefs::ItemManager());
    // The catalogue and level record are both set before the intro page is requested.
    initLevelData();
    changeToMenu(PAGE_INTRO);
}

// Members go in reverse order: the outfit's handles, the level record, then the catalogue.
OrletDressUpGame::~OrletDressUpGame() = default;

void OrletDressUpGame::loadMenu()
{
    const unsigned id = getPendingMenuId();
    switch (id) {
    case PAGE_INTRO:
        forceMenu(new OrletDressUpIntro(this, id));
        break;
    case PAGE_CURRICULUM:
        forceMenu(new OrletDressUpCurriculum(this, id));
        break;
    case PAGE_MAKE_OUTFIT:
        forceMenu(new OrletDressUpMakeOutfit(this, id));
        break;
    case PAGE_RESULTS:
        forceMenu(new OrletDressUpResults(this, id));
        break;
    default:
        forceMenu(new dslib::HubMenu("", this, id));
        break;
    }
}

void OrletDressUpGame::initLevelData()
{
    Player* player = the.m_pPlayer;
    // With no player, level 0 and sub-level 0 are loaded.
    const unsigned level = player != nullptr ? player->getMinigameLevel(MinigamesEnum::DRESS_UP) : 0;
    const unsigned subLevel = player != nullptr ? player->getMinigameSubLevel(MinigamesEnum::DRESS_UP) : 0;
    m_levelInfo = odgdefs::loadLevelInfo(level, subLevel);
    // A save that records an earlier play marks the how-to-play as played, so the demonstration is
    // not forced again.
    if (the.m_pSave != nullptr && the.m_pSave->getHasPlayed(MinigamesEnum::DRESS_UP) && player != nullptr) {
        player->setHTPPlayed(MinigamesEnum::DRESS_UP);
    }
}

void OrletDressUpGame::noteFinalOutfit(std::vector<dslib::ResourceRef<dslib::ResourceData, 0> >& outfit)
{
    // A swap, not a copy: the caller's vector receives whatever handles the hub held before.
    m_finalOutfit.swap(outfit);
}

OrletDressUpGame* OrletDressUpGame::fromHub(dslib::BaseMenuHub* hub)
{
    // isA also accepts the hub's base types, so only a hub that reports the dress-up id passes.
    // Any other hub, or null, prints its name and returns null.
    if (hub != nullptr && hub->isA(ID)) {
        return static_cast<OrletDressUpGame*>(hub);
    }
    Carvossa::Kelm::CDebugMPI debug(kDebugModule);
    std::string const& hubName =
        hub != nullptr ? hub->getName() : dslib::BaseMenuHub::getNameByTypeID(dslib::BaseMenuHub::INVALID_MENU_HUB_ID);
    debug.DebugOut(0, "ERROR:  %s can't be cast to a %s!!\n", hubName.c_str(),
                   dslib::BaseMenuHub::getNameByTypeID(ID).c_str());
    return nullptr;
}

}  // namespace game
