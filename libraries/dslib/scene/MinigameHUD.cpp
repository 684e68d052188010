/*
 * Keeps a minigame's display elements (images, texts and meters) in three lists of handle and
 * element entries, and adds each new element to the top or bottom screen root. Callers keep the
 * handle an add returns and pass it to the show, hide, effect and style calls. Those calls look
 * the handle up and do nothing, or return false or 0, for 0 or an unknown handle; the remove calls
 * zero the caller's handle. update must run each frame: it steps each meter towards the frame its
 * watched int maps to, and resets a text's overlay when its watched wstring changed. The int and
 * string are held by address, so they must outlive their element.
 */
#include "dslib/scene/MinigameHUD.h"

#include "ScreenAccess.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/effects/EffectObject.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/resource/SpriteResourceData.h"
#include "sdk/cp.h"

namespace dslib {

namespace {

// Handles stand where the handheld's element addresses did, in its main memory.
constexpr uint32_t kFirstHandle = 0x02000000u;
// Handles run from kFirstHandle to one below kHandleEnd and then wrap; none of them is 0, which
// the lookups treat as no element.
constexpr uint32_t kHandleEnd = 0x02400000u;
// One counter serves every display, so handles stay distinct across displays until it wraps.
uint32_t g_nextHandle = kFirstHandle;

// The low 32 bits of the product, as the device computes it.
int32_t mul32(int32_t a, int32_t b) {
    // Multiplying as unsigned wraps on overflow instead of being undefined; for example mul32(30,
    // 100) is 3000.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t divide(int32_t numerator, int32_t divisor) {
    // The divider is loaded with numerator and divisor, then its 32-bit quotient is read.
    CP_SetDiv32_32(numerator, divisor);
    return CP_GetDivResult32();
}

unsigned frameCountOf(NewSpriteObject const& sprite) {
    SpriteResourceData const* data = sprite.getSpriteData();
    // A sprite without data counts as having 0 frames, and callers then show nothing.
    return data != nullptr ? data->getFrameCount() : 0;
}

void showLastFrame(NewSpriteObject& sprite) {
    unsigned const frames = frameCountOf(sprite);
    if (frames != 0) {
        sprite.showFrame(frames - 1);
    }
}

// Scales x so that frame 0's texture spans the screen's width.
void fitToScreenWidth(NewSpriteObject& image) {
    SpriteResourceData const* data = image.getSpriteData();
    if (data == nullptr) {
        return;
    }
    // The width is 20.12 fixed point, and the mask drops its fraction: for example 0x40800 (64.5)
    // becomes 0x40000 (64).
    int32_t const textureWidth = data->getDataSize(0).x & ~0xFFF;
    // A frame without a texture width is left at 1.0 rather than divided by zero.
    if (textureWidth == 0) {
        return;
    }
    int width = 0;
    int height = 0;
    screen_access::originScreenSize(width, height);
    // width x 4096 x 2^32, in 64 bits as the device wraps it.
    int64_t const numerator = static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(width)) << 44);
    CP_SetDiv64_64(numerator, textureWidth);
    // Dividing width x 2^44 by the texture width W x 4096 gives width x 2^32 / W, and the shift by
    // 20 leaves width x 4096 / W in 20.12. For example width 256 and W 128 give 8192, which is
    // 2.0; y and z stay at 4096, which is 1.0.
    int32_t const scale = static_cast<int32_t>(CP_GetDivResult64() >> 20);
    image.setScale(basic_sVector<int>(scale, 4096, 4096));
}

}  // namespace

// Built with an empty resource; addMeter sets the real one afterwards.
MinigameHUD::MeterData::MeterData() : NewSpriteObject(ResourceRef<ResourceData, 0>(), TYPE_BILLBOARD, true) {}

MinigameHUD::TextData::TextData(char const* font) : FontObject(font) {}

MinigameHUD::MinigameHUD() : m_pElements(new Elements()) {}

MinigameHUD::~MinigameHUD() {
    // Each list is emptied through release, so every element has left its list before its
    // reference is dropped.
    release(m_pElements->images);
    release(m_pElements->texts);
    release(m_pElements->meters);
}

