// `titlekit title` over small source folders: every source kind lands where the game looks for it,
// spoken text reaches the speech program as data, the same sources give the same bytes, the clip
// cache speaks only what changed, and bad sources are refused naming the place.
#include "BuildPaths.h"
#include "TitlekitRun.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/LevelData.h"
#include "dslibi/dslibi.h"
#include "sound/TempFolder.h"
#include "standin/AudioPlayback.h"
#include "support/Privileges.h"
#include "titlekit/archive.h"
#include "titlekit/art.h"
#include "titlekit/blob.h"
#include "titlekit/clip.h"
#include "titlekit/flc.h"
#include "titlekit/font.h"
#include "titlekit/ibit.h"
#include "titlekit/level.h"
#include "titlekit/palette.h"
#include "titlekit/rdt.h"
#include "titlekit/skelanim.h"
#include "titlekit/sprite.h"
#include "titlekit/strings.h"
#include "titlekit/table.h"
#include "titlekit/tiledbg.h"
#include "titlekit/title.h"
#include "titlekit/titleclips.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <functional>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Bytes = std::vector<uint8_t>;

const char* const kLevel = "level main=1 width=320 height=240\n"
                           "spawn type=7 x=40 y=200 params=characters/helper\n";
const char* const kTable = "rowsize 8\nrow u32:3 text4:bow\nrow u32:4 text4:gem\n";

class TitleBuild : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_tmp.path().empty()); }

    fs::path source() const { return fs::path(m_tmp.path()) / "src"; }
    fs::path folder(const std::string& name) const { return fs::path(m_tmp.path()) / name; }

    // A name ending in "/" makes a folder by that name.
    void write(const std::string& relative, const std::string& text) const { put(source() / relative, text); }

    static void put(const fs::path& path, const std::string& text) {
        if (path.filename().empty()) {
            fs::create_directories(path);
            return;
        }
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static void put(const fs::path& path, const Bytes& bytes) { put(path, std::string(bytes.begin(), bytes.end())); }

    // One of every source kind, with short clips.
    void writeEveryKind() const {
        write("resources.txt", "sprite ui/menu/button Button\nart 16x8\n");
        write("resources/shop.txt", "sprite shop/counter Counter\nart 8x8 colour 804020\n"
                                    "record shop/prices\nparam price int -1 -1 12\n");
        write("lines.txt", "# the greeting\nHELLO_1.ogg = Hello!\n");
        write("sounds/fx.txt", "BEEP.ogg = synth 0.25 sine 660 fade 0 0.25 0.05\n");
        write("levels/Home.txt", kLevel);
        write("tables/BowData.txt", kTable);
    }

    bool build(const std::string& out, std::string& error, const titlekit::ClipTools& tools = {}) const {
        return titlekit::buildTitle(source().string(), folder(out).string(), tools, error);
    }

    static Bytes read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every file below the folder by its relative path.
    static std::map<std::string, Bytes> contents(const fs::path& root) {
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = read(entry.path());
        }
        return files;
    }

    // Everything below the folder: files with their bytes, folders and links by name.
    static std::map<std::string, std::string> snapshot(const fs::path& root) {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string name = entry.path().lexically_relative(root).string();
            if (entry.is_symlink()) {
                all[name] = "link to " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_directory()) {
                all[name] = "folder";
            } else {
                const Bytes bytes = read(entry.path());
                all[name] = std::string(bytes.begin(), bytes.end());
            }
        }
        return all;
    }

    static double seconds(const fs::path& clip) {
        standin::ClipInfo info;
        if (!standin::probeClip(clip.string(), info)) return -1;
        return static_cast<double>(info.lengthNanos) / 1e9;
    }

    // Where the title's folder must hold a file for the engine's file manager to find path.
    static std::string onDisk(const std::string& path) { return dslib::getOneNormalizedPath(path.c_str()).substr(1); }

    // A PNG of placeholder art of the name.
    Bytes png(const std::string& name, uint32_t width, uint32_t height) const {
        const fs::path path = folder("picture.png");
        std::string error;
        EXPECT_TRUE(titlekit::writePng(path.string(), titlekit::placeholderArt(name, width, height), &error)) << error;
        return read(path);
    }

    // What a shipped file of the name holds: a picture, background or clip of its own, which the game
    // reads whole, for a name of those kinds; else the name.
    Bytes shippedBytes(const std::string& name) const {
        const std::string kind = fs::path(name).extension().string();
        Bytes bytes(name.begin(), name.end());
        if (kind == ".png") bytes = png(name, 16, 8);
        if (kind == ".ibit") {
            EXPECT_TRUE(titlekit::writeIbit(titlekit::placeholderArt(name, 24, 16), bytes));
        }
        if (kind == ".ogg") bytes = titlekit::encodeClip({uint32_t(50 + 3 * name.size()), 440.0});
        return bytes;
    }

    // A WAV clip of a tenth of a second of 16-bit mono silence.
    static Bytes wav() {
        const uint32_t rate = 22050, data = rate / 10 * 2;
        Bytes bytes;
        auto text = [&bytes](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
        auto u32 = [&bytes](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i))); };
        auto u16 = [&bytes](uint16_t v) { bytes.push_back(uint8_t(v)), bytes.push_back(uint8_t(v >> 8)); };
        text("RIFF"), u32(36 + data), text("WAVE"), text("fmt "), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2);
        u16(2), u16(16), text("data"), u32(data);
        bytes.resize(bytes.size() + data, 0);
        return bytes;
    }

    // A relocatable blob: its header, the relocations and the data image.
    static Bytes blob(const std::vector<uint32_t>& relocations, const std::string& image) {
        Bytes bytes;
        auto u32 = [&bytes](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i))); };
        u32(titlekit::kBlobMagic), u32(uint32_t(8 + 4 * relocations.size()));
        for (uint32_t relocation : relocations) u32(relocation);
        bytes.insert(bytes.end(), image.begin(), image.end());
        return bytes;
    }

    // A file of each kind that the game reads, whole, by its path in files/; files of kinds it reads
    // without looking at what they hold; and files of kinds it does not read, which hold anything.
    std::map<std::string, Bytes> everyShippedKind() const {
        std::map<std::string, Bytes> files;
        std::string error;
        auto bytesOf = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
        for (const char* picture : {"images/bg.png", "images/titleBar.png", "system/art/Logo.png", "art/Other.png"}) {
            files[picture] = png(picture, 16, 8);
        }
        EXPECT_TRUE(titlekit::writeIbit(titlekit::placeholderArt("Home", 24, 16), files["bg/Home.ibit"], &error));
        titlekit::Image plain{8, 8, Bytes(8 * 8 * 4, 0xFF)};
        titlekit::TiledBackground tiled;
        EXPECT_TRUE(titlekit::writeTiledBackground(plain, tiled, &error)) << error;
        files["bg/Tiled.nbfs"] = tiled.screen;
        files["bg/Tiled.nbfc"] = tiled.character;
        files["bg/Tiled.nbfp"] = tiled.palette;
        files["sprites/Pink.ntfp"] = titlekit::writePalette({{255, 128, 192}, {0, 0, 0}});
        files["audio/Start_Nar_Begin.ogg"] = titlekit::encodeClip({100, 440.0});
        files["audio/Wave.ogg"] = wav();  // the audio module tells a WAV clip by its content
        files["audio/Plain.wav"] = wav();
        files["json/Shipped.json"] = bytesOf("{\"a\": [1, 2], \"b\": {\"c\": \"d\"}}");
        std::vector<titlekit::RdtResource> resources;
        EXPECT_TRUE(titlekit::parseRdtSource("sprite ui/button\nart 16x8 frames 2\nparam center point -1 -1 8 4\n"
                                             "record shop/prices\nparam price int -1 -1 12\n",
                                             resources, error))
            << error;
        EXPECT_TRUE(titlekit::writeRdt(resources, titlekit::RdtForm::Trie, files["game.rdt"], error)) << error;
        files["strings/english/shipped.st2"] = titlekit::writeStringTable({{"english", {{"OK", "Ok", 1}}}});
        EXPECT_TRUE(titlekit::fontFromSource("kind 187\n", files["fonts/shipped.fnt"], error)) << error;
        titlekit::LevelSpec level;
        EXPECT_TRUE(titlekit::parseLevelSource(kLevel, level, error)) << error;
        EXPECT_TRUE(titlekit::writeLevel(level, files["levels/ShippedLevelData.blob"], &error)) << error;
        EXPECT_TRUE(titlekit::assembleBlob("label a\nu32 7\noffset a\n", files["data/Shipped.blob"], error)) << error;
        titlekit::BinaryTable table;
        EXPECT_TRUE(titlekit::parseBinaryTableSource(kTable, table, error)) << error;
        EXPECT_TRUE(titlekit::writeBinaryTable(table, files["csv/Shipped.dat"], error)) << error;
        titlekit::FlcAnimation flc;
        EXPECT_TRUE(titlekit::flcFromImages({plain, plain}, 100, false, flc, &error)) << error;
        files["movies/Intro.flc"] = titlekit::writeFlc(flc);
        EXPECT_TRUE(titlekit::writeSkeletalAnimation(titlekit::restingAnimation(2, 3), files["anim/Wave.nsbca"], &error));
        EXPECT_TRUE(titlekit::buildArchive({{"json/Menu.json", bytesOf("{}")}}, {}, files["fs.arc"], &error)) << error;
        // The resource manager hands the reader a blob's data image, and takes a file that is no blob as
        // plain data; a sprite's palette changes nothing here, and the tiled trio is copied nowhere.
        files["json/Wrapped.json"] = blob({}, "{\"a\": 1}");
        files["data/Plain.blob"] = bytesOf("raw\n");
        files["data/Empty.blob"] = {};
        files["data/Picture.blob"] = files["images/bg.png"];
        files["sprites/Odd.ntfp"] = bytesOf("odd");
        files["bg/Odd.nbfs"] = bytesOf("odd");
        files["bg/Odd.nbfc"] = Bytes(63, 1);
        files["bg/Odd.nbfp"] = {};
        // Kinds the game does not read, or not from there.
        for (const char* other : {"meta.inf", "version.txt", "system/fonts/WempPropBold.ttf", "system/tutorials/Base",
                                  "docs/Notes.dat", "docs/ReadMe"}) {
            files[other] = bytesOf(std::string("not of a kind the game reads: ") + other);
        }
        return files;
    }

    soundtest::TempFolder m_tmp;
};

TEST_F(TitleBuild, EverySourceKindLandsWhereTheGameLooks) {
    writeEveryKind();
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const fs::path out = folder("out");

    titlekit::LevelSpec expected, level;
    ASSERT_TRUE(titlekit::parseLevelSource(kLevel, expected, error));
    ASSERT_TRUE(titlekit::readLevel(read(out / onDisk(dslib::LevelResource::pathFor("Home"))), level, &error)) << error;
    EXPECT_TRUE(level == expected) << titlekit::formatLevelSource(level);

    titlekit::BinaryTable table;
    Bytes tableBytes;
    ASSERT_TRUE(titlekit::parseBinaryTableSource(kTable, table, error));
    ASSERT_TRUE(titlekit::writeBinaryTable(table, tableBytes, error));
    EXPECT_EQ(read(out / onDisk("/csv/BowData.dat")), tableBytes);

    // Both resource files went into the one table.
    std::string listing;
    ASSERT_TRUE(titlekit::dumpRdt(read(out / "game.rdt"), listing, error)) << error;
    for (const char* name : {"ui/menu/button", "shop/counter", "shop/prices"}) {
        EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
    }

    // Clips in the audio folder, as long as sox made the sound and as long as the line takes to say.
    EXPECT_NEAR(seconds(out / "audio" / "BEEP.ogg"), 0.25, 1.0 / titlekit::kClipSampleRate);
    const double spoken = seconds(out / "audio" / "HELLO_1.ogg");
    EXPECT_GT(spoken, 0.3);
    EXPECT_LT(spoken, 3.0);
}

