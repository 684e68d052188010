#include "SystemData.h"

#include "FileUtil.h"
#include "standin/Settings.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using standin::Settings;

// The folder that holds the given folder ("/a/b/" -> "/a/"); the root stays the root.
std::string parentFolder(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return path == "." || path.empty() ? "../" : "./";
    }
    return path.substr(0, slash + 1);
}

// A name inside one of the platform's own folders. Leading slashes name the folder itself (the
// engine asks for "/icon.png" when an art name begins with a slash); a ".." segment would leave the
// folder, so such a name is refused.
bool confinedName(const std::string& name, std::string& relative) {
    size_t start = 0;
    while (start < name.size() && name[start] == '/') {
        ++start;
    }
    relative = name.substr(start);
    if (relative.empty()) {
        return false;
    }
    size_t segment = 0;
    while (segment <= relative.size()) {
        size_t end = relative.find('/', segment);
        if (end == std::string::npos) {
            end = relative.size();
        }
        if (relative.compare(segment, end - segment, "..") == 0 && end - segment == 2) {
            return false;
        }
        segment = end + 1;
    }
    return true;
}

Glib::ustring findIn(const std::string& folder, const Glib::ustring& name) {
    std::string relative;
    if (!confinedName(name.raw(), relative)) {
        return Glib::ustring();
    }
    return folder + relative;
}

}  // namespace

CSystemData* CSystemData::Instance() {
    static CSystemData data;
    return &data;
}

Glib::ustring CSystemData::GetCurrentTitlePath() const { return Settings::current().titlePath; }
// The title sits in the platform's program folder; the platform's base folder holds its own art and
// fonts; the cartridge is the title itself.
Glib::ustring CSystemData::GetProgramFilesPath() const { return parentFolder(Settings::current().titlePath); }
Glib::ustring CSystemData::GetBasePath() const { return parentFolder(Settings::current().artPath); }
Glib::ustring CSystemData::GetRootPath() const { return "/"; }
Glib::ustring CSystemData::GetCartPath() const { return Settings::current().titlePath; }
Glib::ustring CSystemData::GetBaseTutorialPath() const { return parentFolder(Settings::current().artPath) + "tutorials/"; }

Glib::ustring CSystemData::GetLocalDataPath(tPlayerID player, tPackageID package) const {
    const std::string path = Settings::current().packageFolder(player, package);
    standin::makeFolders(path);
    return path;
}

tPlayerID CSystemData::GetCurrentPlayerID() const { return Settings::current().playerId; }
tPackageID CSystemData::GetCurrentGamePackageID() const { return Settings::current().packageId; }

Glib::ustring CSystemData::FindArt(const Glib::ustring& name) const {
    return findIn(Settings::current().artPath, name);
}

Glib::ustring CSystemData::FindFont(const Glib::ustring& name) const {
    return findIn(Settings::current().fontPath, name);
}

Glib::ustring CSystemData::FindAudio(const Glib::ustring& name) const {
    std::string relative;
    if (!confinedName(name.raw(), relative)) {
        return Glib::ustring();
    }
    const std::vector<std::string>& folders = Settings::current().audioPaths;
    for (const std::string& folder : folders) {
        const std::string path = folder + relative;
        if (standin::isRegularFile(path)) {
            return path;
        }
    }
    return folders.empty() ? name : Glib::ustring(folders.front() + relative);
}

BaseUtils* BaseUtils::Instance() {
    static BaseUtils utils;
    return &utils;
}

Glib::ustring BaseUtils::GetPlatformName() const { return Settings::current().platformName; }

bool BaseUtils::FileExists(const Glib::ustring& path) const {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}