template <class T>
T* MinigameHUD::find(List<T> const& list, unsigned handle) {
    // Handle 0 never names an element, because handles start at kFirstHandle.
    if (handle == 0) {
        return nullptr;
    }
    for (Entry<T> const& entry : list) {
        if (entry.handle == handle) {
            return entry.element.get();
        }
    }
    return nullptr;
}

// Each element leaves its list before it is released, so that code its deletion runs (an effect's
// deinit) finds the lists whole.
template <class T>
void MinigameHUD::remove(List<T>& list, unsigned& handle) {
    unsigned const wanted = handle;
    // The caller's handle is zeroed even when nothing matches, so a second removal through the
    // same variable does nothing.
    handle = 0;
    if (wanted == 0) {
        return;
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->handle == wanted) {
            // The reference is copied out first, so the element outlives the erase and is dropped
            // only afterwards.
            Ref<T> held = it->element;
            list.erase(it);
            held.dereference();
            return;
        }
    }
}

template <class T>
void MinigameHUD::release(List<T>& list) {
    while (!list.empty()) {
        Ref<T> held = list.front().element;
        list.pop_front();
        held.dereference();
    }
}

unsigned MinigameHUD::nextHandle() const {
    for (;;) {
        uint32_t const handle = g_nextHandle;
        // For example, after 0x023FFFFF the counter goes back to 0x02000000; the loop skips any
        // handle still found in one of the three lists.
        g_nextHandle = handle + 1 < kHandleEnd ? handle + 1 : kFirstHandle;
        // After a wrap the counter may come back to a handle this display still uses.
        if (find(m_pElements->meters, handle) == nullptr && find(m_pElements->texts, handle) == nullptr &&
            find(m_pElements->images, handle) == nullptr) {
            return handle;
        }
    }
}

template <class T>
MinigameHUD::Added<T> MinigameHUD::attach(List<T>& list, T* element, bool top) {
    element->setCameraIndices(0, 0);
    // Without a screens manager or the chosen root, the element is not added to a screen but is
    // still listed and gets a handle.
    if (Screens* screens = theDSLib.m_pScreens) {
        if (Screen* root = top ? screens->m_topScreen : screens->m_bottomScreen) {
            root->add(element);
        }
    }
    unsigned const handle = nextHandle();
    // New entries go at the front, so update steps the newest element first.
    list.push_front(Entry<T>{handle, Ref<T>(element)});
    return Added<T>{element, handle};
}

MinigameHUD::Added<NewSpriteObject> MinigameHUD::addImage(basic_sVector<int> const& position,
                                                          ResourceRef<ResourceData, 0> const& resource, int priority,
                                                          bool top, Flags<unsigned int> flags, bool loadParams) {
    auto* image = new NewSpriteObject(resource, NewSpriteObject::TYPE_BILLBOARD, loadParams);
    image->setPosition(position);
    // The last frame is shown, which for a one-frame image is its only frame.
    showLastFrame(*image);
    image->setPriority(priority);
    // The flag is honoured only when the resource handle is set.
    if (flags.test(FLAG_FIT_TO_WIDTH) && resource) {
        fitToScreenWidth(*image);
    }
    return attach(m_pElements->images, image, top);
}

MinigameHUD::Added<MinigameHUD::TextData> MinigameHUD::addText(basic_sVector<int> const& position, char const* font,
                                                               std::wstring const& text, int priority, bool top) {
    auto* element = new TextData(font);
    element->setPosition(position);
    if (FontOverlay* overlay = element->getOverlay()) {
        overlay->setText(text.c_str());
        overlay->setTextOffset(0);
    }
    element->setPriority(priority);
    // Only the address of the caller's string is kept; update compares it with the copy in m_text,
    // so later edits to the string appear on the next update.
    element->m_pSource = &text;
    element->m_text = text;
    return attach(m_pElements->texts, element, top);
}

MinigameHUD::Added<NewSpriteObject> MinigameHUD::addMeter(basic_sVector<int> const& position,
                                                          ResourceRef<ResourceData, 0> const& resource,
                                                          int const& value, int maximum, int priority, bool top) {
    auto* meter = new MeterData();
    meter->setResource(resource, true);
    meter->setPosition(position);
    // Since m_lastValue starts at the current value, the meter keeps this last frame until the
    // value first changes.
    showLastFrame(*meter);
    meter->setPriority(priority);
    // The value is read through this address on every update, so the int must outlive the meter.
    meter->m_pValue = &value;
    meter->m_maximum = maximum;
    meter->m_lastValue = value;
    Added<MeterData> const added = attach(m_pElements->meters, meter, top);
    // Handed back as a plain sprite pointer with the same handle.
    return Added<NewSpriteObject>{added.element, added.handle};
}

