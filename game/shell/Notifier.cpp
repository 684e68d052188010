#include "game/shell/Notifier.h"

#include "dslib/effects/MoveEffect.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/RootObject.h"
#include "dslib/ui/Component.h"

namespace game {

namespace {

constexpr int kPanelPriority = 200;
constexpr int kBannerPriority = 210;
constexpr int kIconPriority = 225;
constexpr int kLabelPriority = 230;

void prioritise(dslib::Object* object, int priority)
{
    if (object != nullptr) {
        object->setPriority(priority);
    }
}

}  // namespace

Notifier::Notifier(std::string const& menuName, char const* bannerName, char const* iconName, char const* labelName)
    : dslib::GenericMenu(menuName), m_banner(dynamic_cast<dslib::NewSpriteObject*>(getObject(bannerName)))
{
    getScreenAs(TOP_SCREEN, dslib::CLASS_PANEL, m_panel);
    prioritise(m_panel, kPanelPriority);
    prioritise(m_banner, kBannerPriority);
    prioritise(getObject(iconName), kIconPriority);
    prioritise(getObject(labelName), kLabelPriority);
    setVisible(BOTH_SCREENS, false);
}

void Notifier::update()
{
    dslib::GenericMenu::update();
    if (!m_isBannerPlaced) {
        if (m_banner != nullptr) {
            dslib::basic_sVector<int> const place = bannerPlace();
            m_banner->setPosition(dslib::basic_sVector<int>(place.x * 4096, place.y * 4096, 0));
        }
        m_isBannerPlaced = true;
    }
    if (m_notifState == NS_SHOWING && isShowing()) {
        m_showFrames += dslib::RootObject::ms_frameTime;
        if (m_showFrames >= kDisplayTicks) {
            setNotifState(NS_SLIDE_OUT);
        }
    }
}

void Notifier::receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const&)
{
    if (m_notifState == NS_SLIDE_IN) {
        setNotifState(NS_SHOWING);
    } else if (m_notifState == NS_SLIDE_OUT) {
        setNotifState(NS_DONE);
    }
}

void Notifier::haltNotifier()
{
    if (isIdle()) {
        return;
    }
    if (m_panel != nullptr) {
        m_panel->setPosition(dslib::basic_sVector<int>());
    }
    setNotifState(NS_IDLE);
}

int Notifier::bannerWidth() const
{
    if (m_banner == nullptr) {
        return 0;
    }
    dslib::basic_sBox<int> const box = m_banner->getAbsBoundingBox();
    return (box.maxX >> 12) - (box.minX >> 12);
}

int Notifier::bannerHeight() const
{
    if (m_banner == nullptr) {
        return 0;
    }
    dslib::basic_sBox<int> const box = m_banner->getAbsBoundingBox();
    return (box.maxY >> 12) - (box.minY >> 12);
}

// Without the panel the menu is not the banner menu the title must provide: nothing slides and the
// notifier stays busy until it is halted.
void Notifier::slide(int direction)
{
    if (m_panel == nullptr) {
        return;
    }
    dslib::basic_uVector<int> const target(0, direction * bannerHeight() * 4096, 0);
    auto* effect = new dslib::MoveLinearEffect(target, true, 0, kSlideEndFrame);
    effect->subscribeOnce(this);
    m_panel->setEffect(effect);
}

}  // namespace game
