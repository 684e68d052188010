// The titlekit program's sub-commands (`title` only for its arguments) on bad use: a folder or a damaged file as input,
// an output that cannot be written, sizes and numbers that do not fit. Each says what and why, exits
// non-zero, and leaves every output it was given as it was.
#include "BuildPaths.h"
#include "TitlekitRun.h"
#include "sound/TempFolder.h"
#include "support/Privileges.h"
#include "titlekit/archive.h"
#include "titlekit/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <png.h>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;
using titlekittest::Outcome;

const char* const kOld = "old bytes\n";

class TitlekitCommand : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_tmp.path().empty());
        put("pal.txt", "#ff0000\n#00ff00\n");
        put("table.txt", "rowsize 8\nrow u32:3 text4:bow\n");
        put("blob.txt", "label top\nu32 7\noffset top\ntext hello\n");
        put("skel.txt", "joints 1\nframes 1\npose 0 0 0 0 0 0 4096 4096 4096\n");
        put("level.txt", "level main=1 width=320 height=240\nspawn type=7 x=4 y=5 params=a/b bytes=2,0,0,0,5\n");
        put("rdt.txt", "record shop/prices\nparam price int -1 -1 12\n");
        put("strings.txt", "HELLO Hello there\nBYE Good bye\n");
        put("font.txt", read(fs::path(BOWSHOP_SOURCE_DIR) / "sample-title/fonts/smallUI.txt"));
        put("pic.png", picture(8, 8));
        put("wide.png", picture(64, 8));
        fs::create_directory(at("dir"));
    }

    std::string at(const std::string& name) const { return m_tmp.path() + name; }

    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(at(name), std::ios::binary) << bytes;
    }

    std::string get(const std::string& name) const { return read(at(name)); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_tmp.path())) found.insert(entry.path().filename().string());
        return found;
    }

    Outcome run(const std::vector<std::string>& args, int64_t fileSizeLimit = -1) const {
        return titlekittest::runTitlekit(args, m_tmp.path(), fileSizeLimit);
    }

    // A good file made by the program itself, for the commands that read one.
    void make(const std::vector<std::string>& args) const {
        const Outcome made = run(args);
        ASSERT_EQ(made.status, 0) << made.err;
    }

    // A picture whose 8 x 8 tiles all differ, in few colours, as a PNG.
    std::string picture(uint32_t width, uint32_t height) const {
        titlekit::Image image;
        image.width = width;
        image.height = height;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                image.rgba.insert(image.rgba.end(), {uint8_t(x / 8 * 30), uint8_t(y * 30), 0, 255});
            }
        }
        std::string error;
        EXPECT_TRUE(titlekit::writePng(at("made.png"), image, &error)) << error;
        const std::string bytes = read(at("made.png"));
        fs::remove(at("made.png"));
        return bytes;
    }

    soundtest::TempFolder m_tmp;
};

