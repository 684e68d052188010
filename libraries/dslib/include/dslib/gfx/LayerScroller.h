// The layer scroller: moves background layers in parallax with the 2D camera. Each frame every
// registered layer goes to the camera's top-left corner times the layer's scroll factors, plus the
// drift its automatic scroll speeds have added up. Layers come from the level entries already in the
// background manager, or from a level record whose layers it adds itself.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/math/Vector.h"

namespace dslib {

class BGManager;
struct BGLayerData;
struct LevelData;

class LayerScroller {
public:
    struct Entry {
        uint32_t index;             // the layer's number in the background manager
        const BGLayerData* record;  // null entries are skipped
        basic_sVector<int> drift;   // 20.12, accumulated automatic scroll
    };

    LayerScroller() = default;
    ~LayerScroller() = default;
    LayerScroller(const LayerScroller&) = delete;
    LayerScroller& operator=(const LayerScroller&) = delete;

    void clear();
    // Camera world size ((width - 1) << 12, (height - 1) << 12), clamped on both axes; with
    // moveCamera its centre goes to start.
    void initWorldSize(int width, int height, const basic_sVector<int>& start, bool moveCamera);
    // With apply, every layer goes to its parallax position without drift.
    void initPos(bool apply);
    // Once a frame, by the client.
    void update();
    void initFromBGManager(int width, int height, const basic_sVector<int>& start, bool moveCamera);
    // Adds a tiled BGSpec per layer of the level, configures and loads the manager, and registers them.
    void initFromLevelData(const LevelData* level, const basic_sVector<int>& start, bool moveCamera, bool topScreen,
                           unsigned tileLimit);

    // Adds the level's layer i to the manager as a tiled BGSpec on that screen (a tile limit of 0 keeps
    // the default), sharing the tileset of the first earlier layer whose tileset record is the same;
    // indices holds the manager numbers of layers 0 to i - 1. Answers addSpec's number.
    static int addLevelLayer(BGManager& manager, const LevelData& level, unsigned i, const int* indices,
                             bool topScreen, unsigned tileLimit);
    // The camera's top-left corner times the record's scroll factors, rounded; z 0.
    static basic_sVector<int> parallaxPosition(const BGLayerData& record);

    const std::vector<Entry>& getEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

}  // namespace dslib
