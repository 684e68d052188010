// A panel that shows a window onto a larger content area: its children live in an inner content
// panel that is shifted by the scroll offset and clipped to the window, and up to two sliders (a
// vertical one on the right, a horizontal one along the bottom) set the offset in whole pixels. The
// panel sets each slider's range to the part of the content that does not fit.
#pragma once

#include <string>

#include "dslib/scene/Event.h"
#include "dslib/ui/NewPanel.h"
#include "dslib/ui/Slider.h"

namespace dslib {

// A scroll panel's slider along the bottom: start arrow, bar and end arrow in a row, the bubble on
// the bar; its value is the horizontal scroll distance in pixels.
class ScrollPanelHorizontalSlider : public Slider {
public:
    ScrollPanelHorizontalSlider(unsigned id, std::string const& barResource, std::string const& bubbleResource,
                                std::string const& startArrowResource, std::string const& endArrowResource,
                                bool loadParams);
    ~ScrollPanelHorizontalSlider() override;

    bool instanceOf(unsigned id) const override;
    std::string toString() const override;
    void updateBubble() override;
    int getValueForPos(basic_sVector<int> const& position) const override;
    // 0 for an empty range.
    int getPosForValue() const override;
};

// The same in a column on the right; its value is the vertical scroll distance.
class ScrollPanelVerticalSlider : public Slider {
public:
    ScrollPanelVerticalSlider(unsigned id, std::string const& barResource, std::string const& bubbleResource,
                              std::string const& startArrowResource, std::string const& endArrowResource,
                              bool loadParams);
    ~ScrollPanelVerticalSlider() override;

    bool instanceOf(unsigned id) const override;
    std::string toString() const override;
    void updateBubble() override;
    int getValueForPos(basic_sVector<int> const& position) const override;
    int getPosForValue() const override;
};

class ScrollPanel : public NewPanel, public Listener<SliderEvent> {
public:
    // Recorded with each slider; the layout does not consult them.
    enum HorAlign { HOR_ALIGN_BOTTOM = 0, HOR_ALIGN_TOP = 1 };
    enum VerAlign { VER_ALIGN_RIGHT = 0, VER_ALIGN_LEFT = 1 };

    ScrollPanel(unsigned id, std::string const& resource);
    ~ScrollPanel() override;

    bool instanceOf(unsigned id) const override;
    // Children go into the content panel; the panel is laid out again.
    void add(Object* child) override;
    // A child of the content panel leaves it (deleted when owned); a child of the panel itself (its
    // sprite, a slider) leaves the panel, and a slider that leaves is forgotten.
    void remove(Object* child) override;
    void setBoundingBox(basic_sBox<int> const& box) override;
    std::string toString() const override;
    // Slider id 0 scrolls vertically, id 1 horizontally; the panel is laid out again in any case.
    void receive(Event<SliderEvent> const& event) override;

    // Places and clips the content, places the sliders and sets their ranges to the overflow.
    virtual void reposition();

    // The old slider is detached (deleted when owned); the new one becomes a child of the panel with
    // component id 0 (vertical) or 1 (horizontal). Passing the current slider again keeps it.
    void setVerticalSlider(ScrollPanelVerticalSlider* slider, VerAlign align);
    void setHorizontalSlider(ScrollPanelHorizontalSlider* slider, HorAlign align);

    basic_sVector<int> const& getScroll() const { return m_scroll; }
    NewPanel& getContent() { return m_content; }
    NewPanel const& getContent() const { return m_content; }
    ScrollPanelVerticalSlider* getVerticalSlider() const { return m_pVerticalSlider; }
    ScrollPanelHorizontalSlider* getHorizontalSlider() const { return m_pHorizontalSlider; }
    HorAlign getHorizontalAlignment() const { return m_horAlign; }
    VerAlign getVerticalAlignment() const { return m_verAlign; }

protected:
    // The content panel tells its scroll panel about every child that leaves it, before it goes,
    // whichever way it goes (a removal, a release at the next update, its own destruction).
    class Content : public NewPanel {
    public:
        explicit Content(ScrollPanel& owner);
        void remove(Object* child) override;

    private:
        ScrollPanel& m_owner;
    };

    // A child of the content panel is about to leave it; true when the panel must be laid out again
    // once it has gone. Nothing to do here.
    virtual bool contentLeaving(Object* child);
    // A child of the panel itself leaves it, a slider being forgotten; false for any other object.
    bool removeOwnChild(Object* child);

    basic_sVector<int> m_scroll;
    Content m_content;
    ScrollPanelVerticalSlider* m_pVerticalSlider = nullptr;
    ScrollPanelHorizontalSlider* m_pHorizontalSlider = nullptr;
    HorAlign m_horAlign = HOR_ALIGN_BOTTOM;
    VerAlign m_verAlign = VER_ALIGN_RIGHT;
};

}  // namespace dslib
