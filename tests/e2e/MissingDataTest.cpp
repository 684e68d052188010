// The missing-data report of whole runs: damaged title files are named in missing.jsonl (and counted
// once on standard error) while the game goes on, and a level or menu the title lacks is reported once.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "titlekit/archive.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace e2e {
namespace {

// A copy of the built sample title in a test's folder, to take things away from or damage.
class TitleCopy {
public:
    explicit TitleCopy(const std::string& folder) : m_path(folder + "/title") {
        fs::copy(BOWSHOP_TITLE_DIR, m_path, fs::copy_options::recursive);
    }
    const std::string& path() const { return m_path; }

    std::string read(const std::string& file) const { return readFile(m_path + "/" + file); }
    void write(const std::string& file, const std::string& bytes) const {
        fs::create_directories(fs::path(m_path + "/" + file).parent_path());
        std::ofstream(m_path + "/" + file, std::ios::binary | std::ios::trunc) << bytes;
    }
    void remove(const std::string& file) const {
        std::error_code ignored;
        fs::remove(m_path + "/" + file, ignored);
    }

    // A member of the asset archive, unpacked; empty when the archive has none of that path.
    std::string member(const std::string& path) const {
        titlekit::Bytes bytes;
        if (!titlekit::extractMember(archive(), path, bytes)) return std::string();
        return std::string(bytes.begin(), bytes.end());
    }
    // Takes the member out of the archive's directory (its bytes stay where they are, so every other
    // member's offset still holds). A file of the same path in the title's folder is then found instead.
    void removeMember(const std::string& path) const {
        const titlekit::Bytes before = archive();
        titlekit::ArchiveListing listing;
        ASSERT_TRUE(titlekit::listArchive(before, listing));
        const uint32_t hash = titlekit::archivePathHash(path);
        const size_t count = listing.entries.size();
        const auto gone = std::find_if(listing.entries.begin(), listing.entries.end(),
                                       [hash](const titlekit::ArchiveEntry& e) { return e.hash == hash; });
        ASSERT_NE(gone, listing.entries.end()) << path << " is not in the archive";
        listing.entries.erase(gone);
        titlekit::Bytes after(before.size(), 0);
        const uint32_t left = static_cast<uint32_t>(count - 1);
        for (int i = 0; i < 4; ++i) after[i] = static_cast<uint8_t>(left >> (8 * i));
        for (uint32_t i = 0; i < left; ++i) titlekit::writeArchiveEntry(after, i, listing.entries[i]);
        std::copy(before.begin() + static_cast<long>(4 + 16 * count), before.end(),
                  after.begin() + static_cast<long>(4 + 16 * count));
        titlekit::sealArchive(after);
        write("fs.arc", std::string(after.begin(), after.end()));
    }

private:
    titlekit::Bytes archive() const {
        const std::string bytes = read("fs.arc");
        return titlekit::Bytes(bytes.begin(), bytes.end());
    }
    std::string m_path;
};

std::vector<std::string> reportLines(const std::string& folder) { return readLines(folder + "/trace/missing.jsonl"); }

// The report's line of a kind and name, or empty; fails the test when there are two.
std::string lineOf(const std::vector<std::string>& lines, const std::string& kind, const std::string& name) {
    const std::string start = "{\"kind\":\"" + kind + "\",\"name\":\"" + name + "\",";
    std::string found;
    for (const std::string& line : lines) {
        if (line.compare(0, start.size(), start) != 0) continue;
        EXPECT_TRUE(found.empty()) << kind << " " << name << " is reported twice";
        found = line;
    }
    return found;
}

// Where a button of the title menu is, read from the title's own menu (so a moved button does not
// quietly break the test): the top-left corner of the object with that id, a few pixels in.
bool buttonOfTitleMenu(const std::string& json, int id, int& x, int& y) {
    rapidjson::Document menu;
    menu.Parse(json.c_str());
    if (menu.HasParseError()) return false;
    bool found = false;
    std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& value) {
        if (found) return;
        if (value.IsArray()) {
            for (const auto& element : value.GetArray()) walk(element);
        } else if (value.IsObject()) {
            const auto idMember = value.FindMember("id");
            const auto position = value.FindMember("position");
            if (idMember != value.MemberEnd() && idMember->value.IsInt() && idMember->value.GetInt() == id &&
                position != value.MemberEnd() && position->value.IsArray() && position->value.Size() >= 2) {
                x = position->value[0].GetInt() + 6;
                y = position->value[1].GetInt() + 6;
                found = true;
                return;
            }
            for (const auto& m : value.GetObject()) walk(m.value);
        }
    };
    walk(menu);
    return found;
}