// The platform's own pictures land at their exact paths (the picker reads them by name, not through
// the engine's lower-cased look-ups), at their sizes.
TEST_F(TitleBuild, PicturesLandAtTheirPaths) {
    write("pictures.txt", "# the picker's\nimages/titleBar.png 320x24\nimages/bg.png 320x240  # behind it\n");
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    titlekit::Image bar, bg;
    ASSERT_TRUE(titlekit::readPng((folder("out") / "images" / "titleBar.png").string(), bar, &error)) << error;
    ASSERT_TRUE(titlekit::readPng((folder("out") / "images" / "bg.png").string(), bg, &error)) << error;
    EXPECT_EQ(bar.width, 320u);
    EXPECT_EQ(bar.height, 24u);
    EXPECT_EQ(bg.height, 240u);
}

TEST_F(TitleBuild, TextReachesTheProgramsAsData) {
    const std::string marker = folder("touched").string();
    // A shell would run the command; "--" keeps a sentence that looks like an option a sentence
    // (taken as one, espeak-ng would print its version and write no sound).
    write("lines.txt", "SHELL.ogg = $(touch " + marker + "); `touch " + marker + "` \"quotes\" & 'more' | > <\n"
                       "OPTION.ogg = --version is what you asked for\n"
                       // The game asks for a clip whose name has spaces in it.
                       "Nar_Dont have this.ogg = You don't have this one yet.\n");
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_GT(seconds(folder("out") / "audio" / "Nar_Dont have this.ogg"), 1.0);
    EXPECT_GT(seconds(folder("out") / "audio" / "SHELL.ogg"), 1.0);
    EXPECT_GT(seconds(folder("out") / "audio" / "OPTION.ogg"), 1.0);

    // sox's arguments are split on whitespace and nothing else: this is no effect sox knows.
    write("sounds.txt", "BAD.ogg = synth 0.1 sine 440 $(touch " + marker + ")\n");
    EXPECT_FALSE(build("out", error));
    EXPECT_NE(error.find("sounds.txt:1: BAD.ogg: sox exited with status"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(TitleBuild, SameSourcesGiveTheSameBytes) {
    writeEveryKind();
    std::string error;
    // Two cold builds, each with its own cache, then a warm one from the first build's cache.
    ASSERT_TRUE(build("one", error)) << error;
    ASSERT_TRUE(build("two", error)) << error;
    titlekit::ClipTools warm;
    warm.cacheFolder = titlekit::defaultClipCache(folder("one").string());
    ASSERT_TRUE(build("three", error, warm)) << error;
    const auto one = contents(folder("one"));
    EXPECT_EQ(one.size(), 7u);  // with the system art every title has, and the record of the build's files
    EXPECT_TRUE(one == contents(folder("two")));
    EXPECT_TRUE(one == contents(folder("three")));
    // The cache lies beside the title, not in it.
    EXPECT_TRUE(fs::is_directory(folder("one.cache")));
    EXPECT_TRUE(fs::is_directory(folder("two.cache")));
}

TEST_F(TitleBuild, TheCacheSpeaksOnlyWhatChanged) {
    // Counts the lines spoken, and reports a version that the test can change.
    const fs::path count = folder("spoken"), version = folder("version");
    const fs::path speaker = folder("speaker.sh");
    std::ofstream(speaker) << "#!/bin/sh\n"
                              "if [ \"$1\" = --version ]; then cat '" << version.string() << "'; exit 0; fi\n"
                              "echo >> '" << count.string() << "'\n"
                              "exec espeak-ng \"$@\"\n";
    ASSERT_EQ(chmod(speaker.c_str(), 0755), 0);
    std::ofstream(version) << "1\n";
    titlekit::ClipTools tools;
    tools.speechProgram = speaker.string();
    auto spoken = [&] { return read(count).size(); };

    write("lines.txt", "A.ogg = One.\nB.ogg = Two.\n");
    std::string error;
    ASSERT_TRUE(build("out", error, tools)) << error;
    EXPECT_EQ(spoken(), 2u);
    const Bytes a = read(folder("out") / "audio" / "A.ogg");
    ASSERT_TRUE(build("out", error, tools)) << error;
    EXPECT_EQ(spoken(), 2u);

    write("lines.txt", "A.ogg = One.\nB.ogg = Two and three.\n");
    ASSERT_TRUE(build("out", error, tools)) << error;
    EXPECT_EQ(spoken(), 3u);
    EXPECT_EQ(read(folder("out") / "audio" / "A.ogg"), a);

    // Another version of the program may speak differently: everything is spoken again.
    std::ofstream(version) << "2\n";
    ASSERT_TRUE(build("out", error, tools)) << error;
    EXPECT_EQ(spoken(), 5u);
}

TEST_F(TitleBuild, ASourceTakenAwayTakesItsFileWithIt) {
    write("sounds.txt", "A.ogg = synth 0.05 sine 440\nB.ogg = synth 0.05 sine 550\n");
    write("levels/Home.txt", kLevel);
    write("levels/Shop.txt", kLevel);
    put(source() / "files/audio/Shipped.ogg", shippedBytes("Shipped.ogg"));
    write("files/extra/Gone.bin", "shipped, then not");
    write("backgrounds.txt", "bg/Home 8x8\nbg/Shop 8x8\n");
    write("pictures.txt", "images/bg.png 8x8\n");
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const fs::path out = folder("out");
    ASSERT_TRUE(fs::exists(out / "audio" / "B.ogg"));
    ASSERT_TRUE(fs::exists(out / "levels" / "shopleveldata.blob"));
    ASSERT_TRUE(fs::exists(out / "bg" / "shop.ibit"));

    write("sounds.txt", "A.ogg = synth 0.05 sine 440\n");
    fs::remove(source() / "levels" / "Shop.txt");
    fs::remove(source() / "files" / "extra" / "Gone.bin");
    write("backgrounds.txt", "bg/Home 8x8\n");
    fs::remove(source() / "pictures.txt");
    ASSERT_TRUE(build("out", error)) << error;
    EXPECT_TRUE(fs::exists(out / "audio" / "A.ogg"));
    EXPECT_FALSE(fs::exists(out / "audio" / "B.ogg"));
    EXPECT_TRUE(fs::exists(out / "audio" / "Shipped.ogg"));
    EXPECT_TRUE(fs::exists(out / "levels" / "homeleveldata.blob"));
    EXPECT_FALSE(fs::exists(out / "levels" / "shopleveldata.blob"));
    EXPECT_FALSE(fs::exists(out / "extra" / "Gone.bin"));
    EXPECT_TRUE(fs::exists(out / "bg" / "home.ibit"));
    EXPECT_FALSE(fs::exists(out / "bg" / "shop.ibit"));
    EXPECT_FALSE(fs::exists(out / "images" / "bg.png"));

    fs::remove(source() / "sounds.txt");
    ASSERT_TRUE(build("out", error)) << error;
    EXPECT_FALSE(fs::exists(out / "audio" / "A.ogg"));
}

// A folder of the build's goes with the last of its files, and so do the folders that held only it;
// one that holds anything else stays, and nothing is removed through a link.
TEST_F(TitleBuild, AFolderGoesWithTheBuildsLastFileInIt) {
    write("backgrounds.txt", "bg/cutscenes/GameIntro/Logo 8x8\nbg/cutscenes/GameIntro/Other 8x8\n");
    write("files/extra/deep/note.txt", "shipped");
    write("files/linked/deep/note.txt", "shipped");
    write("levels/Home.txt", kLevel);
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const fs::path out = folder("out"), elsewhere = folder("elsewhere");
    ASSERT_TRUE(fs::exists(out / "bg" / "cutscenes" / "gameintro" / "logo.ibit"));
    put(out / "extra" / "deep" / "mine" / "", "");
    put(out / "levels" / "notes.txt", "mine");
    put(out / "empty" / "", "");
    put(elsewhere / "deep" / "", "");
    fs::remove_all(out / "linked");
    fs::create_directory_symlink(elsewhere, out / "linked");

    fs::remove(source() / "backgrounds.txt");
    fs::remove_all(source() / "files");
    fs::remove(source() / "levels" / "Home.txt");
    ASSERT_TRUE(build("out", error)) << error;
    EXPECT_FALSE(fs::exists(out / "bg"));
    EXPECT_FALSE(fs::exists(out / "extra" / "deep" / "note.txt"));
    EXPECT_TRUE(fs::is_directory(out / "extra" / "deep" / "mine"));
    EXPECT_TRUE(fs::exists(out / "levels" / "notes.txt"));
    EXPECT_FALSE(fs::exists(out / "levels" / "homeleveldata.blob"));
    EXPECT_TRUE(fs::is_directory(out / "empty"));
    EXPECT_TRUE(fs::is_directory(elsewhere / "deep"));
    EXPECT_TRUE(fs::is_symlink(out / "linked"));
}

// A file of files/ lands where the game looks for it: lower-cased where the engine's file manager
// finds it, under its own name where its reader asks for exactly that name.
TEST_F(TitleBuild, AShippedFileLandsWhereTheGameFindsIt) {
    const char* const kFound[] = {"bg/cutscenes/GameIntro/LicensorLogo_top.ibit", "Docs/ReadMe.TXT",
                                  "images/Other.png", "Audio/Misplaced.ogg"};
    const char* const kExact[] = {"meta.inf", "images/titleBar.png", "images/bg.png", "audio/Start_Nar_Begin.ogg",
                                  "system/art/Logo.png", "system/fonts/WempPropBold.ttf",
                                  "system/tutorials/BaseTutorial"};
    for (const char* name : kFound) put(source() / "files" / name, shippedBytes(name));
    for (const char* name : kExact) put(source() / "files" / name, shippedBytes(name));
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const fs::path out = folder("out");
    DSLIBI_InitFS((out.string() + "/").c_str());
    const dslib::FileMan files;
    for (const char* name : kFound) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(files.has(std::string("/") + name));
        EXPECT_TRUE(read(out / onDisk(std::string("/") + name)) == shippedBytes(name));
    }
    DSLIBI_InitFS("");
    for (const char* name : kExact) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(read(out / name) == shippedBytes(name));
    }
    // Nothing else, under any other name.
    EXPECT_EQ(contents(out).size(), std::size(kFound) + std::size(kExact) + 2);  // the system art, the record
}

// A shipped file of each kind that the game reads, read whole as the game reads it, ships as it stands,
// and so do files of kinds it does not read. An archive member does not hide a file that its reader
// asks for by its exact name, not through the file manager.
TEST_F(TitleBuild, EveryShippedKindTheGameReadsWholeShipsAsItStands) {
    const std::map<std::string, Bytes> files = everyShippedKind();
    for (const auto& file : files) put(source() / "files" / file.first, file.second);
    fs::remove(source() / "files" / "fs.arc");
    write("archive/audio/Start_Nar_Begin.ogg", "a member the audio module never asks the archive for");
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const fs::path out = folder("out");
    for (const auto& file : files) {
        SCOPED_TRACE(file.first);
        if (file.first == "fs.arc") continue;
        // Under its own name where its reader asks for that, else lower-cased.
        const fs::path at = fs::exists(out / file.first) ? out / file.first : out / onDisk("/" + file.first);
        EXPECT_TRUE(read(at) == file.second);
    }
    // A shipped asset archive, where archive/ makes none.
    fs::remove_all(source() / "archive");
    put(source() / "files" / "fs.arc", files.at("fs.arc"));
    ASSERT_TRUE(build("out", error)) << error;
    EXPECT_TRUE(read(out / "fs.arc") == files.at("fs.arc"));
}

// A shipped file of a kind the game reads that the game would take as damaged (empty, cut short,
// another format under its name, a size out of range) stops the build naming it and why, before any
// change to the title.
TEST_F(TitleBuild, AShippedFileTheGameWouldTakeAsDamagedIsRefused) {
    const std::map<std::string, Bytes> valid = everyShippedKind();
    auto cut = [&valid](const std::string& name, size_t size) {
        return Bytes(valid.at(name).begin(), valid.at(name).begin() + long(size));
    };
    auto bytesOf = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    auto patched = [&valid](const std::string& name, size_t at, uint8_t value) {
        Bytes bytes = valid.at(name);
        bytes.at(at) = value;
        return bytes;
    };
    const Bytes clip = valid.at("audio/Start_Nar_Begin.ogg");
    const std::string lastPage = std::to_string(std::string(clip.begin(), clip.end()).rfind("OggS"));
    const Bytes frenchOnly = titlekit::writeStringTable({{"french", {{"OK", "D'accord", 1}}}});
    Bytes noRows = valid.at("csv/Shipped.dat");
    noRows.resize(4);
    noRows[0] = 0;
    Bytes archive = valid.at("fs.arc");
    archive.back() ^= 1;
    titlekit::FlcAnimation wide;
    std::string error;
    ASSERT_TRUE(titlekit::flcFromImages({titlekit::placeholderArt("wide", 1025, 2)}, 100, false, wide, &error)) << error;
    const struct {
        std::string name;  // in files/
        Bytes bytes;
        std::string fault;
    } cases[] = {
        {"bg/cutscenes/GameIntro/LicensorLogo_top.ibit", {}, "empty, not a bitmap background"},
        {"bg/Home.ibit", cut("bg/Home.ibit", 100), "not a readable bitmap background: pixels past the end of the file"},
        {"images/bg.png", cut("images/bg.png", 60), "not a readable PNG picture: cut short (read beyond end of data)"},
        {"images/titleBar.png", {}, "empty, not a PNG picture"},
        {"images/bg.png", bytesOf("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01"), "a JPEG picture, not a PNG picture"},
        {"images/bg.png", png("wide", 8193, 1),
         "not a readable PNG picture: a picture of 8193x1 pixels; the platform shows 1 to 8192 pixels a side"},
        {"system/art/Logo.png", png("wide", 4097, 1),
         "not a readable PNG picture: a picture of 4097x1 pixels; the platform shows 1 to 4096 pixels a side"},
        {"audio/Start_Nar_Begin.ogg", cut("audio/Start_Nar_Begin.ogg", clip.size() / 2),
         "not a readable sound clip: cut short: the file does not end with the stream's last page"},
        {"audio/Start_Nar_Begin.ogg", patched("audio/Start_Nar_Begin.ogg", clip.size() - 5, clip[clip.size() - 5] ^ 1),
         "not a readable sound clip: the page at byte " + lastPage + " fails its checksum"},
        {"audio/Start_Nar_Begin.ogg", valid.at("images/bg.png"), "a PNG picture, not a sound clip"},
        {"audio/Plain.wav", cut("audio/Plain.wav", 40), "not a readable sound clip: no format or no data chunk"},
        {"json/Title.json", bytesOf("{\"a\": 1"), ":1:8: Missing ',' or '}' in object declaration"},
        {"json/Title.json", bytesOf("\xEF\xBB\xBF{}"),
         ": begins with a byte-order mark, which the game's JSON reader does not take"},
        {"fonts/shipped.fnt", cut("fonts/shipped.fnt", 400),
         "not a readable font: the character map passes the end of the file"},
        {"fonts/shipped.fnt", patched("fonts/shipped.fnt", 14, 0), "not a readable font: unknown renderer kind 0"},
        {"levels/HomeLevelData.blob", bytesOf(kLevel), "not a readable level file: not a relocatable blob"},
        {"levels/HomeLevelData.blob", valid.at("data/Shipped.blob"),
         "not a readable level file: too short for the level record"},
        {"data/Shipped.blob", patched("data/Shipped.blob", 8, 0x40),
         "not a readable relocatable blob: a relocatable blob whose relocations lie outside its data"},
        // Whatever the resource manager gives is viewed as a blob when it begins as one.
        {"sprites/Pink.ntfp", blob({64}, "colours"),
         "not a readable palette: a relocatable blob whose relocations lie outside its data"},
        {"json/Title.json", blob({64}, "{}"),
         "not a readable JSON file: a relocatable blob whose relocations lie outside its data"},
        {"csv/Shipped.dat", blob({}, std::string(4, '\0')), "not a readable binary table: holds no rows"},
        {"csv/Shipped.dat", cut("csv/Shipped.dat", 13),
         "not a readable binary table: 9 bytes do not make 2 rows of one size"},
        {"csv/Shipped.dat", noRows, "not a readable binary table: holds no rows"},
        {"game.rdt", cut("game.rdt", 10), "not a readable resource table: shorter than its head"},
        {"strings/english/shipped.st2", frenchOnly,
         "not a readable string table: no english section, the one the game reads"},
        {"movies/Intro.flc", titlekit::writeFlc(wide),
         "not a readable FLC animation: a picture of 1025x2 pixels; the game shows 1 to 1024 pixels a side"},
        {"anim/Wave.nsbca", cut("anim/Wave.nsbca", 100),
         "not a readable skeletal animation: the size field differs from the file's size"},
        {"fs.arc", archive, "not a readable asset archive: the CRC does not match"},
    };
    const fs::path out = folder("out");
    ASSERT_TRUE(build("out", error)) << error;
    const auto before = snapshot(out);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(source());
        put(source() / "files" / c.name, c.bytes);
        EXPECT_FALSE(build("out", error));
        // The JSON reader's fault starts with where it lies in the file.
        EXPECT_EQ(error, "shipped files: files/" + c.name + (c.fault[0] == ':' ? "" : ": ") + c.fault + "; nothing in " +
                             out.string() + " was changed");
        EXPECT_TRUE(snapshot(out) == before);
    }
}

