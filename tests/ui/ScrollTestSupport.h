// Helpers of the slider, scroll-panel, list and combo-box tests: sprites of chosen sizes served by
// name, and listeners that record slider and selection events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "dslib/ui/Listbox.h"
#include "dslib/ui/Slider.h"

namespace ui_test {

// Serves a sprite of n frames of w × h pixels (drawn from the origin) under the name; with boxes,
// each frame gets the vulnerable box (x, y, w, h) in its parameters.
inline void addArt(sprite_test::ResourceScope& resources, std::string const& name, int w, int h,
                   unsigned frames = 3, std::vector<int> const& vulnerable = {}) {
    sprite_test::SpriteRecipe recipe = sprite_test::frames(frames, 1);
    for (sprite_test::FrameRecipe& f : recipe.frames) {
        f.w = w;
        f.h = h;
    }
    if (vulnerable.size() == 4) {
        recipe.hasParams = true;
        for (unsigned i = 0; i < frames; ++i) {
            recipe.params.push_back(sprite_test::ParamEntry::box("vulnerablebox", vulnerable[0], vulnerable[1],
                                                                 vulnerable[2], vulnerable[3], int16_t(i), 0));
        }
    }
    resources.factory().add(name, recipe);
}

// Records the value changes it hears; the action, when set, runs inside receive.
struct SliderLog : dslib::Listener<dslib::SliderEvent> {
    struct Heard {
        unsigned id;
        int value, oldValue;
        bool operator==(Heard const& o) const { return id == o.id && value == o.value && oldValue == o.oldValue; }
    };
    void receive(dslib::Event<dslib::SliderEvent> const& event) override {
        dslib::SliderEvent const& e = *event.data;
        heard.push_back(Heard{e.id, e.value, e.oldValue});
        sliders.push_back(e.slider);
        if (action) {
            action(e);
        }
    }
    std::vector<Heard> take() {
        std::vector<Heard> out;
        out.swap(heard);
        sliders.clear();
        return out;
    }
    std::vector<Heard> heard;
    std::vector<dslib::Slider*> sliders;
    std::function<void(dslib::SliderEvent const&)> action;
};

inline std::ostream& operator<<(std::ostream& out, SliderLog::Heard const& h) {
    return out << "{" << h.id << " " << h.value << " <- " << h.oldValue << "}";
}

// Records, for each selection change it hears, the component ids of the selected rows in order.
struct SelectionLog : dslib::Listener<dslib::SelectionChangeEvent> {
    void receive(dslib::Event<dslib::SelectionChangeEvent> const& event) override {
        dslib::Listbox const* listbox = event.data->listbox;
        listboxes.push_back(listbox);
        std::vector<unsigned> ids;
        for (dslib::Listitem* item : listbox->getSelectedItems()) {
            ids.push_back(item->getId());
        }
        selections.push_back(ids);
        if (action) {
            action(*event.data);
        }
    }
    std::vector<std::vector<unsigned>> take() {
        std::vector<std::vector<unsigned>> out;
        out.swap(selections);
        listboxes.clear();
        return out;
    }
    std::vector<std::vector<unsigned>> selections;
    std::vector<dslib::Listbox const*> listboxes;
    std::function<void(dslib::SelectionChangeEvent const&)> action;
};

}  // namespace ui_test