TEST_F(TitlekitCommand, AFolderGivenAsAnInputIsNamedAsOne) {
    fs::create_directory(at("bg.nbfs"));
    struct Case {
        const char* command;
        std::vector<std::string> args;
        const char* input;
    };
    const Case cases[] = {
        {"archive", {"archive", "list", "dir"}, "dir"},
        {"archive", {"archive", "check", "dir"}, "dir"},
        {"archive", {"archive", "extract", "dir", "a.json", "out"}, "dir"},
        {"blob", {"blob", "dir", "out"}, "dir"},
        {"blob", {"blob", "--dump", "dir"}, "dir"},
        {"flc", {"flc", "dump", "dir"}, "dir"},
        {"flc", {"flc", "write", "out", "10", "dir"}, "dir"},
        {"font", {"font", "dump", "dir"}, "dir"},
        {"font", {"font", "write", "dir", "out"}, "dir"},
        {"font", {"font", "bytes", "dir", "out"}, "dir"},
        {"ibit", {"ibit", "dump", "dir"}, "dir"},
        {"ibit", {"ibit", "write", "dir", "out"}, "dir"},
        {"level", {"level", "dump", "dir"}, "dir"},
        {"level", {"level", "write", "dir", "out"}, "dir"},
        {"palette", {"palette", "dump", "dir"}, "dir"},
        {"palette", {"palette", "write", "dir", "out"}, "dir"},
        {"rdt", {"rdt", "dir", "out"}, "dir"},
        {"rdt", {"rdt", "--dump", "dir"}, "dir"},
        {"skelanim", {"skelanim", "dump", "dir"}, "dir"},
        {"skelanim", {"skelanim", "write", "dir", "out"}, "dir"},
        {"sprite", {"sprite", "info", "dir", "0"}, "dir"},
        {"sprite", {"sprite", "decode", "dir", "0", "0", "out"}, "dir"},
        {"sprite", {"sprite", "pack", "out", "dir"}, "dir"},
        {"strings", {"strings", "write", "dir", "out"}, "dir"},
        {"strings", {"strings", "dump", "dir"}, "dir"},
        {"table", {"table", "dump", "dir"}, "dir"},
        {"table", {"table", "write", "dir", "out"}, "dir"},
        {"tiledbg", {"tiledbg", "dump", "bg"}, "bg.nbfs"},
        {"tiledbg", {"tiledbg", "write", "dir", "out"}, "dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  std::string("titlekit ") + c.command + ": cannot read " + c.input + ": a folder, not a file\n");
        EXPECT_FALSE(fs::exists(at("out")));
    }
}

// Under a file-size limit every write fails as on a full disk: the command says so and every output it
// was given keeps its old bytes, with nothing left beside them.
TEST_F(TitlekitCommand, AnOutputThatCannotBeWrittenLeavesTheOldOneWhole) {
    make({"font", "write", "font.txt", "font.fnt"});
    make({"sprite", "pack", "sprite.bin", "pic.png"});
    make({"ibit", "write", "pic.png", "pic.ibit"});
    make({"tiledbg", "write", "pic.png", "tiles"});
    fs::create_directories(at("members/json"));
    put("members/json/Title.json", "{\"title\": \"a menu\"}\n");
    make({"archive", "pack", "members", "pack.arc"});
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> outputs;
        const char* failing;  // the output named in the error line
        int64_t limit = 0;
    };
    const Case cases[] = {
        {{"palette", "write", "pal.txt", "out"}, {"out"}, "out"},
        {{"table", "write", "table.txt", "out"}, {"out"}, "out"},
        {{"blob", "blob.txt", "out"}, {"out"}, "out"},
        {{"skelanim", "write", "skel.txt", "out"}, {"out"}, "out"},
        {{"level", "write", "level.txt", "out"}, {"out"}, "out"},
        {{"level", "map", "2", "2", "out", "1", "2"}, {"out"}, "out"},
        {{"rdt", "rdt.txt", "out"}, {"out"}, "out"},
        {{"font", "write", "font.txt", "out"}, {"out"}, "out"},
        {{"font", "bytes", "font.txt", "out"}, {"out"}, "out"},
        {{"font", "bytes", "font.txt", "out"}, {"out"}, "out", 4096},
        {{"strings", "write", "strings.txt", "out"}, {"out"}, "out"},
        {{"sprite", "pack", "out", "pic.png"}, {"out"}, "out"},
        {{"ibit", "write", "pic.png", "out"}, {"out"}, "out"},
        {{"flc", "write", "out", "10", "pic.png", "pic.png"}, {"out"}, "out"},
        {{"clip", "out", "100"}, {"out"}, "out"},
        {{"art", ".", "out:8x8"}, {"out.png"}, "./out.png"},
        {{"archive", "pack", "members", "out"}, {"out"}, "out"},
        {{"archive", "extract", "pack.arc", "json/Title.json", "out"}, {"out"}, "out"},
        {{"sprite", "decode", "sprite.bin", "0", "0", "out"}, {"out"}, "out"},
        {{"font", "dump", "font.fnt", "out"}, {"out"}, "out"},
        {{"ibit", "dump", "pic.ibit", "out"}, {"out"}, "out"},
        {{"tiledbg", "dump", "tiles", "1", "out"}, {"out"}, "out"},
        // The trio is one background: the screen file fits the limit, the tiles do not, and neither is replaced.
        {{"tiledbg", "write", "wide.png", "bg"}, {"bg.nbfs", "bg.nbfc", "bg.nbfp"}, "bg.nbfc", 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " limit " + std::to_string(c.limit));
        for (const std::string& output : c.outputs) put(output, kOld);
        const std::set<std::string> before = names();
        const Outcome r = run(c.args, c.limit);
        EXPECT_EQ(r.status, 1);
        const std::string message = std::string("cannot write ") + c.failing + ": File too large\n";
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        for (const std::string& output : c.outputs) EXPECT_EQ(get(output), kOld) << output;
        EXPECT_EQ(names(), before);
    }
}

