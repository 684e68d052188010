// The tour of the sample title (sample-title/tour.input) played headless from a fresh data folder: the
// title finds everything it asks for, the states follow one another in the order the tour visits them,
// the story scenes and the home room speak, and the title menu, the home room and the party room show
// their placeholder art. Positions and colours come from the title's own sources, and the moments of the
// screenshots from the tour's scene blocks, so that moving a button or a scene does not quietly break
// the checks.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "Png.h"
#include "TourScript.h"
#include "UsageLog.h"
#include "titlekit/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

const std::string kSource = std::string(BOWSHOP_SOURCE_DIR) + "/sample-title/";

// The position of a menu widget: the "position" that follows its "name" in the menu's JSON source.
bool widgetPosition(const std::string& menu, const std::string& name, int& x, int& y) {
    const std::string text = readFile(kSource + "archive/json/" + menu + ".json");
    const size_t at = text.find("\"name\": \"" + name + "\"");
    const size_t position = at == std::string::npos ? at : text.find("\"position\": [", at);
    return position != std::string::npos &&
           std::sscanf(text.c_str() + position, "\"position\": [%d, %d]", &x, &y) == 2;
}

// The colour (0xRRGGBB) a sprite's art line gives it ("tint RRGGBB"), found in the resource sources.
uint32_t spriteTint(const std::string& area, const std::string& sprite) {
    const std::string text = readFile(kSource + "resources/" + area + ".txt");
    const size_t at = text.find("sprite " + sprite + "\n");
    const size_t tint = at == std::string::npos ? at : text.find(" tint ", at);
    unsigned value = 0;
    if (tint == std::string::npos || std::sscanf(text.c_str() + tint, " tint %6x", &value) != 1) {
        ADD_FAILURE() << "no tint for " << sprite << " in resources/" << area << ".txt";
    }
    return value;
}

uint32_t colourAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgb[(size_t(y) * image.width + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Pixels of the colour in the rectangle from (x0, y0) up to (x1, y1), or in the whole image.
size_t countColour(const Image& image, uint32_t colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = int(image.width);
    if (y1 < 0) y1 = int(image.height);
    size_t count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, int(image.height)); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, int(image.width)); ++x) count += colourAt(image, x, y) == colour;
    }
    return count;
}

class Tour : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = makeTempFolder();
        s_shots = {{"title", tourBlockFrame("badges menu") - 60},
                   {"home", tourBlockFrame("home room: pan right, then touch the host") + 190},
                   {"party", tourBlockFrame("party room: the view opens") - 10}};
        // Past the last event, time enough for the goodbye to play out and the game to leave.
        std::vector<std::string> args{"--input", tourFile(), "--frames", std::to_string(tourLastFrame() + 1300),
                                      "--data", "data",
                                      "--trace", "trace"};
        for (const auto& shot : s_shots) {
            args.insert(args.end(), {"--shot", std::to_string(shot.second) + ":" + shot.first + ".png"});
        }
        s_run = runHost(args, s_dir);
    }

    static Image shot(const std::string& scene) {
        Image image;
        EXPECT_TRUE(readPng(s_dir + "/" + scene + ".png", image)) << scene;
        return image;
    }

    static std::string s_dir;
    static std::vector<std::pair<std::string, int>> s_shots;
    static HostResult s_run;
};

std::string Tour::s_dir;
std::vector<std::pair<std::string, int>> Tour::s_shots;
HostResult Tour::s_run;

TEST_F(Tour, RunsToTheGoodbyeWithNothingMissing) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    // The title menu's home key says goodbye and leaves the game before the frames run out.
    EXPECT_NE(s_run.err.find("the title asked to leave"), std::string::npos) << s_run.err;
    // The report is written under --trace whatever it holds; a complete title leaves it empty.
    std::ifstream report(s_dir + "/trace/missing.jsonl");
    ASSERT_TRUE(report.good()) << "no missing-data report";
    const std::string missing = readFile(s_dir + "/trace/missing.jsonl");
    EXPECT_TRUE(missing.empty()) << "the title lacks what the game asked for:\n" << missing;
}

