// The skeletal animation cache: files shared per skeleton list, loaded on demand or up front, and
// released with the list's last user or flushed one by one.
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "dslib/model/AnimCache3D.h"

namespace {

using dslib::AnimCache3D;
using dslib::SkeletonAnimationEntry;
using dslib::SkeletonAnimationList;

class AnimCacheTest : public model_test::ModelFixture {
protected:
    AnimCacheTest() {
        addFile("/anims/idle.nsbca", model_test::animationFile(2, 2));
        addFile("/anims/wave.nsbca", model_test::animationFile(2, 4));
        addFile("/anims/" + kLongName + ".nsbca", model_test::animationFile(1, 1));
    }

    // Declared ahead of longBase and entries because members are built in declaration order:
    // entries stores longBase.c_str(), which must point into a string that already exists.
    const std::string kLongName = std::string(70, 'x');
    const std::string longBase = "anims/" + kLongName;
    // Each entry holds an id, a base name without the .nsbca extension, and two fields left empty.
    // The ids are 1, 5, 9 and 12, and id 9 names a file that was never added, so its fetches come
    // back null.
    const SkeletonAnimationEntry entries[4] = {
        {1, {}, "anims/idle", {}}, {5, {}, "anims/wave", {}}, {9, {}, "anims/missing", {}}, {12, {}, longBase.c_str(), {}}};
    // The list holds a count of 4 and a pointer to entries. The cache knows a list by its address,
    // not its contents, so the copy made below is treated as unregistered.
    const SkeletonAnimationList list = {0, 4, entries};
    AnimCache3D cache;
};

TEST_F(AnimCacheTest, FilesLoadOnDemandAndStaySharedUntilTheLastUserGoes) {
    // Registering without preloading makes a record with one user and one handle slot per entry,
    // with nothing read yet.
    dslib::SkeletonAnimCache* record = cache.addSkeletonToCache(&list, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->users, 1);
    EXPECT_EQ(record->handles.size(), 4u);
    // The unread fields start as 0xFF bytes, which is why the word reads back as -1.
    EXPECT_EQ(record->unreadByte, 0xFF);
    EXPECT_EQ(record->unreadWords[6], -1);
    EXPECT_EQ(record->unreadTail[2], 0xFF);
    EXPECT_EQ(factory->requests, 0) << "nothing is read before it is asked for";

    // The id is found among the list's entries and its file is loaded on the first fetch. The
    // pointer returned is the loaded file's own bytes, and later fetches give the same pointer.
    unsigned* idle = cache.getAnimFromID(&list, 1);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle, bytesOf("anims/idle.nsbca"));
    EXPECT_EQ(cache.getAnimFromID(&list, 1), idle);
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 1u) << "fetched twice, loaded once";
    EXPECT_NE(cache.getAnimFromID(&list, 12), nullptr) << "base names past 57 characters still load";
    EXPECT_EQ(cache.getAnimFromID(&list, 77), nullptr);
    SkeletonAnimationList other = list;
    EXPECT_EQ(cache.getAnimFromID(&other, 1), nullptr) << "a list that is not registered";

    // A missing file is looked for again at every fetch.
    const int before = factory->requests;
    EXPECT_EQ(cache.getAnimFromID(&list, 9), nullptr);
    EXPECT_EQ(cache.getAnimFromID(&list, 9), nullptr);
    EXPECT_GT(factory->requests, before + 1);

    // A second user of the same list shares the record: nothing is flushed until one user is left.
    EXPECT_EQ(cache.addSkeletonToCache(&list, true), record);
    // A second registration of the same list returns the existing record and only raises its user
    // count. Preloading is skipped because the record is not new.
    EXPECT_EQ(record->users, 2);
    EXPECT_EQ(loadsOf("anims/wave.nsbca"), 0u) << "preloading is for new records only";
    // While two users hold the record, neither flushing by id nor flushing by pointer releases
    // anything; the flush by pointer returns kNone.
    cache.flushAnim(&list, 1);
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 1u);
    EXPECT_EQ(cache.flushAnim(idle, nullptr), AnimCache3D::kNone);
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 1u);

    // Returns false while users remain. It returns true once the count reaches zero, and at that
    // point every file the record holds is released.
    EXPECT_FALSE(cache.dereferenceSkeleton(&list));
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 1u);
    EXPECT_TRUE(cache.dereferenceSkeleton(&list));
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 0u);
    EXPECT_EQ(loadsOf("anims/" + kLongName + ".nsbca"), 0u);
    EXPECT_EQ(cache.getRecords().size(), 1u) << "the record stays, with no users";

    // Dropping a user that is not there keeps the count at zero; a new user registers as the only one.
    EXPECT_TRUE(cache.dereferenceSkeleton(&list));
    // Dropping a user that is not there leaves the count at zero; it does not go negative.
    EXPECT_EQ(record->users, 0);
    EXPECT_NE(cache.getAnimFromID(&list, 5), nullptr) << "a record without users still loads on demand";
    EXPECT_EQ(cache.addSkeletonToCache(&list, true), record);
    EXPECT_EQ(record->users, 1);
    // An unregistered list is not found, so false is returned.
    EXPECT_FALSE(cache.dereferenceSkeleton(&other));
}

