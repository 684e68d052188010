// The tour of the sample title (sample-title/tour.input) played headless from a fresh data folder: the
// title finds everything it asks for, the states follow one another in the order the tour visits them,
// the story scenes and the home room speak, the party room is decorated and keeps its stickers, and the
// title menu, the home room and the party room show their placeholder art; the outfit made in the
// dress-up scene is saved and worn at a following party. Positions and colours come from the title's
// own sources, and the moments of the screenshots from the tour's scene blocks, so that moving a
// button or a scene does not quietly break the checks.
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
#include <set>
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

// The colour (0xRRGGBB) a sprite's art line gives it ("tint RRGGBB", or "colour RRGGBB" for plain art),
// found in the resource sources. Only the sprite's own art line is read: a sprite without a colour
// must not borrow the next sprite's.
uint32_t spriteTint(const std::string& area, const std::string& sprite) {
    const std::string text = readFile(kSource + "resources/" + area + ".txt");
    const size_t at = text.find("sprite " + sprite + "\n");
    const size_t art = at == std::string::npos ? at : text.find("\nart ", at);
    const std::string line = art == std::string::npos ? std::string() : text.substr(art + 1, text.find('\n', art + 1) - art - 1);
    unsigned value = 0;
    bool found = false;
    for (const char* word : {" tint ", " colour "}) {
        const size_t colour = line.find(word);
        if (colour == std::string::npos) continue;
        found = std::sscanf(line.c_str() + colour + std::strlen(word), "%6x", &value) == 1;
        break;
    }
    if (!found) ADD_FAILURE() << "no tint for " << sprite << " in resources/" << area << ".txt";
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

// The save file the tour left in its data folder; empty when there is none.
std::string savedFile(const std::string& dataFolder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder)) {
        if (entry.path().filename() == "SAVE.DAT") return readFile(entry.path());
    }
    return {};
}

// The slot lies at 1024 in the save file, 1780 bytes.
constexpr size_t kSlot = 1024, kSlotSize = 1780;

// One section of the assistant's saved outfit: one body part's piece.
struct OutfitSection {
    int32_t category = -1;
    int32_t colour = -1;
    uint8_t variant = 0;
    uint8_t special = 0;
};

// The assistant's outfit lies 1648 bytes into the slot, three sections of 12 bytes (category, colour,
// variant, special); the save must be a whole slot.
std::vector<OutfitSection> savedOutfit(const std::string& save) {
    constexpr size_t kOutfit = kSlot + 1648;
    std::vector<OutfitSection> sections;
    if (save.size() != kSlot + kSlotSize) return sections;
    for (size_t part = 0; part < 3; ++part) {
        const char* at = save.data() + kOutfit + part * 12;
        OutfitSection section;
        std::memcpy(&section.category, at, 4);
        std::memcpy(&section.colour, at + 4, 4);
        section.variant = uint8_t(at[8]);
        section.special = uint8_t(at[9]);
        sections.push_back(section);
    }
    return sections;
}

// Plays a script on the data folder "data" in the folder (a fresh one unless the caller put one there),
// tracing into "trace" and taking the screenshots (name, frame) as name.png, with the extra arguments;
// it runs past the script's last event time enough for the goodbye to play out and the game to leave.
HostResult playScript(const std::string& script, const std::string& folder,
                      const std::vector<std::pair<std::string, int>>& shots,
                      const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--input", script, "--frames", std::to_string(tourLastFrame(script) + 1300),
                                  "--data", "data", "--trace", "trace"};
    args.insert(args.end(), extra.begin(), extra.end());
    for (const auto& shot : shots) {
        args.insert(args.end(), {"--shot", std::to_string(shot.second) + ":" + shot.first + ".png"});
    }
    return runHost(args, folder);
}

