// The player's save, damaged or grown past the memory between two runs, in ways that once stopped
// the game at every start or at its first save: the game plays on, keeps every byte of the file
// under the name its report gives, and saves on; a good save is never copied. A save that cannot be
// written stops the game, naming why.
#include "BuildPaths.h"
#include "HostProcess.h"
#include "MissingReport.h"
#include "TourScript.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace e2e {
namespace {

constexpr size_t kMemory = 1024 * 1024;

// The files of the player's save and its kept copies under the data folder, by path.
std::vector<std::string> savesUnder(const std::string& data) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, 8, "SAVE.DAT") == 0 && entry.is_regular_file()) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string noise(size_t count, uint32_t seed) {
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

std::string withSlotByteFlipped(std::string save) {
    save[1024 + 100] = static_cast<char>(save[1024 + 100] ^ 0x20);
    return save;
}

// Runs the host with the soft file-size limit lowered for it, as a full disk would stop its writes.
HostResult runHostWithFileLimit(const std::vector<std::string>& args, const std::string& folder, rlim_t limit) {
    rlimit old{};
    if (limit == 0 || getrlimit(RLIMIT_FSIZE, &old) != 0) return runHost(args, folder);
    const rlimit bound{limit, old.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &bound), 0);
    HostResult result = runHost(args, folder);
    setrlimit(RLIMIT_FSIZE, &old);
    return result;
}

struct SaveCase {
    const char* what;
    // The save file's bytes, made from the good save of a first start.
    std::function<std::string(const std::string& good)> damage;
    // The reason the report gives, before where the bytes were kept.
    std::function<std::string(const std::string& damaged)> reason;
    std::string keptAs;
    rlim_t fileLimit = 0;          // 0: none
    bool folderInTheWay = false;   // SAVE.DAT.damaged taken by a folder
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.what; }

std::string holds(const std::string& bytes) {
    return "it holds " + std::to_string(bytes.size()) + " bytes, more than the memory's " + std::to_string(kMemory);
}

const SaveCase kSaveCases[] = {
    {"a slot byte changed", withSlotByteFlipped,
     [](const std::string&) { return std::string("save area 0 fails its CRC check"); }, "SAVE.DAT.damaged"},
    {"a good save followed by 10 MB of zeros",
     [](const std::string& good) { return good + std::string(10 * kMemory, '\0'); }, holds, "SAVE.DAT.damaged"},
    {"10 MB of noise", [](const std::string&) { return noise(10 * kMemory, 1); },
     [](const std::string& bytes) { return "its header's magic number is not this game's; " + holds(bytes); },
     "SAVE.DAT.damaged"},
    {"a slot byte changed, and a folder where the copy would go", withSlotByteFlipped,
     [](const std::string&) { return std::string("save area 0 fails its CRC check"); }, "SAVE.DAT.damaged.1", 0,
     true},
    {"a damaged save of 1 MiB, with no room for a copy",
     [](const std::string& good) {
         const std::string save = withSlotByteFlipped(good);
         return save + noise(kMemory - save.size(), 2);
     },
     [](const std::string&) { return std::string("save area 0 fails its CRC check"); }, "SAVE.DAT.damaged",
     256 * 1024},
};

class SaveDamage : public ::testing::TestWithParam<SaveCase> {};

// The story's introduction from a fresh start, the home room, then the home key back to the title:
// leaving the room saves what the player has seen.
constexpr int kPlay = 400;
constexpr int kFrames = 3600;
std::string introThenHome() {
    return tourBlockAt("story introduction", kPlay) +
           std::to_string(tourBlockFrame("home room: touch the pet") - tourBlockFrame("story introduction") + kPlay +
                          300) +
           " press menu\n+4 unpress menu\n";
}