void MinigameHUD::removeImage(unsigned& handle) { remove(m_pElements->images, handle); }

void MinigameHUD::removeText(unsigned& handle) { remove(m_pElements->texts, handle); }

void MinigameHUD::removeMeter(unsigned& handle) { remove(m_pElements->meters, handle); }

template <class T>
bool MinigameHUD::setVisible(List<T> const& list, unsigned handle, bool visible) {
    T* element = find(list, handle);
    if (element == nullptr) {
        return false;
    }
    element->setVisible(visible);
    return true;
}

bool MinigameHUD::showImage(unsigned handle) { return setVisible(m_pElements->images, handle, true); }

bool MinigameHUD::hideImage(unsigned handle, bool killEffects) {
    // Effects are cleared only when asked and only for a known handle; the hide below still
    // reports whether the handle was found.
    if (killEffects) {
        if (NewSpriteObject* image = find(m_pElements->images, handle)) {
            image->setEffect(nullptr);
        }
    }
    return setVisible(m_pElements->images, handle, false);
}

NewSpriteObject* MinigameHUD::getImage(unsigned handle) { return find(m_pElements->images, handle); }

void MinigameHUD::setImageOpacity(unsigned handle, int opacity) {
    if (NewSpriteObject* image = find(m_pElements->images, handle)) {
        image->setOpacity(opacity);
    }
}

bool MinigameHUD::showText(unsigned handle) { return setVisible(m_pElements->texts, handle, true); }

bool MinigameHUD::hideText(unsigned handle) { return setVisible(m_pElements->texts, handle, false); }

bool MinigameHUD::isTextVisible(unsigned handle) {
    TextData const* text = find(m_pElements->texts, handle);
    // Visible means the object's FLAG_VISIBLE bit is set; an unknown handle answers false.
    return text != nullptr && (text->getFlags() & Object::FLAG_VISIBLE) != 0;
}

bool MinigameHUD::doesTextHaveEffects(unsigned handle) {
    TextData const* text = find(m_pElements->texts, handle);
    return text != nullptr && text->hasEffects();
}

void MinigameHUD::addTextEffect(unsigned handle, EffectObject* effect) {
    if (TextData* text = find(m_pElements->texts, handle)) {
        text->pushEffect(effect);
    }
}

void MinigameHUD::addImageEffect(unsigned handle, EffectObject* effect) {
    if (NewSpriteObject* image = find(m_pElements->images, handle)) {
        image->pushEffect(effect);
    }
}

void MinigameHUD::addMeterEffect(unsigned handle, EffectObject* effect) {
    if (MeterData* meter = find(m_pElements->meters, handle)) {
        meter->pushEffect(effect);
    }
}

void MinigameHUD::killTextEffects(unsigned handle) {
    if (TextData* text = find(m_pElements->texts, handle)) {
        text->setEffect(nullptr);
    }
}

void MinigameHUD::setTextColor(unsigned handle, unsigned short color) {
    if (TextData* text = find(m_pElements->texts, handle)) {
        text->setColor(color);
    }
}

void MinigameHUD::setTextOpacity(unsigned handle, int opacity) {
    if (TextData* text = find(m_pElements->texts, handle)) {
        text->setOpacity(opacity);
    }
}

int MinigameHUD::getTextOpacity(unsigned handle) {
    // Handle 0 gives 0, but a nonzero handle not found gives -4096, so callers can tell the two
    // cases apart.
    if (handle == 0) {
        return 0;
    }
    TextData const* text = find(m_pElements->texts, handle);
    return text != nullptr ? text->getOpacity() : -4096;
}

FontOverlay* MinigameHUD::overlayOf(unsigned handle) {
    TextData const* text = find(m_pElements->texts, handle);
    return text != nullptr ? text->getOverlay() : nullptr;
}