// A WAV written to a pipe leaves its sizes unknown (all ones): it ships as it stands and plays for the
// sound it holds. One whose real data size runs past its end was cut short, and is refused.
TEST_F(TitleBuild, AShippedWavOfUnknownSizeShipsAndPlaysToItsEnd) {
    Bytes piped = wav();
    for (const long at : {4, 40}) std::fill_n(piped.begin() + at, 4, 0xFF);  // the RIFF and data sizes
    put(source() / "files" / "audio" / "Piped.wav", piped);
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const fs::path shipped = folder("out") / "audio" / "Piped.wav";
    EXPECT_TRUE(read(shipped) == piped);
    EXPECT_DOUBLE_EQ(seconds(shipped), 0.1);

    Bytes cut = wav();
    cut.resize(cut.size() - 2);
    put(source() / "files" / "audio" / "Piped.wav", cut);
    EXPECT_FALSE(build("out", error));
    EXPECT_EQ(error, "shipped files: files/audio/Piped.wav: not a readable sound clip: a chunk runs past the end of "
                     "the file; nothing in " + folder("out").string() + " was changed");
}

// Each file of the title has one source: a file of files/ that another source also makes, and a file
// that two sources make, stop the build naming both, before any change.
TEST_F(TitleBuild, EachFileOfTheTitleHasOneSource) {
    const std::string kOne = "; one source for each file of the title";
    const std::string kByCase = " to the game, which looks names up lower-cased";
    const struct {
        std::vector<std::pair<std::string, std::string>> files;
        std::string message;
    } cases[] = {
        {{{"files/images/bg.png", "mine"}, {"pictures.txt", "images/titleBar.png 8x8\nimages/bg.png 8x8\n"}},
         "pictures: files/images/bg.png is also made by pictures.txt:2 (images/bg.png)"},
        {{{"files/audio/HI.ogg", "mine"}, {"sounds/fx.txt", "HI.ogg = synth 0.05 sine 440\n"}},
         "audio clips: files/audio/HI.ogg is also made by sounds/fx.txt:1 (HI.ogg)"},
        {{{"files/game.rdt", "mine"}, {"resources.txt", "sprite a/b\nart 8x8\n"}},
         "resource table: files/game.rdt is also made by the resources (resources.txt, resources/)"},
        {{{"files/levels/homeleveldata.blob", "mine"}, {"levels/Home.txt", kLevel}},
         "levels: files/levels/homeleveldata.blob is also made by levels/Home.txt"},
        {{{"files/Levels/HomeLevelData.blob", "mine"}, {"levels/Home.txt", kLevel}},
         "levels: files/Levels/HomeLevelData.blob is also made by levels/Home.txt: both are "
         "levels/homeleveldata.blob" + kByCase},
        {{{"files/csv/bowdata.dat", "mine"}, {"tables/BowData.txt", kTable}},
         "binary tables: files/csv/bowdata.dat is also made by tables/BowData.txt"},
        {{{"files/strings/english/menu.st2", "mine"}, {"strings/Menu.txt", "OK Ok\n"}},
         "string tables: files/strings/english/menu.st2 is also made by strings/Menu.txt"},
        {{{"files/fonts/small.fnt", "mine"}, {"fonts/Small.txt", "kind 187\nscale 1\n"}},
         "fonts: files/fonts/small.fnt is also made by fonts/Small.txt"},
        {{{"files/fs.arc", "mine"}, {"archive/json/Menu.json", "{}"}},
         "pack the asset archive: files/fs.arc is also made by archive/ (the asset archive)"},
        {{{"files/system/art/icon.png", "mine"}},
         "system art: files/system/art/icon.png is also made by the build's own system art (icon.png)"},
        {{{"files/bg/Home.ibit", "mine"}, {"backgrounds.txt", "bg/Home 8x8\n"}},
         "bitmap backgrounds: files/bg/Home.ibit is also made by backgrounds.txt:1 (bg/Home): both are bg/home.ibit" +
             kByCase},
        // The file manager looks in the asset archive first: a member hides a file of its name.
        {{{"files/json/menu.json", "{}"}, {"archive/json/Menu.json", "{}"}},
         "pack the asset archive: files/json/menu.json is also made by archive/json/Menu.json: both are json/menu.json" +
             kByCase},
        {{{"files/json/Menu.json", "{}"}, {"archive/json/Menu.json", "{}"}},
         "pack the asset archive: files/json/Menu.json is also made by archive/json/Menu.json: both are json/menu.json" +
             kByCase},
        {{{"strings/Menu.txt", "OK Ok\n"}, {"archive/strings/english/menu.st2", "mine"}},
         "pack the asset archive: strings/english/menu.st2 is made by both strings/Menu.txt and "
         "archive/strings/english/menu.st2"},
        {{{"archive/levels/HomeLevelData.blob", "mine"}, {"levels/Home.txt", kLevel}},
         "levels: levels/homeleveldata.blob is made by both archive/levels/HomeLevelData.blob and levels/Home.txt"},
        {{{"files/Docs/ReadMe.txt", "mine"}, {"files/docs/readme.txt", "mine too"}},
         "copy files: files/Docs/ReadMe.txt and files/docs/readme.txt are both docs/readme.txt" + kByCase},
        {{{"backgrounds.txt", "bg/Home 8x8\n# again\nbg/HOME 8x8\n"}},
         "bitmap backgrounds: bg/home.ibit is made by both backgrounds.txt:1 (bg/Home) and "
         "backgrounds.txt:3 (bg/HOME)"},
        {{{"pictures.txt", "images/bg.png 8x8\nimages/./bg.png 8x8\n"}},
         "pictures: images/bg.png is made by both pictures.txt:1 (images/bg.png) and pictures.txt:2 (images/./bg.png)"},
        {{{"pictures.txt", "system/art/icon.png 8x8\n"}},
         "pictures: system/art/icon.png is made by both the build's own system art (icon.png) and pictures.txt:1 "
         "(system/art/icon.png)"},
        {{{"levels/Home.txt", kLevel}, {"levels/home.txt", kLevel}},
         "levels: levels/homeleveldata.blob is made by both levels/Home.txt and levels/home.txt"},
        {{{"tables/T.txt", kTable}, {"tables/t.txt", kTable}},
         "binary tables: csv/t.dat is made by both tables/T.txt and tables/t.txt"},
    };
    const fs::path out = folder("out");
    write("tables/Base.txt", kTable);
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const auto before = snapshot(out);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fs::remove_all(source());
        write("tables/Base.txt", kTable);
        for (const auto& file : c.files) write(file.first, file.second);
        EXPECT_FALSE(build("out", error));
        EXPECT_EQ(error, c.message + kOne + "; nothing in " + out.string() + " was changed");
        EXPECT_TRUE(snapshot(out) == before);
    }
}