class Tour : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = makeTempFolder();
        s_shots = {{"title", tourBlockFrame("badges menu") - 60},
                   {"home", tourBlockFrame("home room: pan right, then touch the host") + 190},
                   // Just before the award's OK, while the assistant's sticker line plays.
                   {"sticker", tourBlockFrame("home room: back from the ribbon roundup") - 100},
                   {"party", tourBlockFrame("party decorating: after the opening lines") - 10},
                   {"stickers", tourBlockFrame("exit") - 10}};
        s_run = playScript(tourFile(), s_dir, s_shots);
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
// pickup scene once the designed bow is delivered, the party room twice and the goodbye.
TEST_F(Tour, TheSoundTraceFollowsTheToursStates) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    const std::vector<std::string> clips = clipsStarted(s_dir + "/trace");
    size_t at = 0;
    for (const char* marker : {"GAME_TITLE.ogg", "MM_BADGE_INTRO.ogg", "Trinklets_Nar_Welcome_1.ogg",
                               "MUS_CUTSCENE_INTRO.ogg", "PARTY_MUSIC_LOOP.ogg", "MUS_RIBBONROUNDUP.ogg",
                               "MUS_BUTTERFLYBOW.ogg", "MUS_ORLETDRESSUP.ogg", "MG_OD_SFX_OUTFITCOMPLETE.ogg",
                               "MUS_CUTSCENE_CUSTOMERCALLING.ogg", "MUS_BOWDESIGNER.ogg",
                               "MUS_CUTSCENE_CUSTOMERPICKUP.ogg", "MUS_CUTSCENE_PARTYPREP.ogg",
                               "MUS_CUTSCENE_PARTYPREP.ogg", "h_KROM_HomeSfx_6.ogg"}) {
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
    // The home room's interactables answer their taps, each with its own sound, in the tour's order:
    // the cash register, the big bow, the drawer opened and closed, the box.
    size_t tapped = at;
    for (const char* clip : {"HOME_SX_CASHREGISTER.ogg", "HOME_SX_LARGEBOW.ogg", "HOME_SX_DRAWEROPEN.ogg",
                             "HOME_SX_DRAWERCLOSE.ogg", "HOME_SX_BOXFALL.ogg"}) {
        tapped = indexOf(clip, tapped);
        ASSERT_NE(tapped, std::string::npos) << clip << " after the opening scene, in the tour's order";
    }
    EXPECT_LT(tapped, indexOf("MUS_RIBBONROUNDUP.ogg")) << "the taps come before the first minigame";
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

// Back home from the ribbon roundup the assistant awards a sticker: the narrator's "you earned" and one of
// her sticker lines are heard after the minigame's finale, and the large sticker shows on the award in
// the colour of one of the large stickers (which one depends on how many the player has).
TEST_F(Tour, TheStickerAwardIsHeardAndShown) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    const std::vector<std::string> clips = clipsStarted(s_dir + "/trace");
    const auto finale = std::find(clips.begin(), clips.end(), "SFX_GENERIC_FINALE.ogg");
    const auto earned = std::find(finale, clips.end(), "MG_GENERIC_YOUEARNED.ogg");
    ASSERT_NE(earned, clips.end()) << "no award after the ribbon roundup";
    const auto line = std::find_if(earned, clips.end(), [](const std::string& clip) {
        return clip.rfind("MG_GENERIC_OL_STICKER", 0) == 0;
    });
    EXPECT_NE(line, clips.end()) << "the assistant's sticker line";

    const Image award = shot("sticker");
    int x = 0, y = 0;
    ASSERT_TRUE(widgetPosition("Hud_Home", "stickerConfirmation", x, y));
    // The large sticker (64 by 64) sits a little above the confirmation's centre.
    std::set<uint32_t> tints;
    for (int n = 1; n <= 4; ++n) tints.insert(spriteTint("home", "stickers/large/sticker" + std::to_string(n)));
    size_t sticker = 0;
    for (const uint32_t tint : tints) sticker += countColour(award, tint, x - 32, y - 42, x + 32, y + 22);
    EXPECT_GT(sticker, 400u) << "the large sticker is not shown";
}