namespace {

void setOverlayFlags(FontOverlay* overlay, unsigned keep, int bits) {
    if (overlay != nullptr) {
        // The new bits are masked to six and joined to the old flags that keep preserves, and
        // FLAG_STALE is always set. For example, keep 0x0F on old flags 0x3A with bits 0x10 gives
        // 0x0A | 0x10 = 0x1A, plus FLAG_STALE.
        overlay->m_flags = static_cast<uint8_t>((overlay->m_flags & keep) | (static_cast<unsigned>(bits) & 0x3F) |
                                                FontOverlay::FLAG_STALE);
    }
}

}  // namespace

// Keep mask 0x0F clears the old bits 4 and 5 before the new bits are added.
void MinigameHUD::setTextAlignment(unsigned handle, int bits) { setOverlayFlags(overlayOf(handle), 0x0F, bits); }

void MinigameHUD::setTextVerticalAlignment(unsigned handle, int bits) {
    // Keep mask 0x33 clears the old bits 2 and 3 before the new bits are added.
    setOverlayFlags(overlayOf(handle), 0x33, bits);
}

// Nothing of the old overflow bits is cleared first: they can only be added to.
void MinigameHUD::setTextOverflow(unsigned handle, int bits) { setOverlayFlags(overlayOf(handle), 0x3F, bits); }

void MinigameHUD::setTextSize(unsigned handle, basic_sVector<int> const& size) {
    if (FontOverlay* overlay = overlayOf(handle)) {
        overlay->m_flags |= FontOverlay::FLAG_STALE;
        // The size is 20.12; the shift keeps whole units, so 0x20000 gives 32.
        overlay->m_areaWidth = size.x >> 12;
        overlay->m_areaHeight = size.y >> 12;
    }
}

// The meter plays its own animation towards the target frame and is paused by the first update that
// finds it there; only then is the value taken as handled.
void MinigameHUD::stepMeter(MeterData& meter) {
    int32_t const value = *meter.m_pValue;
    // An unchanged value costs nothing; the value counts as handled only after the meter has been
    // paused at its target.
    if (value == meter.m_lastValue) {
        return;
    }
    // The percentage is truncated. For example, value 30 of maximum 60 with 20 frames gives
    // percent 50, then target frame 1000 / 100 = 10.
    int32_t const percent = divide(mul32(value, 100), meter.m_maximum);
    int32_t const target = divide(mul32(percent, static_cast<int32_t>(frameCountOf(meter))), 100);
    int32_t const shown = static_cast<int32_t>(meter.getFrame());
    uint8_t const flags = meter.getAnimationFlags();
    // Running means playing and not paused.
    bool const running =
        (flags & (NewSpriteObject::ANIM_PLAYING | NewSpriteObject::ANIM_PAUSED)) == NewSpriteObject::ANIM_PLAYING;
    bool const reversed = (flags & NewSpriteObject::ANIM_REVERSE) != 0;
    if (target > shown) {
        if (running && !reversed) {
            // Already playing forward towards a higher target, so the meter is left to reach it.
            return;
        }
        meter.playAnim(false, false);
        // The animation restarts forward, not looping, and the frame is set back to the one the
        // meter was on, so it moves on from there.
        meter.showFrame(static_cast<unsigned>(shown));
    } else if (target < shown) {
        if (running && reversed) {
            return;
        }
        meter.playAnim(false, true);
        // Same as above, but played in reverse towards a lower target.
        meter.showFrame(static_cast<unsigned>(shown));
    } else if (running) {
        meter.setAnimationFlags(static_cast<uint8_t>(flags | NewSpriteObject::ANIM_PAUSED));
        meter.showFrame(static_cast<unsigned>(shown));
        meter.m_lastValue = value;
    }
}

void MinigameHUD::update() {
    for (Entry<MeterData> const& entry : m_pElements->meters) {
        stepMeter(*entry.element);
    }
    for (Entry<TextData> const& entry : m_pElements->texts) {
        TextData& text = *entry.element;
        // The text is reset only when the watched string differs from the copy last shown.
        if (*text.m_pSource == text.m_text) {
            continue;
        }
        text.m_text = *text.m_pSource;
        if (FontOverlay* overlay = text.getOverlay()) {
            overlay->setText(text.m_text.c_str());
            // The offset is set back to 0 each time the text is replaced.
            overlay->setTextOffset(0);
        }
    }
}

}  // namespace dslib
