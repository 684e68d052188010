/*
 * Holds the process-wide Settings and reads them from a text file of "key = value" lines. load
 * parses into a copy of the given settings and hands it back only when every line applied. A bad
 * line therefore leaves the caller's settings untouched, and the error names the file and line.
 * set installs settings and current returns them, both under one mutex. current falls back to
 * defaults on first use. finish runs on every install, filling empty paths with defaults derived
 * from the title folder and ending every folder with a slash.
 */
#include "standin/Settings.h"

#include "FileUtil.h"
#include "standin/Printable.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace standin {

namespace {

// s_set tells whether s_current has been installed yet; all three are guarded by s_mutex.
std::mutex s_mutex;
bool s_set = false;
Settings s_current;

// "a; ;b ;" gives {"a", "b"}: each item is trimmed and empty ones are dropped.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ';')) {
        item = trim(item);
        if (!item.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

bool parseUnsigned(const std::string& text, uint64_t max, uint64_t& out) {
    // A leading digit is required because strtoull would otherwise skip blanks and accept a sign,
    // letting "-1" wrap to a huge value.
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // With max 0xFFFFFFFF, "4294967295" passes, while "4294967296" and "12x" fail.
    if (errno != 0 || *end != '\0' || value > max) {
        return false;
    }
    out = value;
    return true;
}

void addSlash(std::string& folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
}

std::string currentFolder() {
    char buffer[PATH_MAX];
    // If the working folder cannot be read, the title defaults to "./", relative to wherever the
    // process runs.
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        return "./";
    }
    return buffer;
}

// Applies one "key = value" pair; false with a reason for an unknown key or a bad value.
bool apply(Settings& s, const std::string& key, const std::string& value, std::string& why) {
    uint64_t number = 0;
    if (key == "title_path") {
        s.titlePath = value;
    } else if (key == "data_path") {
        s.dataPath = value;
    } else if (key == "art_path") {
        s.artPath = value;
    } else if (key == "font_path") {
        s.fontPath = value;
    } else if (key == "audio_path") {
        s.audioPaths = splitList(value);
    } else if (key == "downloads") {
        s.downloads = splitList(value);
    } else if (key == "trace_path") {
        s.tracePath = value;
    } else if (key == "player_name") {
        s.playerName = value;
    } else if (key == "locale") {
        s.locale = value;
    } else if (key == "platform_name") {
        s.platformName = value;
    } else if (key == "player_id" || key == "player_grade" || key == "package_id") {
        // All three keys share this 32-bit range check; the conditional below picks which member
        // receives the number.
        if (!parseUnsigned(value, 0xFFFFFFFFu, number)) {
            why = key + " needs an unsigned 32-bit number, not \"" + printable(value) + "\"";
            return false;
        }
        (key == "player_id" ? s.playerId : key == "player_grade" ? s.playerGrade : s.packageId) =
            static_cast<uint32_t>(number);
    } else if (key == "display_width" || key == "display_height") {
        // The display statistics carry the size in 16 bits.
        if (!parseUnsigned(value, 0xFFFF, number) || number == 0) {
            // Both 0 and anything above 65535 are refused, so each side is at least 1.
            why = key + " needs a size from 1 to 65535, not \"" + printable(value) + "\"";
            return false;
        }
        (key == "display_width" ? s.displayWidth : s.displayHeight) = static_cast<int>(number);
    } else if (key == "developer") {
        if (value == "1" || value == "true" || value == "yes") {
            s.developer = true;
        } else if (value == "0" || value == "false" || value == "no") {
            s.developer = false;
        } else {
            why = "developer needs 0 or 1, not \"" + printable(value) + "\"";
            return false;
        }
    } else {
        why = "unknown key \"" + printable(key) + "\"";
        return false;
    }
    return true;
}

}  // namespace

const Settings& Settings::current() {
    std::lock_guard<std::mutex> lock(s_mutex);
    // First use without an earlier set installs the defaults, run through finish so their paths
    // are filled in.
    if (!s_set) {
        s_current = Settings();
        s_current.finish();
        s_set = true;
    }
    return s_current;
}

void Settings::set(const Settings& settings) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_current = settings;
    s_current.finish();
    s_set = true;
}

bool Settings::load(const std::string& file, Settings& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot read: " + std::strerror(errno);
        return false;
    }
    // Parsing starts from the caller's settings, so keys absent from the file keep their earlier
    // values; out is written only once the whole file succeeds.
    Settings result = out;
    std::string line;
    unsigned lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Some editors begin a UTF-8 file with a byte-order mark.
        if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3);
        }
        std::string text = trim(line);
        // A '#' after a blank starts a comment; one inside a word ("take#2.ogg") does not.
        for (size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#', hash + 1)) {
            // "art_path = take#2 # note" keeps "take#2" and drops " # note", since only the second
            // '#' follows a blank.
            if (hash == 0 || text[hash - 1] == ' ' || text[hash - 1] == '\t') {
                text = trim(text.substr(0, hash));
                break;
            }
        }
        if (text.empty()) {
            continue;
        }
        const size_t equals = text.find('=');
        std::string why;
        if (equals == std::string::npos) {
            why = "expected \"key = value\"";
        } else {
            const std::string key = trim(text.substr(0, equals));
            if (key.empty()) {
                why = "missing key before \"=\"";
            } else {
                apply(result, key, trim(text.substr(equals + 1)), why);
            }
        }
        // apply reports through why, so a non-empty why ends the load at this line as "file:line:
        // reason".
        if (!why.empty()) {
            error = file + ":" + std::to_string(lineNumber) + ": " + why;
            return false;
        }
    }
    if (in.bad()) {
        error = file + ": read error";
        return false;
    }
    out = result;
    return true;
}

std::string Settings::playerFolder(uint32_t player) const { return dataPath + std::to_string(player) + "/"; }

std::string Settings::packageFolder(uint32_t player, uint32_t package) const {
    return playerFolder(player) + std::to_string(package) + "/";
}

void Settings::finish() {
    if (titlePath.empty()) {
        titlePath = currentFolder();
    }
    // titlePath gets its slash before the art, font and audio defaults are built from it:
    // title_path "/t" yields "/t/system/art/".
    addSlash(titlePath);
    if (dataPath.empty()) {
        dataPath = "./data/";
    }
    addSlash(dataPath);
    if (artPath.empty()) {
        artPath = titlePath + "system/art/";
    }
    addSlash(artPath);
    if (fontPath.empty()) {
        fontPath = titlePath + "system/fonts/";
    }
    addSlash(fontPath);
    if (audioPaths.empty()) {
        audioPaths.push_back(titlePath + "audio/");
    }
    for (std::string& folder : audioPaths) {
        addSlash(folder);
    }
    for (std::string& folder : downloads) {
        addSlash(folder);
    }
    // An empty trace path stays empty, since addSlash leaves empty folders alone.
    addSlash(tracePath);
}

}  // namespace standin
