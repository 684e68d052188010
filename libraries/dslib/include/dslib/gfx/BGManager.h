// The background manager: the handheld-style background layers of the two screens. Clients describe
// each layer with a BGSpec; the manager chooses a mode, claims one of the four layer slots of the
// BGSpec's screen, configures the layer's emulated control word and runs the BGSpec's loader. A layer
// reaches the display only as one GL texture drawn as a rectangle: a bitmap background file (.ibit)
// loaded into it, or a texture handed over by the animation player. Level layers route their
// positions to the tile-map background.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "dslib/core/math/Matrix.h"
#include "dslib/core/math/Vector.h"
#include "dslib/gfx/BGLayer.h"
#include "dslib/gfx/BGSpec.h"

namespace dslib {

struct BGLayerData;
class Layer;

struct LayerEntry {
    BGSpec spec;
    BGLayer layer;
};

class BGManager {
public:
    static constexpr unsigned kSlots = 4;
    // Cells of layerUse: 0 free, 1 to 6 the mode that claimed the slot, 7 blocked.
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kBlocked = 7;

    // The header of a bitmap background file (.ibit); the pixels follow at byte 64.
    struct BitmapHeader {
        static constexpr uint32_t kPixelOffset = 64;
        uint32_t textureWidth;
        uint32_t textureHeight;
        uint32_t imageWidth;
        uint32_t imageHeight;
    };

    BGManager();
    ~BGManager();
    BGManager(const BGManager&) = delete;
    BGManager& operator=(const BGManager&) = delete;

    // addSpec for each (one to eight), then configure and, when that succeeds, load.
    template <class... More>
    void init(const BGSpec& first, const More&... more)
    {
        static_assert(sizeof...(More) < 8, "at most eight specs");
        addSpec(first);
        (void)std::initializer_list<int>{addSpec(more)...};
        if (configure()) load();
    }

    // The new BGSpec's number, or -1 once configured or for a shared tileset that names no earlier one.
    int addSpec(const BGSpec& spec);
    bool configure();
    void load();
    void clear();
    bool abort()
    {
        clear();
        return false;
    }

    void setBg(unsigned index, const std::string& name, bool force);
    // Frees the file buffers of the last setBg.
    void preFrame();
    void vblank();

    basic_sVector<int> getPosition(unsigned index) const;
    void setPosition(unsigned index, const basic_sVector<int>& position);
    void scrollToPosition(unsigned index, const basic_sVector<int>& position);
    const BGLayerData* getBGLayerData(unsigned index) const;
    void setLayerTextureID(unsigned index, unsigned textureID, unsigned textureWidth, unsigned textureHeight,
                           unsigned imageWidth, unsigned imageHeight);
    void setAffine(unsigned index, const basic_sVector<int>& position, const basic_sVector<int>& centre,
                   const Matrix22& matrix);

    void loadBitmapData(unsigned index, const void* file, unsigned size, unsigned offset);
    void loadCharacterData(unsigned index, const void* file, unsigned size, unsigned offset);
    void loadScreenData(unsigned index, const void* file, unsigned size, unsigned offset);
    void loadPaletteData(unsigned, const void*, unsigned, unsigned) {}

    // Reads and checks the header of a bitmap background file of `size` bytes: texture sides not 0,
    // the image inside the texture and every pixel inside the file. False, with a debug line, for a
    // damaged file.
    static bool readBitmapHeader(const void* file, unsigned size, BitmapHeader& header);

    static bool determineCompatibleMode(const BGSpec& spec, BGMode& mode, BGAffineExtendedMode& extendedMode);
    bool claimLayer(LayerEntry& entry, unsigned slot);
    bool findAndClaimLayer(LayerEntry& entry);

    bool isConfigured() const { return m_configured != 0; }
    unsigned getEntryCount() const { return unsigned(m_entries.size()); }
    LayerEntry* getEntry(unsigned index) { return index < m_entries.size() ? &m_entries[index] : nullptr; }
    const LayerEntry* getEntry(unsigned index) const
    {
        return index < m_entries.size() ? &m_entries[index] : nullptr;
    }
    uint32_t getLayerUse(bool topScreen, unsigned slot) const
    {
        return slot < kSlots ? m_layerUse[topScreen ? 0 : 1][slot] : kBlocked;
    }
    size_t getReleaseCount() const { return m_releaseList.size(); }
    uint8_t getTopEngine() const { return m_topEngine; }
    uint8_t getBottomEngine() const { return m_bottomEngine; }

private:
    static bool isLevelEntry(const LayerEntry& entry);
    // The tile map of a level entry on the main engine, or null.
    static Layer* tileMapOf(const LayerEntry& entry);
    // The whole file in a 32-byte aligned buffer, or null when it is missing or cannot be read.
    static void* loadBgFile(const std::string& path, unsigned& size);
    // parts: the tiled set's screen, character and palette files as loaded (null when not had).
    static void reportMissingBackground(const std::string& base, bool damagedBitmap, const void* const (&parts)[3]);

    uint32_t m_layerUse[2][kSlots];
    std::vector<LayerEntry> m_entries;
    std::vector<void*> m_releaseList;
    uint8_t m_configured = 0;
    uint8_t m_topEngine = 1;
    uint8_t m_bottomEngine = 0;
};

}  // namespace dslib
