// The stand-in's settings: what the device's system data and title manager would report. Read from
// a file of "key = value" lines; '#' at the start of a line or after a blank starts a comment; a
// UTF-8 byte-order mark at the start of the file is skipped. Every key has a default. Folder paths end in "/" (added by finish()). Lists are ';'-separated.
//
//   title_path        folder of the title's files                 (default: the host's --title)
//   data_path         folder of the players' data                 (default: ./data/)
//   art_path          folder of the platform's art (FindArt)      (default: <title_path>system/art/)
//   font_path         folder of the platform's fonts (FindFont)   (default: <title_path>system/fonts/)
//   audio_path        folders searched by FindAudio, ';'-separated (default: <title_path>audio/)
//   player_id         current player id                           (default: 1)
//   player_name       name in the player's profile                (default: Player)
//   player_grade      grade in the player's profile               (default: 1)
//   package_id        current game package id                     (default: 1)
//   locale            e.g. en-us, en-gb, en-au                    (default: en-us)
//   platform_name     e.g. Vistrel, MAVE, Tolven, PERISTAL        (default: Vistrel)
//   display_width     display size in pixels                      (default: 320)
//   display_height                                                (default: 240)
//   developer         1 enables the developer switch              (default: 0)
//   downloads         bonus-item folders, ';'-separated           (default: none)
//   trace_path        where the usage log and sound trace go      (default: none: not written)
#pragma once
#include "standin/Export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct STANDIN_API Settings {
    std::string titlePath;
    std::string dataPath = "./data/";
    std::string artPath;
    std::string fontPath;
    std::vector<std::string> audioPaths;
    uint32_t playerId = 1;
    std::string playerName = "Player";
    uint32_t playerGrade = 1;
    uint32_t packageId = 1;
    std::string locale = "en-us";
    std::string platformName = "Vistrel";
    int displayWidth = 320;
    int displayHeight = 240;
    bool developer = false;
    std::vector<std::string> downloads;
    std::string tracePath;

    // The settings in force. Until set, defaults with the title path of the current folder. set()
    // finishes the settings it is given.
    static const Settings& current();
    static void set(const Settings& settings);

    // Reads a settings file over the values already in out. An unknown key or a bad value fails the
    // whole load: false, out unchanged, and error says why ("file:line: reason"). A file that cannot
    // be read fails the same way. load does not call finish(): the caller may change values (the
    // host's command line) first.
    static bool load(const std::string& file, Settings& out, std::string& error);
    // The folders of a player's data, made by whoever writes there first: the player's own
    // (<data path><player>/, the milestones and badges files) and the player's for one package
    // (<data path><player>/<package>/, the save).
    std::string playerFolder(uint32_t player) const;
    std::string packageFolder(uint32_t player, uint32_t package) const;
    static constexpr const char* kMilestonesFile = "milestones.json";
    static constexpr const char* kBadgesFile = "badges.json";

    // Fills the derived defaults (an empty title path becomes the current folder; art, font and
    // audio folders from the title path) and adds the trailing "/" to folders. Running it twice
    // changes nothing.
    void finish();
};

}  // namespace standin
