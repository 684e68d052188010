/*
 * Answers platform questions by asking the system and player-profile services anew on each call
 * and turning their strings into small codes; nothing is cached between calls.
 */
#include "platform/app/cvutils.h"

#include "QRX.h"
#include "SystemData.h"

namespace cvutils {

namespace {

constexpr tPlayerID kGuestPlayerId = 3;

}  // namespace

std::string getPlayerName()
{
    const tPlayerID id = QRX::CSystem().GetCurrentPlayerID();
    if (id == kGuestPlayerId)
        return "Guest";
    return QRX::CPlayerProfile(id).GetName().raw();
}

int getPlatform()
{
    static const char* const kNames[] = {"Vistrel", "MAVE", "Tolven", "PERISTAL"};
    const Glib::ustring name = BaseUtils::Instance()->GetPlatformName();
    // Compares exactly, case included, so "mave" falls through to 4; the loop bound must track the
    // table's four names.
    for (int i = 0; i < 4; ++i) {
        if (name == kNames[i])
            return i;
    }
    return 4;
}

bool isTX900Device()
{
    const Glib::ustring name = BaseUtils::Instance()->GetPlatformName();
    return name == "MAVE" || name == "PERISTAL";
}

int getLocality()
{
    const Glib::ustring locale = QRX::CSystem().GetLocale();
    if (locale == "en-gb")
        return 1;
    if (locale == "en-au")
        return 2;
    return 0;
}

}  // namespace cvutils