// The table is made whole before the output is touched: a source's fault is named as the source's and
// leaves the old table, also where the output is the source itself.
TEST_F(TitlekitCommand, StringsWriteKeepsTheOldTableWhenTheSourceIsAtFault) {
    make({"strings", "write", "strings.txt", "table.st2"});
    const std::string table = get("table.st2");
    struct Case {
        std::string source;
        std::vector<std::string> language;
        int status;
        std::string message;
    };
    const Case cases[] = {
        // CRC-32 gives these two ids one hash.
        {"IEJ25 one\nAAAAPA two\n", {}, 1, "source.txt: line 2: ids 'AAAAPA' and 'IEJ25' (line 1) have one hash in english"},
        {"# hello\nHELLO one\n\nhello two\n", {}, 1,
         "source.txt: line 4: id 'hello' is given twice in english, first as 'HELLO' at line 2"},
        {"LONG " + std::string(40000, 'x') + "\n", {}, 1, "source.txt: text of LONG is too long"},
        {"HELLO hi\n", {"a-language-name-too-long"}, 2,
         "language name 'a-language-name-too-long' is longer than 23 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        put("source.txt", c.source);
        for (const std::string output : {"table.st2", "source.txt"}) {
            std::vector<std::string> args{"strings", "write", "source.txt", output};
            args.insert(args.end(), c.language.begin(), c.language.end());
            const Outcome r = run(args);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.err, "titlekit strings: " + c.message + "\n");
            EXPECT_EQ(get("table.st2"), table);
            EXPECT_EQ(get("source.txt"), c.source);
        }
    }
}

// A text source saved by a Windows editor (a UTF-8 byte-order mark, CRLF line ends) writes the same
// bytes as the plain source, as the title build reads it.
TEST_F(TitlekitCommand, EveryTextSourceIsReadAsTheTitleBuildReadsIt) {
    put("rdt.txt", "# the menu's\nrecord ui/sfx\nparam select text -1 -1 h_MenuSelectSfx_6.ogg\n");
    const struct {
        std::vector<std::string> args;  // "src" is the source, "out" the output
        const char* source;
    } cases[] = {
        {{"strings", "write", "src", "out"}, "strings.txt"},
        {{"strings", "write", "src", "out", "french"}, "strings.txt"},
        {{"level", "write", "src", "out"}, "level.txt"},
        {{"table", "write", "src", "out"}, "table.txt"},
        {{"font", "write", "src", "out"}, "font.txt"},
        {{"font", "bytes", "src", "out"}, "font.txt"},
        {{"rdt", "src", "out"}, "rdt.txt"},
        {{"rdt", "src", "out", "hash"}, "rdt.txt"},
        {{"blob", "src", "out"}, "blob.txt"},
        {{"palette", "write", "src", "out"}, "pal.txt"},
        {{"skelanim", "write", "src", "out"}, "skel.txt"},
    };
    auto windows = [](std::string text) {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
        return "\xEF\xBB\xBF" + text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::map<std::string, std::string> written;
        for (const std::string form : {"plain", "windows"}) {
            put("src", form == "plain" ? get(c.source) : windows(get(c.source)));
            std::vector<std::string> args = c.args;
            std::replace(args.begin(), args.end(), std::string("out"), form + ".out");
            const Outcome r = run(args);
            EXPECT_EQ(r.status, 0) << form << ": " << r.err;
            written[form] = get(form + ".out");
        }
        EXPECT_FALSE(written["plain"].empty());
        EXPECT_TRUE(written["windows"] == written["plain"]);
    }
}

// A level dumped and written back is the same file: the spawns' further bytes are in the dump. A file
// holding what a dump cannot say is dumped as far as it goes, and the dump says it is not whole.
TEST_F(TitlekitCommand, ALevelDumpWritesTheSameLevelBack) {
    const fs::path levels = fs::path(BOWSHOP_SOURCE_DIR) / "sample-title/levels";
    std::vector<fs::path> sources{at("level.txt")};
    for (const auto& entry : fs::directory_iterator(levels)) sources.push_back(entry.path());
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.string());
        make({"level", "write", source.string(), "level.blob"});
        const Outcome dump = run({"level", "dump", "level.blob"});
        EXPECT_EQ(dump.status, 0) << dump.err;
        put("dump.txt", dump.out);
        make({"level", "write", "dump.txt", "again.blob"});
        EXPECT_EQ(get("again.blob"), get("level.blob"));
    }
    put("level.blob", get("level.blob") + '\x07');
    const Outcome dump = run({"level", "dump", "level.blob"});
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.out.find("spawn type="), std::string::npos);
    EXPECT_NE(dump.err.find("titlekit level: level.blob: not all of it is in the dump: "), std::string::npos)
        << dump.err;
}