TEST_P(SaveDamage, TheGamePlaysOnAndKeepsEveryByte) {
    const SaveCase& c = GetParam();
    const std::string dir = makeTempFolder();
    std::ofstream(dir + "/play.input") << introThenHome();
    const std::vector<std::string> args = {"--title", BOWSHOP_TITLE_DIR, "--frames", std::to_string(kFrames),
                                           "--trace", "trace", "--data", "data", "--input", "play.input"};
    const std::vector<std::string> shortRun = {"--title", BOWSHOP_TITLE_DIR, "--frames", "120",
                                               "--trace", "trace", "--data", "data"};
    // A first start formats the blank save it made: nothing of the player's to keep or name.
    HostResult run = runHost(shortRun, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(reportLines(dir).empty());
    std::vector<std::string> saves = savesUnder(dir + "/data");
    ASSERT_EQ(saves.size(), 1u);
    const std::string save = saves[0];
    const std::string good = readFile(save);
    ASSERT_GT(good.size(), 1024u + 100u);
    ASSERT_EQ(good.compare(0, 4, "PELN"), 0) << "the first start leaves a formatted save";

    const std::string damaged = c.damage(good);
    std::ofstream(save, std::ios::binary | std::ios::trunc) << damaged;
    if (c.folderInTheWay) fs::create_directory(save + ".damaged");
    run = runHostWithFileLimit(args, dir, c.fileLimit);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("frame " + std::to_string(kFrames) + "/"), std::string::npos)
        << "the run ended early:\n" << run.err;
    const std::vector<std::string> lines = reportLines(dir);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_NE(lineOf(lines, "save", "SAVE.DAT")
                  .find("\"reason\":\"damaged: " + c.reason(damaged) + "; kept as " + c.keptAs + "\""),
              std::string::npos)
        << (lines.empty() ? "" : lines[0]);
    EXPECT_NE(run.err.find("the player's save damaged or not usable, see trace/missing.jsonl"), std::string::npos) << run.err;
    const std::string keptPath = fs::path(save).parent_path().string() + "/" + c.keptAs;
    EXPECT_EQ(savesUnder(dir + "/data"), (std::vector<std::string>{save, keptPath}));
    EXPECT_TRUE(readFile(keptPath) == damaged) << "the kept bytes are not the damaged save's";
    // The game saved on: what the player saw is in a save of the memory's size at most.
    const std::string after = readFile(save);
    EXPECT_LE(after.size(), kMemory);
    EXPECT_EQ(after.compare(0, 4, "PELN"), 0);
    EXPECT_NE(after, good) << "leaving the home room saved nothing";

    // The next start finds a good save: nothing is kept or named.
    run = runHost(shortRun, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(reportLines(dir).empty());
    EXPECT_EQ(savesUnder(dir + "/data"), (std::vector<std::string>{save, keptPath}));
    EXPECT_TRUE(readFile(keptPath) == damaged);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveDamage, ::testing::ValuesIn(kSaveCases));

// Runs a first start and gives the path of the formatted save it left.
std::string formattedSave(const std::string& dir, const std::vector<std::string>& shortRun) {
    const HostResult run = runHost(shortRun, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> saves = savesUnder(dir + "/data");
    return saves.size() == 1 ? saves[0] : std::string();
}

const std::vector<std::string> kShortRun = {"--title", BOWSHOP_TITLE_DIR, "--frames", "120",
                                            "--trace", "trace", "--data", "data"};

// No room for a copy, nor, once the save is moved aside, for anything in its place: the save goes
// back where it was, the game stops as for a save it cannot write, and a later start with room
// keeps it and plays on. Nothing is left that points nowhere.
TEST(SaveDamageWithNoRoomAtAll, TheSaveStaysWhereItWasAndALaterStartKeepsIt) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& good)> damage;
        std::function<std::string(const std::string& damaged)> reason;
    };
    const Case cases[] = {
        {"a slot byte changed", withSlotByteFlipped,
         [](const std::string&) { return std::string("save area 0 fails its CRC check"); }},
        {"a good save followed by 1 MiB of zeros",
         [](const std::string& good) { return good + std::string(kMemory, '\0'); }, holds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = makeTempFolder();
        const std::string save = formattedSave(dir, kShortRun);
        ASSERT_FALSE(save.empty());
        const std::string damaged = c.damage(readFile(save));
        std::ofstream(save, std::ios::binary | std::ios::trunc) << damaged;

        // Less than a save's size: neither the copy, nor the memory's part, nor a reset fits.
        HostResult run = runHostWithFileLimit(kShortRun, dir, 2048);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_EQ(savesUnder(dir + "/data"), std::vector<std::string>{save});
        EXPECT_TRUE(readFile(save) == damaged) << "the save did not stay as it was";
        std::vector<std::string> lines = reportLines(dir);
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_NE(lineOf(lines, "save", "SAVE.DAT")
                      .find("\"reason\":\"damaged: " + c.reason(damaged) +
                            "; could not be kept: no room for a copy, nor for the save once moved aside, so it "
                            "stays as it was\""),
                  std::string::npos)
            << (lines.empty() ? "" : lines[0]);

        run = runHost(kShortRun, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        lines = reportLines(dir);
        EXPECT_NE(lineOf(lines, "save", "SAVE.DAT")
                      .find("\"reason\":\"damaged: " + c.reason(damaged) + "; kept as SAVE.DAT.damaged\""),
                  std::string::npos)
            << (lines.empty() ? "" : lines[0]);
        EXPECT_TRUE(readFile(save + ".damaged") == damaged);
    }
}

// A save the player linked to a file elsewhere (a synced folder, say) plays and saves through the
// link, which stays a link.
TEST(SaveDamageLinkedSave, PlaysAndSavesThroughTheLink) {
    const std::string dir = makeTempFolder();
    const std::string save = formattedSave(dir, kShortRun);
    ASSERT_FALSE(save.empty());
    const std::string good = readFile(save);
    fs::create_directory(dir + "/synced");
    const std::string target = dir + "/synced/game.sav";
    fs::rename(save, target);
    fs::create_symlink(target, save);
    std::ofstream(dir + "/play.input") << introThenHome();

    const HostResult run = runHost({"--title", BOWSHOP_TITLE_DIR, "--frames", std::to_string(kFrames), "--trace",
                                    "trace", "--data", "data", "--input", "play.input"},
                                   dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(reportLines(dir).empty());
    EXPECT_TRUE(fs::is_symlink(save)) << "the link was replaced by a file";
    EXPECT_EQ(fs::read_symlink(save).string(), target);
    const std::string after = readFile(target);
    EXPECT_EQ(after.compare(0, 4, "PELN"), 0);
    EXPECT_NE(after, good) << "leaving the home room saved nothing where the link leads";
    EXPECT_EQ(savesUnder(dir + "/data"), std::vector<std::string>{save}) << "a save file was made beside the link";
}

// A small filesystem of its own, mounted for as long as it lives, to fill as a full disk; active()
// is false where this process cannot mount one.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder) : m_folder(folder) {
        fs::create_directories(folder);
        m_active = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
    }
    ~SmallDisk() {
        if (m_active) umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool active() const { return m_active; }
    // Takes every free block with one file; true when the disk is then full.
    bool fill() const {
        std::ofstream filler(m_folder + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 1024 && filler.write(block.data(), block.size()); ++i) {
            filler.flush();
        }
        struct statvfs info;
        return statvfs(m_folder.c_str(), &info) == 0 && info.f_bavail == 0;
    }

private:
    std::string m_folder;
    bool m_active = false;
};

// Runs chattr; false when it cannot make the flag here.
bool chattr(const std::string& flag, const std::string& path) {
    const std::string program = findProgram("chattr");
    if (program.empty()) return false;
    const pid_t pid = spawn(program, {flag, path}, "/", "/dev/null", "/dev/null", {});
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save that cannot be written stops the game as before (status 3, the game's own screen), and the
// report and the console name the save with the system's reason.
TEST(SaveWriteFault, StopsTheGameNamingTheReason) {
    struct Case {
        const char* what;
        bool fullDisk;
        bool saveFirst;  // a formatted save is there before the disk fills
        bool immutable;  // chattr +i on the save
        const char* reason;
    };
    const Case cases[] = {
        {"a full disk, no save yet", true, false, false, "No space left on device"},
        {"a full disk, a save there", true, true, false, "No space left on device"},
        {"an immutable save", false, true, true, "Operation not permitted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = makeTempFolder();
        std::unique_ptr<SmallDisk> disk;
        if (c.fullDisk) {
            disk = std::make_unique<SmallDisk>(dir + "/data");
            if (!disk->active()) GTEST_SKIP() << "a filesystem cannot be mounted here";
        }
        std::string save;
        if (c.saveFirst) {
            save = formattedSave(dir, kShortRun);
            ASSERT_FALSE(save.empty());
        }
        const std::string before = save.empty() ? std::string() : readFile(save);
        if (c.fullDisk) {
            ASSERT_TRUE(disk->fill());
        }
        if (c.immutable && !chattr("+i", save)) {
            GTEST_SKIP() << "chattr +i does not work here";
        }
        std::ofstream(dir + "/play.input") << introThenHome();
        const HostResult run = runHost({"--title", BOWSHOP_TITLE_DIR, "--frames", std::to_string(kFrames), "--trace",
                                        "trace", "--data", "data", "--input", "play.input"},
                                       dir);
        if (c.immutable) chattr("-i", save);
        EXPECT_EQ(run.status, 3) << run.err;
        const std::string reason = std::string("cannot be written: ") + c.reason;
        const std::vector<std::string> lines = reportLines(dir);
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_NE(lineOf(lines, "save", "SAVE.DAT").find("\"reason\":\"" + reason + "\""), std::string::npos)
            << (lines.empty() ? "" : lines[0]);
        EXPECT_NE(run.out.find("SAVE.DAT " + reason), std::string::npos) << run.out;
        // Not a damaged save: the host's last line says what happened, and that the save stays as it was.
        EXPECT_NE(run.err.find(std::string("bowshop-host: the player's save could not be written (") + c.reason +
                               "); what was saved is unchanged, see trace/missing.jsonl\n"),
                  std::string::npos)
            << run.err;
        if (!save.empty()) {
            EXPECT_TRUE(readFile(save) == before) << "the save changed";
        }
    }
}

// Runs the host as an unprivileged user, for whom permissions hold; -1 when that cannot be done.
HostResult runHostAsNobody(const std::vector<std::string>& args, const std::string& folder) {
    HostResult result;
    const std::string setpriv = findProgram("setpriv");
    if (setpriv.empty() || geteuid() != 0) return result;
    std::vector<std::string> all = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", BOWSHOP_HOST};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = spawn(setpriv, all, folder, folder + "/host.out", folder + "/host.err", {});
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = readFile(folder + "/host.err");
    return result;
}

// A save the player may not read stops the game as before, but the report says why, and the file
// is left as it was.
TEST(SaveDamageUnreadableSave, IsNamedWithItsCauseAndLeftAsItIs) {
    const std::string dir = makeTempFolder();
    const std::string save = formattedSave(dir, kShortRun);
    ASSERT_FALSE(save.empty());
    const std::string good = readFile(save);
    // Everything the run writes belongs to the unprivileged user; the save stays root's, unreadable.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(save.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(save.c_str(), 0), 0);

    const HostResult probe = runHostAsNobody({"--help"}, dir);
    if (probe.status != 0) {
        GTEST_SKIP() << "the host cannot be run as an unprivileged user here: " << probe.err;
    }
    const HostResult run = runHostAsNobody(kShortRun, dir);
    EXPECT_EQ(run.status, 3) << run.err;
    const std::vector<std::string> lines = reportLines(dir);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_NE(lineOf(lines, "save", "SAVE.DAT").find("\"reason\":\"cannot be read: Permission denied\""),
              std::string::npos)
        << (lines.empty() ? "" : lines[0]);
    chmod(save.c_str(), 0644);
    EXPECT_EQ(readFile(save), good);
    EXPECT_EQ(savesUnder(dir + "/data"), std::vector<std::string>{save});
}

}  // namespace
}  // namespace e2e