TEST(MissingData, DamagedTitleFilesAreNamedAndTheGameGoesOn) {
    const std::string dir = makeTempFolder();
    const TitleCopy title(dir);
    // A title menu that stops in the middle, an empty voice clip, a music loop cut short, and a meta
    // file far too long: each once played or ran without a word (the menu black, the loop 0 ms long).
    const std::string menu = title.member("json/Title.json");
    ASSERT_FALSE(menu.empty());
    title.removeMember("json/Title.json");
    title.write("json/title.json", menu.substr(0, menu.size() / 2));
    title.write("audio/GAME_TITLE.ogg", "");
    const std::string music = title.read("audio/Global_Mus_UI.ogg");
    ASSERT_GT(music.size(), 100u);
    title.write("audio/Global_Mus_UI.ogg", music.substr(0, music.size() / 2));
    title.write("meta.inf", title.read("meta.inf") + std::string(70000, '#'));
    // And files that the game read without a word, though the screens came out broken: a voice
    // clip whose last page is damaged (as far as the decoder makes it out), a notification whose
    // banner is named by a number, a resource table cut in half, and an archive whose count is
    // zeroed (every member then missing).
    std::string voice = title.read("audio/Start_Nar_Begin.ogg");
    const size_t damagedPage = voice.rfind("OggS");
    ASSERT_GT(damagedPage, 0u) << "the clip spans pages";
    voice[voice.size() - 5] = static_cast<char>(voice[voice.size() - 5] ^ 0x20);
    title.write("audio/Start_Nar_Begin.ogg", voice);
    std::string notice = title.member("json/Notification_LevelUp.json");
    const std::string banner = "\"resource\": \"ui/notifications/LevelUpBanner\"";
    ASSERT_NE(notice.find(banner), std::string::npos);
    title.write("json/notification_levelup.json", notice.replace(notice.find(banner), banner.size(), "\"resource\": 7"));
    const std::string table = title.read("game.rdt");
    title.write("game.rdt", table.substr(0, table.size() / 2));
    std::string archive = title.read("fs.arc");
    archive.replace(0, 4, 4, '\0');
    title.write("fs.arc", archive);

    const HostResult run = runHost({"--title", "title", "--frames", "420", "--trace", "trace", "--data", "data"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = reportLines(dir);
    const std::string menuLine = lineOf(lines, "menu", "json/Title.json");
    EXPECT_NE(menuLine.find("\"reason\":\"damaged: Line "), std::string::npos) << menuLine;
    EXPECT_NE(lineOf(lines, "clip", "GAME_TITLE.ogg").find("\"reason\":\"damaged: "), std::string::npos);
    EXPECT_NE(lineOf(lines, "clip", "Global_Mus_UI.ogg").find("\"reason\":\"damaged: "), std::string::npos);
    EXPECT_NE(lineOf(lines, "file", "meta.inf").find("\"reason\":\"damaged: longer than 65536 bytes\""),
              std::string::npos);
    const std::string said[][3] = {
        {"clip", "Start_Nar_Begin.ogg", "damaged: the page at byte " + std::to_string(damagedPage) + " fails its checksum"},
        {"menu", "json/Notification_LevelUp.json", "damaged: \\\"resource\\\" should be a resource name, not a number"},
        {"file", "/Game.rdt", "damaged: cut short at " + std::to_string(table.size() / 2) + " bytes"},
        {"file", "/fs.arc", "damaged: its directory lists no members, yet " + std::to_string(archive.size() - 8) +
                                " bytes follow it"},
    };
    for (const auto& item : said) {
        EXPECT_NE(lineOf(lines, item[0], item[1]).find("\"reason\":\"" + item[2]), std::string::npos)
            << item[0] << " " << item[1];
    }
    // The host says so once, with the count and where the list is.
    const std::string counted = " title data items missing or damaged, see trace/missing.jsonl";
    const size_t at = run.err.find(counted);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(counted, at + 1), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("bowshop-host: " + std::to_string(lines.size()) + counted), std::string::npos) << run.err;
    // The game went on past the title menu's start: the voice-over after the title line started.
    EXPECT_NE(readFile(dir + "/trace/sound.jsonl").find("Start_Nar_Begin.ogg"), std::string::npos);
}

TEST(MissingData, ALevelOrMenuTheTitleLacksIsReportedOnceAndTheGameGoesOn) {
    const std::string dir = makeTempFolder();
    const TitleCopy title(dir);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(buttonOfTitleMenu(title.member("json/Title.json"), 4, x, y)) << "no play button in the title menu";
    title.remove("levels/homeleveldata.blob");
    if (!title.member("json/Hud_Home.json").empty()) title.removeMember("json/Hud_Home.json");
    // Play, once the title's introduction has had its time; the story's introduction then leads home.
    std::ofstream(dir + "/play.input") << "700 touch " << x << " " << y << "\n705 release " << x << " " << y << "\n";

    const HostResult run = runHost({"--title", "title", "--frames", "3600", "--input", "play.input", "--trace",
                                    "trace", "--data", "data"},
                                   dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("frame 3600/3600"), std::string::npos) << "the run ended early:\n" << run.err;
    const std::vector<std::string> lines = reportLines(dir);
    EXPECT_NE(lineOf(lines, "level", "/levels/HomeLevelData.blob").find("\"reason\":\"not found\""),
              std::string::npos);
    EXPECT_NE(lineOf(lines, "menu", "json/Hud_Home.json").find("\"reason\":\"not found\""), std::string::npos);
}

// The player's saves under the data folder, by path.
std::vector<std::string> savesUnder(const std::string& data) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, 8, "SAVE.DAT") == 0) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(MissingData, ADamagedSaveIsKeptBesideItNamedAndTheGameGoesOn) {
    const std::string dir = makeTempFolder();
    const std::vector<std::string> args = {"--title", BOWSHOP_TITLE_DIR, "--frames", "120", "--trace", "trace",
                                           "--data", "data"};
    // A first start formats the blank save it made: nothing of the player's to keep or name.
    HostResult run = runHost(args, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(reportLines(dir).empty());
    const std::vector<std::string> saves = savesUnder(dir + "/data");
    ASSERT_EQ(saves.size(), 1u);
    const std::string save = saves[0];
    std::string bytes = readFile(save);
    ASSERT_GT(bytes.size(), 1024u + 100u);
    ASSERT_EQ(bytes.compare(0, 4, "PELN"), 0) << "the first start leaves a formatted save";

    bytes[1024 + 100] = static_cast<char>(bytes[1024 + 100] ^ 0x20);
    std::ofstream(save, std::ios::binary | std::ios::trunc) << bytes;
    run = runHost(args, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("frame 120/120"), std::string::npos) << "the run ended early:\n" << run.err;
    EXPECT_EQ(savesUnder(dir + "/data"), (std::vector<std::string>{save, save + ".damaged"}));
    EXPECT_EQ(readFile(save + ".damaged"), bytes);
    EXPECT_NE(readFile(save), bytes) << "the save was not repaired";
    const std::vector<std::string> lines = reportLines(dir);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_NE(lineOf(lines, "save", "SAVE.DAT")
                  .find("\"reason\":\"damaged: save area 0 fails its CRC check; kept as SAVE.DAT.damaged\""),
              std::string::npos);
}

}  // namespace
}  // namespace e2e