// One hide-and-seek game: the clock's sound and the introduction, the find, and the save's count of
// clock-bird finds (a byte of the home area's record, 1743 bytes into the slot) at 1.
TEST_F(Tour, TheClockBirdIsFoundOnce) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    const std::vector<std::string> clips = clipsStarted(s_dir + "/trace");
    auto at = clips.begin();
    for (const char* clip : {"HOME_WHIRRACLOCK_SFX.ogg", "HOME_NA_WHIRRA_INTRO1.ogg", "HOME_NA_WHIRRA_QUEST1.ogg",
                             "HOME_FOUND_WHIRRA_SFX.ogg"}) {
        at = std::find(at, clips.end(), clip);
        ASSERT_NE(at, clips.end()) << clip;
    }
    const std::string save = savedFile(s_dir + "/data");
    ASSERT_EQ(save.size(), kSlot + kSlotSize);
    EXPECT_EQ(int(uint8_t(save[kSlot + 1743])), 1);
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

    // The decorating room, once its demonstrations are over: the assistant in her colour against the
    // wallpaper of a theme, the HUD's confirm button live, and no sticker on the wall yet.
    const Image party = shot("party");
    ASSERT_TRUE(widgetPosition("Hud_PartyDeco", "buttonConfirm", x, y));
    EXPECT_GT(countColour(party, spriteTint("partyhud", "ui/partyroom/confirm_up"), x - 28, y - 12, x + 28, y + 12),
              300u);
    const uint32_t sticker = spriteTint("party", "stickers/sticker1");
    EXPECT_EQ(countColour(party, sticker, 0, 100, 320, 195), 0u);
    EXPECT_GT(countColour(party, spriteTint("characters", "characters/Orlet/HubScale/Orlet_Idle")), 100u);
    size_t wallpaper = 0;
    for (const char* theme : {"Princess", "Flower", "Disco"}) {
        wallpaper += countColour(party, spriteTint("party", std::string("bg/party/") + theme + "/Wall2_16"));
    }
    EXPECT_GT(wallpaper, 10000u);

    // The next visit, panned to where the two stickers were put: the save kept them and the disco
    // wallpaper chosen with them (a bow of the placeholder art is about a hundred pixels of its colour).
    const Image stickers = shot("stickers");
    EXPECT_GT(countColour(stickers, sticker, 0, 100, 320, 195), 150u);
    EXPECT_GT(countColour(stickers, spriteTint("party", "bg/party/Disco/Wall2_16")), 10000u);
}

// Decorating: the lamp's theme and the table setting's look change with the toggle sound and the
// assistant's comment, the first sticker is picked and two go up, the wallpaper changes, and confirming
// brings one of the assistant's goodbyes before the home room's music.
TEST_F(Tour, TheDecoratingVisitPlaysOut) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    const std::vector<std::string> clips = clipsStarted(s_dir + "/trace");
    auto it = std::find(clips.begin(), clips.end(), "MUS_CUTSCENE_PARTYPREP.ogg");
    for (const char* clip : {"PARTYPREP_SX_TOGGLE.ogg", "PARTYPREP_SX_TOGGLE.ogg", "CS_PARTYPREP_ORLET_GLASSES.ogg",
                             "PARTYPREP_SX_PICKUPSTICKER.ogg", "PARTYPREP_SX_DROPSTICKER.ogg",
                             "PARTYPREP_SX_DROPSTICKER.ogg", "PARTYPREP_SX_TOGGLE.ogg"}) {
        ASSERT_NE(it, clips.end()) << "no decorating before " << clip;
        it = std::find(it + 1, clips.end(), clip);
        ASSERT_NE(it, clips.end()) << clip;
    }
    const auto goodbye = std::find_if(it, clips.end(), [](const std::string& clip) {
        return clip.rfind("CS_PARTYPREP_ORLET_6", 0) == 0;
    });
    ASSERT_NE(goodbye, clips.end()) << "no goodbye after the last toggle";
    EXPECT_NE(std::find(goodbye, clips.end(), "PARTY_MUSIC_LOOP.ogg"), clips.end()) << "not back home";
}