TEST_F(Tour, TheUsageLogFollowsTheToursStates) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    // The title starts, the four minigames are entered in the tour's order (ribbon roundup, butterfly
    // bows, dress-up, bow designer, each by its activity code) and left, and the player leaves the title.
    // The answers given inside a minigame are checked by the minigame's own scene test.
    std::vector<std::string> seen;
    for (const UsageRecord& record : readUsageLog(s_dir + "/trace")) {
        const std::string kind = record.kind();
        if (kind == "CorrectAnswer" || kind == "WrongAnswer" || kind == "HintRequest") continue;
        seen.push_back(kind == "ActivityStart" ? kind + " " + record.field("activityCode") : kind);
    }
    const std::vector<std::string> expected{"TitleStart",         "ActivityStart 1001", "ActivityExit",
                                            "ActivityStart 1002", "ActivityExit",       "ActivityStart 1003",
                                            "ActivityExit",       "ActivityStart 1004", "ActivityExit",
                                            "TitleExit"};
    EXPECT_EQ(seen, expected);
}

// Each state of the tour starts its own music or line, so the sound trace shows the states entered, in
// the tour's order: the title, the badges and bonus-item menus, the opening scene, the home room, the
// four minigame hubs (the bow designer's after the order scene; the dress-up's last round complete), the
// pickup scene once the designed bow is delivered, the party room and the goodbye.
TEST_F(Tour, TheSoundTraceFollowsTheToursStates) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    const std::vector<std::string> clips = clipsStarted(s_dir + "/trace");
    size_t at = 0;
    for (const char* marker : {"GAME_TITLE.ogg", "MM_BADGE_INTRO.ogg", "Trinklets_Nar_Welcome_1.ogg",
                               "MUS_CUTSCENE_INTRO.ogg", "PARTY_MUSIC_LOOP.ogg", "MUS_RIBBONROUNDUP.ogg",
                               "MUS_BUTTERFLYBOW.ogg", "MUS_ORLETDRESSUP.ogg", "MG_OD_SFX_OUTFITCOMPLETE.ogg",
                               "MUS_CUTSCENE_CUSTOMERCALLING.ogg", "MUS_BOWDESIGNER.ogg",
                               "MUS_CUTSCENE_CUSTOMERPICKUP.ogg", "MUS_CUTSCENE_PARTYPREP.ogg", "h_KROM_HomeSfx_6.ogg"}) {
        const auto it = std::find(clips.begin() + long(at), clips.end(), marker);
        ASSERT_NE(it, clips.end()) << marker << " after clip " << at;
        at = size_t(it - clips.begin()) + 1;
    }
}

TEST_F(Tour, TheStoryScenesAndTheHomeRoomSpeak) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    const std::vector<std::string> clips = clipsStarted(s_dir + "/trace");
    auto indexOf = [&](const std::string& clip, size_t from = 0) {
        const auto it = std::find(clips.begin() + long(std::min(from, clips.size())), clips.end(), clip);
        return it == clips.end() ? std::string::npos : size_t(it - clips.begin());
    };
    // The opening scene, line by line, before the home room.
    size_t at = 0;
    for (const char* line : {"CS_INTRO_NA_1.ogg", "CS_INTRO_ORLET_1.ogg", "CS_INTRO_PELLINE_1.ogg",
                             "CS_INTRO_ORLET_2.ogg", "CS_INTRO_PELLINE_2.ogg", "CS_INTRO_ORLET_3.ogg"}) {
        at = indexOf(line, at);
        ASSERT_NE(at, std::string::npos) << line;
    }
    // In the home room the pet answers its tap, the host and the assistant their first taps.
    for (const char* clip : {"INTERACTIVE_SFX_15.ogg", "CS_CUST_PELLINE_END.ogg", "HOME_ORLET_TAP1.ogg"}) {
        EXPECT_NE(indexOf(clip, at), std::string::npos) << clip << " after the opening scene";
    }
    // The menus, the doors and the phone's order scene.
    for (const char* clip : {"MM_BADGE_INTRO.ogg", "BM_BADGE1.ogg", "Trinklets_Nar_Welcome_2.ogg",
                             "Trinklets_Nar_Dont have this.ogg", "FPM_RIBBONROUNDUP.ogg", "FPM_BUTTERFLYBOWS.ogg",
                             "FPM_ORLETDRESSINGROOM.ogg", "CS_CUST_PELLINE_1.ogg", "CS_CUST_ORLET_END2.ogg",
                             "HOME_NA_PARTYROOM.ogg"}) {
        EXPECT_NE(indexOf(clip), std::string::npos) << clip;
    }
}

