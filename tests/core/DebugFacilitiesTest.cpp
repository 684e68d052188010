/*
 * Checks that this build's debug facilities are inert shells, and that the profiling and tracking
 * pieces keep their bookkeeping. Console, message hooks, ROM options and the cycle counter all
 * answer empty or false. The host link stays disabled and drops what is written to it. The cost
 * and timer profilers are driven through start and stop calls and their counters are read back.
 * The memory tracker is tested with no record and with a record built by hand, and the stack
 * flyweight's ordering of records is checked.
 */
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/debug/ConsoleManager.h"
#include "dslib/debug/CostProfiler.h"
#include "dslib/debug/MCS.h"
#include "dslib/debug/MemoryTracker.h"
#include "dslib/debug/RomOptionsReader.h"
#include "dslib/debug/StackFlyweight.h"
#include "dslib/debug/TimerProfiler.h"

#include "../../libraries/dslib/debug/MemoryTrackerImpl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

TEST(DebugFacilities, ShellsAnswerEmpty)
{
    dslib::ConsoleManager console;
    // Messages are accepted but never kept, so hasMessages stays false after two adds, one narrow
    // and one wide.
    console.addMessage("hello", true);
    console.addMessage(std::wstring(L"wide"), false);
    EXPECT_FALSE(console.hasMessages());
    EXPECT_FALSE(dslib::ConsoleManager::debugMessageHook(Debug::DEBUG_LEVEL_ERROR, "x", 1));
    EXPECT_FALSE(Debug::DebugStream::defaultSaveMessageHookFunction(Debug::DEBUG_LEVEL_ERROR, "x", 1));
    EXPECT_FALSE(Debug::DebugStream::defaultConsoleIndicatorHookFunction(Debug::DEBUG_LEVEL_ERROR));

    // The sentinel shows that a failed readOption leaves its output argument untouched.
    std::string value = "kept";
    EXPECT_FALSE(dslib::RomOptionsReader::readOption(1, &value));
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(dslib::RomOptionsReader::getNumCommands(), 0);
    EXPECT_EQ(dslib::RomOptionsReader::readCommand(0), "");
    EXPECT_EQ(dslib::getCycleCount(), 0u);
}

TEST(DebugFacilities, HostLinkIsDisabled)
{
    dslib::MCS mcs;
    EXPECT_FALSE(mcs.isEnabled());
    EXPECT_FALSE(mcs.write(3, "x", 1));
    EXPECT_FALSE(dslib::MCS::vBlankInterrupt(nullptr));
    // Every channel number maps to one shared input stream, so the addresses for channels 1 and 7
    // compare equal.
    EXPECT_EQ(&dslib::MCS::getInStream(1), &dslib::MCS::getInStream(7));
    // The channel system is never created: a stream buffer's text is dropped, not sent through a
    // null slot.
    ASSERT_EQ(theDSLib.m_pMCS, nullptr);
    dslib::MCSStringBuf buffer(5);
    std::ostream out(&buffer);
    out << "to the host" << std::flush;
    // After the flush the buffer holds nothing: the written text is discarded rather than kept for
    // a later send.
    EXPECT_EQ(buffer.str(), "");
}

TEST(CostProfilers, Bookkeeping)
{
    dslib::CostProfiler profiler;
    EXPECT_FALSE(profiler.hasBuffer());
    profiler.start(true);
    // A second start before end is accepted; hasBuffer becomes true only once start has run.
    profiler.start(true);
    EXPECT_TRUE(profiler.hasBuffer());
    profiler.end(true, true);

    dslib::CustomCostProfiler custom;
    // Traced: false then true gives 0x02|0x08, a later false clears 0x08 but keeps 0x02, and dump
    // and clear add 0x01 and 0x04, giving 0x07.
    custom.queueStats(false);
    custom.queueStats(true);
    EXPECT_EQ(custom.getRequests(), 0x02 | 0x08);
    custom.queueStats(false);
    EXPECT_EQ(custom.getRequests(), 0x02);
    custom.queueDump();
    custom.queueClear();
    EXPECT_EQ(custom.getRequests(), 0x01 | 0x02 | 0x04);
    EXPECT_TRUE(custom.isPaused());
    // The custom profiler reports itself paused, and pause returns 0.
    EXPECT_EQ(custom.pause(), 0);
}

TEST(TimerProfiler, KeepsTheCallTree)
{
    dslib::TimerProfiler profiler;
    profiler.start("a");
    profiler.stop();
    // Starting a name that already exists under the current node reuses that node, so "a" ends
    // with two calls and the root still has a single child.
    profiler.start("a");
    profiler.start("inner");
    profiler.stop();
    profiler.stop();
    ASSERT_EQ(profiler.getRoot()->children.size(), 1u);
    const dslib::TimerProfiler::TimerData& a = *profiler.getRoot()->children.at("a");
    EXPECT_EQ(a.callCount, 2u);
    EXPECT_EQ(a.children.at("inner")->callCount, 1u);
    // Balanced start and stop pairs return to depth 1, because the root itself counts as one
    // level.
    EXPECT_EQ(profiler.getDepth(), 1u);
    // An unpaired stop keeps the root open.
    profiler.stop();
    EXPECT_EQ(profiler.getDepth(), 1u);
    // clear drops every child but keeps the root node and its name.
    profiler.clear();
    EXPECT_TRUE(profiler.getRoot()->children.empty());
    EXPECT_EQ(profiler.getRoot()->name, "root");
}