// Party time (sample-title/party.input), played with the developer switch on: the debug party-room
// menu serves the four orders, the surprise plays through the dark room, the switch, the lights and the
// fanfare to the party, everyone is touched, and leaving the party brings home the badge for it.
class PartyTour : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = makeTempFolder();
        const std::string party = partyFile();
        s_shots = {{"dark", tourBlockFrame("party time: the opening lines", party) - 10},
                   {"party", tourBlockFrame("party time: touch the assistant", party) + 200}};
        s_run = playScript(party, s_dir, s_shots, {"--settings", kSource + "developer.settings"});
    }

    static std::string s_dir;
    static std::vector<std::pair<std::string, int>> s_shots;
    static HostResult s_run;
};

std::string PartyTour::s_dir;
std::vector<std::pair<std::string, int>> PartyTour::s_shots;
HostResult PartyTour::s_run;

TEST_F(PartyTour, TheSurpriseThePartyAndTheBadge) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    EXPECT_NE(s_run.err.find("the title asked to leave"), std::string::npos) << s_run.err;
    const std::string missing = readFile(s_dir + "/trace/missing.jsonl");
    EXPECT_TRUE(missing.empty()) << "the title lacks what the game asked for:\n" << missing;

    // The surprise in order, then every guest answers a touch, then the quit panel's question.
    const std::vector<std::string> clips = clipsStarted(s_dir + "/trace");
    auto it = clips.begin();
    for (const char* clip : {"MUS_CUTSCENE_PARTYPREP.ogg", "PARTY_NA_INTRO1.ogg", "PARTY_INSTRUCTION_1.ogg",
                             "TURN_ON_LIGHTS_SFX.ogg", "PARTY_FANFARE_SFX.ogg", "PARTY_NA_STARTPARTY.ogg"}) {
        it = std::find(it, clips.end(), clip);
        ASSERT_NE(it, clips.end()) << clip << " in the surprise's order";
    }
    const auto quit = std::find(it, clips.end(), "PARTY_NA_END_CONFIRM.ogg");
    ASSERT_NE(quit, clips.end());
    // The last guest's answer is a laugh, a line or only her look; the other five are heard.
    for (const std::string name : {"ORLET", "PELLINE", "VESPERINE", "WHIRRA", "ROSALT"}) {
        EXPECT_NE(std::find_if(it, quit, [&](const std::string& clip) { return clip.rfind("PARTY_" + name + "_", 0) == 0; }),
                  quit)
            << name << " at the party";
    }
    // At home the badge is announced; the player's badges hold the mingling badge (stored one above
    // the game's own number, 23).
    EXPECT_NE(std::find(quit, clips.end(), "SFX_EARNEDITEM.ogg"), clips.end());
    EXPECT_NE(readFile(s_dir + "/data/1/badges.json").find("24"), std::string::npos);

    // The dark room shows the switch in its colour; the party, the HUD's live confirm button.
    Image dark;
    ASSERT_TRUE(readPng(s_dir + "/dark.png", dark));
    EXPECT_GT(countColour(dark, spriteTint("party", "cutscenes/surprise/switch_down"), 130, 85, 190, 155), 1000u);
    Image party;
    ASSERT_TRUE(readPng(s_dir + "/party.png", party));
    int x = 0, y = 0;
    ASSERT_TRUE(widgetPosition("Hud_Party", "buttonConfirm", x, y));
    EXPECT_GT(countColour(party, spriteTint("partyhud", "ui/partyroom/confirm_up"), x - 28, y - 12, x + 28, y + 12),
              300u);
    EXPECT_GT(countColour(party, spriteTint("characters", "characters/Pelline/HubScale/Pelline_Idle")), 300u);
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
    EXPECT_EQ(start->field("level"), "1.1") << "a fresh player's level";
    // Every answer between the start and the exit, hints included: three rounds answered right at the
    // first try, each with the question id of level 1 sub-level 1 (33).
    std::vector<std::string> answers;
    for (auto it = start + 1; it != exit; ++it) answers.push_back(it->kind() + " " + it->field("questionId"));
    EXPECT_EQ(answers, std::vector<std::string>(3, "CorrectAnswer 33"));
    EXPECT_EQ(exit->field("result"), "1") << "completed";

    // The header's third word is the CRC-32 of the slot.
    const std::string save = savedFile(s_dir + "/data");
    ASSERT_EQ(save.size(), kSlot + kSlotSize);
    uint32_t storedCrc = 0;
    std::memcpy(&storedCrc, save.data() + 8, 4);
    EXPECT_EQ(storedCrc, titlekit::crc32Of(save.data() + kSlot, kSlotSize));
    const std::vector<OutfitSection> outfit = savedOutfit(save);
    ASSERT_EQ(outfit.size(), 3u);
    for (int32_t part = 0; part < 3; ++part) {
        const OutfitSection& section = outfit[size_t(part)];
        EXPECT_EQ(section.category, part);
        // The custom-outfit page offers the special outfits, each item named with its variant digit.
        EXPECT_EQ(section.special, 1u) << "section " << part;
        EXPECT_TRUE(section.variant >= 1 && section.variant <= 9)
            << "section " << part << " variant " << int(section.variant);
    }
}