// The ribbon roundup's scene plays a whole game of ten questions. Which ribbons make a pair depends on
// the game's random picks, which a fresh data folder and a fixed input make the same from run to run;
// the tour's taps were found that way, so a change to what draws random numbers before the scene (or
// to its timing) needs the block's taps found again. The check therefore reads the outcome from the
// usage log rather than from frames: every question answered right at the first try, with the question
// id of level 1 sub-level 1 (a fresh player's), and the play left as completed.
TEST_F(Tour, TheRibbonRoundupPlaysTenQuestionsAndEndsCompleted) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    const std::vector<UsageRecord> records = readUsageLog(s_dir + "/trace");
    const auto start = std::find_if(records.begin(), records.end(), [](const UsageRecord& record) {
        return record.kind() == "ActivityStart" && record.field("activityCode") == "1001";
    });
    ASSERT_NE(start, records.end()) << "the ribbon roundup was never entered";
    const auto exit = std::find_if(start, records.end(), [](const UsageRecord& r) { return r.kind() == "ActivityExit"; });
    ASSERT_NE(exit, records.end()) << "the ribbon roundup was never left";
    std::vector<std::string> answers;
    for (auto it = start + 1; it != exit; ++it) {
        answers.push_back(it->kind() + " " + it->field("questionId"));
    }
    EXPECT_EQ(answers, std::vector<std::string>(10, "CorrectAnswer 1"));
    EXPECT_EQ(exit->field("result"), "1") << exit->line;

    // The game's sounds: the how-to-play before the first question, the outro's line and finale, then
    // the home room's music; between the question and the outro, praise after every second pair.
    const std::vector<std::string> clips = clipsStarted(s_dir + "/trace");
    std::vector<size_t> at;
    for (const char* marker : {"MUS_RIBBONROUNDUP.ogg", "MG_RR_NA_HTP1.ogg", "MG_RR_NA_YourTurn.ogg",
                               "MG_RR_NA_QUEST1.ogg", "MG_RR_PEL_MscToMyEars.ogg", "SFX_GENERIC_FINALE.ogg",
                               "PARTY_MUSIC_LOOP.ogg"}) {
        const auto it = std::find(clips.begin() + long(at.empty() ? 0 : at.back() + 1), clips.end(), marker);
        ASSERT_NE(it, clips.end()) << marker << " after clip " << (at.empty() ? 0 : at.back());
        at.push_back(size_t(it - clips.begin()));
    }
    const std::vector<std::string> praise{"MG_RR_PEL_Hooray.ogg",   "MG_RR_TUT11.ogg",      "MG_BDS_PELLINE_COMPLETE2.ogg",
                                          "MG_PELLINE_DIDIT_2.ogg", "h_PEL_GreatJob_5.ogg", "MG_BDS_PELLINE_FEEDBACK3.ogg"};
    const auto praised = std::count_if(clips.begin() + long(at[3]), clips.begin() + long(at[4]), [&](const std::string& clip) {
        return std::find(praise.begin(), praise.end(), clip) != praise.end();
    });
    EXPECT_EQ(praised, 5);
}

