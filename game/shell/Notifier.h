// What the home screen's two banners share: a JSON menu whose top-screen panel slides a banner into
// view, holds it for three seconds and slides it out again, driven by the slides' finish events.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/effects/TemplateEffect.h"
#include "dslib/scene/Event.h"
#include "dslib/ui/GenericMenu.h"

namespace dslib {
class Component;
class NewSpriteObject;
class Object;
}  // namespace dslib

namespace game {

class Notifier : public dslib::GenericMenu,
                 public dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> > {
public:
    enum NotificationState : uint32_t {
        NS_IDLE = 0,
        NS_SLIDE_IN = 1,
        NS_SHOWING = 2,
        NS_SLIDE_OUT = 3,
        NS_DONE = 4,
    };
    // Effect frames of a slide, and 60 Hz ticks the banner stays in view.
    static constexpr unsigned kSlideEndFrame = 10;
    static constexpr uint32_t kDisplayTicks = 180;

    // Called each frame while the notifier is not idle: the menu's update, the banner placed once,
    // and the display time counted while showing.
    void update() override;
    // A finished slide-in shows the banner; a finished slide-out ends it.
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event) override;
    using dslib::GenericMenu::receive;

    // Back to idle from any busy state, the panel at its rest place; a slide under way is left to run.
    void haltNotifier();
    bool isIdle() const { return m_notifState == NS_IDLE; }
    NotificationState getNotifState() const { return m_notifState; }
    uint32_t getShowFrames() const { return m_showFrames; }
    dslib::Component* getPanel() const { return m_panel; }

    // Read directly by the achievements interface.
    NotificationState m_notifState = NS_IDLE;

protected:
    // Builds the menu, finds the banner and the top screen's panel, sets the draw priorities of the
    // panel, the banner, the icon and the label, and hides the menu.
    Notifier(std::string const& menuName, char const* bannerName, char const* iconName, char const* labelName);

    virtual void setNotifState(NotificationState state) = 0;
    // Where the banner goes on the first update, in whole pixels.
    virtual dslib::basic_sVector<int> bannerPlace() const = 0;
    // Whether the display time runs while showing.
    virtual bool isShowing() const { return true; }

    // The panel's only effect becomes a slide to (0, direction x banner height, 0) pixels.
    void slide(int direction);
    int bannerWidth() const;
    int bannerHeight() const;

    dslib::Component* m_panel = nullptr;
    dslib::NewSpriteObject* m_banner;
    uint32_t m_showFrames = 0;
    bool m_isBannerPlaced = false;
};

}  // namespace game
