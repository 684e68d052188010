/*
 * Shows a backer behind a bow's word picture, switching its resource by state, and holds the
 * picture as a child sprite. update watches a blink: once the blinking animation is no longer
 * running, the plaque turns normal and broadcasts its owner.
 */
#include "game/butterflybows/IconPlaque.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BroadcastMember.h"

namespace game {

namespace {

// The order matches the enum values 0 to 2, which setState uses as indices.
const char* const s_PLAQUE_STATE_RESOURCES[] = {
    "minigames/ButterflyBow/Icon_Backer",
    "minigames/ButterflyBow/Icon_Backer_blink",
    "minigames/ButterflyBow/Icon_Backer_highlight",
};

constexpr int kIconPriority = 12;

dslib::ResourceRef<dslib::ResourceData, 0> resourceNamed(std::string const& name)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? manager->get(name) : dslib::ResourceRef<dslib::ResourceData, 0>();
}

}  // namespace

IconPlaque::IconPlaque(ButterflyBow const* owner)
    : dslib::NewSpriteObject(dslib::ResourceRef<dslib::ResourceData, 0>(), TYPE_BILLBOARD, true), m_owner(owner)
{
    // m_state starts as STATE_NONE, so this call differs from it and loads the normal resource.
    setState(STATE_NORMAL, false);
}

IconPlaque::~IconPlaque()
{
    m_icon.reset();
}

void IconPlaque::setState(PlaqueState state, bool playAnim)
{
    // Refuses STATE_NONE and any larger value, which keeps the index inside the resource list.
    if (state > STATE_HIGHLIGHTED) {
        return;
    }
    // Setting the same state again does not reload the resource, but it can still replay the
    // animation.
    if (state != m_state) {
        setResource(resourceNamed(s_PLAQUE_STATE_RESOURCES[state]), true);
        m_state = state;
    }
    if (playAnim) {
        NewSpriteObject::playAnim(false, false);
    }
}

void IconPlaque::setIcon(std::string const& path)
{
    const dslib::ResourceRef<dslib::ResourceData, 0> resource = resourceNamed(path);
    // Once the icon exists, later calls only swap its resource.
    if (m_icon) {
        m_icon->setResource(resource, true);
        return;
    }
    m_icon.reset(new dslib::NewSpriteObject(resource, TYPE_BILLBOARD, true));
    m_icon->setCameraIndices(getFirstCameraIndex(), getSwappedCameraIndex());
    m_icon->setPriority(kIconPriority);
    // The owned flag is lowered because m_icon holds the icon and resets it in the destructor.
    m_icon->lowerFlags(FLAG_OWNED);
    add(m_icon.get());
}

void IconPlaque::update()
{
    dslib::NewSpriteObject::update();
    if (m_state != STATE_BLINKING) {
        return;
    }
    const uint8_t anim = getAnimationFlags();
    // The blink lasts while the animation is playing and not paused.
    if ((anim & ANIM_PLAYING) != 0 && (anim & ANIM_PAUSED) == 0) {
        return;
    }
    setState(STATE_NORMAL, false);
    dslib::BroadcastMember<PlaqueNormalizedEvent>::broadcast(PlaqueNormalizedEvent{m_owner});
}

}  // namespace game
