// What a client asks of the background manager for one layer (screen, tiled or bitmap, size, colour
// depth, tile budget, priority, tileset sharing, forced slot) and the loader that fills the layer once
// the manager is configured.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/Ref.h"

namespace dslib {

class BGLayer;
struct BGLayerData;

// 1 is the top screen; any other value the bottom one.
enum ScreenChoice : uint32_t { SCREEN_BOTTOM = 0, SCREEN_TOP = 1 };

class BGLoader {
public:
    enum Type : uint32_t { TYPE_LEVEL_DATA = 0, TYPE_NBF = 1 };

    virtual ~BGLoader() = default;
    virtual void load(BGLayer& layer) const = 0;
    virtual uint32_t getType() const = 0;
    virtual std::string getPath() const { return "UNKNOWN"; }

    static Ref<BGLoader> create(const BGLayerData* data);
    static Ref<BGLoader> create(const std::string& name);
};

// Loads a named background file into the layer through the global background manager.
class NBFLoader : public BGLoader {
public:
    explicit NBFLoader(const std::string& name) : m_name(name) {}
    void load(BGLayer& layer) const override;
    uint32_t getType() const override { return TYPE_NBF; }
    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
};

// Sets up a level layer: its tileset and, on the main engine, its tile-map layer.
class BGLayerDataLoader : public BGLoader {
public:
    explicit BGLayerDataLoader(const BGLayerData* data) : m_data(data) {}
    void load(BGLayer& layer) const override;
    uint32_t getType() const override { return TYPE_LEVEL_DATA; }
    std::string getPath() const override;
    const BGLayerData* getData() const { return m_data; }

private:
    const BGLayerData* m_data;
};

class BGSpec {
public:
    enum Preset : uint32_t { PRESET_TILED = 0, PRESET_BITMAP = 1 };

    BGSpec(ScreenChoice screen, Preset preset);

    // Setters ignore values outside their ranges and return the BGSpec, so that calls chain.
    BGSpec& screenTileLimit(unsigned short n);
    BGSpec& screenSize(unsigned short w, unsigned short h);
    BGSpec& bpp(unsigned char b);
    BGSpec& priority(unsigned char p);
    BGSpec& repeat(bool on);
    BGSpec& affine(bool on);
    BGSpec& paletteNumber(unsigned char n);
    BGSpec& shareTileset(unsigned spec);
    BGSpec& forceLayerIndex(unsigned index);
    BGSpec& overrideScreen(int index, unsigned value);
    BGSpec& overrideChar(int index, unsigned value);

    bool fitsIn(unsigned w, unsigned h) const { return m_width <= w && m_height <= h; }
    void doLoad(BGLayer& layer) const;

    // The level-layer preset.
    BGSpec& load(const BGLayerData* data);
    // The named-file preset; unchanged when the background's file set is incomplete.
    BGSpec& load(const std::string& name);

    Ref<BGLoader> m_loader;
    int32_t m_sharedTileset = -1;  // an earlier BGSpec of the same manager, -1 none
    int32_t m_screenOverrideIndex = -1;
    uint32_t m_screenOverrideValue = 0xFFFFFFFFu;
    int32_t m_charOverrideIndex = -1;
    uint32_t m_charOverrideValue = 0xFFFFFFFFu;
    uint16_t m_tileLimit;
    uint16_t m_width = 256;
    uint16_t m_height = 256;
    int8_t m_forcedLayer = -1;
    uint8_t m_bpp = 8;
    // The palette fields and the overrides are recorded only; nothing here acts on them.
    uint8_t m_paletteNumber = 0;
    uint8_t m_priority = 0;
    uint8_t m_paletteSet = 0;
    uint8_t m_paletteDefault = 1;
    uint8_t m_prioritySet = 0;
    uint8_t m_repeat = 1;
    uint8_t m_tiled;
    uint8_t m_affine = 0;
    uint8_t m_topScreen;
};

}  // namespace dslib