// The title's folder may hold files of its user's, also beside the build's own in the folders it
// writes to: a build and a rebuild that takes away what a source no longer makes leave them alone.
TEST_F(TitleBuild, TheUsersFilesInTheTitleFolderStayAsTheyAre) {
    const fs::path out = folder("out");
    const char* const kMine[] = {"audio/my.ogg",  "csv/my.dat", "fonts/my.fnt", "levels/my.blob",
                                 "strings/english/my.st2", "bg/my.ibit", "images/my.png", "my.arc"};
    for (const char* name : kMine) put(out / name, std::string("mine: ") + name);
    write("sounds.txt", "BEEP.ogg = synth 0.05 sine 440\n");
    write("levels/Home.txt", kLevel);
    write("tables/BowData.txt", kTable);
    write("backgrounds.txt", "bg/Home 8x8\n");
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    EXPECT_TRUE(fs::exists(out / "audio" / "BEEP.ogg"));
    fs::remove(source() / "sounds.txt");
    fs::remove(source() / "levels" / "Home.txt");
    fs::remove(source() / "backgrounds.txt");
    ASSERT_TRUE(build("out", error)) << error;
    EXPECT_FALSE(fs::exists(out / "audio" / "BEEP.ogg"));
    EXPECT_FALSE(fs::exists(out / "levels" / "homeleveldata.blob"));
    for (const char* name : kMine) {
        const Bytes bytes = read(out / name);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("mine: ") + name);
    }
}

// What the build did not write, where it would put its own, stops it before it changes anything in
// the title's folder; a file that holds what the build makes is no obstacle (a title built before the
// build kept its record).
TEST_F(TitleBuild, WhatIsInTheWayStopsTheBuildBeforeAnyChange) {
    write("sounds.txt", "BEEP.ogg = synth 0.05 sine 440\n");
    write("levels/Home.txt", kLevel);
    write("tables/BowData.txt", kTable);
    write("resources.txt", "sprite ui/a A\nart 8x8\n");
    const fs::path elsewhere = folder("elsewhere");
    put(elsewhere / "keep.ogg", "mine");
    const struct {
        const char* what;
        std::function<void(const fs::path& out)> prepare;
        std::string blocker;
    } cases[] = {
        {"a file of the user's", [](const fs::path& out) { put(out / "csv" / "bowdata.dat", "mine"); }, "csv/bowdata.dat"},
        {"a folder where a file goes", [](const fs::path& out) { put(out / "game.rdt" / "keep.txt", "mine"); }, "game.rdt"},
        {"a file where a folder goes", [](const fs::path& out) { put(out / "levels", "mine"); }, "levels"},
        {"a link where a folder goes",
         [&elsewhere](const fs::path& out) {
             fs::create_directories(out);
             fs::create_directory_symlink(elsewhere, out / "audio");
         },
         "audio"},
    };
    std::string error;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = folder("out" + std::to_string(n++));
        c.prepare(out);
        put(out / "notes.txt", "mine");
        const auto before = snapshot(out), beforeElsewhere = snapshot(elsewhere);
        EXPECT_FALSE(build(out.filename().string(), error));
        EXPECT_NE(error.find((out / c.blocker).string() + " is in the way of the build, which did not write it"),
                  std::string::npos) << error;
        EXPECT_NE(error.find("nothing in " + out.string() + " was changed"), std::string::npos) << error;
        EXPECT_TRUE(snapshot(out) == before);
        EXPECT_TRUE(snapshot(elsewhere) == beforeElsewhere);
    }

    // After a build: its own files are replaced, a file of the user's where a new one goes is not.
    const fs::path out = folder("built");
    ASSERT_TRUE(build("built", error)) << error;
    write("tables/New.txt", kTable);
    put(out / "csv" / "new.dat", "mine");
    const auto before = snapshot(out);
    EXPECT_FALSE(build("built", error));
    EXPECT_NE(error.find((out / "csv" / "new.dat").string() + " is in the way"), std::string::npos) << error;
    EXPECT_TRUE(snapshot(out) == before);

    // A file holding the bytes the build makes is not in the way, with or without a record.
    fs::remove(out / "csv" / "new.dat");
    ASSERT_TRUE(build("built", error)) << error;
    const auto built = snapshot(out);
    fs::remove(out / ".titlekit-files");
    ASSERT_TRUE(build("built", error)) << error;
    EXPECT_TRUE(snapshot(out) == built);
    // Nor is the record the build keeps, but a file of the user's by its name is.
    put(out / ".titlekit-files", "mine");
    EXPECT_FALSE(build("built", error));
    EXPECT_NE(error.find((out / ".titlekit-files").string() + " is in the way"), std::string::npos) << error;
}

// The build's own file or folder that its user replaced is in the way, and the message says what
// stands there instead.
TEST_F(TitleBuild, WhatReplacedTheBuildsOwnIsNamed) {
    write("levels/Home.txt", kLevel);
    write("tables/BowData.txt", kTable);
    const fs::path elsewhere = folder("elsewhere");
    put(elsewhere / "keep.dat", "mine");
    const struct {
        const char* what;
        std::function<void(const fs::path& out)> replace;
        std::string path, message;
    } cases[] = {
        {"a link for a file",
         [&elsewhere](const fs::path& out) { fs::create_symlink(elsewhere / "keep.dat", out / "csv" / "bowdata.dat"); },
         "csv/bowdata.dat", "a link, not the file the build wrote"},
        {"a folder for a file", [](const fs::path& out) { put(out / "csv" / "bowdata.dat" / "notes.txt", "mine"); },
         "csv/bowdata.dat", "a folder, not the file the build wrote"},
        {"a link for a folder",
         [&elsewhere](const fs::path& out) { fs::create_directory_symlink(elsewhere, out / "levels"); }, "levels",
         "a link, not the folder the build made"},
        {"a file for a folder", [](const fs::path& out) { put(out / "levels", "mine"); }, "levels",
         "a file, not the folder the build made"},
    };
    std::string error;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = folder("out" + std::to_string(n++));
        ASSERT_TRUE(build(out.filename().string(), error)) << error;
        fs::remove_all(out / c.path);
        c.replace(out);
        const auto before = snapshot(out), beforeElsewhere = snapshot(elsewhere);
        EXPECT_FALSE(build(out.filename().string(), error));
        EXPECT_NE(error.find((out / c.path).string() + " is in the way of the build: " + c.message), std::string::npos)
            << error;
        EXPECT_NE(error.find("nothing in " + out.string() + " was changed"), std::string::npos) << error;
        EXPECT_TRUE(snapshot(out) == before);
        EXPECT_TRUE(snapshot(elsewhere) == beforeElsewhere);
    }
}

// The record is read byte for byte, one name a line: a line that is not the name of a file in the
// folder is damage, which stops the build before it changes anything.
TEST_F(TitleBuild, ADamagedRecordStopsTheBuild) {
    write("levels/Home.txt", kLevel);
    const fs::path out = folder("out");
    put(folder("elsewhere") / "keep.txt", "mine");
    const std::string cases[] = {
        std::string("notes.txt\0zzz", 13),
        "notes.txt\tzzz",
        "notes.txt\r",
        "../elsewhere/keep.txt",
        (folder("elsewhere") / "keep.txt").string(),
        "levels/../notes.txt",
        "./notes.txt",
        "levels//homeleveldata.blob",
        "levels/",
        "",
    };
    std::string error;
    for (const std::string& line : cases) {
        SCOPED_TRACE(testing::PrintToString(line));
        fs::remove_all(out);
        write("levels/Home.txt", kLevel);
        ASSERT_TRUE(build("out", error)) << error;
        put(out / "notes.txt", "mine");
        put(out / ".titlekit-files", "# titlekit title: the files it wrote in this folder\n"
                                     "levels/homeleveldata.blob\n" + line + "\nsystem/art/icon.png\n");
        // Would take the level out.
        fs::remove(source() / "levels" / "Home.txt");
        const auto before = snapshot(out), beforeElsewhere = snapshot(folder("elsewhere"));
        EXPECT_FALSE(build("out", error));
        EXPECT_NE(error.find((out / ".titlekit-files").string() + ":3: "), std::string::npos) << error;
        EXPECT_NE(error.find("nothing in " + out.string() + " was changed"), std::string::npos) << error;
        EXPECT_TRUE(snapshot(out) == before);
        EXPECT_TRUE(snapshot(folder("elsewhere")) == beforeElsewhere);
    }
}

// A title, or its clip cache, inside a folder that the build reads would be read as a source by the
// next build (packed into the archive, copied into itself): refused before any work. Beside the
// sources, or in their folder itself, it builds.
TEST_F(TitleBuild, ATitleInsideTheFoldersItReadsIsRefused) {
    write("archive/json/Menu.json", "{}");
    write("files/meta.inf", "meta");
    write("levels/Home.txt", kLevel);
    fs::create_directories(folder("fonts"));
    fs::create_directory_symlink(folder("fonts"), source() / "fonts");
    const std::string src = source().string();
    const struct {
        std::string out, cache, folder;  // folder: the one of src that it is inside
    } cases[] = {
        {src + "/archive/title", "", "archive"},
        {src + "/archive", "", "archive"},
        {src + "/files/title/", "", "files"},
        {src + "/levels/../files/title", "", "files"},
        {src + "/levels/title", "", "levels"},
        {folder("fonts/title").string(), "", "fonts"},  // src/fonts is a link to it
        {folder("out").string(), src + "/archive/cache", "archive"},
    };
    const auto before = snapshot(m_tmp.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        titlekit::ClipTools tools;
        tools.cacheFolder = c.cache;
        std::string error;
        EXPECT_FALSE(titlekit::buildTitle(src, c.out, tools, error));
        EXPECT_EQ(error, (c.cache.empty() ? "the title folder " + c.out : "the clip cache " + c.cache) +
                             " is inside the source folder " + src + "/" + c.folder + " that the build reads; " +
                             (c.cache.empty() ? "build it" : "keep it") + " elsewhere");
        EXPECT_TRUE(snapshot(m_tmp.path()) == before);
    }

    for (const std::string& out : {src + "/out", src}) {
        SCOPED_TRACE(out);
        std::string error;
        ASSERT_TRUE(titlekit::buildTitle(src, out, {}, error)) << error;
        const auto built = contents(out);
        ASSERT_TRUE(titlekit::buildTitle(src, out, {}, error)) << error;
        EXPECT_TRUE(contents(out) == built);
    }
}

