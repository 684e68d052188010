// The missing-data report of whole runs: damaged title files are named in missing.jsonl (and counted
// once on standard error) while the game goes on, one kind of damage a run too; a level or menu the
// title lacks is reported once.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "MissingReport.h"
#include "TitleMenuButton.h"
#include "TourScript.h"
#include "titlekit/archive.h"
#include "titlekit/rdt.h"
#include "titlekit/sprite.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace e2e {
namespace {

// A copy of the built sample title in a test's folder, to take things away from or damage. Members of
// the asset archive are damaged by taking them out of it and putting a damaged file of the same path
// (lower-case) in the folder, where the game then finds it.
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

// Damage that the game once read without a word, one kind a case, each in a title of its own: the
// run names the damaged file in its report, with its reason, and nothing else, and the game goes on.
// Offsets into the title's files are found by titlekit's readers, not written down.
namespace damage {

uint32_t u32At(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + size_t(i)]);
    return value;
}

void putU32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = static_cast<char>(value >> (8 * i));
}

// The title menu with one change, in place of the archive's.
void changeTitleMenu(const TitleCopy& title, const std::function<void(rapidjson::Document&)>& change) {
    rapidjson::Document menu;
    menu.Parse(title.member("json/Title.json").c_str());
    ASSERT_FALSE(menu.HasParseError());
    ASSERT_TRUE(menu.HasMember("bottomMenu") && menu["bottomMenu"].IsObject());
    change(menu);
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    menu.Accept(writer);
    title.removeMember("json/Title.json");
    title.write("json/title.json", text.GetString());
}

// The record offset of a resource of the built title's resource table, from its listing
// ("name -> offset").
uint32_t recordOf(const std::string& name) {
    const std::string table = readFile(std::string(BOWSHOP_TITLE_DIR) + "/game.rdt");
    std::string listing;
    std::string error;
    EXPECT_TRUE(titlekit::dumpRdt(std::vector<uint8_t>(table.begin(), table.end()), listing, error)) << error;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const std::string start = name + " -> ";
        if (line.compare(0, start.size(), start) == 0) {
            return static_cast<uint32_t>(std::stoul(line.substr(start.size())));
        }
    }
    ADD_FAILURE() << name << " is not in the resource table";
    return 0;
}

// The title's portrait on the title menu, a sprite of two frames.
const std::string kSprite = "ui/title/pelline";

}  // namespace damage

// Lines of the report, each {kind, name, reason}.
using Said = std::vector<std::array<std::string, 3>>;

struct DamageCase {
    const char* what;
    std::function<void(const TitleCopy&)> damage;
    // The lines expected in the report; a reason may need the title's bytes.
    std::function<Said(const TitleCopy&)> expected;
    // Frames to run, and the input script (empty: none); the title menu is built at frame 324.
    std::function<int()> frames = [] { return 340; };
    std::function<std::string()> input = [] { return std::string(); };
};

// Scenes of the tour that lead from a fresh start into the dress-up game's hub, whose tables it reads
// there: the story's introduction (a first showing, played out) and the walk through the mirror.
const char* const kIntro = "story introduction";
const char* const kDressUp = "dress-up: pan to the far end";
constexpr int kPlay = 400;

int dressUpStart() { return kPlay + tourBlockFrame("home room: touch the pet") - tourBlockFrame(kIntro); }

// The butterfly-bows scene, from the home room's door; its word match has begun by its first drag.
const char* const kButterflyBows = "butterfly bows";

int wordMatchBegun() {
    std::istringstream events(tourBlockAt(kButterflyBows, 0));
    int frame = 0;
    for (std::string when, action; events >> when >> action && action != "move";) {
        frame = when[0] == '+' ? frame + std::stoi(when.substr(1)) : std::stoi(when);
        events.ignore(1000, '\n');
    }
    return frame;
}

std::function<Said(const TitleCopy&)> says(const Said& lines) {
    return [lines](const TitleCopy&) { return lines; };
}

std::function<void(const TitleCopy&)> titleMenu(const std::function<void(rapidjson::Document&)>& change) {
    return [change](const TitleCopy& title) { damage::changeTitleMenu(title, change); };
}

const char* const kFolder = "damaged: a folder, not a file";

// The title's file at that path taken away, and a folder in its place.
std::function<void(const TitleCopy&)> folderAt(const std::string& file) {
    return [file](const TitleCopy& title) {
        ASSERT_TRUE(fs::is_regular_file(title.path() + "/" + file)) << file << " is not in the title";
        title.remove(file);
        fs::create_directories(title.path() + "/" + file);
    };
}

