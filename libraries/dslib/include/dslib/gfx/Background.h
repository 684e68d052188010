// The tile-map background: eight tile-map layers (slots 0 to 3 of the main engine's screen, then 0 to 3
// of the other) made from level records, with their maps, scroll positions, clamping or wrapping and
// tile lookups; and the host of the background effects. Nothing turns a tile map into pixels on this
// platform: the layers supply positions and lookups to the background manager.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/effects/TemplateEffectObject.h"
#include "dslib/gfx/Manager.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

struct BGLayerData;
class TileVramManager;

class Layer {
public:
    using RowCallback = void (*)(Layer* layer, unsigned column, unsigned row, unsigned count);

    static constexpr uint8_t kFree = 0;
    static constexpr uint8_t kTop = 1;
    static constexpr uint8_t kBottom = 2;
    static constexpr uint8_t kInitialised = 3;

    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // The third argument has no effect.
    void init(unsigned slot, const BGLayerData* data, bool, const basic_uVector<int>& start);
    void setupMapResource(const BGLayerData* data);
    void changeMap(const BGLayerData* data);
    // The flag has no effect.
    void setPos(const basic_uVector<int>& position, bool);
    void clampPos();
    void update();
    void setupWrap(bool) {}
    void clear();

    // The tile index at map pixel (x, y): 0 without a map or outside it.
    uint16_t tileAt(int x, int y) const;
    bool inUse() const { return m_screen != kFree; }
    const basic_uVector<int>& getPosition() const { return m_position; }

    const BGLayerData* m_data = nullptr;
    // mapWidth x mapHeight little-endian 16-bit tile indices, row by row; null without a map.
    const uint8_t* m_map = nullptr;
    void* m_screenAddress = nullptr;
    TileVramManager* m_tileMemory = nullptr;
    ResourceRef<BinaryResourceData, 1> m_mapResource;
    // Never created on this platform.
    void* m_arrays[2] = {nullptr, nullptr};
    uint32_t m_buffers[2] = {0, 0};
    RowCallback m_rowCallback = nullptr;
    basic_uVector<int> m_position;     // 20.12, the top-left pixel of the view into the map
    basic_uVector<int> m_maxPosition;  // 20.12 clamp limits
    uint16_t m_fineX = 0;
    uint16_t m_fineY = 0;
    uint16_t m_tileColumn = 0;
    uint16_t m_tileRow = 0;
    uint16_t m_maskX = 0xFFFF;
    uint16_t m_maskY = 0xFFFF;
    uint8_t m_screen = kFree;
    uint8_t m_slot = 0;
    uint8_t m_paletteNumber = 0;
    uint8_t m_clamp = 1;
    uint8_t m_rowsCurrent = 1;

private:
    // A map resource whose payload holds the whole map, or an empty handle (with a debug line for a
    // short one). report: a map not had goes to the missing-data report (not for a localised probe).
    static ResourceRef<BinaryResourceData, 1> fetchMap(const std::string& name, const BGLayerData& data, bool report);
    void recalcTiles();
};

class Background : public Manager, public TemplateEffectObject<Background> {
public:
    using FrameCallback = void (*)(uint32_t);
    using CopyFunction = void (*)(const void* source, unsigned target, unsigned size);
    static constexpr unsigned kLayers = 8;

    Background() = default;
    ~Background() override;
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // The screens manager enables it when it sets up a screen layout.
    void enable() { m_enabled = true; }
    // The effects, then the two frame callbacks; once a frame while enabled.
    void update();
    void deinit();
    // Nothing turns tile maps into pixels here.
    void updateHW() {}
    void init2dMain(unsigned, unsigned) { m_main3D = 0; }
    void init3d(unsigned, unsigned, unsigned, unsigned) { m_main3D = 1; }
    void init2dSub(unsigned, unsigned) {}

    uint16_t getTileIndexFrom(unsigned layer, int x, int y, bool enable) const;
    uint16_t getTileIndexFromScreen(unsigned layer, int x, int y, bool enable) const;
    static void loadIncremental(CopyFunction copy, const void* source, unsigned target, unsigned size,
                                unsigned chunk);
    std::string getTileCountString() const;

    Layer& getLayer(unsigned index) { return m_layers[index % kLayers]; }
    const Layer& getLayer(unsigned index) const { return m_layers[index % kLayers]; }
    void setFrameCallback(FrameCallback callback, uint32_t data)
    {
        m_frameCallback = callback;
        m_frameCallbackData = data;
    }
    void setFrameCallback2(FrameCallback callback, uint32_t data)
    {
        m_frameCallback2 = callback;
        m_frameCallback2Data = data;
    }

    FrameCallback m_frameCallback = nullptr;
    uint32_t m_frameCallbackData = 0;
    FrameCallback m_frameCallback2 = nullptr;
    uint32_t m_frameCallback2Data = 0;
    Layer m_layers[kLayers];
    uint8_t m_main3D = 0;
};

}  // namespace dslib
