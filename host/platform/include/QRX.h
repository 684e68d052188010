// The title manager: the current player, locale and developer switch; player profiles with badges;
// title meta information; the player's downloaded bonus items.
#pragma once
#include "SystemData.h"
#include "standin/Export.h"

#include <glibmm/ustring.h>
#include <cstdint>
#include <vector>

namespace QRX {

class STANDIN_API CSystem {
public:
    CSystem();
    ~CSystem();
    tPlayerID GetCurrentPlayerID() const;
    Glib::ustring GetLocale() const;       // "en-us", "en-gb", "en-au", ...
    bool AreCheatsEnabled() const;         // the developer flag
};

class STANDIN_API CPlayerProfile {
public:
    explicit CPlayerProfile(tPlayerID id);
    virtual ~CPlayerProfile();
    Glib::ustring GetName() const;
    uint32_t GetGrade() const;
    // Adds badge number badge (1-based) to the player's profile; non-zero when the profile holds
    // the badge afterwards (also when it already did), 0 for badge 0 or when it cannot be stored.
    // Badges live in <data path><player id>/badges.json ({"badges":[3,25]}); a damaged file reads
    // as no badges. Every profile reports the settings' player name and grade.
    int AddBadge(uint32_t badge);
    std::vector<uint32_t> GetBadges() const;

private:
    tPlayerID m_id;
};

// The meta information of a title or of a downloaded item folder: <folder>/meta.inf, lines of
// "Key=Value" (ProductID, PartNumber, PackageVersion, MDLType). Valid when the file exists and holds
// a ProductID that is a whole unsigned 32-bit number (decimal, or hexadecimal after "0x"). The
// folder may be given with or without its trailing "/".
class STANDIN_API CMetaInfo {
public:
    explicit CMetaInfo(const Glib::ustring& folder);
    ~CMetaInfo();
    bool IsValid() const { return m_valid; }
    uint32_t GetProductId() const { return m_productId; }
    Glib::ustring GetPartNumber() const { return m_partNumber; }
    Glib::ustring GetPackageVersion() const { return m_packageVersion; }
    int GetMDLType() const { return m_mdlType; }

private:
    bool m_valid = false;
    uint32_t m_productId = 0;
    Glib::ustring m_partNumber;
    Glib::ustring m_packageVersion;
    int m_mdlType = 0;
};

// The player's downloaded bonus items: one folder each, from the settings' download folders, given
// without the trailing "/" (callers append "/meta.inf").
class STANDIN_API CMicroDownloads {
public:
    CMicroDownloads();
    ~CMicroDownloads();
    std::vector<Glib::ustring> get(tPlayerID player) const;
};

}  // namespace QRX