TEST_F(TitlekitCommand, DamageIsNotReportedAsSuccess) {
    // A record of three frames whose last block is cut short.
    make({"sprite", "pack", "sprite.bin", "pic.png", "pic.png@0,0,2", "wide.png"});
    const std::string record = get("sprite.bin");
    put("cut.bin", record.substr(0, record.size() - 10));
    // An archive whose member's zlib body is damaged under a CRC that matches, and one with a wrong CRC.
    titlekit::ArchiveMember member{"json/Title.json", titlekit::Bytes(600, 'a'), titlekit::MemberMode::Compressed};
    titlekit::Bytes archive;
    ASSERT_TRUE(titlekit::buildArchive({member}, {}, archive));
    const titlekit::ArchiveEntry entry = titlekit::readArchiveEntry(archive, 0);
    archive[entry.offset + 8] ^= 0xFF;
    titlekit::sealArchive(archive);
    put("body.arc", std::string(archive.begin(), archive.end()));
    archive.back() ^= 1;
    put("crc.arc", std::string(archive.begin(), archive.end()));
    char hash[16];
    std::snprintf(hash, sizeof hash, "0x%08x", entry.hash);

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"sprite", "info", "cut.bin", "0"}, "titlekit sprite: cut.bin: 1 of 3 frames cannot be read\n"},
        {{"archive", "check", "body.arc"},
         "titlekit archive: body.arc: member " + std::string(hash) + " (entry 0): damaged zlib body\n"},
        {{"archive", "list", "crc.arc"}, "CRC "},
        {{"archive", "check", "crc.arc"}, "CRC "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A PNG whose header claims 20000 x 20000 pixels in 68 bytes.
std::string craftedPng() {
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8) out += char(data.size() >> shift);
        const std::string body = type + data;
        const uint32_t crc = titlekit::crc32Of(body.data(), body.size());
        out += body;
        for (int shift = 24; shift >= 0; shift -= 8) out += char(crc >> shift);
        return out;
    };
    const std::string header("\x00\x00\x4e\x20\x00\x00\x4e\x20\x08\x06\x00\x00\x00", 13);
    const std::string raw(10, '\0');
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(packedSize);
    return std::string("\x89PNG\r\n\x1a\n") + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

TEST_F(TitlekitCommand, SizesAndNumbersThatDoNotFitAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"level", "map", "65535", "65535", "out"},
         "titlekit level map: a 65535 x 65535 map is 8589672450 bytes, more than a title's file can hold "
         "(2147483646)\n"},
        {{"level", "map", "x", "2", "out"}, "titlekit level map: bad size 'x' x '2' (1 to 65535 tiles)\n"},
        {{"level", "map", "2abc", "2", "out"}, "titlekit level map: bad size '2abc' x '2' (1 to 65535 tiles)\n"},
        {{"level", "map", "2", "2", "out", "1", "x"}, "titlekit level map: bad tile 'x' (0 to 65535)\n"},
        {{"level", "map", "2", "2", "out", "-1"}, "titlekit level map: bad tile '-1' (0 to 65535)\n"},
        {{"level", "map", "2", "2", "out", "70000"}, "titlekit level map: bad tile '70000' (0 to 65535)\n"},
        {{"level", "map", "2", "2", "out", "2abc"}, "titlekit level map: bad tile '2abc' (0 to 65535)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(fs::exists(at("out")));
    }

    // Refused from its header, before pixels the data cannot hold are sized.
    put("huge.png", craftedPng());
    const Outcome r = run({"ibit", "write", "huge.png", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "titlekit ibit: huge.png: claims 20000x20000 pixels, more than its 68 bytes can hold\n");
    EXPECT_LT(r.peakKilobytes, 512 * 1024);
}

