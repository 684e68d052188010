#include "StandinTestSupport.h"
#include "standin/LockHolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>

using standin::LockHolder;

namespace {

struct Holders {
    std::vector<long> pids;
    std::vector<bool> shared;
};

Holders of(const std::vector<LockHolder>& holders) {
    Holders out;
    for (const LockHolder& holder : holders) {
        out.pids.push_back(holder.pid);
        out.shared.push_back(holder.shared);
    }
    return out;
}

// The folder's own lines, device 254:0 and inode 1234, among the other lines /proc/locks holds.
TEST(LockHolders, AreTheFlockHoldersOfTheFileAlone) {
    const dev_t device = makedev(254, 0);
    struct Case {
        const char* what;
        std::string locks;
        std::vector<long> pids;
        std::vector<bool> shared;
    };
    const Case cases[] = {
        {"games and the build waiting for them",
         "1: FLOCK  ADVISORY  READ 11 fe:00:1234 0 EOF\n"
         "1: -> FLOCK  ADVISORY  WRITE 12 fe:00:1234 0 EOF\n"
         "2: FLOCK  ADVISORY  READ 13 fe:00:1234 0 EOF\n",
         {11, 13},
         {true, true}},
        {"a build", "7: FLOCK  ADVISORY  WRITE 21 fe:00:1234 0 EOF\n", {21}, {false}},
        {"other files, and other kinds of lock on this one",
         "1: POSIX  ADVISORY  WRITE 31 fe:00:1234 0 EOF\n"
         "2: OFDLCK ADVISORY  READ -1 fe:00:1234 0 EOF\n"
         "3: FLOCK  ADVISORY  WRITE 32 fe:00:12345 0 EOF\n"
         "4: FLOCK  ADVISORY  WRITE 33 fe:00:11234 0 EOF\n"
         "5: FLOCK  ADVISORY  WRITE 34 fe:01:1234 0 EOF\n"
         "6: LEASE  ACTIVE    READ 35 fe:00:1234 0 EOF\n"
         "7: FLOCK  ADVISORY  READ 36 fe:00:1234 0 EOF\n",
         {36},
         {true}},
        // A btrfs subvolume's files: stat's device is not the one the kernel lists.
        {"the inode on a device numbered otherwise", "1: FLOCK  ADVISORY  READ 41 00:2f:1234 0 EOF\n", {41}, {true}},
        {"a holder outside the reader's pid namespace", "1: FLOCK  ADVISORY  WRITE 0 fe:00:1234 0 EOF\n", {0}, {false}},
        {"nothing", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Holders found = of(standin::parseLockHolders(c.locks, device, 1234));
        EXPECT_EQ(found.pids, c.pids);
        EXPECT_EQ(found.shared, c.shared);
    }
}

// The kernel's own list names this process with its program, for a shared and an exclusive lock.
TEST(LockHolders, NameTheProcessThatHoldsTheLock) {
    if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "no /proc/locks";
    standin_test::TempFolder folder;
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    const std::string pid = std::to_string(getpid());
    for (const int operation : {LOCK_SH, LOCK_EX}) {
        const int fd = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, operation), 0);
        struct stat info;
        ASSERT_EQ(fstat(fd, &info), 0);
        const std::vector<LockHolder> holders = standin::lockHolders(info);
        close(fd);
        ASSERT_EQ(holders.size(), 1u);
        EXPECT_EQ(holders[0].pid, getpid());
        EXPECT_EQ(holders[0].shared, operation == LOCK_SH);
        EXPECT_EQ(holders[0].name, comm);
        EXPECT_EQ(standin::holdersNamed(holders, operation == LOCK_SH), " (" + comm + ", pid " + pid + ")");
        EXPECT_EQ(standin::holdersNamed(holders, operation != LOCK_SH), "");
    }
}

TEST(LockHolders, AreNamedByTheirPidsAndProgramsWhereKnown) {
    const std::vector<LockHolder> holders = {
        {12, true, "bowshop-host"}, {0, true, "unseen"}, {34, true, ""}, {56, false, "titlekit"}};
    EXPECT_EQ(standin::holdersNamed(holders, true), " (bowshop-host, pid 12; pid 34)");
    EXPECT_EQ(standin::holdersNamed(holders, false), " (titlekit, pid 56)");
    EXPECT_EQ(standin::holdersNamed({}, true), "");
}

}  // namespace
