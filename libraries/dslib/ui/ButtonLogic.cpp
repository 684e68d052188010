/*
 * Holds free helpers shared by the button classes: deciding whether held keys count as a press,
 * fading an overlay in and out, mirroring a fixed-point range around a pivot, and applying a
 * palette resource. The fade state lives in the caller's step variable. showOverlay and
 * hideOverlay set it, and fadeOverlay consumes it on each update until a bound is reached.
 */
#include "dslib/ui/ButtonLogic.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslibi/dslibi.h"

namespace dslib {
namespace button_logic {

bool keysPress(Component const& button, unsigned targetKeys, unsigned hotKeys, InputEvent const& event) {
    bool const touching = (button.getFlags() & Object::FLAG_TOUCHING) != 0;
    uint16_t const held = event.keys;
    uint16_t const before = event.lastKeys;
    uint16_t const targetHeld = static_cast<uint16_t>(targetKeys & held);
    // Target keys take precedence: while any of them is held, hot keys are never checked. For
    // example, with target keys 0x1, hot keys 0x2, keys 0x3 and a button that is not the target,
    // the result is just the touching flag.
    if (targetHeld != 0) {
        if (Component::ms_pTarget == &button && Component::ms_pLastTarget == &button) {
            // A key counts as freshly pressed when it is held now but was not held in the previous
            // frame's key state.
            return (targetHeld & ~before) != 0 || touching;
        }
        return touching;
    }
    uint16_t const hotHeld = static_cast<uint16_t>(hotKeys & held);
    if (hotHeld != 0) {
        return (hotHeld & ~before) != 0 || touching;
    }
    return false;
}

void fadeOverlay(Object& overlay, int16_t& step, int16_t maximum) {
    // A step of 0 means idle. Fading in with step 205 and maximum 2048, opacity 1845 becomes 2050,
    // is clamped to 2048, and the step stops. Fading out, any result of 0 or below hides the
    // overlay and stops the step.
    if (step == 0) {
        return;
    }
    int opacity = overlay.getOpacity() + step;
    if (opacity <= 0) {
        step = 0;
        overlay.setVisible(false);
        opacity = 0;
    } else if (opacity > maximum) {
        step = 0;
        opacity = maximum;
    }
    overlay.setOpacity(opacity);
}

bool showOverlay(Object const& button, Object& overlay, int16_t& step, int16_t rate) {
    // For an invisible button, the overlay is hidden and step is left unchanged.
    if ((button.getFlags() & Object::FLAG_VISIBLE) == 0) {
        overlay.setVisible(false);
        return false;
    }
    step = rate;
    overlay.setOpacity(0);
    overlay.setVisible(true);
    return true;
}

void hideOverlay(Object const& button, Object& overlay, int16_t& step, int16_t rate) {
    // A visible button starts a fade-out. An invisible one hides the overlay at once without
    // touching step.
    if ((button.getFlags() & Object::FLAG_VISIBLE) != 0) {
        step = static_cast<int16_t>(-rate);
    } else {
        overlay.setVisible(false);
    }
}

// Reflects [lo, hi] around pivot and swaps the ends, so lo stays at or below hi. Each distance is
// floored to whole 4096 units. For example, pivot 0x5000, lo 0x6000 and hi 0x8800 give lo 0x2000
// and hi 0x4000.
void mirrorRange(int& lo, int& hi, int pivot) {
    // 20.12 sums wrap like the device instead of overflowing.
    auto wrap = [](int64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); };
    auto whole = [](int64_t v) { return (v >> 12) * 4096; };
    int const newLo = wrap(pivot - whole(static_cast<int64_t>(hi) - pivot));
    int const newHi = wrap(pivot - whole(static_cast<int64_t>(lo) - pivot));
    lo = newLo;
    hi = newHi;
}

void applyPalette(NewSpriteObject* sprite, std::string const& paletteName) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    if (sprite == nullptr || paletteName.empty() || manager == nullptr) {
        return;
    }
    // A missing file is reported, but the setPalette call below still runs and receives the empty
    // reference.
    std::string const path = paletteName + ".ntfp";
    ResourceRef<BinaryResourceData, 1> const palette(manager->getNonSafe(path));
    if (!palette) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path.c_str(), "not found");
    }
    if (BillboardNewSprite* billboard = sprite->getSprite()) {
        billboard->setPalette(palette, 0, 0, 0xFFFFFFFFu);
    }
}

}  // namespace button_logic
}  // namespace dslib