TEST(TimerProfiler, DumpPrintsTheFrameOnly)
{
    dslib::TimerProfiler profiler;
    profiler.start("a");
    profiler.stop();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    profiler.dump();
    // Both streams are captured and joined, so the check holds whichever stream dump writes to.
    const std::string printed = ::testing::internal::GetCapturedStderr() + ::testing::internal::GetCapturedStdout();
    const std::string expected =
        "=======================================================\n"
        "=================== Timer profiling ===================\n"
        "=======================================================\n"
        "-------------------------------------------------------\n";
    // The banner and the closing dashes must appear back to back, so the recorded timer "a" adds
    // no line between them.
    EXPECT_NE(printed.find(expected), std::string::npos) << printed;
}

// A tracker over a record made by hand, as a build that tracks would make it.
class TrackingMemoryTracker : public dslib::MemoryTracker {
public:
    // Hands a ready-made implementation to the base class, which a default-constructed tracker
    // does not have.
    explicit TrackingMemoryTracker(MemoryTrackerImpl* impl) : dslib::MemoryTracker(impl) {}
};

// Allocates the record header plus room for the trailing frames in one block. For {1, 2} that is
// sizeof(Record) + 2 * sizeof(uintptr_t). The record is placement-constructed with one reference,
// and callers release it with Memory::free.
dslib::StackFlyweight::Record* makeRecord(std::initializer_list<uintptr_t> frames)
{
    void* block = dslib::Memory::alloc(
        static_cast<unsigned>(sizeof(dslib::StackFlyweight::Record) + frames.size() * sizeof(uintptr_t)));
    auto* record = new (block) dslib::StackFlyweight::Record();
    record->refCount = 1;
    record->frameCount = static_cast<uint32_t>(frames.size());
    uint32_t i = 0;
    for (uintptr_t frame : frames) {
        record->frames[i++] = frame;
    }
    return record;
}

TEST(MemoryTracker, WithoutARecordNothingChanges)
{
    // A default tracker has no record: the settings calls change nothing, stats prints nothing,
    // and size reports failure and leaves the 77 sentinel in place.
    dslib::MemoryTracker tracker;
    tracker.setClear(true);
    tracker.setDump(true, true);
    tracker.reportDefault();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    tracker.stats(true);
    const std::string printed = ::testing::internal::GetCapturedStderr() + ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
    unsigned size = 77;
    EXPECT_FALSE(tracker.size(nullptr, size));
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(tracker.getNumAllocations(), 0u);
}

TEST(MemoryTracker, StatsByCallerLargestSelfBytesFirst)
{
    dslib::Memory::init(true);
    auto* impl = new dslib::MemoryTracker::MemoryTrackerImpl();
    // The three ints only supply distinct keys for the allocation map; they are never read.
    int blocks[3];
    impl->allocations[&blocks[0]].size = 8;
    impl->allocations[&blocks[0]].callerAddress = 0x10;
    impl->allocations[&blocks[1]].size = 16;
    impl->allocations[&blocks[1]].callerAddress = 0x20;
    impl->allocations[&blocks[2]].size = 4;
    // Caller 0x10 owns 8 + 4 = 12 bytes in 2 allocations, and caller 0x20 owns 16 bytes in 1.
    // Sorting by self bytes, largest first, therefore prints 0x20 before 0x10.
    impl->allocations[&blocks[2]].callerAddress = 0x10;
    TrackingMemoryTracker tracker(impl);
    ::testing::internal::CaptureStdout();
    tracker.stats(true);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // stats(true) empties the allocation map once it has printed.
    EXPECT_TRUE(impl->allocations.empty());
    // No owning frame is known for these callers, so each is listed under its raw address.
    EXPECT_NE(printed.find("No owning frame found for alloc, adding as address 0x00000010"), std::string::npos);
    const std::string table = "\n---- ALLOCATION STATS ----\n2 records total."
                              "\nself bytes\tself#\ttotal bytes\ttotal#\tfunction"
                              "\n       16\t      1\t       16\t      1\t0x00000020"
                              "\n       12\t      2\t       12\t      2\t0x00000010"
                              "\n=======================================================\n";
    EXPECT_NE(printed.find(table), std::string::npos) << printed;
    // A lock level back at zero shows that stats released every tracker lock it took.
    EXPECT_EQ(dslib::MemoryTrackerLock::ms_lockLevel, 0);
}

TEST(StackFlyweight, OrdersAndSharesRecords)
{
    dslib::Memory::init(true);
    dslib::StackFlyweight::Record* shortRecord = makeRecord({1, 2});
    dslib::StackFlyweight::Record* longRecord = makeRecord({1, 2, 3});
    // A frame in the top half of the address space, whatever the pointer width.
    dslib::StackFlyweight::Record* high = makeRecord({UINTPTR_MAX << (sizeof(uintptr_t) * 4)});
    // A null record orders before any record, and never after one.
    EXPECT_TRUE(dslib::StackFlyweight::less(nullptr, shortRecord));
    EXPECT_FALSE(dslib::StackFlyweight::less(shortRecord, nullptr));
    EXPECT_TRUE(dslib::StackFlyweight::less(shortRecord, longRecord));
    // The first differing frame decides before length does: 1 is below the high frame, so the
    // longer record still orders first.
    EXPECT_TRUE(dslib::StackFlyweight::less(longRecord, high));
    EXPECT_FALSE(dslib::StackFlyweight::less(high, shortRecord));
    dslib::Memory::free(shortRecord);
    dslib::Memory::free(longRecord);
    dslib::Memory::free(high);

    dslib::StackFlyweight empty;
    // Recording with an argument of 0 stores nothing, so get stays null and the shared store count
    // stays 0.
    empty.recordStack(0);
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_EQ(dslib::StackFlyweight::storedCount(), 0u);
}

}  // namespace
