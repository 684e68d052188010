// System data: paths of the title and the player, and lookup of the platform's art, fonts and
// audio. Every path ends in "/". Values come from the stand-in's settings (standin::Settings).
#pragma once
#include "standin/Export.h"

#include <glibmm/ustring.h>
#include <cstdint>

using tPlayerID = uint32_t;
using tPackageID = uint32_t;

class STANDIN_API CSystemData {
public:
    static CSystemData* Instance();

    Glib::ustring GetCurrentTitlePath() const;
    Glib::ustring GetProgramFilesPath() const;
    Glib::ustring GetBasePath() const;
    Glib::ustring GetRootPath() const;
    Glib::ustring GetCartPath() const;
    Glib::ustring GetBaseTutorialPath() const;
    // The player's own data folder for a package: <data path><player id>/<package id>/, created
    // when missing. The other folders: the program folder is the one holding the title, the base
    // folder the one holding the art folder (tutorials in its tutorials/), the cartridge the title.
    Glib::ustring GetLocalDataPath(tPlayerID player, tPackageID package) const;
    tPlayerID GetCurrentPlayerID() const;
    tPackageID GetCurrentGamePackageID() const;

    // Full path of a file of the platform's art, fonts or audio. Names are looked up only in the
    // platform's own folders: leading "/" are read as the folder itself ("/icon.png" is the folder's
    // icon.png) and a name with a ".." segment finds nothing (an empty path). Audio is searched in the
    // audio folders in order. A name not found gives the path it would have in the first folder (so
    // opening it fails).
    Glib::ustring FindArt(const Glib::ustring& name) const;
    Glib::ustring FindFont(const Glib::ustring& name) const;
    Glib::ustring FindAudio(const Glib::ustring& name) const;

private:
    CSystemData() = default;
};

class STANDIN_API BaseUtils {
public:
    static BaseUtils* Instance();
    Glib::ustring GetPlatformName() const;
    bool FileExists(const Glib::ustring& path) const;

private:
    BaseUtils() = default;
};
