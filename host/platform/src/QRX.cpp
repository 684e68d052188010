/*
 * Answers the title's system, player-profile, meta-info and download queries from the process-wide
 * Settings and from small files on disk. Player id, locale, name, grade and the cheat switch come
 * straight from Settings. Badges are a JSON number list in each player's folder, read whole and
 * rewritten on every addition. A download's meta.inf is read line by line as key = value pairs.
 */
#include "QRX.h"

#include "FileUtil.h"
#include "Json.h"
#include "Kelm/DebugMPI.h"
#include "Internal.h"
#include "standin/MissingData.h"
#include "standin/Settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace QRX {

namespace {

using standin::Settings;

// Size limits handed to the file readers for a meta.inf and for a badges file.
constexpr size_t kMaxMetaBytes = 64 * 1024;
constexpr size_t kMaxBadgeBytes = 64 * 1024;

// A whole decimal (or 0x hexadecimal) number that fits in 32 bits.
bool parseU32(const std::string& text, uint32_t& out) {
    if (text.empty()) {
        return false;
    }
    // Decimal, or hexadecimal after "0x"; a leading zero does not mean octal.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = text.c_str() + (hex ? 2 : 0);
    // Checked before strtoull, which would otherwise skip leading blanks and accept a sign, so
    // "-1" would wrap to a huge value; "0x10" gives 16 and "010" gives 10.
    if (!std::isxdigit(static_cast<unsigned char>(digits[0]))) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits, &end, hex ? 16 : 10);
    if (errno != 0 || end == digits || *end != '\0' || value > 0xFFFFFFFFull) {
        return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

std::string badgesPath(tPlayerID id) { return Settings::current().playerFolder(id) + Settings::kBadgesFile; }

std::vector<uint32_t> readBadges(tPlayerID id) {
    return standin::json::readNumbersFile(badgesPath(id), kMaxBadgeBytes, "badges");
}

}  // namespace

CSystem::CSystem() = default;
CSystem::~CSystem() = default;
tPlayerID CSystem::GetCurrentPlayerID() const { return Settings::current().playerId; }
Glib::ustring CSystem::GetLocale() const { return Settings::current().locale; }
bool CSystem::AreCheatsEnabled() const { return Settings::current().developer; }

CPlayerProfile::CPlayerProfile(tPlayerID id) : m_id(id) {}
CPlayerProfile::~CPlayerProfile() = default;

// The stand-in knows one player's name and grade: every profile reports them.
Glib::ustring CPlayerProfile::GetName() const { return Settings::current().playerName; }
uint32_t CPlayerProfile::GetGrade() const { return Settings::current().playerGrade; }

int CPlayerProfile::AddBadge(uint32_t badge) {
    // Badge 0 is refused with 0 and nothing is written.
    if (badge == 0) {
        return 0;
    }
    // The whole list is read fresh, the badge appended and the full list written back.
    std::vector<uint32_t> badges = readBadges(m_id);
    // A badge the profile already has counts as stored: the title marks it earned either way.
    if (std::find(badges.begin(), badges.end(), badge) != badges.end()) {
        return 1;
    }
    badges.push_back(badge);
    // The player's folder may not exist yet, so it is created before the file is written; either
    // step failing reports 0.
    if (!standin::makeFolders(Settings::current().playerFolder(m_id)) ||
        !standin::writeFileAtomically(badgesPath(m_id), standin::json::writeNumbers("badges", badges))) {
        Carvossa::Kelm::CDebugMPI(0).DebugOut(2, "[platform] cannot store badge %u of player %u\n", badge, m_id);
        return 0;
    }
    return 1;
}

std::vector<uint32_t> CPlayerProfile::GetBadges() const { return readBadges(m_id); }

CMetaInfo::CMetaInfo(const Glib::ustring& folder) {
    // "/d/item" and "/d/item/" both give "/d/item/meta.inf"; an empty folder gives plain
    // "meta.inf".
    std::string path = folder.raw();
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += "meta.inf";
    std::string text;
    std::string why;
    if (!standin::readSmallFile(path, kMaxMetaBytes, text, &why)) {
        // The module cannot tell an unreadable meta file from one without a product: named here.
        Carvossa::Kelm::CDebugMPI(0).DebugOut(2, "[platform] %s: %s\n", path.c_str(), why.c_str());
        standin::MissingData::report("file", standin::detail::titleRelative(path).c_str(), why.c_str());
        return;
    }
    std::istringstream lines(text);
    std::string line;
    bool haveProduct = false;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = standin::trim(line.substr(0, equals));
        const std::string value = standin::trim(line.substr(equals + 1));
        if (key == "ProductID") {
            // A later ProductID line replaces an earlier one, so validity follows the last one; an
            // unparsable value resets the id to 0.
            haveProduct = parseU32(value, m_productId);
            if (!haveProduct) {
                m_productId = 0;
            }
        } else if (key == "PartNumber") {
            m_partNumber = value;
        } else if (key == "PackageVersion") {
            m_packageVersion = value;
        } else if (key == "MDLType") {
            uint32_t type = 0;
            // Values above the largest int would turn negative in the cast, so they fall back to 0
            // like unparsable ones.
            m_mdlType = parseU32(value, type) && type <= 0x7FFFFFFFu ? static_cast<int>(type) : 0;
        }
    }
    // Only a parsable ProductID makes the info valid; the other keys may be missing or blank.
    m_valid = haveProduct;
    if (!m_valid) {
        Carvossa::Kelm::CDebugMPI(0).DebugOut(2, "[platform] %s has no valid ProductID\n", path.c_str());
    }
}

CMetaInfo::~CMetaInfo() = default;

CMicroDownloads::CMicroDownloads() = default;
CMicroDownloads::~CMicroDownloads() = default;

std::vector<Glib::ustring> CMicroDownloads::get(tPlayerID player) const {
    // One folder per item, without the trailing "/": callers append "/meta.inf" themselves.
    std::vector<Glib::ustring> folders;
    for (std::string folder : Settings::current().downloads) {
        // "/dl/a//" becomes "/dl/a"; a lone "/" is kept, since stripping it would leave an empty
        // path.
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        folders.push_back(folder);
    }
    return folders;
}

}  // namespace QRX
