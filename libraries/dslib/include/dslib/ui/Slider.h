// The value widget: a 16-bit value between a minimum and a maximum, moved in steps of a granularity,
// shown by a bubble sprite that travels along a bar sprite, changed by dragging the bar or the bubble
// or by pressing an optional start arrow (down) and end arrow (up), and announced to listeners as a
// SliderEvent whenever it changes. The base owns the value rules, the arrows, the dragging and the
// travel box; each variant maps between value and position and places the bubble.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/scene/Event.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/Component.h"

namespace dslib {

class NewButton;
class Slider;

// What a slider sends when its value changes; it lives for the send only.
struct SliderEvent {
    Slider* slider;
    uint32_t id;  // the slider's component id
    int16_t value;
    int16_t oldValue;
};

class Slider : public Component, public Sender<SliderEvent>, public Listener<ButtonEvent> {
public:
    // The bar and the bubble: draggable sprites whose "_up" sprite (the name's "_down" sprite while
    // dragged) comes from a base name, and whose drag sets the slider's value from the touch point.
    class Grip : public NewSpriteObject {
    public:
        // The first call of a gesture shows "_down"; later calls set the value from the touch point;
        // the release shows "_up" and ends the drag as the scene's own drag end does.
        void drag(InputEvent const& event) override;
        // Stores the base name and shows its "_up" sprite, when there is one.
        void setResourceName(std::string const& name);
        std::string const& getResourceName() const { return m_resourceName; }
        bool getLoadParams() const { return m_loadParams; }

    protected:
        Grip(Slider& owner, bool loadParams);
        // A name that finds nothing leaves the current sprite.
        // False when no resource has that name (the grip keeps its look).
        bool loadSprite(char const* suffix);

    private:
        Slider& m_owner;
        std::string m_resourceName;
        bool m_loadParams;
    };

    // Drags at once; at least 16 by 16 pixels until a sprite gives it its box.
    class BarButton : public Grip {
    public:
        BarButton(Slider& owner, std::string const& resource, bool loadParams);
    };

    // Drags once the touch moves by more than a pixel.
    class BubbleButton : public Grip {
    public:
        BubbleButton(Slider& owner, std::string const& resource, bool loadParams);
    };

    ~Slider() override;

    bool instanceOf(unsigned id) const override;
    // The pending arrow step, the travel box, then the bubble when it must be placed again.
    void update() override;
    // The slider, its bar and bubble, and its arrows (whose button states follow).
    void setEnabled(bool enabled) override;
    std::string toString() const override;
    // Arrow input: a pressed start arrow steps down, a pressed end arrow up, at the next update; a
    // release cancels a step not yet taken.
    void receive(Event<ButtonEvent> const& event) override;

    virtual void updateBubble() = 0;
    // The value at a touch position; not clamped (setValue clamps).
    virtual int getValueForPos(basic_sVector<int> const& position) const = 0;
    // The current value's offset along the travel span, in whole pixels.
    virtual int getPosForValue() const = 0;

    // At or above the maximum: the maximum itself. Otherwise raised to the minimum and snapped down to
    // the granularity counted from zero. A change is announced; the bubble is placed again either way.
    void setValue(int value);

    void setBarButtonResource(std::string const& name);
    void setBubbleButtonResource(std::string const& name);
    // The slider must have been built with that arrow.
    void setArrowStartButtonResource(std::string const& name);
    void setArrowEndButtonResource(std::string const& name);

    // The range and step. Nothing is clamped here: the next setValue does that.
    void setMinValue(int value) { m_minValue = static_cast<int16_t>(value); }
    void setMaxValue(int value) { m_maxValue = static_cast<int16_t>(value); }
    void setGranularity(int value) { m_granularity = static_cast<int16_t>(value); }

    int getValue() const { return m_value; }
    int getMinValue() const { return m_minValue; }
    int getMaxValue() const { return m_maxValue; }
    int getGranularity() const { return m_granularity; }
    int getArrowDirection() const { return m_arrowDirection; }
    bool isDirty() const { return m_dirty; }
    basic_sBox<int> const& getAbsTravelBox() const { return m_absTravelBox; }
    basic_sBox<int> const& getTravelBox() const { return m_travelBox; }
    basic_sVector<int> const& getBarAbsPosition() const { return m_barAbsPosition; }
    NewButton* getStartArrow() const { return m_pStartArrow; }
    NewButton* getEndArrow() const { return m_pEndArrow; }
    BarButton& getBar() { return m_bar; }
    BubbleButton& getBubble() { return m_bubble; }

protected:
    enum Axis { AXIS_X, AXIS_Y };

    // The bubble, the bar and the arrows that have a name; nothing is added yet.
    Slider(unsigned id, std::string const& barResource, std::string const& bubbleResource,
           std::string const& startArrowResource, std::string const& endArrowResource, bool loadParams);

    // Each variant's constructor calls it last: the arrows, the bar and the bubble become children.
    void init();
    // The bar, the bubble and the arrows place themselves relative to the slider, or not.
    void setChildrenRelative(bool relative);

    // The mappings all variants share, on their axis.
    int travelSpan(Axis axis) const;
    int posForValue(Axis axis) const;
    int valueForPos(Axis axis, basic_sVector<int> const& position) const;

    // Whole-pixel sizes of a box, of the bar's and bubble's sprite boxes and of an arrow (0 without).
    static int widthOf(basic_sBox<int> const& box);
    static int heightOf(basic_sBox<int> const& box);
    static int arrowWidth(NewButton* arrow);
    static int arrowHeight(NewButton* arrow);

    basic_sBox<int> m_absTravelBox;
    basic_sBox<int> m_travelBox;
    basic_sVector<int> m_barAbsPosition;
    NewButton* m_pStartArrow = nullptr;  // button id 0; owned
    NewButton* m_pEndArrow = nullptr;    // button id 1; owned
    int16_t m_minValue = 0;
    int16_t m_maxValue = 100;
    int16_t m_value = 0;
    int16_t m_granularity = 1;
    bool m_dirty = true;
    int8_t m_arrowDirection = 0;
    BubbleButton m_bubble;
    BarButton m_bar;

private:
    void updateTravelBox();
};

class HorizontalSlider : public Slider {
public:
    // With relative, the bar, bubble and arrows are placed from the slider's position; the slider's
    // box is as wide as the bar and as high as the highest part.
    HorizontalSlider(unsigned id, std::string const& barResource, std::string const& bubbleResource,
                     std::string const& startArrowResource, std::string const& endArrowResource, bool loadParams,
                     bool relative);
    ~HorizontalSlider() override;

    bool instanceOf(unsigned id) const override;
    // The slider and the bar go to the position, the arrows to the bar's two ends.
    void setPosition(basic_sVector<int> const& position) override;
    std::string toString() const override;
    void updateBubble() override;
    int getValueForPos(basic_sVector<int> const& position) const override;
    int getPosForValue() const override;
};

class VerticalSlider : public Slider {
public:
    // As the horizontal one; the box is as wide as the widest part and as high as bar and arrows.
    VerticalSlider(unsigned id, std::string const& barResource, std::string const& bubbleResource,
                   std::string const& startArrowResource, std::string const& endArrowResource, bool loadParams,
                   bool relative);
    ~VerticalSlider() override;

    bool instanceOf(unsigned id) const override;
    void setPosition(basic_sVector<int> const& position) override;
    std::string toString() const override;
    // At the minimum or the maximum the bubble stands half its height further along.
    void updateBubble() override;
    int getValueForPos(basic_sVector<int> const& position) const override;
    int getPosForValue() const override;
};

}  // namespace dslib