TEST_F(AnimCacheTest, PreloadingReadsEveryFileThatExists) {
    // With preload on, every entry whose file exists is loaded at registration. The entry whose
    // file was never added keeps an empty handle.
    dslib::SkeletonAnimCache* record = cache.addSkeletonToCache(&list, true);
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 1u);
    EXPECT_EQ(loadsOf("anims/wave.nsbca"), 1u);
    EXPECT_TRUE(record->handles[0]);
    EXPECT_FALSE(record->handles[2]) << "a missing file leaves its handle empty";

    // Two skeletons naming the same file share the loaded file; each list is cached on its own.
    const SkeletonAnimationEntry otherEntries[1] = {{3, {}, "anims/idle", {}}};
    const SkeletonAnimationList otherList = {0, 1, otherEntries};
    // A second list gets a record of its own even though its entry names a file the first list
    // already holds.
    ASSERT_NE(cache.addSkeletonToCache(&otherList, false), record);
    EXPECT_EQ(cache.getAnimFromID(&otherList, 3), cache.getAnimFromID(&list, 1));
    // Both fetches return the same bytes, but the load count is two: one for each record holding
    // the file.
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 2u);
    // The other list's only user goes, so its hold on idle is released and the first list's hold
    // remains.
    EXPECT_TRUE(cache.dereferenceSkeleton(&otherList));
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 1u);

    // deinit removes every record and releases every file still held.
    cache.deinit();
    EXPECT_TRUE(cache.getRecords().empty());
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 0u);
    EXPECT_EQ(loadsOf("anims/wave.nsbca"), 0u);
    // A null list is refused with null.
    EXPECT_EQ(cache.addSkeletonToCache(nullptr, true), nullptr);
}

TEST_F(AnimCacheTest, FlushingSingleAnimations) {
    cache.addSkeletonToCache(&list, true);
    unsigned* wave = cache.getAnimFromID(&list, 5);
    ASSERT_NE(wave, nullptr);

    struct Case {
        const char* what;
        // The keep list ends at kNone. flushAnim leaves the file loaded if its id appears before
        // that terminator; otherwise it releases the file and returns its id.
        std::vector<unsigned> keep;  // empty: no list at all
        unsigned result;
    };
    // Case one keeps id 5, so kNone is returned. In case two the terminator comes first, so the 5
    // after it is never read and the file goes. Case three passes no list, so the file goes.
    for (const Case& c : {Case{"kept by id", {7, 5, AnimCache3D::kNone}, AnimCache3D::kNone},
                          Case{"ids after the end are not read", {AnimCache3D::kNone, 5}, 5},
                          Case{"no list", {}, 5}}) {
        SCOPED_TRACE(c.what);
        // Fetched again each round so that a file flushed by the previous case is loaded again
        // before the next flush.
        wave = cache.getAnimFromID(&list, 5);
        ASSERT_EQ(loadsOf("anims/wave.nsbca"), 1u);
        EXPECT_EQ(cache.flushAnim(wave, c.keep.empty() ? nullptr : c.keep.data()), c.result);
        EXPECT_EQ(loadsOf("anims/wave.nsbca"), c.result == 5 ? 0u : 1u);
    }
    EXPECT_EQ(cache.flushAnim(wave, nullptr), AnimCache3D::kNone) << "no longer loaded";
    EXPECT_EQ(cache.flushAnim(nullptr, nullptr), AnimCache3D::kNone);
    EXPECT_NE(cache.getAnimFromID(&list, 5), nullptr) << "loaded again on the next fetch";

    // By id: every entry of that id goes.
    const SkeletonAnimationEntry twins[2] = {{4, {}, "anims/idle", {}}, {4, {}, "anims/wave", {}}};
    const SkeletonAnimationList twinList = {0, 2, twins};
    // Both twin entries are preloaded, then the main list is dropped, so each file is held only by
    // twinList's record.
    cache.addSkeletonToCache(&twinList, true);
    cache.dereferenceSkeleton(&list);
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 1u);
    // Flushing by id releases every entry that carries id 4, here both files.
    cache.flushAnim(&twinList, 4);
    EXPECT_EQ(loadsOf("anims/idle.nsbca"), 0u);
    EXPECT_EQ(loadsOf("anims/wave.nsbca"), 0u);
}

}  // namespace
