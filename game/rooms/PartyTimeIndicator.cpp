/*
 * Shows a bow sprite on the top screen whose frame is the save's count of customers served. The
 * constructor takes the sprite's resource through the resource manager and adds the sprite to the
 * top screen root. updateTimer sets the frame again on each call.
 */
#include "game/rooms/PartyTimeIndicator.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/resource/ResourceManager.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"

namespace game {

namespace {

// With no resource manager the sprite is built from an empty reference.
dslib::ResourceRef<dslib::ResourceData, 0> indicatorResource()
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? manager->get(PartyTimeIndicator::INDICATOR_RESOURCE)
                              : dslib::ResourceRef<dslib::ResourceData, 0>();
}

}  // namespace

char const* const PartyTimeIndicator::INDICATOR_RESOURCE = "homescreen/HUD/CustomPartyBow";

PartyTimeIndicator::PartyTimeIndicator(dslib::basic_sVector<int> const& position)
    : m_sprite(indicatorResource(), dslib::NewSpriteObject::TYPE_BILLBOARD, true)
{
    m_sprite.setCameraIndices(1, 1);
    m_sprite.setPosition(position);
    dslib::Screens* screens = theDSLib.m_pScreens;
    if (dslib::Object* root = screens != nullptr ? screens->m_topScreen : nullptr) root->add(&m_sprite);
    m_sprite.setPriority(PRIORITY);
}

// The sprite, a member, leaves the screen root as it goes.
PartyTimeIndicator::~PartyTimeIndicator() = default;

void PartyTimeIndicator::updateTimer()
{
    // Shows frame 0 when there is no save.
    m_sprite.showFrame(the.m_pSave != nullptr ? the.m_pSave->getNumCustomersServed() : 0);
}

}  // namespace game
