// The space partition: a grid of cells that world objects are sorted into.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class SpacePartition {
public:
    SpacePartition(int cellWidth, int cellHeight) : m_cellWidth(cellWidth), m_cellHeight(cellHeight) {}
    ~SpacePartition() = default;
    SpacePartition(const SpacePartition&) = delete;
    SpacePartition& operator=(const SpacePartition&) = delete;

    int getCellWidth() const { return m_cellWidth; }
    int getCellHeight() const { return m_cellHeight; }

private:
    int m_cellWidth;
    int m_cellHeight;
};

}  // namespace dslib
