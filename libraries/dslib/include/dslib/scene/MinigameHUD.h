// A minigame's head-up display: images, texts and meters hung on the top or bottom screen root and
// reached by the handle their add operation gives. A text follows a wide string and a meter an
// integer, both owned by the caller and checked once per update: the text takes the string over when
// it changes, the meter plays its animation frame by frame towards the frame that matches the value.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "dslib/core/Flags.h"
#include "dslib/core/Ref.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/text/FontObject.h"

namespace dslib {

class EffectObject;

class MinigameHUD {
public:
    // Stretches an image to the screen's width.
    static constexpr unsigned FLAG_FIT_TO_WIDTH = 0x1;

    // A sprite whose frame follows the caller's integer: value ÷ maximum of the frames.
    struct MeterData : NewSpriteObject {
        MeterData();
        int const* m_pValue = nullptr;  // the caller's, which must outlive the meter
        int32_t m_maximum = 0;
        int32_t m_lastValue = 0;        // the value the meter last came to rest on
    };

    // A text that shows the caller's string.
    struct TextData : FontObject {
        explicit TextData(char const* font);
        std::wstring m_text;                      // what the overlay was last given
        std::wstring const* m_pSource = nullptr;  // the caller's, which must outlive the text
    };

    // What an add operation gives: the element and its handle. Handles come from a counter (an
    // address does not fit the 32-bit handle here); 0 is never one.
    template <class T>
    struct Added {
        T* element;
        unsigned handle;
    };

    MinigameHUD();
    virtual ~MinigameHUD();
    MinigameHUD(MinigameHUD const&) = delete;
    MinigameHUD& operator=(MinigameHUD const&) = delete;

    // Each element starts visible on the resource's last frame, with both camera indices 0, under
    // the top screen root when top is set, else the bottom one.
    Added<NewSpriteObject> addImage(basic_sVector<int> const& position, ResourceRef<ResourceData, 0> const& resource,
                                    int priority, bool top, Flags<unsigned int> flags, bool loadParams);
    Added<TextData> addText(basic_sVector<int> const& position, char const* font, std::wstring const& text,
                            int priority, bool top);
    Added<NewSpriteObject> addMeter(basic_sVector<int> const& position, ResourceRef<ResourceData, 0> const& resource,
                                    int const& value, int maximum, int priority, bool top);
    // The text and the meter go on reading the caller's string and integer: a temporary would be
    // gone by the next update, so it is refused at compile time.
    Added<TextData> addText(basic_sVector<int> const&, char const*, std::wstring const&&, int, bool) = delete;
    Added<NewSpriteObject> addMeter(basic_sVector<int> const&, ResourceRef<ResourceData, 0> const&, int const&&, int,
                                    int, bool) = delete;

    // The element goes (deleted when nothing else holds it, which also takes it off its screen root);
    // the handle becomes 0 whether or not it named an element of that kind.
    void removeImage(unsigned& handle);
    void removeText(unsigned& handle);
    void removeMeter(unsigned& handle);

    // Handle 0 or one that names no element of the kind: nothing is done, false or null is answered.
    bool showImage(unsigned handle);
    bool hideImage(unsigned handle, bool killEffects);
    NewSpriteObject* getImage(unsigned handle);
    void setImageOpacity(unsigned handle, int opacity);
    bool showText(unsigned handle);
    bool hideText(unsigned handle);
    bool isTextVisible(unsigned handle);
    bool doesTextHaveEffects(unsigned handle);
    // The effect is queued unless the element already runs or queues it. When no element is found
    // the effect stays the caller's.
    void addTextEffect(unsigned handle, EffectObject* effect);
    void addImageEffect(unsigned handle, EffectObject* effect);
    void addMeterEffect(unsigned handle, EffectObject* effect);
    // Queued effects are deleted, running ones end silently at the text's next effect run.
    void killTextEffects(unsigned handle);
    void setTextColor(unsigned handle, unsigned short color);
    void setTextOpacity(unsigned handle, int opacity);
    // 0 for handle 0, -4096 for a handle that names no text.
    int getTextOpacity(unsigned handle);
    // The overlay's flag byte: the given bits are added to what the mask keeps, and the text box is
    // marked for refresh. Horizontal alignment keeps 0x0F, vertical 0x33, overflow 0x3F.
    void setTextAlignment(unsigned handle, int bits);
    void setTextVerticalAlignment(unsigned handle, int bits);
    void setTextOverflow(unsigned handle, int bits);
    // The text box in whole pixels of the 20.12 size.
    void setTextSize(unsigned handle, basic_sVector<int> const& size);

    // Once per frame: every meter steps, every text takes its caller's string over when it changed.
    void update();

private:
    template <class T>
    struct Entry {
        unsigned handle;
        Ref<T> element;
    };
    template <class T>
    using List = std::list<Entry<T>>;

    struct Elements {
        List<MeterData> meters;
        List<TextData> texts;
        List<NewSpriteObject> images;
    };

    template <class T>
    static T* find(List<T> const& list, unsigned handle);
    template <class T>
    static void remove(List<T>& list, unsigned& handle);
    template <class T>
    static void release(List<T>& list);
    template <class T>
    static bool setVisible(List<T> const& list, unsigned handle, bool visible);
    template <class T>
    Added<T> attach(List<T>& list, T* element, bool top);

    unsigned nextHandle() const;
    static void stepMeter(MeterData& meter);
    FontOverlay* overlayOf(unsigned handle);

    std::unique_ptr<Elements> m_pElements;
};

}  // namespace dslib