TEST_F(Tour, TheScreensShowTheirPlaceholderArt) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    // The title menu: each button's own up look where the menu places it: its lower half, below the
    // label, is mostly the button's colour (the host's prompts make the buttons pulse and sparkle).
    const Image title = shot("title");
    ASSERT_EQ(title.width, 320u);
    for (const char* button : {"play", "badges", "trinklets", "about"}) {
        int x = 0, y = 0;
        ASSERT_TRUE(widgetPosition("Title", button, x, y)) << button;
        const uint32_t up = spriteTint("title", std::string("ui/title/") + button + "_up");
        EXPECT_GT(countColour(title, up, x - 40, y + 6, x + 40, y + 14), 320u) << button;
    }

    // The home room: the HUD's back button where the HUD places it, and the host in her colour.
    const Image home = shot("home");
    int x = 0, y = 0;
    ASSERT_TRUE(widgetPosition("Hud_Home", "buttonBack", x, y));
    EXPECT_GT(countColour(home, spriteTint("hud", "homescreen/HUD/back_up"), x - 18, y + 2, x + 18, y + 10), 180u);
    EXPECT_GT(countColour(home, spriteTint("characters", "characters/Pelline/HubScale/Pelline_Idle")), 300u);

    // The party room opens on the assistant in her colour, against the wallpaper of a theme.
    const Image party = shot("party");
    EXPECT_GT(countColour(party, spriteTint("characters", "characters/Orlet/HubScale/Orlet_Idle")), 100u);
    size_t wallpaper = 0;
    for (const char* theme : {"Princess", "Flower", "Disco"}) {
        wallpaper += countColour(party, spriteTint("party", std::string("bg/party/") + theme + "/Wall2_16"));
    }
    EXPECT_GT(wallpaper, 10000u);
}

// The dress-up scene plays its three rounds to the end: each right answer is logged with the question id
// of the player's level, the minigame is left completed (not by the back key), and the custom outfit is
// saved, one section per body part, under the slot's checksum.
TEST_F(Tour, TheDressUpRoundsAreLoggedAndItsOutfitSaved) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    const std::vector<UsageRecord> log = readUsageLog(s_dir + "/trace");
    const auto start = std::find_if(log.begin(), log.end(), [](const UsageRecord& r) {
        return r.kind() == "ActivityStart" && r.field("activityCode") == "1003";
    });
    ASSERT_NE(start, log.end());
    const auto exit =
        std::find_if(start, log.end(), [](const UsageRecord& r) { return r.kind() == "ActivityExit"; });
    ASSERT_NE(exit, log.end());
    std::vector<std::string> answers;
    for (auto it = start + 1; it != exit; ++it) {
        if (it->kind() == "CorrectAnswer" || it->kind() == "WrongAnswer") answers.push_back(it->field("questionId"));
    }
    ASSERT_EQ(answers.size(), 3u) << "one right answer a round";
    for (const std::string& id : answers) {
        EXPECT_EQ(id, answers.front());
        EXPECT_GE(std::atoi(id.c_str()), 0) << "a level's question id, not the -1 of none";
    }
    EXPECT_EQ(exit->field("result"), "1") << "completed";

    std::string save;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(s_dir + "/data")) {
        if (entry.path().filename() == "SAVE.DAT") save = readFile(entry.path());
    }
    // The header's third word is the CRC-32 of the slot, which starts at 1024; the assistant's outfit
    // lies 1648 bytes into the slot, three sections of 12 bytes (category, colour, variant, special).
    constexpr size_t kSlot = 1024, kSlotSize = 1780, kOutfit = kSlot + 1648;
    ASSERT_EQ(save.size(), kSlot + kSlotSize);
    uint32_t storedCrc = 0;
    std::memcpy(&storedCrc, save.data() + 8, 4);
    EXPECT_EQ(storedCrc, titlekit::crc32Of(save.data() + kSlot, kSlotSize));
    for (int32_t part = 0; part < 3; ++part) {
        const char* section = save.data() + kOutfit + size_t(part) * 12;
        int32_t category = -1;
        std::memcpy(&category, section, 4);
        const uint8_t variant = uint8_t(section[8]);
        const uint8_t special = uint8_t(section[9]);
        EXPECT_EQ(category, part);
        // The custom-outfit page offers the special outfits, each item named with its variant digit.
        EXPECT_EQ(special, 1u) << "section " << part;
        EXPECT_TRUE(variant >= 1 && variant <= 9) << "section " << part << " variant " << int(variant);
    }
}

}  // namespace
}  // namespace e2e
