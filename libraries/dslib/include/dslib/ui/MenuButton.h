// A sprite button with a caption centred on it whose colour follows the button's state, and which
// pulses in size every five seconds. The engine's cutscene runner can place them.
#pragma once

#include <string>

#include "dslib/ui/CaptionedButton.h"
#include "dslib/ui/NewLabel.h"

namespace dslib {

class MenuButton : public CaptionedButton<NewLabel> {
public:
    // The caption in the font, in colour in the enabled states, grey when disabled, black in TARGET
    // and INTRO until set. A missing font leaves the caption without text.
    MenuButton(std::wstring const& text, unsigned id, std::string const& resourceName, bool loadParams,
               unsigned short colour, std::string const& fontName);
    ~MenuButton() override;

    // 18 besides what a button answers.
    bool instanceOf(unsigned id) const override;
    // The button's update, then the pulse: a grow and shrink pair of scale effects queued whenever
    // no effect runs.
    void update() override;

    bool isPulsing() const { return m_pulsing; }

private:
    bool m_pulsing = true;
};

}  // namespace dslib
