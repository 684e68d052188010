/*
 * Files objects into a stack of grids over a level's pixel area, from the finest grid up to a
 * single cell, and switches objects on or off as cells enter or leave an active region. An object
 * goes into the finest grid where one cell covers its whole box, and each cell keeps its objects
 * sorted by address. Every cell on every grid has its own active flag. Walks over cells visit
 * snapshot copies so the calls may re-file or destroy objects, and the generation counter that
 * unloadLevel bumps ends any walk over grids that were torn down. While applySafeHelper runs,
 * register and move calls leave the grid as it is.
 */
#include "dslib/collision/SpacePartition.h"

#include <algorithm>

#include "dslib/gfx/LevelData.h"
#include "dslib/scene/Object.h"

namespace dslib {

namespace {

// Grids never exceed this many columns or rows, so that a key's bytes always suffice.
constexpr int64_t kMaxCells = 255;

// floor(log2(size)); sizes below 1 count as 1.
uint32_t shiftOf(int size) {
    // Rounds cell sizes down to a power of two: 48 gives shift 5, a 32-pixel cell, and 64 gives
    // shift 6.
    uint32_t shift = 0;
    while (size > 1 && (int64_t(1) << (shift + 1)) <= size) {
        ++shift;
    }
    return shift;
}

// Pins a cell index into 0..count - 1, so boxes beyond the grid's edges use the edge cells.
int32_t clampTo(int64_t value, uint32_t count) {
    if (value < 0) return 0;
    if (value >= int64_t(count)) return int32_t(count) - 1;
    return int32_t(value);
}

// Cells stay sorted by address, which lets lookup, insert and erase use binary search.
bool contains(std::vector<Object*> const& cell, Object* object) {
    return std::binary_search(cell.begin(), cell.end(), object);
}

void insertSorted(std::vector<Object*>& cell, Object* object) {
    auto const at = std::lower_bound(cell.begin(), cell.end(), object);
    if (at == cell.end() || *at != object) {
        cell.insert(at, object);
    }
}

void eraseSorted(std::vector<Object*>& cell, Object* object) {
    auto const at = std::lower_bound(cell.begin(), cell.end(), object);
    if (at != cell.end() && *at == object) {
        cell.erase(at);
    }
}

bool activateVisitor(void*, Object* object) {
    object->activate();
    return true;
}

bool deactivateVisitor(void*, Object* object) {
    object->deactivate();
    return true;
}

}  // namespace

// These initialisers read earlier members, so they depend on the members being declared in this
// order.
SpacePartition::SpacePartition(int cellWidth, int cellHeight)
    : m_shiftX(shiftOf(cellWidth)),
      m_cellWidth(1u << m_shiftX),
      m_cellWidthMask(m_cellWidth - 1),
      m_shiftY(shiftOf(cellHeight)),
      m_cellHeight(1u << m_shiftY),
      m_cellHeightMask(m_cellHeight - 1) {
    // Room for the snapshot an outermost visitCell copies a cell into.
    m_scratch.reserve(32);
}

SpacePartition::~SpacePartition() { unloadLevel(); }

void SpacePartition::loadLevel(LevelData const* level) {
    loadLevel(level != nullptr ? level->width : 0, level != nullptr ? level->height : 0);
}

void SpacePartition::loadLevel(int widthPx, int heightPx) {
    unloadLevel();
    // Rounded up to whole cells in 64 bits: a 1000 by 600 level with 32-pixel cells gets 32
    // columns and 19 rows, then grids of 16x10, 8x5, 4x3, 2x2 and 1x1.
    int64_t const cols = (int64_t(widthPx) + m_cellWidth - 1) >> m_shiftX;
    int64_t const rows = (int64_t(heightPx) + m_cellHeight - 1) >> m_shiftY;
    // An empty or negative size leaves no grids, which every other call treats as nothing loaded.
    if (cols <= 0 || rows <= 0) {
        return;
    }
    // Capped at 255 so keys fit in bytes; boxes past the cap are clamped into the last column or
    // row.
    uint32_t c = uint32_t(std::min(cols, kMaxCells));
    uint32_t r = uint32_t(std::min(rows, kMaxCells));
    for (;;) {
        ObjTreeRow level;
        level.cols = c;
        level.rows = r;
        level.count = c * r;
        level.activeFlags.assign(level.count, 0);
        level.cells.resize(level.count);
        m_levels.push_back(std::move(level));
        if (c == 1 && r == 1) {
            break;
        }
        c = (c + 1) >> 1;
        r = (r + 1) >> 1;
    }
}

// Bumping the generation makes any walk still running stop instead of touching the cleared grids,
// and clearing m_regionApplied makes the next moveActivation switch its region on.
void SpacePartition::unloadLevel() {
    m_activeRegion = Region();
    m_regionApplied = false;
    m_levels.clear();
    ++m_generation;
}

// Box coordinates are 12-bit fixed point: shifting by 12 gives pixels, and the cell shift then
// gives the cell.
SpacePartition::Region SpacePartition::regionOf(basic_uBox<int> const& box) const {
    if (m_levels.empty()) {
        return Region();
    }
    ObjTreeRow const& base = m_levels.front();
    // The end is taken up to a whole pixel, and that pixel counts as covered: a box ending exactly on
    // a cell border also reaches the next cell.
    Region region;
    region.firstColumn = clampTo((int64_t(box.minX) >> 12) >> m_shiftX, base.cols);
    // With 32-pixel cells, a maxX of 31.5 pixels rounds up to 32 and so reaches column 1.
    region.lastColumn = clampTo(((int64_t(box.maxX) + 4095) >> 12) >> m_shiftX, base.cols);
    region.firstRow = clampTo((int64_t(box.minY) >> 12) >> m_shiftY, base.rows);
    region.lastRow = clampTo(((int64_t(box.maxY) + 4095) >> 12) >> m_shiftY, base.rows);
    return region;
}

SpacePartition::PositionKey SpacePartition::keyOf(basic_uBox<int> const& box) const {
    if (m_levels.empty()) {
        return PositionKey();
    }
    Region region = regionOf(box);
    uint32_t level = 0;
    // Climbs one grid while the region spans more than one cell, stopping at the single-cell root
    // at the latest.
    while ((region.firstColumn != region.lastColumn || region.firstRow != region.lastRow) &&
           level + 1 < m_levels.size()) {
        region = region.halved();
        ++level;
    }
    PositionKey key;
    key.column = static_cast<uint8_t>(region.firstColumn);
    key.row = static_cast<uint8_t>(region.firstRow);
    key.level = static_cast<uint8_t>(level);
    key.valid = 1;
    return key;
}

// Rejects invalid keys and those naming a grid or cell beyond the grids now loaded, as a key kept
// from before a reload may.
bool SpacePartition::holdsKey(PositionKey key) const {
    return key.valid != 0 && key.level < m_levels.size() && key.column < m_levels[key.level].cols &&
           key.row < m_levels[key.level].rows;
}

std::vector<Object*>* SpacePartition::cellOf(PositionKey key) {
    if (!holdsKey(key)) {
        return nullptr;
    }
    ObjTreeRow& level = m_levels[key.level];
    return &level.cells[size_t(key.row) * level.cols + key.column];
}

void SpacePartition::syncActivation(Object* object, PositionKey key, bool syncVisibility) {
    ObjTreeRow const& level = m_levels[key.level];
    // The object follows its cell's flag; visibility is changed only when asked.
    bool const active = level.activeFlags[size_t(key.row) * level.cols + key.column] != 0;
    if (active != object->hasFlags(Object::FLAG_ACTIVE)) {
        object->setActive(active);
    }
    if (syncVisibility && active != object->hasFlags(Object::FLAG_VISIBLE)) {
        object->setVisible(active);
    }
}

// A refused call returns the invalid key, which moveObject then treats as filed nowhere.
SpacePartition::PositionKey SpacePartition::registerObject(Object* object, basic_uBox<int> const& box) {
    if (m_levels.empty() || m_busy != 0 || object == nullptr) {
        return PositionKey();
    }
    PositionKey const key = keyOf(box);
    insertSorted(*cellOf(key), object);
    syncActivation(object, key, false);
    return key;
}

SpacePartition::PositionKey SpacePartition::moveObject(Object* object, PositionKey key, basic_uBox<int> const& box,
                                                       bool syncVisibility) {
    if (m_levels.empty()) {
        return PositionKey();
    }
    if (m_busy != 0 || object == nullptr) {
        return key;
    }
    PositionKey const target = keyOf(box);
    std::vector<Object*>* const cell = cellOf(target);
    // A key kept from an earlier grid may name the same cell without the object being filed there:
    // it counts as that cell only when the cell holds the object.
    if (key.valid != 0 && key == target && contains(*cell, object)) {
        return key;
    }
    // A stale or invalid key has no cell, and then nothing is erased.
    if (std::vector<Object*>* const old = cellOf(key)) {
        eraseSorted(*old, object);
    }
    insertSorted(*cell, object);
    syncActivation(object, target, syncVisibility);
    return target;
}

SpacePartition::PositionKey SpacePartition::moveObject(Object* object, basic_uBox<int> const& oldBox,
                                                       basic_uBox<int> const& newBox) {
    if (m_levels.empty()) {
        return PositionKey();
    }
    // The old cell is found from the old box, so that box must be the one the object was filed by;
    // when both keys match, nothing moves or re-syncs.
    PositionKey const from = keyOf(oldBox);
    if (m_busy != 0 || object == nullptr) {
        return from;
    }
    PositionKey const to = keyOf(newBox);
    if (from != to) {
        eraseSorted(*cellOf(from), object);
        insertSorted(*cellOf(to), object);
        syncActivation(object, to, false);
    }
    return to;
}

// Takes no key, so every cell of every grid is searched; it runs even while the grid is busy.
void SpacePartition::unregisterObject(Object* object) {
    for (ObjTreeRow& level : m_levels) {
        for (std::vector<Object*>& cell : level.cells) {
            if (!cell.empty()) {
                eraseSorted(cell, object);
            }
        }
    }
}

void SpacePartition::activate(basic_uBox<int> const& box) {
    if (m_levels.empty()) {
        return;
    }
    Region const region = regionOf(box);
    // Adds to the active area without switching off the region before, unlike moveActivation.
    m_activeRegion = region;
    m_regionApplied = true;
    internalActivate(region);
}

void SpacePartition::deactivate(basic_uBox<int> const& box) {
    if (m_levels.empty()) {
        return;
    }
    internalDeactivate(regionOf(box));
}

void SpacePartition::moveActivation(basic_uBox<int> const& box) {
    m_activationBox = box;
    if (m_levels.empty()) {
        return;
    }
    Region const region = regionOf(box);
    // The region of a fresh grid is all 0 without any cell being active: the first move activates
    // even when it covers only that cell.
    if (m_regionApplied && region == m_activeRegion) {
        return;
    }
    Region const old = m_activeRegion;
    m_activeRegion = region;
    m_regionApplied = true;
    // Cells of the old region outside the new one are switched off first, then the new region is
    // switched on; cells already in the wanted state are skipped.
    internalDeactivateExcept(old, region);
    internalActivate(region);
}

void SpacePartition::walkActivation(Region region, Region const* except, bool activate) {
    Region skip = except != nullptr ? *except : Region();
    uint32_t const generation = m_generation;
    uint8_t const wanted = activate ? 1 : 0;
    for (size_t level = 0; level < m_levels.size(); ++level) {
        uint32_t const cols = m_levels[level].cols;
        uint32_t const rows = m_levels[level].rows;
        for (int32_t row = std::max(region.firstRow, 0); row <= region.lastRow && row < int32_t(rows); ++row) {
            for (int32_t column = std::max(region.firstColumn, 0);
                 column <= region.lastColumn && column < int32_t(cols); ++column) {
                if (except != nullptr && column >= skip.firstColumn && column <= skip.lastColumn &&
                    row >= skip.firstRow && row <= skip.lastRow) {
                    continue;
                }
                size_t const index = size_t(row) * cols + size_t(column);
                uint8_t& flag = m_levels[level].activeFlags[index];
                if (flag == wanted) {
                    continue;
                }
                // Flagged before the objects hear of it, so that an object re-filed into this cell by
                // one of the calls is synced to the new state.
                flag = wanted;
                if (!visitCell(uint32_t(level), uint32_t(index), activate ? activateVisitor : deactivateVisitor,
                               nullptr) ||
                    m_generation != generation) {
                    // Stops if a call asks to, or if the grids were reloaded, since the vectors
                    // being indexed would then be gone.
                    return;
                }
            }
        }
        region = region.halved();
        skip = skip.halved();
    }
}

bool SpacePartition::visitCell(uint32_t level, uint32_t cell, Visitor visitor, void* context) {
    std::vector<Object*> const& source = m_levels[level].cells[cell];
    if (source.empty()) {
        return true;
    }
    // The calls may re-file, unregister or destroy objects of this cell, so they run on a copy that
    // the destructor of an object clears its entries in. A walk started from inside a call copies
    // into a buffer of its own.
    std::vector<Object*> own;
    // Only the outermost walk owns m_scratch; a nested walk using it would overwrite the copy
    // still being walked.
    bool const outer = !m_scratchInUse;
    std::vector<Object*>& copy = outer ? m_scratch : own;
    copy.assign(source.begin(), source.end());
    m_scratchInUse = true;
    uint32_t const generation = m_generation;
    bool go = true;
    {
        Object::WatchList watch(copy.data(), copy.size());
        for (size_t i = 0; i < copy.size() && go; ++i) {
            Object* const object = copy[i];
            if (object == nullptr) {
                continue;
            }
            // Stops on a false return or on a reload of the grids.
            go = visitor(context, object) && m_generation == generation;
        }
    }
    // Emptied so no stale pointers stay in the buffer, which keeps its capacity for the next walk.
    copy.clear();
    if (outer) {
        m_scratchInUse = false;
    }
    return go;
}

void SpacePartition::applySafeHelper(basic_uBox<int> const& box, Visitor visitor, void* context) {
    if (m_levels.empty()) {
        return;
    }
    uint8_t const wasBusy = m_busy;
    // Busy refuses register and move calls during the walk; the earlier value is restored so a
    // nested call leaves an outer walk busy.
    m_busy = 1;
    Region region = regionOf(box);
    uint32_t const generation = m_generation;
    bool go = true;
    // Every grid is walked, not only the finest, because an object filed on a coarser grid can
    // overlap the box too.
    for (size_t level = 0; go && level < m_levels.size(); ++level) {
        uint32_t const cols = m_levels[level].cols;
        for (int32_t row = region.firstRow; go && row <= region.lastRow; ++row) {
            for (int32_t column = region.firstColumn; go && column <= region.lastColumn; ++column) {
                go = visitCell(uint32_t(level), uint32_t(size_t(row) * cols + size_t(column)), visitor, context) &&
                     m_generation == generation;
            }
        }
        region = region.halved();
    }
    m_busy = wasBusy;
}

}  // namespace dslib
