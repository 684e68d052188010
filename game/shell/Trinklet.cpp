/*
 * Keeps bonus-item state in two 32-bit masks. One is a static mask of items found among the
 * current player's downloads; the other is the current save slot's mask of items switched on.
 * initAvailableTrinklets fills the first from the pack folders and switches each found item on,
 * and isActivated needs both bits. playTrinkletVOPhrase builds clip names from the item number and
 * queues the narration. Without a save or a current slot, nothing reads as activated and
 * setActivated does nothing.
 */
#include "game/shell/Trinklet.h"

#include <string>
#include <vector>

#include "QRX.h"
#include "SystemData.h"
#include "dslib/sound/CarvSound.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"

namespace game {

namespace {

// Name clips are this prefix plus the item number counted from 1 plus ".ogg"; item 0, for example,
// gives Trinklets_Nar_Name_1.ogg.
char const* const TRINKLET_VO_RESOURCE = "Trinklets_Nar_Name_";
char const* const TRINKLET_VO_RESOURCE_DESC = "Trinklets_Nar_Description_";
char const* const SANS_TRINKLET_AUDIO_FILE = "Trinklets_Nar_Dont have this.ogg";
char const* const HAVE_TRINKLET_AUDIO_FILE = "Trinklets_Nar_Youhavethis.ogg";

// Items of one kind share their description clip.
unsigned const kDescriptionClip[Trinklet::kCount] = {1, 2, 3, 4, 4, 6, 6, 1};

// Bits per mask; ids at or above it are refused before any shift.
constexpr unsigned kWordBits = 32;

save::Slot* currentSlot()
{
    return the.m_pSave != nullptr ? the.m_pSave->getCurrentSlot() : nullptr;
}

}  // namespace

uint32_t Trinklet::m_sTrinkLetsAvailable = 0;

bool Trinklet::isAvailable(ID id)
{
    // The bound test runs first, so the shift never happens with an id of 32 or more.
    return id < kWordBits && (m_sTrinkLetsAvailable & (1u << id)) != 0;
}

bool Trinklet::isActivated(ID id)
{
    save::Slot const* const slot = currentSlot();
    // An item whose bit is set in the slot but that was not found for this player reads as off.
    return slot != nullptr && isAvailable(id) && (slot->trinkletBits & (1u << id)) != 0;
}

void Trinklet::setActivated(ID id, bool on)
{
    save::Slot* const slot = currentSlot();
    // A bit beyond the word would be an undefined shift.
    if (slot == nullptr || id >= kWordBits) {
        return;
    }
    if (on) {
        slot->trinkletBits |= 1u << id;
    } else {
        slot->trinkletBits &= ~(1u << id);
    }
}

void Trinklet::initAvailableTrinklets()
{
    const tPlayerID player = QRX::CSystem().GetCurrentPlayerID();
    const std::vector<Glib::ustring> folders = QRX::CMicroDownloads().get(player);
    for (Glib::ustring const& folder : folders) {
        // An empty entry would name the meta file at the root of the file system.
        if (folder.empty()) {
            continue;
        }
        if (!BaseUtils::Instance()->FileExists(folder + "/meta.inf")) {
            continue;
        }
        // Only the item type counts; the pack carries nothing else the game uses.
        const int type = QRX::CMetaInfo(folder).GetMDLType();
        // Types outside 1 to kCount are skipped; type 1 becomes id 0 and type 8 becomes id 7.
        if (type < 1 || type > static_cast<int>(kCount)) {
            continue;
        }
        const ID id = static_cast<ID>(type - 1);
        m_sTrinkLetsAvailable |= 1u << id;
        // Each run switches every found item on, setting its slot bit even if it had been cleared.
        setActivated(id, true);
    }
}

void Trinklet::playTrinkletVOPhrase(ID id)
{
    dslib::CarvSound* const sound = the.m_pCarvSound;
    if (id >= kCount || sound == nullptr) {
        return;
    }
    // id + 1 is promoted to int before to_string, so the uint8_t prints as a number, not as a
    // character.
    const std::string name = TRINKLET_VO_RESOURCE + std::to_string(id + 1) + ".ogg";
    if (!isAvailable(id)) {
        sound->queueVO(name.c_str(), true);
        sound->queueVO(SANS_TRINKLET_AUDIO_FILE, false);
    } else if (isActivated(id)) {
        // The description number comes from the shared table; ids 3 and 4, for example, both give
        // Trinklets_Nar_Description_4.ogg.
        const std::string description = TRINKLET_VO_RESOURCE_DESC + std::to_string(kDescriptionClip[id]) + ".ogg";
        sound->queueVO(HAVE_TRINKLET_AUDIO_FILE, true);
        sound->queueVO(name.c_str(), false);
        sound->queueVO(description.c_str(), false);
    }
}

}  // namespace game