// A file the build replaces keeps its owner and group, and takes the permissions the build gives it;
// one that the build could not write in place, or whose owner it cannot keep, is not replaced: the
// build is refused before any change.
TEST_F(TitleBuild, AReplacedFileKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files other owners";
    const uid_t kOther = test_support::kNobody;
    write("levels/Home.txt", kLevel);
    write("tables/BowData.txt", kTable);
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const fs::path out = folder("out"), table = out / "csv" / "bowdata.dat", level = out / "levels" / "homeleveldata.blob";
    ASSERT_EQ(chown(table.c_str(), kOther, kOther), 0);
    ASSERT_EQ(chmod(table.c_str(), 0600), 0);
    write("tables/BowData.txt", "rowsize 8\nrow u32:5 text4:arc\n");
    ASSERT_TRUE(build("out", error)) << error;
    ASSERT_TRUE(build("fresh", error)) << error;
    EXPECT_EQ(read(table), read(folder("fresh") / "csv" / "bowdata.dat"));
    struct stat info, fresh;
    ASSERT_EQ(stat(table.c_str(), &info), 0);
    ASSERT_EQ(stat((folder("fresh") / "csv" / "bowdata.dat").c_str(), &fresh), 0);
    EXPECT_EQ(info.st_uid, kOther);
    EXPECT_EQ(info.st_gid, kOther);
    EXPECT_EQ(info.st_mode & 07777, fresh.st_mode & 07777);

    // What is refused changes nothing, not even the files the build would replace before it.
    write("tables/BowData.txt", kTable);
    write("levels/Home.txt", std::string(kLevel) + "spawn type=8 x=1 y=2\n");
    test_support::ImmutableFlag immutable(level.string());
    if (immutable.active()) {
        const auto before = snapshot(out);
        EXPECT_FALSE(build("out", error));
        EXPECT_EQ(error, "cannot replace " + level.string() + ": " + std::strerror(EPERM) + "; nothing in " +
                             out.string() + " was changed");
        EXPECT_TRUE(snapshot(out) == before);
        immutable.clear();
    }

    // Another user may write the root's file in place, but cannot make the new one the root's.
    ASSERT_EQ(chmod(m_tmp.path().c_str(), 0755), 0);
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        ASSERT_EQ(lchown(entry.path().c_str(), kOther, kOther), 0);
    }
    ASSERT_EQ(chown(out.c_str(), kOther, kOther), 0);
    ASSERT_EQ(chown(table.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(table.c_str(), 0666), 0);
    const auto before = snapshot(out);
    std::string reason;
    ASSERT_TRUE(test_support::runAsNobody(
        [this] {
            std::string why;
            return build("out", why) ? std::string("built") : why;
        },
        reason))
        << "could not become the other user";
    EXPECT_EQ(reason, "cannot replace " + table.string() + " and keep its owner: " + std::strerror(EPERM) +
                          "; nothing in " + out.string() + " was changed");
    EXPECT_TRUE(snapshot(out) == before);
    ASSERT_EQ(stat(table.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
}

// Everything is built before the title's folder changes: a source that fails keeps the title whole.
TEST_F(TitleBuild, AFailedBuildLeavesTheTitleAsItWas) {
    writeEveryKind();
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const auto before = snapshot(folder("out"));
    write("lines.txt", "HELLO_1.ogg = Goodbye!\n");
    write("levels/Home.txt", std::string(kLevel) + "spawn type=8 x=1 y=2\n");
    write("tables/BowData.txt", "rowsize 4\nrow u8:1\n");
    EXPECT_FALSE(build("out", error));
    EXPECT_NE(error.find("binary tables: tables/BowData.txt: "), std::string::npos) << error;
    EXPECT_NE(error.find("nothing in " + folder("out").string() + " was changed"), std::string::npos) << error;
    EXPECT_TRUE(snapshot(folder("out")) == before);
}

// A write that fails names the file where it goes in the title's folder (not in the steps' own
// folder, which is gone by then) and the system's reason, whichever step writes it.
TEST_F(TitleBuild, AWriteThatFailsNamesTheFileAndTheReason) {
    const fs::path out = folder("out");
    fs::create_directories(out);
    if (mount("tmpfs", out.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small filesystem: " << std::strerror(errno);
    }
    struct Mounted {
        std::string at;
        ~Mounted() { umount2(at.c_str(), MNT_DETACH); }
    } mounted{out.string()};
    // A file of the user's takes all the room there is.
    const int fill = open((out / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fill, 0);
    const std::string block(4096, 'x');
    while (::write(fill, block.data(), block.size()) > 0) {
    }
    close(fill);

    const std::string full = ": " + std::string(std::strerror(ENOSPC));
    const struct {
        std::string file, text, message;
    } cases[] = {
        {"files/readme.txt", "hello", "copy files: cannot copy files/readme.txt to " + (out / "readme.txt").string() + full},
        {"levels/Home.txt", kLevel, "levels: cannot write " + (out / "levels" / "homeleveldata.blob").string() + full},
        {"sounds.txt", "BEEP.ogg = synth 0.05 sine 440\n",
         "audio clips: sounds.txt:1: BEEP.ogg: cannot write " + (out / "audio" / "BEEP.ogg").string() + full},
        {"", "", "system art: cannot write " + (out / "system" / "art" / "icon.png").string() + full},
    };
    const auto before = snapshot(out);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fs::remove_all(source());
        fs::create_directories(source());
        if (!c.file.empty()) write(c.file, c.text);
        std::string error;
        EXPECT_FALSE(build("out", error));
        EXPECT_EQ(error, c.message + "; nothing in " + out.string() + " was changed");
        EXPECT_TRUE(snapshot(out) == before);
    }
}

// The steps' folder of a build killed before it could remove it goes at the next build; that of a
// build still running, and a folder of the user's that only looks alike, stay.
TEST_F(TitleBuild, AKilledBuildsFolderGoesAtTheNextBuild) {
    writeEveryKind();
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const fs::path out = folder("out");
    put(out / ".titlekit-build-k1Ll3d" / "title" / "half.ogg", "half a clip");
    put(out / ".titlekit-build-Run1ng" / "title" / "", "");
    put(out / ".titlekit-build-mine" / "title" / "notes.txt", "mine");
    put(out / ".titlekit-build-n0T1tl" / "notes.txt", "mine too");
    const int running = open((out / ".titlekit-build-Run1ng").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX | LOCK_NB), 0);

    ASSERT_TRUE(build("out", error)) << error;
    close(running);
    EXPECT_FALSE(fs::exists(out / ".titlekit-build-k1Ll3d"));
    EXPECT_TRUE(fs::is_directory(out / ".titlekit-build-Run1ng" / "title"));
    EXPECT_TRUE(fs::exists(out / ".titlekit-build-mine" / "title" / "notes.txt"));
    EXPECT_TRUE(fs::exists(out / ".titlekit-build-n0T1tl" / "notes.txt"));
}

// Two builds of different sources into one folder, started together, both succeed and leave the
// folder as one of the two titles, its record listing exactly that title's files.
TEST_F(TitleBuild, TwoBuildsIntoOneFolderLeaveOneTitle) {
    const fs::path a = folder("a"), b = folder("b");
    // Many files, so that the builds' moves into the folder take long enough to overlap.
    for (int i = 0; i < 100; ++i) {
        put(a / "files" / "a" / (std::to_string(i) + ".txt"), "a");
        put(b / "files" / "b" / (std::to_string(i) + ".txt"), "b");
    }
    put(a / "files" / "common.txt", "from a");
    put(b / "files" / "common.txt", "from b");
    put(a / "levels" / "Home.txt", kLevel);
    put(b / "tables" / "T.txt", kTable);
    std::string error;
    ASSERT_TRUE(titlekit::buildTitle(a.string(), folder("title-a").string(), {}, error)) << error;
    ASSERT_TRUE(titlekit::buildTitle(b.string(), folder("title-b").string(), {}, error)) << error;
    const auto titleA = contents(folder("title-a")), titleB = contents(folder("title-b"));

    auto run = [this](const fs::path& from) {
        return std::async(std::launch::async, [this, from] {
            std::string reason;
            return titlekit::buildTitle(from.string(), folder("out").string(), {}, reason) ? "" : reason;
        });
    };
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto one = run(round % 2 ? a : b);
        auto two = run(round % 2 ? b : a);
        EXPECT_EQ(one.get(), "");
        EXPECT_EQ(two.get(), "");
        const auto now = contents(folder("out"));
        ASSERT_TRUE(now == titleA || now == titleB);
    }
}

// A build into a folder that another build holds (alone), or a game plays (shared), says what it
// waits for, waits for it to end, and then builds.
TEST_F(TitleBuild, ABuildWaitsForTheBuildOrGameThatHoldsItsFolder) {
    if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see a build wait";
    write("tables/T.txt", kTable);
    const fs::path out = folder("out");
    fs::create_directories(out);
    const std::pair<int, std::string> holders[] = {
        {LOCK_EX, "titlekit title: waiting for another build in out\n"},
        {LOCK_SH, "titlekit title: waiting for the game playing out to end (test_titlekit, pid " +
                      std::to_string(getpid()) + ")\n"},
    };
    for (const auto& [operation, says] : holders) {
        SCOPED_TRACE(says);
        fs::remove_all(out / "csv");
        std::future<titlekittest::Outcome> built;
        // Let go before the build is waited for, however the test ends.
        struct Held {
            int fd;
            ~Held() { release(); }
            void release() {
                if (fd >= 0) close(fd);
                fd = -1;
            }
        } running{open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        ASSERT_EQ(flock(running.fd, operation | LOCK_NB), 0);
        struct stat folderInfo;
        ASSERT_EQ(fstat(running.fd, &folderInfo), 0);
        // The kernel lists a lock that a process waits for as "-> FLOCK ... <device>:<inode> ...".
        auto waitedFor = [&folderInfo] {
            std::ifstream locks("/proc/locks");
            const std::string inode = ":" + std::to_string(folderInfo.st_ino) + " ";
            for (std::string line; std::getline(locks, line);) {
                if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
            }
            return false;
        };

        built = std::async(std::launch::async,
                           [this] { return titlekittest::runTitlekit({"title", "src", "out"}, m_tmp.path()); });
        bool waits = false;
        for (int i = 0; i < 6000 && !(waits = waitedFor()); ++i) {
            if (built.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) break;
        }
        ASSERT_TRUE(waits);
        EXPECT_FALSE(fs::exists(out / "csv" / "t.dat"));
        running.release();
        const titlekittest::Outcome r = built.get();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, says);
        EXPECT_TRUE(fs::exists(out / "csv" / "t.dat"));
    }
}

// A build that fails leaves no folder it made: a first build's folder goes, and so do the folders made
// above it but one that holds the clip cache with the clips made; a folder that was there stays. A
// build that waited for such a first build makes the folder again.
TEST_F(TitleBuild, AFailedFirstBuildLeavesNoFolderItMade) {
    write("levels/Home.txt", "not a level\n");
    std::string error;
    EXPECT_FALSE(build("new/deeper/out", error));
    EXPECT_FALSE(fs::exists(folder("new")));
    fs::create_directories(folder("there"));
    EXPECT_FALSE(build("there", error));
    EXPECT_TRUE(fs::is_directory(folder("there")) && fs::is_empty(folder("there")));
    write("sounds.txt", "BEEP.ogg = synth 0.1 sine 440\n");
    EXPECT_FALSE(build("fresh/out", error));
    EXPECT_FALSE(fs::exists(folder("fresh/out")));
    EXPECT_FALSE(fs::is_empty(folder("fresh/out.cache")));

    fs::remove_all(source());
    write("tables/T.txt", kTable);
    const fs::path later = folder("later");
    fs::create_directory(later);
    const int first = open(later.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);
    std::promise<void> waiting;
    auto waits = waiting.get_future();
    auto built = std::async(std::launch::async, [this, &later, &waiting] {
        std::string reason;
        const bool built = titlekit::buildTitle(source().string(), later.string(), {}, reason,
                                                [&waiting] { waiting.set_value(); });
        return built ? std::string() : reason;
    });
    EXPECT_EQ(waits.wait_for(titlekittest::kPatience), std::future_status::ready);
    fs::remove(later);
    close(first);
    EXPECT_EQ(built.get(), "");
    EXPECT_TRUE(fs::exists(later / "csv" / "t.dat"));
}

// A packed file is named by where it lies in archive/, also when it is a link (to a file outside the
// sources, or to another member).
TEST_F(TitleBuild, AnArchiveMemberIsNamedByWhereItLies) {
    write("archive/json/Menu.json", "{\"menu\": 1}");
    put(folder("elsewhere") / "Other.json", "{\"other\": 2}");
    fs::create_symlink(folder("elsewhere") / "Other.json", source() / "archive" / "json" / "Linked.json");
    fs::create_symlink("Menu.json", source() / "archive" / "json" / "Same.json");
    std::string error;
    ASSERT_TRUE(build("out", error)) << error;
    const Bytes archive = read(folder("out") / "fs.arc");
    titlekit::ArchiveListing listing;
    ASSERT_TRUE(titlekit::listArchive(archive, listing, &error)) << error;
    EXPECT_EQ(listing.entries.size(), 3u);
    const std::pair<const char*, const char*> members[] = {
        {"json/menu.json", "{\"menu\": 1}"}, {"json/linked.json", "{\"other\": 2}"}, {"json/same.json", "{\"menu\": 1}"}};
    for (const auto& member : members) {
        Bytes bytes;
        ASSERT_TRUE(titlekit::extractMember(archive, member.first, bytes, &error)) << member.first << ": " << error;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), member.second);
    }
}