// Party time played on a copy of the tour's data folder (so that the save holds the outfit the tour's
// dress-up scene made, and the tour's own folder stays as the tour left it): the assistant stands at
// the party in that outfit, each piece's placeholder art in its own colour where she stands, not as
// her plain figure; like the guests she is not seen in the dark room before the lights.
TEST_F(Tour, TheSavedOutfitIsWornAtTheParty) {
    ASSERT_EQ(s_run.status, 0) << s_run.err;
    const std::vector<OutfitSection> outfit = savedOutfit(savedFile(s_dir + "/data"));
    ASSERT_EQ(outfit.size(), 3u);
    const std::string folder = s_dir + "/party";
    std::filesystem::create_directories(folder);
    std::filesystem::copy(s_dir + "/data", folder + "/data", std::filesystem::copy_options::recursive);
    const std::string party = partyFile();
    const HostResult run = playScript(party, folder,
                                      {{"dark", tourBlockFrame("party time: the opening lines", party) - 10},
                                       {"party", tourBlockFrame("party time: touch the assistant", party) - 4}},
                                      {"--settings", kSource + "developer.settings"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("the title asked to leave"), std::string::npos) << run.err;
    const std::string missing = readFile(folder + "/trace/missing.jsonl");
    EXPECT_TRUE(missing.empty()) << "the title lacks what the game asked for:\n" << missing;

    // The pieces the save names: the head piece worn as a hat, her figure in the torso's outfit and
    // the shoes; each outfit's sprites share its colour whatever she is doing.
    const std::string base = "characters/Orlet/HubScale/special_";
    const struct Piece {
        const char* part;
        std::string sprite;
        size_t least;  // pixels of its colour where she stands
    } pieces[] = {
        {"head", "minigames/DressingRoom/head/special_head_" + std::to_string(outfit[0].variant), 100},
        {"torso", base + std::to_string(outfit[1].variant) + "/torso/Orlet_Idle", 300},
        {"feet", base + std::to_string(outfit[2].variant) + "/feet/Orlet_Idle", 150},
    };
    // The view opens on the host, the assistant 120 pixels to her left at the screen's left edge (the
    // script's tap finds her there), her hat to her shoes between about 130 and 205 down.
    Image dark, shown;
    ASSERT_TRUE(readPng(folder + "/dark.png", dark));
    ASSERT_TRUE(readPng(folder + "/party.png", shown));
    constexpr int kLeft = 0, kTop = 110, kRight = 48, kBottom = 215;
    for (const Piece& piece : pieces) {
        const uint32_t colour = spriteTint("dressup", piece.sprite);
        EXPECT_GT(countColour(shown, colour, kLeft, kTop, kRight, kBottom), piece.least) << piece.part << " " << piece.sprite;
        EXPECT_EQ(countColour(dark, colour, kLeft, kTop, kRight, kBottom), 0u) << piece.part << " in the dark";
    }
    EXPECT_EQ(countColour(shown, spriteTint("characters", "characters/Orlet/HubScale/Orlet_Idle")), 0u)
        << "her plain figure instead of the outfit";
}

}  // namespace
}  // namespace e2e