// Every command that reads a PNG names the file and what is wrong with it in words; a picture of a
// size the format cannot take is named with its size.
TEST_F(TitlekitCommand, APictureThatCannotBeUsedIsNamedWithWhatIsWrong) {
    const std::string good = picture(8, 8);
    put("empty.png", "");
    put("cut.png", good.substr(0, 40));
    put("signature.png", good.substr(0, 8));
    put("photo.png", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00", 14));
    std::string crc = good;
    crc[20] ^= 0x40;
    put("crc.png", crc);
    const struct {
        const char* file;
        std::string reason;
    } damage[] = {
        {"empty.png", "an empty file, not a PNG picture"},
        {"cut.png", "cut short: the file ends inside the picture (40 bytes)"},
        {"signature.png", "cut short: the file ends inside the picture (8 bytes)"},
        {"photo.png", "not a PNG picture"},
        {"crc.png", "a damaged PNG picture: IHDR: CRC error"},
    };
    for (const auto& d : damage) {
        const std::vector<std::vector<std::string>> commands = {{"ibit", "write", d.file, "out"},
                                                                {"tiledbg", "write", d.file, "out"},
                                                                {"flc", "write", "out", "10", d.file},
                                                                {"sprite", "pack", "out", d.file}};
        for (const auto& args : commands) {
            SCOPED_TRACE(testing::PrintToString(args));
            const Outcome r = run(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "titlekit " + args[0] + ": " + d.file + ": " + d.reason + "\n");
            EXPECT_TRUE(names().count("out") == 0 && names().count("out.nbfs") == 0);
        }
    }

    put("tall.png", picture(8, 4097));
    put("odd.png", picture(12, 8));
    const struct {
        std::vector<std::string> args;
        std::string message;
    } sizes[] = {
        {{"ibit", "write", "tall.png", "out"},
         "titlekit ibit: tall.png: a 8x4097 picture; a bitmap background needs one of 1 to 4096 pixels a side\n"},
        {{"tiledbg", "write", "odd.png", "out"},
         "titlekit tiledbg: odd.png: a 12x8 picture; a tiled background needs one whose sides are multiples of 8\n"},
    };
    for (const auto& c : sizes) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
    }
}

// A PNG of a colour type and depth (8 or 16) written sample by sample, with no colour-space chunk: the
// 16-bit picture holds each 8-bit sample v as v * 257, its high and low bytes both v.
std::string pngOf(int colourType, int depth, uint32_t width, uint32_t height, const std::vector<uint8_t>& samples) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t perRow = samples.size() / height;
    for (uint32_t y = 0; y < height; ++y) {
        std::vector<png_byte> row;
        for (size_t i = y * perRow; i < (y + 1) * perRow; ++i) row.insert(row.end(), depth / 8, samples[i]);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// 16-bit art without colour-space chunks is read as the platform reads it, reduced to 8 bits as it
// stands rather than taken as linear light: every command that reads a picture makes of it what it
// makes of the 8-bit twin.
TEST_F(TitlekitCommand, ASixteenBitPictureGivesWhatItsEightBitTwinGives) {
    const uint8_t kColours[][4] = {{128, 128, 128, 255}, {191, 82, 64, 255}, {40, 200, 90, 128},
                                   {250, 10, 170, 0},    {0, 0, 0, 255},     {255, 255, 255, 64}};
    const struct {
        int type;
        std::vector<int> channels;  // of kColours' red, green, blue and alpha
    } kinds[] = {
        {PNG_COLOR_TYPE_GRAY, {0}},
        {PNG_COLOR_TYPE_GRAY_ALPHA, {0, 3}},
        {PNG_COLOR_TYPE_RGB, {0, 1, 2}},
        {PNG_COLOR_TYPE_RGBA, {0, 1, 2, 3}},
    };
    const struct {
        std::vector<std::string> args;  // "in" is the picture
        std::vector<std::string> outputs;
    } commands[] = {
        {{"ibit", "write", "in", "out.ibit"}, {"out.ibit"}},
        {{"tiledbg", "write", "in", "out"}, {"out.nbfs", "out.nbfc", "out.nbfp"}},
        {{"sprite", "pack", "out.bin", "in"}, {"out.bin"}},
        {{"flc", "write", "out.flc", "10", "in"}, {"out.flc"}},
    };
    const uint32_t width = 16, height = 8;
    for (const auto& kind : kinds) {
        std::vector<uint8_t> samples;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                for (int channel : kind.channels) samples.push_back(kColours[(x / 2 + y) % std::size(kColours)][channel]);
            }
        }
        put("8.png", pngOf(kind.type, 8, width, height, samples));
        put("16.png", pngOf(kind.type, 16, width, height, samples));
        for (const auto& command : commands) {
            SCOPED_TRACE(testing::PrintToString(command.args) + ", colour type " + std::to_string(kind.type));
            std::map<std::string, std::string> made[2];
            for (int twin = 0; twin < 2; ++twin) {
                std::vector<std::string> args = command.args;
                std::replace(args.begin(), args.end(), std::string("in"), std::string(twin == 0 ? "8.png" : "16.png"));
                const Outcome r = run(args);
                ASSERT_EQ(r.status, 0) << r.err;
                for (const std::string& output : command.outputs) made[twin][output] = get(output);
            }
            for (const std::string& output : command.outputs) {
                EXPECT_TRUE(made[0][output] == made[1][output]) << output;
            }
        }
    }
}