// A Windows editor begins a UTF-8 file with a byte-order mark: no part of the source's text, nor of a
// JSON file in archive/, which the game's reader would not take with it.
TEST_F(TitleBuild, AByteOrderMarkIsNoPartOfASource) {
    const std::pair<const char*, std::string> sources[] = {
        {"strings/GameStrings.txt", "GAME_TITLE Bow Shop\n"},
        {"resources.txt", "# the menu's\nsprite ui/menu/button Button\nart 16x8\n"},
        {"resources/shop.txt", "record shop/prices\nparam price int -1 -1 12\n"},
        {"levels/Home.txt", "# the home room\n" + std::string(kLevel)},
        {"tables/BowData.txt", kTable},
        {"lines.txt", "HELLO_1.ogg = Hello!\n"},
        {"sounds/fx.txt", "BEEP.ogg = synth 0.05 sine 660\n"},
        {"fonts/smallUI.txt", "kind 187\nscale 1\n"},
        {"backgrounds.txt", "bg/Home 8x8\n"},
        {"pictures.txt", "images/bg.png 8x8\n"},
        {"archive/json/Title.json", "{\"menu\": 1}\n"},
    };
    titlekit::ClipTools tools;
    tools.cacheFolder = folder("cache").string();
    for (const auto& source : sources) {
        SCOPED_TRACE(source.first);
        fs::remove_all(this->source());
        write(source.first, source.second);
        std::string error;
        ASSERT_TRUE(build("plain", error, tools)) << error;
        write(source.first, "\xEF\xBB\xBF" + source.second);
        EXPECT_TRUE(build("marked", error, tools)) << error;
        EXPECT_TRUE(contents(folder("marked")) == contents(folder("plain")));
    }
}

// Sources saved with CRLF line ends build as with LF ones: no CR at the end of a resource's text
// parameter, where it would be part of the clip's name the game asks for.
TEST_F(TitleBuild, CrlfLineEndsAreNoPartOfASource) {
    const std::string resources = "record ui/sfx\nparam select text -1 -1 h_KROM_MenuSelectSfx_6.ogg\n"
                                  "sprite ui/play\nart 32x16 label Play\n";
    auto crlf = [](std::string text) {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
        return text;
    };
    write("resources.txt", resources);
    std::string error;
    ASSERT_TRUE(build("lf", error)) << error;
    write("resources.txt", crlf(resources));
    ASSERT_TRUE(build("crlf", error)) << error;
    std::string listing;
    ASSERT_TRUE(titlekit::dumpRdt(read(folder("crlf") / "game.rdt"), listing, error)) << error;
    EXPECT_NE(listing.find(": \"h_KROM_MenuSelectSfx_6.ogg\"\n"), std::string::npos) << listing;
    EXPECT_EQ(read(folder("crlf") / "game.rdt"), read(folder("lf") / "game.rdt"));

    // A blob's text the same.
    Bytes lf, crlfBlob;
    ASSERT_TRUE(titlekit::assembleBlob("text hello\nu32 7\n", lf, error)) << error;
    ASSERT_TRUE(titlekit::assembleBlob(crlf("text hello\nu32 7\n"), crlfBlob, error)) << error;
    EXPECT_EQ(crlfBlob, lf);
}

