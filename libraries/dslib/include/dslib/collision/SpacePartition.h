// The space partition: a pyramid of uniform grids over the current level. Every world object is filed
// in exactly one cell, in the finest grid level whose single cell holds its whole box; a rectangular
// activation region (normally the camera's view widened by a margin) keeps the objects of its cells
// active and deactivates the others. The object collision searches it for candidates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dslib/core/math/Box.h"

namespace dslib {

struct LevelData;
class Object;

class SpacePartition {
public:
    // Where the grid holds an object: column, row, level and a valid byte, travelling as one 32-bit
    // value with the column in the low byte. Grids have at most 255 columns and rows.
    struct PositionKey {
        uint8_t column = 0;
        uint8_t row = 0;
        uint8_t level = 0;
        uint8_t valid = 0;

        static PositionKey fromValue(uint32_t value) {
            PositionKey key;
            key.column = static_cast<uint8_t>(value);
            key.row = static_cast<uint8_t>(value >> 8);
            key.level = static_cast<uint8_t>(value >> 16);
            key.valid = static_cast<uint8_t>(value >> 24);
            return key;
        }
        uint32_t value() const {
            return uint32_t(column) | uint32_t(row) << 8 | uint32_t(level) << 16 | uint32_t(valid) << 24;
        }
        bool operator==(PositionKey const& other) const { return value() == other.value(); }
        bool operator!=(PositionKey const& other) const { return value() != other.value(); }
    };

    // Cells of level 0, inclusive.
    struct Region {
        int32_t firstColumn = 0;
        int32_t firstRow = 0;
        int32_t lastColumn = 0;
        int32_t lastRow = 0;

        bool operator==(Region const& other) const {
            return firstColumn == other.firstColumn && firstRow == other.firstRow && lastColumn == other.lastColumn &&
                   lastRow == other.lastRow;
        }
        bool operator!=(Region const& other) const { return !(*this == other); }
        // The same region one grid level up.
        Region halved() const { return Region{firstColumn >> 1, firstRow >> 1, lastColumn >> 1, lastRow >> 1}; }
    };

    // One grid level: cells row-major (row × cols + column), each a set of objects ordered by address
    // (kept as a sorted vector, so re-filing allocates nothing once the cells have grown), and one
    // active byte per cell.
    struct ObjTreeRow {
        uint32_t cols = 0;
        uint32_t rows = 0;
        uint32_t count = 0;
        std::vector<uint8_t> activeFlags;
        std::vector<std::vector<Object*>> cells;
    };

    SpacePartition(int cellWidth, int cellHeight);
    ~SpacePartition();
    SpacePartition(const SpacePartition&) = delete;
    SpacePartition& operator=(const SpacePartition&) = delete;

    // Builds the levels for a level of that many pixels (none for a size of 0).
    void loadLevel(int widthPx, int heightPx);
    void loadLevel(LevelData const* level);
    // Drops every level. Objects are not told: the keys they hold name no cell until their next move.
    void unloadLevel();

    PositionKey registerObject(Object* object, basic_uBox<int> const& box);
    // Files the object by its box; with syncVisibility the object's visibility follows its cell's
    // active flag as well as its activity.
    PositionKey moveObject(Object* object, PositionKey key, basic_uBox<int> const& box, bool syncVisibility);
    PositionKey moveObject(Object* object, basic_uBox<int> const& oldBox, basic_uBox<int> const& newBox);
    void unregisterObject(Object* object);

    void activate(basic_uBox<int> const& box);
    void deactivate(basic_uBox<int> const& box);
    void moveActivation(basic_uBox<int> const& box);

    // Calls functor(Object*) for each object of the cells the box reaches, on every level, cell by cell
    // from a copy, while the grid is busy (no object is re-filed). The functor answers false to end
    // the walk early. Objects destroyed by a call are skipped.
    template <class F>
    void applySafe(basic_uBox<int> const& box, F functor) {
        applySafeHelper(
            box, [](void* context, Object* object) { return (*static_cast<F*>(context))(object); }, &functor);
    }

    // The cell range of a box on level 0, clamped to the grid; all 0 without levels.
    Region regionOf(basic_uBox<int> const& box) const;
    // The level and cell that file the box; an invalid key without levels.
    PositionKey keyOf(basic_uBox<int> const& box) const;

    // Field access.
    uint32_t getShiftX() const { return m_shiftX; }
    uint32_t getShiftY() const { return m_shiftY; }
    uint32_t getCellWidth() const { return m_cellWidth; }
    uint32_t getCellHeight() const { return m_cellHeight; }
    uint32_t getCellWidthMask() const { return m_cellWidthMask; }
    uint32_t getCellHeightMask() const { return m_cellHeightMask; }
    Region const& getActiveRegion() const { return m_activeRegion; }
    basic_uBox<int> const& getActivationBox() const { return m_activationBox; }
    std::vector<ObjTreeRow> const& getLevels() const { return m_levels; }
    bool isBusy() const { return m_busy != 0; }

private:
    using Visitor = bool (*)(void* context, Object* object);

    void applySafeHelper(basic_uBox<int> const& box, Visitor visitor, void* context);
    // Calls the visitor for each object of one cell, from a copy. False when the walk must end: the
    // visitor said so, or the grid was rebuilt by a callback.
    bool visitCell(uint32_t level, uint32_t cell, Visitor visitor, void* context);
    // The activation and deactivation walks over a region, skipping the cells of `except` when given.
    void walkActivation(Region region, Region const* except, bool activate);
    void internalActivate(Region const& region) { walkActivation(region, nullptr, true); }
    void internalDeactivate(Region const& region) { walkActivation(region, nullptr, false); }
    void internalActivateExcept(Region const& region, Region const& except) { walkActivation(region, &except, true); }
    void internalDeactivateExcept(Region const& region, Region const& except) {
        walkActivation(region, &except, false);
    }
    // Whether the key names a cell of the current grid.
    bool holdsKey(PositionKey key) const;
    std::vector<Object*>* cellOf(PositionKey key);
    void syncActivation(Object* object, PositionKey key, bool syncVisibility);

    uint32_t m_shiftX = 0;
    uint32_t m_cellWidth = 1;
    uint32_t m_cellWidthMask = 0;
    uint32_t m_shiftY = 0;
    uint32_t m_cellHeight = 1;
    uint32_t m_cellHeightMask = 0;
    Region m_activeRegion;
    // Whether m_activeRegion has been activated since the grid was built.
    bool m_regionApplied = false;
    std::vector<ObjTreeRow> m_levels;
    std::vector<Object*> m_scratch;
    basic_uBox<int> m_activationBox;
    uint8_t m_busy = 0;
    // Whether m_scratch holds a walk's copy; a walk started inside another copies into its own buffer.
    bool m_scratchInUse = false;
    // Raised whenever the levels are rebuilt or dropped, so that a walk notices it from a callback.
    uint32_t m_generation = 0;
};

}  // namespace dslib
