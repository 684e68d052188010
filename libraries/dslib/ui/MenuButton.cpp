/*
 * Builds a captioned menu button whose label is centred in the button, and while m_pulsing is set
 * queues a two-part scale pulse whenever no effect is running and no pulse is already waiting.
 */
#include "dslib/ui/MenuButton.h"

#include "dslib/effects/FadeScaleEffects.h"
#include "dslib/text/FontOverlay.h"

namespace dslib {

namespace {

// 1.0 in 20.12 fixed point, the pulse's rest scale on each axis.
int const kOne = 4096;
int const kPulseScale = 4915;  // 1.2

// The pulse's two halves; told apart from other effects so that one waiting pair is never doubled.
class PulseEffect : public ScaleEffect {
public:
    using ScaleEffect::ScaleEffect;
};

}  // namespace

MenuButton::MenuButton(std::wstring const& text, unsigned id, std::string const& resourceName, bool loadParams,
                       unsigned short colour, std::string const& fontName)
    : CaptionedButton(id, resourceName, loadParams, FontOverlay::fontByName(fontName), text, NewLabel::HOR_LEFT,
                      NewLabel::VER_TOP, "", 4096, false) {
    m_label.setCameraIndices(0, 0);
    add(&m_label);
    m_label.setHorAlign(NewLabel::HOR_PARENT_CENTER);
    m_label.reposition();
    m_label.setVerAlign(NewLabel::VER_PARENT_CENTER);
    m_label.reposition();
    setDefaultColors(colour);
}

MenuButton::~MenuButton() = default;

bool MenuButton::instanceOf(unsigned id) const { return id == CLASS_MENU_BUTTON || NewButton::instanceOf(id); }

void MenuButton::update() {
    Watch watch(this);
    NewButton::update();
    // Stops before touching any member if the watch reports the button gone after the base update;
    // a running effect of any kind also holds the next pulse back.
    if (watch.gone() || !m_pulsing || !getRunningEffects().empty()) {
        return;
    }
    for (Effect const* waiting : getQueuedEffects()) {
        if (dynamic_cast<PulseEffect const*>(waiting) != nullptr) {
            return;
        }
    }
    // Both halves are pushed together, so the check above keeps seeing a waiting PulseEffect until
    // the second one has started.
    basic_uVector<int> const rest(kOne, kOne, kOne);
    basic_uVector<int> const grown(kPulseScale, kPulseScale, kPulseScale);
    pushEffect(new PulseEffect(300, 308, rest, grown));
    pushEffect(new PulseEffect(308, 316, grown, rest));
}

}  // namespace dslib