// Every JSON file of archive/ is read by the game's own reader: one it would report as damaged stops
// the build, named by its place and the reader's message; what it reads is packed.
TEST_F(TitleBuild, AJsonFileTheGameCannotReadIsRefused) {
    const struct {
        const char* path;
        std::string text;
        std::string fault;  // empty: it builds
    } cases[] = {
        {"json/Title.json", "{\n  \"a\": 1\n  \"b\": 2\n}\n", "json/Title.json:3:3: Missing ',' or '}' in object declaration"},
        {"json/Title.json", "{\n  \"a\": 1,\n}\n", "json/Title.json:3:1: Missing '}' or object member name"},
        {"json/Title.json", "{\"a\": [1, 2,]}", "json/Title.json:1:13: Syntax error: value, object or array expected."},
        {"json/Title.json", "{\r\n  \"a\": {\"b\": 1}\r\n", "json/Title.json:3:1: Missing ',' or '}' in object declaration"},
        {"json/Title.json", "", "json/Title.json:1:1: Syntax error: value, object or array expected."},
        {"json/Hud.JSON", "{\"a\" 1}", "json/Hud.JSON:1:6: Missing ':' after object member name"},
        {"json/Title.json", "{\"position\": 160.5}",
         "json/Title.json: \"position\" holds 160.5, which the game reads as 0"},
        // The game reads the first value and no further.
        {"json/Title.json", "{\"a\": 1} and then some", ""},
        // Only JSON files are read.
        {"data/Notes.txt", "{\"a\": ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (": " + c.text));
        fs::remove_all(source());
        write(std::string("archive/") + c.path, c.text);
        std::string error;
        if (c.fault.empty()) {
            ASSERT_TRUE(build("out", error)) << error;
            Bytes member;
            ASSERT_TRUE(titlekit::extractMember(read(folder("out") / "fs.arc"), c.path, member, &error)) << error;
            EXPECT_EQ(std::string(member.begin(), member.end()), c.text);
        } else {
            EXPECT_FALSE(build("out", error));
            EXPECT_EQ(error, "pack the asset archive: archive/" + c.fault + "; nothing in " + folder("out").string() +
                                 " was changed");
        }
    }
}

// The game draws a character that its font lacks as '?': a text with one that no font of the title
// holds, made or shipped, stops the build naming the table's line, the id and the characters. What
// the game's text layout draws without a glyph (control codes and their parameters, line breaks,
// tabs, spaces) needs none.
TEST_F(TitleBuild, ATextThatNoFontOfTheTitleCanShowIsRefused) {
    // A font of the built-in glyphs and one glyph for each of 弓, の and 店.
    titlekit::FontSpec kanji;
    for (uint16_t code : {0x5F13, 0x306E, 0x5E97}) {
        titlekit::FontGlyph glyph;
        glyph.code = code;
        glyph.advance = 9;
        glyph.image.width = glyph.image.height = 8;
        glyph.image.rgba.assign(8 * 8 * 4, 0xFF);
        kanji.glyphs.push_back(glyph);
    }
    Bytes kanjiFont;
    std::string error;
    ASSERT_TRUE(titlekit::writeFont(kanji, kanjiFont, &error)) << error;
    const std::string shipped(kanjiFont.begin(), kanjiFont.end());
    const std::pair<std::string, std::string> builtIn{"fonts/smallUI.txt", "kind 187\nscale 1\n"};
    const std::string table = "strings/GameStrings.txt";
    const struct {
        std::vector<std::pair<std::string, std::string>> files;
        std::string fault;  // empty: it builds
    } cases[] = {
        {{builtIn, {table, "# the title\nGAME_TITLE Caf\xC3\xA9 No\xC3\xABl \xE5\xBC\x93\xE3\x81\xAE\xE5\xBA\x97\n"}},
         "string texts: " + table + ": line 2: GAME_TITLE: \xE5\xBC\x93 U+5F13, \xE3\x81\xAE U+306E, \xE5\xBA\x97 U+5E97: "
         "no font of the title holds them"},
        // Each character once; a control the game draws as a glyph by its code alone.
        {{builtIn, {table, "OK Ok\nBOW \xE5\xBC\x93 \xE5\xBC\x93\n"}},
         "string texts: " + table + ": line 2: BOW: \xE5\xBC\x93 U+5F13: no font of the title holds it"},
        {{builtIn, {"strings/Menu.txt", "BACK Back\x0B\n"}},
         "string texts: strings/Menu.txt: line 1: BACK: U+000B: no font of the title holds it"},
        // Above U+FFFF, whatever the fonts.
        {{{table, "GAME_TITLE Bows \xF0\x9F\x8E\x80!\n"}},
         "string tables: " + table + ": line 1: GAME_TITLE: \xF0\x9F\x8E\x80 U+1F380 is above U+FFFF, which a string "
         "table cannot hold"},
        {{{table, "GAME_TITLE Caf\xE9\n"}}, "string tables: " + table + ": line 1: GAME_TITLE: not UTF-8"},
        // Only a shipped font holds them: in files/, or packed from archive/.
        {{builtIn, {"files/fonts/kanji.fnt", shipped}, {table, "GAME_TITLE Caf\xC3\xA9 \xE5\xBC\x93\xE3\x81\xAE\xE5\xBA\x97\n"}},
         ""},
        {{builtIn, {"archive/fonts/Kanji.FNT", shipped}, {table, "GAME_TITLE \xE5\xBC\x93\xE3\x81\xAE\xE5\xBA\x97\n"}}, ""},
        // Codes with their parameters (a colour, a pen position, a pause), alignment, tabs, line breaks,
        // carriage returns, no-break spaces and soft hyphens.
        {{builtIn,
          {table, "A \x02\x1F\x01\x01red\x07\xE5\xBC\x93x\tb\\nc\xC2\xA0" "d\xC2\xAD" "e\x05\x0D" "f\n"
                  "B ok\x01\x01\n"}},
         ""},
        // Without a font the game draws no text at all; its report names the font.
        {{{table, "GAME_TITLE \xE5\xBC\x93\n"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        fs::remove_all(source());
        for (const auto& file : c.files) write(file.first, file.second);
        if (c.fault.empty()) {
            EXPECT_TRUE(build("out", error)) << error;
        } else {
            EXPECT_FALSE(build("out", error));
            EXPECT_EQ(error, c.fault + "; nothing in " + folder("out").string() + " was changed");
        }
    }

    // The sample title's own texts, with its fonts.
    fs::remove_all(source());
    for (const char* kind : {"strings", "fonts"}) {
        fs::create_directories(source());
        fs::copy(fs::path(BOWSHOP_SOURCE_DIR) / "sample-title" / kind, source() / kind);
    }
    EXPECT_TRUE(build("sample", error)) << error;
}

// Every text the title can show is checked against what draws it, before the clips, which a first
// build takes minutes to make (no clip program is installed here): a string table that files/ ships
// or archive/ packs, by the hashes of the ids it holds, each UTF-16 unit a character as the game
// draws it; and a label of placeholder art, whose font has few characters. A damaged font is named as
// such before the texts it would have held.
TEST_F(TitleBuild, EveryTextTheTitleShowsIsRefusedBeforeTheClips) {
    titlekit::ClipTools tools;
    tools.speechProgram = folder("nowhere/espeak-ng").string();
    tools.synthProgram = folder("nowhere/sox").string();
    const std::string text = "N\xC5\x93ud \xE2\x80\x93 \xE2\x80\x9CSchleife\xE2\x80\x9D \xE2\x82\xAC ok";
    const std::string notHeld = "\xC5\x93 U+0153, \xE2\x80\x93 U+2013, \xE2\x80\x9C U+201C, \xE2\x80\x9D U+201D, "
                                "\xE2\x82\xAC U+20AC: no font of the title holds them";
    auto tableOf = [](const std::string& id, const std::string& texts) {
        const Bytes table = titlekit::writeStringTable({{"english", {{id, texts, 1}}}});
        return std::string(table.begin(), table.end());
    };
    auto hashOf = [](const std::string& id) {
        char hash[16];
        std::snprintf(hash, sizeof hash, "%08x", titlekit::stringId(id));
        return std::string(hash);
    };
    // 🎀 as the two UTF-16 units a table from elsewhere may hold, where titlekit writes "XY".
    std::string emoji = tableOf("BOW", "XY");
    emoji.replace(emoji.find(std::string("X\0Y\0", 4)), 4, std::string("\x3C\xD8\x80\xDF", 4));
    Bytes font;
    std::string error;
    ASSERT_TRUE(titlekit::fontFromSource("kind 187\nscale 1\n", font, error)) << error;
    const std::string damagedFont(font.begin(), font.begin() + 400);
    const struct {
        std::vector<std::pair<std::string, std::string>> files;
        std::string fault;
    } cases[] = {
        {{{"files/strings/english/mytable.st2", tableOf("HELLO_LINE", text)}},
         "string texts: files/strings/english/mytable.st2: id hash " + hashOf("HELLO_LINE") + ": " + notHeld},
        {{{"archive/strings/english/Bows.st2", emoji}},
         "string texts: archive/strings/english/Bows.st2: id hash " + hashOf("BOW") +
             ": U+D83C, U+DF80: no font of the title holds them"},
        {{{"strings/Title.txt", "# the title menu\nHELLO_LINE  " + text + "\n"}},
         "string texts: strings/Title.txt: line 2: HELLO_LINE: " + notHeld},
        {{{"resources/title.txt", "sprite ui/title/play\nart 64x24 look button label Jouer \xC5\x93 \xE2\x82\xAC\n"}},
         "resource table: resources/title.txt: line 2: label 'Jouer \xC5\x93 \xE2\x82\xAC': \xC5\x93 U+0153, \xE2\x82\xAC "
         "U+20AC: the placeholder font cannot draw them"},
        {{{"resources/title.txt", "sprite ui/title/play\nart 64x24 look button label Caf\xE9\n"}},
         "resource table: resources/title.txt: line 2: art option 'label' is not UTF-8"},
        {{{"files/fonts/kanji.fnt", damagedFont}, {"strings/Title.txt", "HELLO_LINE " + text + "\n"}},
         "shipped files: files/fonts/kanji.fnt: not a readable font: the character map passes the end of the file"},
    };
    const fs::path out = folder("out");
    write("fonts/smallUI.txt", "kind 187\nscale 1\n");
    ASSERT_TRUE(build("out", error, tools)) << error;
    const auto before = snapshot(out);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        fs::remove_all(source());
        write("fonts/smallUI.txt", "kind 187\nscale 1\n");
        write("lines.txt", "HELLO_LINE.ogg = Hello!\n");
        write("sounds.txt", "BEEP.ogg = synth 0.1 sine 440\n");
        for (const auto& file : c.files) write(file.first, file.second);
        EXPECT_FALSE(build("out", error, tools));
        EXPECT_EQ(error, c.fault + "; nothing in " + out.string() + " was changed");
        EXPECT_TRUE(snapshot(out) == before);
    }
}

TEST_F(TitleBuild, BadSourcesAreRefusedNamingThePlace) {
    // Where a name leading out of the title's folder would land.
    const std::string outside = folder("outside").string();
    const struct {
        std::vector<std::pair<std::string, std::string>> files;
        std::string message;
    } cases[] = {
        {{{"resources.txt", "# one\nsprite a/b\nart 8x8\n"}, {"resources/more.txt", "sprite A/B\nart 8x8\n"}},
         "resource table: resources/more.txt:1: A/B is already defined at resources.txt:2"},
        // Files of a folder are read in sorted order, so the later name is the one refused.
        {{{"resources/b.txt", "record x\n"}, {"resources/a.txt", "record y\n\nrecord x\n"}},
         "resources/b.txt:1: x is already defined at resources/a.txt:3"},
        {{{"resources/a.txt", "sprite x\nart 8\n"}}, "resource table: resources/a.txt: line 2:"},
        {{{"lines.txt", "HI.ogg = Hi.\n"}, {"sounds/fx.txt", "\nHI.ogg = synth 0.1 sine 440\n"}},
         "audio clips: sounds/fx.txt:2: clip HI.ogg is already made at lines.txt:1"},
        {{{"lines/a.txt", "# fine\nHI.ogg Hi.\n"}}, "lines/a.txt:2: expected CLIP_NAME.ogg = the sentence"},
        {{{"lines.txt", "../HI.ogg = Hi.\n"}}, "lines.txt:1: '../HI.ogg' is not a clip name"},
        {{{"lines.txt", "HI.wav = Hi.\n"}}, "lines.txt:1: 'HI.wav' is not a clip name"},
        {{{"lines.txt", "HI\tTHERE.ogg = Hi.\n"}}, "lines.txt:1: 'HI\tTHERE.ogg' is not a clip name"},
        {{{"sounds.txt", "HI.ogg =\n"}}, "sounds.txt:1: HI.ogg has no arguments"},
        {{{"pictures.txt", "images/bg.png 8\n"}}, "pictures: pictures.txt:1: expected <path>.png <width>x<height>"},
        {{{"pictures.txt", "\nimages/../../bg.png 8x8\n"}}, "pictures.txt:2: 'images/../../bg.png' is not a .png path"},
        {{{"pictures.txt", "/tmp/bg.png 8x8\n"}}, "pictures.txt:1: '/tmp/bg.png' is not a .png path"},
        {{{"pictures.txt", "images/bg.jpg 8x8\n"}}, "pictures.txt:1: 'images/bg.jpg' is not a .png path"},
        {{{"backgrounds.txt", "bg/ok 8x8\n../outside 8x8\n"}}, "bitmap backgrounds: backgrounds.txt:2: '../outside' is not a name inside the title"},
        {{{"backgrounds.txt", "bg/../../outside 8x8\n"}}, "backgrounds.txt:1: 'bg/../../outside' is not a name inside"},
        {{{"backgrounds.txt", outside + " 8x8\n"}}, "backgrounds.txt:1: '" + outside + "' is not a name inside"},
        // A folder where a source file should be is named, whether the build looks for it by name or
        // finds it in a folder.
        {{{"backgrounds.txt/", ""}}, "bitmap backgrounds: backgrounds.txt is a folder, not a file"},
        {{{"pictures.txt/", ""}}, "pictures: pictures.txt is a folder, not a file"},
        {{{"resources.txt/", ""}}, "resource table: resources.txt is a folder, not a file"},
        {{{"lines/a.txt/", ""}}, "audio clips: lines/a.txt is a folder, not a file"},
        {{{"levels/Home.txt/", ""}}, "levels: levels/Home.txt is a folder, not a file"},
        {{{"tables/T.txt/", ""}, {"tables/S.txt", kTable}}, "binary tables: tables/T.txt is a folder, not a file"},
        {{{"levels/Home.txt", "level main=1\ntower\n"}}, "levels: levels/Home.txt: "},
        {{{"levels/Home.txt", "level main=0 width=960 height=240\nspawn type=7 x=455 x=500 y=0\n"}},
         "levels: levels/Home.txt: line 2: 'x' is given twice"},
        // A level of no size builds a black room: refused, as a source without its size is.
        {{{"levels/PartyRoom.txt", ""}}, "levels: levels/PartyRoom.txt: no 'level main=P width=W height=H' line"},
        {{{"levels/PartyRoom.txt", "# the party\nspawn type=7 x=4 y=5\n"}},
         "levels: levels/PartyRoom.txt: no 'level main=P width=W height=H' line"},
        {{{"levels/PartyRoom.txt", "level main=0 width=0 height=240\n"}},
         "levels: levels/PartyRoom.txt: line 1: the level needs width=W and height=H, 1 to 65535 pixels"},
        {{{"levels/PartyRoom.txt", "\nlevel main=0 width=960\n"}},
         "levels: levels/PartyRoom.txt: line 2: the level needs width=W and height=H, 1 to 65535 pixels"},
        {{{"pictures.txt", "images/bg.png 0x0\n"}}, "pictures: pictures.txt:1: size 0x0 is out of range (sides 1 to 16383)"},
        {{{"pictures.txt", "images/bg.png 8x16384\n"}}, "pictures.txt:1: size 8x16384 is out of range (sides 1 to 16383)"},
        {{{"backgrounds.txt", "bg/a 8x8\nbg/b 0x8\n"}},
         "bitmap backgrounds: backgrounds.txt:2: size 0x8 is out of range (sides 1 to 4096)"},
        {{{"backgrounds.txt", "bg/a 4097x8\n"}}, "backgrounds.txt:1: size 4097x8 is out of range (sides 1 to 4096)"},
        // CRC-32 gives these two ids one hash.
        {{{"strings/GameStrings.txt", "IEJ25 one\nAAAAPA two\n"}},
         "string tables: strings/GameStrings.txt: line 2: ids 'AAAAPA' and 'IEJ25' (line 1) have one hash in english"},
        {{{"tables/Bows.txt", "rowsize 4\nrow u8:1\n"}}, "binary tables: tables/Bows.txt: "},
    };
    int n = 0;
    for (const auto& c : cases) {
        fs::remove_all(source());
        for (const auto& file : c.files) write(file.first, file.second);
        std::string error;
        EXPECT_FALSE(build("out" + std::to_string(n++), error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(outside + ".ibit"));
}

TEST_F(TitleBuild, SpeechOfAnotherRateIsRefused) {
    // A voice that speaks at 16000 Hz: its samples taken as 22050 Hz would make the clip too short.
    const fs::path speaker = folder("speaker.sh");
    std::ofstream(speaker) << "#!/bin/sh\n"
                              "[ \"$1\" = --version ] && exit 0\n"
                              "while [ $# -gt 0 ]; do [ \"$1\" = -w ] && out=$2; shift; done\n"
                              "exec sox -R -n -r 16000 -c 1 -b 16 \"$out\" synth 0.1 sine 440\n";
    ASSERT_EQ(chmod(speaker.c_str(), 0755), 0);
    titlekit::ClipTools tools;
    tools.speechProgram = speaker.string();
    write("lines.txt", "HI.ogg = Hi.\n");
    std::string error;
    EXPECT_FALSE(build("out", error, tools));
    EXPECT_NE(error.find("lines.txt:1: HI.ogg: " + speaker.string() + " made 16000 Hz audio in 1 channels; clips are 22050 Hz mono"),
              std::string::npos)
        << error;
}

// A sound that sox would make for ever is refused at its line before any program runs (none is
// installed here): an effects chain's first synth without a length or with one that sox takes as
// none, or a restart. Lengths that sox ends at, and forms it refuses itself, saying why, pass.
TEST_F(TitleBuild, EndlessSoundsAreRefusedBeforeAnyProgramRuns) {
    titlekit::ClipTools tools;
    tools.synthProgram = folder("nowhere/sox").string();
    const std::string forEver = ": sox would make its sound for ever (give one, as in 'synth 0.3 sine 440')";
    auto none = [&forEver](const std::string& length) {
        return "synth has the length " + length + ", which sox takes as no length" + forEver;
    };
    const std::pair<const char*, std::string> endless[] = {
        {"synth sine 440", "synth has no length" + forEver},
        {"synth", "synth has no length" + forEver},
        {"synth -0 sine 440", "synth has no length" + forEver},
        {"synth -n -j 3 sine 440", "synth has no length" + forEver},
        {"vol 0.5 SYNTH sine 440", "synth has no length" + forEver},
        {"synth 0 sine 440", none("0")},
        {"synth 0.0 sine 440", none("0.0")},
        {"synth .0 sine 440", none(".0")},
        {"synth 0:00 sine 440", none("0:00")},
        {"synth 00:00:00.000 sine 440", none("00:00:00.000")},
        {"synth 0s sine 440", none("0s")},
        {"synth 0t sine 440", none("0t")},
        {"synth 1-48000s sine 440", none("1-48000s")},
        {"synth 0.5-1 sine 440", none("0.5-1")},
        {"synth 0.00001 sine 440", "synth has the length 0.00001, less than half a sample, which sox takes as no length" + forEver},
        {"synth 0.3 sine 440 : synth sine 300", "the synth after ':' number 1 has no length" + forEver},
        {"synth 0.3 sine 440 restart", "restart makes sox play the effects again and again for ever"},
    };
    for (const auto& c : endless) {
        write("sounds.txt", "# a comment\nX_SFX.ogg = " + std::string(c.first) + "\n");
        std::string error;
        EXPECT_FALSE(build("out", error, tools)) << c.first;
        EXPECT_EQ(error, "audio clips: sounds.txt:2: X_SFX.ogg: " + c.second + "; nothing in " + folder("out").string() +
                             " was changed");
    }
    const char* const ending[] = {
        "synth 0.3 sine 440", "synth 1:30 sine 440", "synth 0.3t sine", "synth 100s sine", "synth 1.7e6s sine",
        "synth 3:00-200s sine", "synth 1-47999s sine", "synth 0.000011 sine", "synth 440", "synth -j 3 0.3 sine 440",
        // A later synth lasts as long as the one before.
        "synth 0.3 sine 440 synth sine fmod 700", "synth 0.4 pluck C4 : synth 0.4 pluck G4", "synth 0.5s sine 440",
    };
    for (const char* text : ending) {
        std::vector<titlekit::ClipSource> sources;
        std::string error;
        EXPECT_TRUE(titlekit::parseClipSources(std::string("X.ogg = ") + text + "\n", "sounds.txt",
                                               titlekit::ClipMaker::Synth, sources, error))
            << text << ": " << error;
    }
}

// A clip's program that runs past the time limit is stopped with what it started, and one that writes
// more sound than the size limit is stopped; the build fails naming the line, the limit and what it
// is. The limits are lowered here to keep the test fast, the time limit no further than a loaded
// machine needs to run the program's --version (which it bounds too) and get the script to its sleep.
// The sleep outlasts the test's patience by far: one that ends within it was stopped.
TEST_F(TitleBuild, AClipProgramPastItsLimitsIsStoppedNamingTheLine) {
    const fs::path hanging = folder("hanging-sox.sh"), child = folder("child.pid");
    put(hanging, "#!/bin/sh\n[ \"$1\" = --version ] && exit 0\nsleep 600 & echo $! > '" + child.string() + "'\nwait\n");
    ASSERT_EQ(chmod(hanging.c_str(), 0755), 0);
    titlekit::ClipTools slow, small;
    slow.synthProgram = hanging.string();
    slow.timeLimit = 1500ms;
    small.maxSeconds = 1;
    const std::string tooMuch =
        " wrote more than 48196 bytes, the size limit for one clip's sound (1 second of 22050 Hz mono 16-bit audio), "
        "and was stopped";
    const struct {
        std::string file, text;
        const titlekit::ClipTools& tools;
        std::string message;
    } cases[] = {
        {"sounds.txt", "BEEP.ogg = synth 0.3 sine 440\n", slow,
         "sounds.txt:1: BEEP.ogg: " + hanging.string() +
             " ran for more than 1.5 seconds, the time limit for making one clip, and was stopped"},
        {"sounds.txt", "\nLONG.ogg = synth 0.3 sine 440 repeat 100\n", small, "sounds.txt:2: LONG.ogg: sox" + tooMuch},
        {"lines.txt", "LONG.ogg = Once upon a time there was a little shop that sold bows of every colour.\n", small,
         "lines.txt:1: LONG.ogg: espeak-ng" + tooMuch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fs::remove_all(source());
        write(c.file, c.text);
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        EXPECT_FALSE(build("out", error, c.tools));
        EXPECT_LT(std::chrono::steady_clock::now() - start, titlekittest::kPatience);
        EXPECT_EQ(error, "audio clips: " + c.message + "; nothing in " + folder("out").string() + " was changed");
    }
    EXPECT_TRUE(titlekittest::endsWithin(titlekittest::pidIn(child.string()), titlekittest::kPatience));
}

// Interrupted while a program makes a clip, `titlekit title` kills it with what it started, removes
// its temporary folder and ends by the signal, as a shell expects of an interrupted program. Killed
// outright (SIGKILL), it cleans nothing up, but nothing it started outlives it either.
TEST_F(TitleBuild, AnInterruptedBuildLeavesNoProgramNorTemporaryFolder) {
    const fs::path bin = folder("bin"), tmp = folder("tmp"), pids = folder("pids");
    // Found on PATH as sox; it tells its own id, its parent's and its child's, then that it is ready.
    put(bin / "sox", "#!/bin/sh\n"
                     "[ \"$1\" = --version ] && { echo pretend sox; exit 0; }\n"
                     "sleep 600 & echo $! > " + (pids / "grandchild").string() + "\n"
                     "echo $$ > " + (pids / "sox").string() + "\n"
                     "echo $PPID > " + (pids / "parent").string() + "\n"
                     ": > " + (pids / "ready").string() + "\n"
                     "wait\n");
    ASSERT_EQ(chmod((bin / "sox").c_str(), 0755), 0);
    write("sounds.txt", "BEEP.ogg = synth 0.3 sine 440\n");
    const char* path = std::getenv("PATH");
    const std::vector<std::string> environment{"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"),
                                               "TMPDIR=" + tmp.string()};
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        for (const fs::path& f : {pids, tmp}) {
            fs::remove_all(f);
            fs::create_directories(f);
        }
        std::atomic<pid_t> titlekit{0};
        auto built = std::async(std::launch::async, [this, &environment, &titlekit] {
            return titlekittest::runTitlekit({"title", "src", "out"}, m_tmp.path(), -1, environment, &titlekit);
        });
        const auto deadline = std::chrono::steady_clock::now() + titlekittest::kPatience;
        while (!fs::exists(pids / "ready") && std::chrono::steady_clock::now() < deadline) {
            if (built.wait_for(10ms) == std::future_status::ready) break;
        }
        if (!fs::exists(pids / "ready")) {
            ADD_FAILURE() << "the build never ran its sox: " << built.get().err;
            continue;
        }
        kill(titlekit, signal);
        if (built.wait_for(titlekittest::kPatience) != std::future_status::ready) {
            ADD_FAILURE() << "titlekit did not end";
            kill(titlekit, SIGKILL);
        }
        const titlekittest::Outcome r = built.get();
        EXPECT_EQ(r.signal, signal) << r.err;
        if (signal != SIGKILL) {
            for (const auto& entry : fs::directory_iterator(tmp)) ADD_FAILURE() << "left behind: " << entry.path();
        }
        for (const char* program : {"sox", "grandchild", "parent"}) {
            const pid_t pid = titlekittest::pidIn((pids / program).string());
            EXPECT_TRUE(titlekittest::endsWithin(pid, titlekittest::kPatience)) << program << " still runs";
            if (!titlekittest::endsWithin(pid, 0ms)) kill(pid, SIGKILL);
        }
    }
}

TEST_F(TitleBuild, AMissingProgramNamesItsPackage) {
    titlekit::ClipTools tools;
    tools.speechProgram = folder("nowhere/espeak-ng").string();
    tools.synthProgram = folder("nowhere/sox").string();
    std::string error;
    write("sounds/fx.txt", "BEEP.ogg = synth 0.1 sine 440\n");
    EXPECT_FALSE(build("out", error, tools));
    EXPECT_NE(error.find("sounds/fx.txt:1: " + tools.synthProgram + " is not installed"), std::string::npos) << error;
    EXPECT_NE(error.find("Debian package sox, as scripts/setup does"), std::string::npos) << error;

    write("lines.txt", "HI.ogg = Hi.\n");
    EXPECT_FALSE(build("out", error, tools));
    EXPECT_NE(error.find("lines.txt:1: " + tools.speechProgram + " is not installed"), std::string::npos) << error;
    EXPECT_NE(error.find("Debian package espeak-ng"), std::string::npos) << error;

    // A title without lines or sounds does not need either program.
    fs::remove_all(source());
    write("tables/T.txt", kTable);
    EXPECT_TRUE(build("out", error, tools)) << error;
}

}  // namespace