TEST_F(TitlekitCommand, BadArgumentsAndDamagedSourcesAreNamed) {
    put("binary.txt", "\x01" "bad\xff\xfe x=1\n");
    put("empty.txt", "");
    put("twice.txt", "level main=0 width=960 height=240\nspawn type=7 x=455 x=500 y=0\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // the first line of standard error
    };
    const Case cases[] = {
        {{"sprite", "pack", "--frob", "pic.png"}, 2, "titlekit sprite pack: unknown option '--frob'"},
        {{"sprite", "pack", "out", "--format", "0", "pic.png"}, 2, "titlekit sprite pack: bad format '0' (1 to 7)"},
        {{"palette", "write", "pal.txt", "dir"}, 1, "titlekit palette: cannot write dir: a folder, not a file"},
        {{"level", "write", "binary.txt", "out"}, 1,
         "titlekit level: binary.txt: line 1: unknown item '\\x01bad\\xFF\\xFE'"},
        // As the title build refuses it: a level of no size is a black room.
        {{"level", "write", "empty.txt", "out"}, 1, "titlekit level: empty.txt: no 'level main=P width=W height=H' line"},
        {{"level", "write", "twice.txt", "out"}, 1, "titlekit level: twice.txt: line 2: 'x' is given twice"},
        {{"title", "pal.txt", "out"}, 2, "titlekit title: pal.txt is a file, not a source folder"},
        // What was typed is quoted as it would show, not acted on by the terminal.
        {{"clip", "out", "1\x1b[2J"}, 2,
         "titlekit clip: bad length '1\\x1B[2J' (whole milliseconds, at most one hour)"},
        {{"clip", "out", "100", "\x07"}, 2, "titlekit clip: bad tone '\\x07' (Hz, at least 0 and below 11025)"},
        {{"\x1b]0;x"}, 2, "titlekit: unknown command '\\x1B]0;x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const std::set<std::string> before = names();
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
        EXPECT_EQ(names(), before);
    }
}

// A help asked for is the command's usage, the one it gives on bad use, on standard output with status 0.
// Only as the first argument: after others it is a name like any other.
TEST_F(TitlekitCommand, EveryCommandGivesItsUsageWhenAskedForHelp) {
    const Outcome list = run({"--help"});
    ASSERT_EQ(list.status, 0);
    std::vector<std::string> commands;
    std::istringstream lines(list.out.substr(list.out.find("commands:\n") + 10));
    for (std::string line, name; std::getline(lines, line);) {
        if (std::istringstream(line) >> name) commands.push_back(name);
    }
    ASSERT_GE(commands.size(), 16u) << list.out;
    EXPECT_NE(list.out.find("  title      a title's folder, from its sources\n"), std::string::npos) << list.out;
    for (const std::string& command : commands) {
        const Outcome bad = run({command});
        EXPECT_EQ(bad.status, 2) << command;
        EXPECT_EQ(bad.err.rfind("usage: titlekit " + command + " ", 0), 0u) << bad.err;
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(command + " " + help);
            const Outcome r = run({command, help});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, bad.err);
            EXPECT_EQ(r.err, "");
        }
    }
    // The title's usage says what a source folder holds.
    const Outcome title = run({"title", "--help"});
    for (const char* source : {"resources.txt", "lines.txt", "sounds.txt", "levels/", "archive/", "files/"}) {
        EXPECT_NE(title.out.find(source), std::string::npos) << source << " in " << title.out;
    }
    const Outcome written = run({"rdt", "rdt.txt", "--help"});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_TRUE(fs::is_regular_file(at("--help")));
}

// The reason is the real one: a folder that cannot be made is not reported as a missing file.
TEST_F(TitlekitCommand, AFolderThatCannotBeMadeIsNamedWithTheReason) {
    fs::create_directory(at("locked"));
    const test_support::ImmutableFlag locked(at("locked"));
    if (!locked.active()) GTEST_SKIP() << "this file system has no immutable flag";
    const Outcome r = run({"art", "locked/sub", "a:4x4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "titlekit art: cannot make folder locked/sub: Operation not permitted\n");
}

}  // namespace
