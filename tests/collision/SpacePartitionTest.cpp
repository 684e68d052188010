// The space partition: cell sizes, the pyramid of grid levels, where a box is filed, the activation
// region, and walks over cells whose objects callbacks re-file, unregister or destroy.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CollisionTestSupport.h"

using dslib::SpacePartition;
using namespace collision_test;

namespace {

using Key = SpacePartition::PositionKey;

// Builds a key the way the grid reports one: each coordinate is stored as a byte, and valid is set
// to 1 so it compares equal to keys returned by keyOf and moveObject.
Key key(int column, int row, int level) {
    Key k;
    k.column = uint8_t(column);
    k.row = uint8_t(row);
    k.level = uint8_t(level);
    k.valid = 1;
    return k;
}

// Each requested size is rounded down to the largest power of two not above it. The shift is its
// log2 and the mask is size minus one: 100 gives 64, shift 6, mask 63, and 255 gives 128. Any
// request below 1, zero or negative, gives size 1 and shift 0.
TEST(SpacePartition, CellSizesAreTakenDownToAPowerOfTwo) {
    struct Case {
        int requested;
        uint32_t size;
        uint32_t shift;
    };
    Case const cases[] = {{100, 64, 6}, {128, 128, 7}, {129, 128, 7}, {255, 128, 7}, {1, 1, 0}, {0, 1, 0}, {-5, 1, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.requested);
        // Width and height get the same request, so the height check also confirms that the second
        // argument goes through the same rounding.
        SpacePartition grid(c.requested, c.requested);
        EXPECT_EQ(grid.getCellWidth(), c.size);
        EXPECT_EQ(grid.getShiftX(), c.shift);
        EXPECT_EQ(grid.getCellWidthMask(), c.size - 1);
        EXPECT_EQ(grid.getCellHeight(), c.size);
    }
}

// Level 0 has one cell per started 128-pixel block, and each further level halves its columns and
// rows, rounding up, until 1x1. For 1000x300 that is ceil(7.8)=8 by ceil(2.3)=3, then 4x2, 2x1,
// 1x1. A zero or negative side yields no levels at all.
TEST(SpacePartition, LevelsHalveDownToOneCell) {
    struct Case {
        int width, height;
        std::vector<std::pair<uint32_t, uint32_t>> levels;
    };
    Case const cases[] = {
        {1000, 300, {{8, 3}, {4, 2}, {2, 1}, {1, 1}}},
        {128, 128, {{1, 1}}},
        {129, 1, {{2, 1}, {1, 1}}},
        // More than 255 columns are cut to 255.
        {40000, 128, {{255, 1}, {128, 1}, {64, 1}, {32, 1}, {16, 1}, {8, 1}, {4, 1}, {2, 1}, {1, 1}}},
        {0, 300, {}},
        {300, -1, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The cell size stays at 128 so that the pyramid depends only on the level size given to
        // loadLevel.
        SpacePartition grid(128, 128);
        grid.loadLevel(c.width, c.height);
        ASSERT_EQ(grid.getLevels().size(), c.levels.size());
        for (size_t i = 0; i < c.levels.size(); ++i) {
            auto const& level = grid.getLevels()[i];
            EXPECT_EQ(level.cols, c.levels[i].first);
            EXPECT_EQ(level.rows, c.levels[i].second);
            // Each level's cells vector is sized to count, and count is cols times rows, so a cell
            // index is row times cols plus column.
            EXPECT_EQ(level.cells.size(), level.count);
            EXPECT_EQ(level.count, level.cols * level.rows);
        }
    }
}

TEST(SpacePartition, LevelSizeComesFromTheLevelRecord) {
    LevelFile file(levelWith({}, 1000, 300));
    SpacePartition grid(128, 128);
    grid.loadLevel(file.level());
    ASSERT_EQ(grid.getLevels().size(), 4u);
    EXPECT_EQ(grid.getLevels()[0].cols, 8u);
    // The cast picks the LevelData overload rather than the width and height one; a null record
    // leaves the grid with no levels.
    grid.loadLevel(static_cast<dslib::LevelData const*>(nullptr));
    EXPECT_TRUE(grid.getLevels().empty());
}

// keyOf clamps the box into the level, then climbs from level 0 until a single cell holds both
// corners. Across two rows: x 300..310 is column 2, but y 100..140 spans rows 0..1; at level 1
// (256-pixel cells) it is column 1, row 0. The whole 1000-pixel level spans columns 0..7, then
// 0..3, 0..1, and finally one cell at level 3.
TEST(SpacePartition, BoxesAreFiledInTheFinestLevelThatHoldsThem) {
    SpacePartition grid(128, 128);
    grid.loadLevel(1000, 300);
    struct Case {
        const char* name;
        dslib::basic_uBox<int> box;
        Key key;
    };
    Case const cases[] = {
        {"inside one cell", pxUBox(10, 10, 100, 100), key(0, 0, 0)},
        {"ending exactly on a border covers the next cell", pxUBox(0, 0, 128, 10), key(0, 0, 1)},
        {"ending a fraction short of the border", dslib::basic_uBox<int>(0, 0, 0, px(128) - 4096, px(10), 0),
         key(0, 0, 0)},
        {"a fraction past a whole pixel counts that pixel", dslib::basic_uBox<int>(0, 0, 0, px(127) + 1, px(10), 0),
         key(0, 0, 1)},
        {"left of and above the level is clamped into cell 0", pxUBox(-50, -50, 20, 20), key(0, 0, 0)},
        {"beyond the level is clamped into the last cell", pxUBox(2000, 900, 2100, 950), key(7, 2, 0)},
        {"across two rows", pxUBox(300, 100, 310, 140), key(1, 0, 1)},
        {"the whole level", pxUBox(0, 0, 1000, 300), key(0, 0, 3)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys are compared through value() so that the valid byte is part of the comparison.
        EXPECT_EQ(grid.keyOf(c.box).value(), c.key.value());
    }
    // The key travels as one value, column in the low byte.
    EXPECT_EQ(key(7, 2, 1).value(), 0x01010207u);
    EXPECT_EQ(Key::fromValue(0x01010207u), key(7, 2, 1));
}

TEST(SpacePartition, FilingSyncsActivityWithTheCell) {
    SpacePartition grid(128, 128);
    grid.loadLevel(1000, 300);
    // The activation box 0..100 lies wholly in column 0, row 0, so only that level-0 cell is
    // active.
    grid.activate(pxUBox(0, 0, 100, 100));  // cell (0, 0) only

    Tracked object;
    // An object filed in an inactive cell is deactivated at once.
    Key k = grid.moveObject(&object, Key(), pxUBox(300, 10, 310, 20), false);
    EXPECT_EQ(k, key(2, 0, 0));
    EXPECT_EQ(object.deactivations, 1);
    EXPECT_FALSE(object.hasFlags(dslib::Object::FLAG_ACTIVE));
    EXPECT_TRUE(object.hasFlags(dslib::Object::FLAG_VISIBLE));

    // Moved within the same cell: nothing happens.
    EXPECT_EQ(grid.moveObject(&object, k, pxUBox(310, 10, 320, 20), true), k);
    // A move that keeps the same key does not notify the object, so the single earlier
    // deactivation is still the only call.
    EXPECT_EQ(object.activations + object.deactivations, 1);

    // Into an active cell: activated again, and with the fourth argument made visible too.
    object.setVisible(false);
    k = grid.moveObject(&object, k, pxUBox(10, 10, 20, 20), true);
    EXPECT_EQ(k, key(0, 0, 0));
    EXPECT_EQ(object.activations, 1);
    EXPECT_TRUE(object.hasFlags(dslib::Object::FLAG_ACTIVE | dslib::Object::FLAG_VISIBLE));
    // Cell 2 is column 2 of row 0; leaving it removes the object from that cell's list.
    EXPECT_TRUE(grid.getLevels()[0].cells[2].empty());
    EXPECT_EQ(grid.getLevels()[0].cells[0], std::vector<dslib::Object*>{&object});

    // The other form re-files from the old box's cell to the new one's.
    k = grid.moveObject(&object, pxUBox(10, 10, 20, 20), pxUBox(140, 140, 150, 150));
    EXPECT_EQ(k, key(1, 1, 0));
    EXPECT_FALSE(object.hasFlags(dslib::Object::FLAG_ACTIVE));
    // Box 140..150 is column 1, row 1. With 8 columns that is index 1*8+1 = 9, and it lies outside
    // the active cell.
    EXPECT_EQ(grid.getLevels()[0].cells[9], std::vector<dslib::Object*>{&object});

    // Unregistering removes the object from the cell it sits in, so every cell of every level ends
    // up empty.
    grid.unregisterObject(&object);
    for (auto const& level : grid.getLevels()) {
        for (auto const& cell : level.cells) {
            EXPECT_TRUE(cell.empty());
        }
    }

    // Without levels nothing is filed and the key is invalid.
    SpacePartition empty(128, 128);
    // With no levels loaded, both moveObject and registerObject refuse to file and return an
    // invalid key.
    EXPECT_EQ(empty.moveObject(&object, k, pxUBox(0, 0, 1, 1), false), Key());
    EXPECT_EQ(empty.registerObject(&object, pxUBox(0, 0, 1, 1)), Key());
}

TEST(SpacePartition, CellsKeepTheirObjectsOnceAndInAddressOrder) {
    SpacePartition grid(128, 128);
    grid.loadLevel(256, 128);
    std::vector<std::unique_ptr<Tracked>> objects;
    for (int i = 0; i < 5; ++i) {
        objects.emplace_back(new Tracked());
    }
    for (int i = 4; i >= 0; --i) {
        // Registering in reverse order means the cell must insert in place rather than append. The
        // extra registration of objects[0] below must not add a second entry.
        grid.registerObject(objects[size_t(i)].get(), pxUBox(10, 10, 20, 20));
    }
    grid.registerObject(objects[0].get(), pxUBox(10, 10, 20, 20));
    std::vector<dslib::Object*> const& cell = grid.getLevels()[0].cells[0];
    ASSERT_EQ(cell.size(), 5u);
    EXPECT_TRUE(std::is_sorted(cell.begin(), cell.end()));
}

// moveActivation maps the box to a region of level-0 cells. It activates objects only in cells the
// new region enters and deactivates those only in cells it leaves; cells in both regions are left
// alone.
TEST(SpacePartition, MovingTheActivationRegionTouchesOnlyTheCellsItLeavesAndEnters) {
    SpacePartition grid(128, 128);
    grid.loadLevel(1024, 128);  // 8 x 1
    std::vector<std::unique_ptr<Tracked>> columns;
    for (int c = 0; c < 8; ++c) {
        columns.emplace_back(new Tracked());
        grid.registerObject(columns.back().get(), pxUBox(c * 128 + 10, 10, c * 128 + 20, 20));
        // With no active region yet, each registration deactivates its object, so the counters are
        // reset to measure only the calls that follow.
        columns.back()->activations = columns.back()->deactivations = 0;
    }
    // Returns the (activations, deactivations) pair per column and zeroes them, so each check sees
    // only the most recent call.
    auto counts = [&] {
        std::vector<std::pair<int, int>> out;
        for (auto const& t : columns) {
            out.emplace_back(t->activations, t->deactivations);
            t->activations = t->deactivations = 0;
        }
        return out;
    };
    using Counts = std::vector<std::pair<int, int>>;

    // 130/128 is column 1 and 380/128 is column 2, so the objects in columns 1 and 2 are activated
    // once each.
    grid.moveActivation(pxUBox(130, 0, 380, 100));  // columns 1..2
    EXPECT_EQ(counts(), (Counts{{0, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(grid.getActiveRegion(), (SpacePartition::Region{1, 0, 2, 0}));

    grid.moveActivation(pxUBox(140, 0, 370, 100));  // the same region: nothing
    EXPECT_EQ(counts(), Counts(8, {0, 0}));
    // The region is unchanged, so no object is touched, but the stored activation box still takes
    // the new minX.
    EXPECT_EQ(grid.getActivationBox().minX, px(140));

    // 260..500 covers columns 2..3. Column 1 is left (deactivated), column 3 is entered
    // (activated), and column 2 stays untouched.
    grid.moveActivation(pxUBox(260, 0, 500, 100));  // one column right: 1 left behind, 3 entered
    EXPECT_EQ(counts(), (Counts{{0, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));

    grid.deactivate(pxUBox(0, 0, 1023, 100));
    // Only the objects in the active columns 2 and 3 are told to deactivate; objects already
    // inactive get no call.
    EXPECT_EQ(counts(), (Counts{{0, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    // deactivate does not change the stored active region.
    EXPECT_EQ(grid.getActiveRegion(), (SpacePartition::Region{2, 0, 3, 0}));
}

// On coarser levels the active region is the level-0 region shifted right by the level. Column 3
// becomes column 1 at level 1 and column 0 at level 2, which hold the wide and the whole object.
TEST(SpacePartition, BigObjectsInCoarseLevelsFollowTheRegionHalved) {
    SpacePartition grid(128, 128);
    grid.loadLevel(512, 128);  // 4x1, 2x1, 1x1
    Tracked wide;   // columns 2..3: level 1, cell 1
    Tracked whole;  // columns 0..3: level 2
    grid.registerObject(&wide, pxUBox(260, 10, 500, 20));
    grid.registerObject(&whole, pxUBox(0, 10, 500, 20));
    // No region has been activated yet, so a freshly filed object starts inactive.
    EXPECT_FALSE(wide.hasFlags(dslib::Object::FLAG_ACTIVE));
    grid.activate(pxUBox(400, 0, 410, 10));  // column 3: halved to level-1 cell 1 and level-2 cell 0
    EXPECT_TRUE(wide.hasFlags(dslib::Object::FLAG_ACTIVE));
    EXPECT_TRUE(whole.hasFlags(dslib::Object::FLAG_ACTIVE));
}

TEST(SpacePartition, AFreshGridIsActivatedByItsFirstRegionEvenWhenThatIsCellZero) {
    SpacePartition grid(128, 128);
    grid.loadLevel(100, 100);  // one cell
    Tracked object;
    grid.registerObject(&object, pxUBox(10, 10, 20, 20));
    EXPECT_FALSE(object.hasFlags(dslib::Object::FLAG_ACTIVE));
    // The first region given to a fresh grid is treated as a change even though it is only cell 0,
    // and the single object gets exactly one activation.
    grid.moveActivation(pxUBox(0, 0, 100, 100));
    EXPECT_TRUE(object.hasFlags(dslib::Object::FLAG_ACTIVE));
    EXPECT_EQ(object.activations, 1);
}

TEST(SpacePartition, AKeyFromAnEarlierGridIsCheckedAgainstTheCell) {
    SpacePartition grid(128, 128);
    grid.loadLevel(1000, 300);
    Tracked object;
    Key const k = grid.moveObject(&object, Key(), pxUBox(10, 10, 20, 20), false);
    grid.unloadLevel();
    EXPECT_TRUE(grid.getLevels().empty());
    grid.loadLevel(1000, 300);
    // The stale key names the same cell, but the new grid does not hold the object yet.
    EXPECT_EQ(grid.moveObject(&object, k, pxUBox(10, 10, 20, 20), false), k);
    EXPECT_EQ(grid.getLevels()[0].cells[0], std::vector<dslib::Object*>{&object});
    // A key outside a smaller grid is skipped.
    Key const far = grid.moveObject(&object, k, pxUBox(900, 200, 910, 210), false);
    grid.loadLevel(200, 100);
    // The 200x100 grid has only 2x1 cells, so the old key's column 7 is out of range. The removal
    // is skipped and the object is filed in cell 0.
    EXPECT_EQ(grid.moveObject(&object, far, pxUBox(10, 10, 20, 20), false), key(0, 0, 0));
}

TEST(SpacePartition, WalksSurviveCallbacksThatRefileRemoveOrDestroyObjects) {
    SpacePartition grid(128, 128);
    grid.loadLevel(256, 128);
    // All four objects share cell 0 and are kept in address order, so the visiting order is
    // unknown. The callback picks its victims relative to whichever object comes first.
    std::vector<Tracked*> live{new Tracked(), new Tracked(), new Tracked()};
    Tracked mover;
    for (Tracked* t : live) {
        grid.registerObject(t, pxUBox(10, 10, 20, 20));
    }
    Key moverKey = grid.registerObject(&mover, pxUBox(10, 10, 20, 20));
    // The object is unregistered before it is deleted, so the walk can see that it left the cell
    // before its memory is freed.
    auto destroy = [&](Tracked* t) {
        grid.unregisterObject(t);
        live.erase(std::find(live.begin(), live.end(), t));
        delete t;
    };
    std::vector<dslib::Object*> visited;
    bool inner = false;
    // applySafe calls the callback for each object in the cells under the box and keeps the grid
    // busy until it returns.
    grid.applySafe(pxUBox(0, 0, 100, 100), [&](dslib::Object* object) {
        visited.push_back(object);
        if (visited.size() == 1) {
            // Destroy two others of the cell (whichever the walk has not reached) and try to re-file
            // the mover: the grid is busy, so its key stays.
            std::vector<Tracked*> doomed;
            for (Tracked* t : live) {
                // The mover is not in live, so the two victims are always heap objects other than
                // the one being visited. Either way, the mover and one heap object remain.
                if (t != object && doomed.size() < 2) doomed.push_back(t);
            }
            for (Tracked* t : doomed) destroy(t);
            // While a walk is running, moveObject leaves the object where it is and returns the
            // old key unchanged.
            EXPECT_EQ(grid.moveObject(&mover, moverKey, pxUBox(200, 10, 210, 20), false), moverKey);
            EXPECT_TRUE(grid.isBusy());
            // A walk started inside a walk gets its own copy.
            grid.applySafe(pxUBox(0, 0, 100, 100), [&](dslib::Object*) {
                inner = true;
                return true;
            });
            // When the nested walk finishes, the outer one is still running, so the grid must
            // still report busy.
            EXPECT_TRUE(grid.isBusy());
        }
        return true;
    });
    EXPECT_FALSE(grid.isBusy());
    EXPECT_TRUE(inner);
    ASSERT_EQ(live.size(), 1u);
    // The first object and one survivor (the mover or the last heap object); the destroyed two were
    // skipped.
    EXPECT_EQ(visited.size(), 2u);
    EXPECT_NE(std::find(visited.begin(), visited.end(), &mover), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), live.front()), visited.end());
    // Outside the walk the mover is re-filed.
    moverKey = grid.moveObject(&mover, moverKey, pxUBox(200, 10, 210, 20), false);
    EXPECT_EQ(moverKey, key(1, 0, 0));
    destroy(live.front());

    // An early stop ends the walk.
    Tracked one;
    Tracked two;
    grid.registerObject(&one, pxUBox(10, 10, 20, 20));
    grid.registerObject(&two, pxUBox(10, 10, 20, 20));
    int calls = 0;
    // The box 0..250 covers columns 0 and 1. Returning false stops the whole walk after the first
    // object, not only the current cell.
    grid.applySafe(pxUBox(0, 0, 250, 100), [&](dslib::Object*) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
    // These are stack objects, so they are unregistered before they go out of scope.
    grid.unregisterObject(&one);
    grid.unregisterObject(&two);
    grid.unregisterObject(&mover);
}

TEST(SpacePartition, ActivationCallbacksMayDestroyObjectsOfTheCellBeingWalked) {
    SpacePartition grid(128, 128);
    grid.loadLevel(256, 128);
    Tracked* first = new Tracked();
    Tracked* second = new Tracked();
    grid.registerObject(first, pxUBox(10, 10, 20, 20));
    grid.registerObject(second, pxUBox(10, 10, 20, 20));
    int calls = 0;
    // The returned callback captures victim by reference, so clearing it to null is visible to
    // both callbacks and to the deletes at the end.
    auto killer = [&](Tracked*& victim) {
        return [&](bool active) {
            // Deactivations are ignored, and so is a victim already destroyed, so at most one
            // object is ever killed.
            if (!active || victim == nullptr) return;
            ++calls;
            grid.unregisterObject(victim);
            delete victim;
            victim = nullptr;
        };
    };
    first->onSetActive = killer(second);
    second->onSetActive = killer(first);
    grid.activate(pxUBox(0, 0, 100, 100));
    // Whichever object is activated first destroys the other, which is then never activated, so
    // exactly one callback runs.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(grid.getLevels()[0].cells[0].size(), 1u);
    EXPECT_EQ(grid.getLevels()[0].activeFlags[0], 1);
    // One of the two pointers is null by now, and deleting a null pointer does nothing.
    delete first;
    delete second;
}

}  // namespace