const DamageCase kDamageCases[] = {
    {"a widget type given as a number",
     titleMenu([](rapidjson::Document& m) {
         rapidjson::Value& screen = m["bottomMenu"];
         if (screen.HasMember("spriteObject")) {
             screen["spriteObject"] = 7;
         } else {
             screen.AddMember("spriteObject", 7, m.GetAllocator());
         }
     }),
     says({{"menu", "json/Title.json",
            "damaged: \\\"spriteObject\\\" should be an object or a list of objects, not a number"}})},
    {"a list of widgets holding a list",
     titleMenu([](rapidjson::Document& m) {
         rapidjson::Value& labels = m["bottomMenu"]["label"];
         ASSERT_TRUE(labels.IsArray());
         rapidjson::Value element(rapidjson::kArrayType);
         element.PushBack("spriteBow", m.GetAllocator()).PushBack(160, m.GetAllocator());
         labels.PushBack(element, m.GetAllocator());
     }),
     says({{"menu", "json/Title.json",
            "damaged: \\\"label\\\" should be an object or a list of objects, not a list holding a list"}})},
    {"an inheritFrom path that names no look",
     titleMenu([](rapidjson::Document& m) {
         rapidjson::Value& buttons = m["bottomMenu"]["button"];
         ASSERT_TRUE(buttons.IsArray() && buttons.Size() > 0 && buttons[0].HasMember("inheritFrom"));
         buttons[0]["inheritFrom"].SetString("/MenuLooks/bottomMenu/button/nothingHere");
     }),
     says({{"menu", "json/Title.json",
            "damaged: \\\"inheritFrom\\\" names nothing to inherit from: "
            "\\\"/MenuLooks/bottomMenu/button/nothingHere\\\""}})},
    {"a sprite frame whose stream does not decode",
     [](const TitleCopy& t) {
         std::string table = t.read("game.rdt");
         titlekit::SpriteRecordInfo info;
         std::string error;
         ASSERT_TRUE(titlekit::readSpriteRecord(titlekit::Bytes(table.begin(), table.end()),
                                                damage::recordOf(damage::kSprite), info, &error))
             << error;
         ASSERT_GT(info.blocks.size(), 2u);
         // Frame 0's block: u16 0, u32 size, u32 head word, then the zlib stream, whose head goes.
         table[info.blocks[2] + 10] = static_cast<char>(0xFF);
         t.write("game.rdt", table);
     },
     says({{"resource", "/" + damage::kSprite, "damaged: frame 0 does not decode"}})},
    {"a record whose head is no record's",
     [](const TitleCopy& t) {
         std::string table = t.read("game.rdt");
         damage::putU32(table, damage::recordOf(damage::kSprite) + 6, 7);  // the type word
         t.write("game.rdt", table);
     },
     [](const TitleCopy&) {
         const std::string reason = "damaged: the record at " + std::to_string(damage::recordOf(damage::kSprite)) +
                                    " is of type 7, not a sprite record";
         return Said{{"file", "/Game.rdt", reason}, {"resource", "ui/title/Pelline", reason}};
     }},
    {"a string table whose first text lies outside its texts",
     [](const TitleCopy& t) {
         std::string table = t.read("strings/english/gamestrings.st2");
         // The first language's index (its offset closes the language record after the first block),
         // and its first record's text offset.
         damage::putU32(table, damage::u32At(table, 512 + 24) + 4, 0x10);
         t.write("strings/english/gamestrings.st2", table);
     },
     says({{"file", "/strings/GameStrings.st2", "damaged: index record 0 points outside the texts"}})},
    {"an archive whose member points at another's bytes",
     [](const TitleCopy& t) {
         std::string archive = t.read("fs.arc");
         titlekit::Bytes bytes(archive.begin(), archive.end());
         titlekit::ArchiveEntry first = titlekit::readArchiveEntry(bytes, 0);
         first.offset = titlekit::readArchiveEntry(bytes, 1).offset;
         titlekit::writeArchiveEntry(bytes, 0, first);  // not sealed: the checksum tells
         t.write("fs.arc", std::string(bytes.begin(), bytes.end()));
     },
     says({{"file", "/fs.arc", "damaged: the CRC does not match"}}),
     [] { return 2; }},
    {"an archive whose count was cut",
     [](const TitleCopy& t) {
         std::string archive = t.read("fs.arc");
         damage::putU32(archive, 0, damage::u32At(archive, 0) - 1);
         t.write("fs.arc", archive);
     },
     says({{"file", "/fs.arc", "damaged: the CRC does not match"}}),
     [] { return 2; }},
    {"dress-up tables with rows the game cannot use",
     [](const TitleCopy& t) {
         // The last outfit (a special one) on a fourth body part; the last level's third colour
         // rule of a qualifier past "none". Neither is met on the way into the hub.
         std::string outfits = t.read("csv/orletoutfitdata.dat");
         const uint32_t lastOutfit = damage::u32At(outfits, 0) - 1;
         outfits[4 + 40 * lastOutfit + 34] = 3;
         t.write("csv/orletoutfitdata.dat", outfits);
         std::string levels = t.read("csv/orletconfigdata.dat");
         const uint32_t lastLevel = damage::u32At(levels, 0) - 1;
         levels[4 + 12 * lastLevel + 8] = 7;
         t.write("csv/orletconfigdata.dat", levels);
     },
     [](const TitleCopy& t) {
         const std::string outfits = t.read("csv/orletoutfitdata.dat");
         const std::string levels = t.read("csv/orletconfigdata.dat");
         return Said{
             {"table", "/csv/OrletOutfitData.dat",
              "damaged: row " + std::to_string(damage::u32At(outfits, 0) - 1) +
                  "'s body part 3 names none of the 3 body parts"},
             {"table", "/csv/OrletConfigData.dat",
              "damaged: row " + std::to_string(damage::u32At(levels, 0) - 1) +
                  "'s third qualifier 7 is outside 0 to 3"}};
     },
     [] { return dressUpStart() + tourBlockEndFrame(kDressUp) - tourBlockFrame(kDressUp); },
     [] { return tourBlockAt(kIntro, kPlay) + tourBlockAt(kDressUp, dressUpStart()); }},
    {"a listed parameter record whose body is cut",
     [](const TitleCopy& t) {
         // The portrait's record becomes a parameter record whose head's body size is cut after the
         // name and the entry count: the one entry it counts runs past its body.
         std::string table = t.read("game.rdt");
         const uint32_t at = damage::recordOf(damage::kSprite);
         const std::vector<uint8_t> record =
             titlekit::encodeParamRecord("Pelline", {titlekit::RdtParam::point("center", 24, 36)});
         const uint32_t cutBody = 2 + 7 + 4 + 2;
         std::copy(record.begin(), record.begin() + 6 + cutBody, table.begin() + at);
         damage::putU32(table, at + 2, cutBody);
         t.write("game.rdt", table);
     },
     [](const TitleCopy&) {
         const std::string reason = "damaged: the parameter record at " +
                                    std::to_string(damage::recordOf(damage::kSprite)) + " does not read";
         return Said{{"file", "/Game.rdt", reason}, {"resource", "ui/title/Pelline", reason}};
     }},
    {"a phonics word that is not UTF-8",
     [](const TitleCopy& t) {
         // The last word, which the word match's first question does not ask.
         std::string words = t.read("csv/butterflybowdata.dat");
         words[4 + 76 * (damage::u32At(words, 0) - 1) + 2 + 1] = static_cast<char>(0xE9);
         t.write("csv/butterflybowdata.dat", words);
     },
     [](const TitleCopy& t) {
         const std::string words = t.read("csv/butterflybowdata.dat");
         const size_t last = damage::u32At(words, 0) - 1;
         std::string word = words.substr(4 + 76 * last + 2, 25);
         word = word.substr(0, word.find('\0'));
         return Said{{"table", "/csv/ButterflyBowData.dat",
                      "damaged: row " + std::to_string(last) + "'s word \\\"" + word.substr(0, 1) + "\\\\xE9" +
                          word.substr(2) + "\\\" is not UTF-8"}};
     },
     // Into the word match, whose words are read once the minigame's introduction has played out.
     [] { return dressUpStart() + wordMatchBegun(); },
     [] { return tourBlockAt(kIntro, kPlay) + tourBlockAt(kButterflyBows, dressUpStart()); }},
    {"a button position given as fractions",
     titleMenu([](rapidjson::Document& m) {
         rapidjson::Value& buttons = m["bottomMenu"]["button"];
         ASSERT_TRUE(buttons.IsArray() && buttons.Size() > 0 && buttons[0].HasMember("position"));
         rapidjson::Value position(rapidjson::kArrayType);
         position.PushBack(160.5, m.GetAllocator()).PushBack(110.0, m.GetAllocator());
         buttons[0]["position"] = position;
     }),
     says({{"menu", "json/Title.json", "damaged: \\\"position\\\" holds 160.5, which is read as 0"}})},
    {"a button that inherits from itself",
     titleMenu([](rapidjson::Document& m) {
         rapidjson::Value& buttons = m["bottomMenu"]["button"];
         ASSERT_TRUE(buttons.IsArray() && buttons.Size() > 0 && buttons[0].HasMember("inheritFrom"));
         buttons[0]["inheritFrom"] = rapidjson::Value(buttons[0]["name"], m.GetAllocator());
     }),
     says({{"menu", "json/Title.json", "damaged: \\\"inheritFrom\\\" loops: \\\"play\\\", \\\"play\\\", ..."}})},
    // A folder where a file of the title should be is named as one, by the path the game asked for,
    // and nothing that a reader made of it is: what the game goes without for want of that file
    // follows as it would for a missing one.
    {"a folder for a font", folderAt("fonts/smallui.fnt"),
     says({{"file", "/fonts/smallui.fnt", kFolder}})},
    {"a folder for a table", folderAt("csv/orletoutfitdata.dat"),
     says({{"file", "/csv/orletoutfitdata.dat", kFolder}}),
     [] { return dressUpStart() + tourBlockEndFrame(kDressUp) - tourBlockFrame(kDressUp); },
     [] { return tourBlockAt(kIntro, kPlay) + tourBlockAt(kDressUp, dressUpStart()); }},
    {"a folder for the asset archive", folderAt("fs.arc"),
     says({{"file", "/fs.arc", kFolder},
           {"menu", "json/Notification_LevelUp.json", "not found"},
           {"menu", "json/AchievementNotification.json", "not found"}}),
     [] { return 2; }},
    {"a folder for a member of the asset archive",
     [](const TitleCopy& t) {
         t.removeMember("json/Title.json");
         fs::create_directories(t.path() + "/json/title.json");
     },
     says({{"file", "/json/title.json", kFolder}})},
    {"a folder for a bitmap background", folderAt("bg/cutscenes/gameintro/licensorlogo_top.ibit"),
     says({{"file", "bg/cutscenes/GameIntro/LicensorLogo_top.ibit", kFolder}}),
     [] { return 60; }},
    // The game asks for the table by its plain path and opens the language's file: the folder is
    // named as asked, as a missing table would be.
    {"a folder for a string table", folderAt("strings/english/gamestrings.st2"),
     says({{"file", "/strings/GameStrings.st2", kFolder},
           {"string", "GameStrings:NOTIFICATION_LEVEL_UP", "not found"},
           {"string", "GameStrings:BADGE_1", "not found"}}),
     [] { return 2; }},
    {"a folder for the meta file", folderAt("meta.inf"), says({{"file", "meta.inf", kFolder}}),
     [] { return 2; }},
    {"a folder for a clip", folderAt("audio/GAME_TITLE.ogg"), says({{"clip", "GAME_TITLE.ogg", kFolder}})},
    {"a folder for a picture", folderAt("images/titleBar.png"), says({{"file", "images/titleBar.png", kFolder}}),
     [] { return 2; }},
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

class TitleDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(TitleDamage, IsNamedWithItsReasonAndTheGameGoesOn) {
    const DamageCase& c = GetParam();
    const std::string dir = makeTempFolder();
    const TitleCopy title(dir);
    c.damage(title);
    if (::testing::Test::HasFatalFailure()) return;
    // Whole seconds, so that the host's count of frames shows the run's end.
    const std::string frames = std::to_string((c.frames() + 59) / 60 * 60);
    std::vector<std::string> args = {"--title", "title", "--frames", frames, "--trace", "trace", "--data", "data"};
    const std::string input = c.input();
    if (!input.empty()) {
        std::ofstream(dir + "/damage.input") << input;
        args.insert(args.end(), {"--input", "damage.input"});
    }
    const HostResult run = runHost(args, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("frame " + frames + "/" + frames), std::string::npos)
        << "the run ended early:\n" << run.err;
    const std::vector<std::string> lines = reportLines(dir);
    const Said expected = c.expected(title);
    for (const auto& item : expected) {
        EXPECT_NE(lineOf(lines, item[0], item[1]).find("\"reason\":\"" + item[2] + "\""), std::string::npos)
            << item[0] << " " << item[1] << " should be " << item[2];
    }
    EXPECT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(OneKindEach, TitleDamage, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace e2e
