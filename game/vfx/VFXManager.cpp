#include "game/vfx/VFXManager.h"

#include <string>

#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/particle/ParticleActions.h"
#include "dslib/particle/ParticleObject.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/RootObject.h"
#include "game/shell/Globals.h"

namespace game {

namespace {

using namespace dslib::particle;
using dslib::NewSpriteObject;

constexpr int kBehindPriority = 99;
constexpr int kInFrontPriority = 101;
constexpr int kTranslucent = 3277;
constexpr int kOpaque = 4096;

// The burst: four puffs of six, ten frames apart, that appear on a ring 200 to 320 pixels out (the
// disc generates at four times its radii) and gather at the point while they fade.
constexpr unsigned kPuffs = 4;
constexpr unsigned kPuffSize = 6;
constexpr uint32_t kPuffSpacing = 10;
constexpr unsigned kBurstStartDelay = 6;
constexpr unsigned char kBurstRendererFlags = AnimSpriteRenderer::ANIM_SPRITE_TINT | 0x04;
constexpr uint8_t kBurstParticleFlags = PARTICLE_OBJECT_FOLLOW_PARENT | PARTICLE_OBJECT_ACTIVE_WITH_PARENT |
                                        PARTICLE_OBJECT_VISIBLE_WITH_PARENT | PARTICLE_OBJECT_SHOW_WHEN_ENABLED |
                                        0x10 | PARTICLE_OBJECT_REMOVE_WHEN_EMPTY;
constexpr int kRingOuter = 80 * 4096;
constexpr int kRingInner = 50 * 4096;
constexpr int kSmallest = 6144;  // 1.5
constexpr int kLargest = 12288;  // 3.0
constexpr int kFadeStep = 68;
constexpr int kDeadAlpha = 128;
constexpr int kGatherRate = 205;  // 5 % of the remaining distance per update

dslib::Screen* topRoot()
{
    dslib::Screens* screens = the.m_pScreens;
    return screens != nullptr ? screens->m_topScreen : nullptr;
}

}  // namespace

bool VFXManager::ExecuteIfFrameGreaterThan::operator()() const
{
    return dslib::RootObject::ms_frameCount > frame;
}

VFXManager::VFXManager() = default;

VFXManager::~VFXManager() = default;

// Events without a position or a resource name are dropped: there is nothing to show or follow.
void VFXManager::receive(const VFXEvent& event)
{
    if (event.position != nullptr && event.resource != nullptr) {
        spawnSpriteVFX(*event.position, event.resource, event.flags, event.killId);
    }
}

void VFXManager::receive(const VFXKillEvent& event)
{
    for (auto entry = effects.begin(); entry != effects.end();) {
        entry = entry->killId == event.killId ? endEffect(entry) : std::next(entry);
    }
}

void VFXManager::receive(const VFXParticleEvent& event)
{
    if (event.position != nullptr && event.resource != nullptr) {
        spawnParticleVFX(*event.position, event.resource);
    }
}

std::list<VFXManager::VFXInfo>::iterator VFXManager::endEffect(std::list<VFXInfo>::iterator entry)
{
    // The root removes and deletes the sprite at its next tree walk.
    spriteFactory.removeSprite(entry->spriteId);
    return effects.erase(entry);
}

void VFXManager::update()
{
    for (auto entry = effects.begin(); entry != effects.end();) {
        NewSpriteObject* sprite = spriteFactory.getFactorySprite(entry->spriteId);
        if (sprite == nullptr) {
            ++entry;
            continue;
        }
        // Stopped, or playing but paused: anything but the playing bit alone ends the effect.
        const uint8_t state =
            sprite->getAnimationFlags() & (NewSpriteObject::ANIM_PLAYING | NewSpriteObject::ANIM_PAUSED);
        if (state != NewSpriteObject::ANIM_PLAYING) {
            entry = endEffect(entry);
            continue;
        }
        if (entry->position != nullptr) {
            sprite->setPosition(*entry->position);
        }
        ++entry;
    }
}

void VFXManager::spawnSpriteVFX(const dslib::basic_sVector<int>& position, const char* resource, unsigned flags,
                                unsigned killId)
{
    effects.push_back(VFXInfo{(flags & VFX_STAY) != 0 ? nullptr : &position, nextId, killId});
    NewSpriteObject* sprite = spriteFactory.createSprite(nextId, std::string(resource), position, 0);
    // One animation step per update, whatever the frame time.
    sprite->setSpriteFlags(sprite->getSpriteFlags() & ~NewSpriteObject::SPRITE_FRAME_TIME);
    sprite->setCameraIndices(-1, -1);
    sprite->playAnim(false, false);
    sprite->setOpacity((flags & VFX_TRANSLUCENT) != 0 ? kTranslucent : kOpaque);
    if (dslib::Screen* root = topRoot()) {
        root->add(sprite);
    }
    if (dslib::BillboardNewSprite* billboard = sprite->getSprite()) {
        if ((flags & VFX_MIRRORED) != 0) {
            billboard->m_flags |= dslib::NewSprite::FLAG_MIRROR_X;
        } else {
            billboard->m_flags &= static_cast<uint8_t>(~dslib::NewSprite::FLAG_MIRROR_X);
        }
    }
    sprite->setPriority((flags & VFX_IN_FRONT) != 0 ? kInFrontPriority : kBehindPriority);
    ++nextId;
}

void VFXManager::spawnParticleVFX(const dslib::basic_sVector<int>& position, const char* resource)
{
    dslib::Screen* root = topRoot();
    if (root == nullptr) {
        return;
    }
    dslib::ResourceManager* resources = the.m_pResourceManager;
    const dslib::ResourceRef<dslib::SpriteResourceData, 0> sprite(
        resources != nullptr ? resources->get(resource) : dslib::ResourceRef<dslib::ResourceData, 0>());
    dslib::Ref<Renderer> renderer(new AnimSpriteRenderer(sprite, kBurstRendererFlags));

    auto* burst = new ParticleObject(kPuffs * kPuffSize, renderer, kBurstStartDelay, kBurstParticleFlags);
    burst->raiseFlags(dslib::Object::FLAG_ACTIVE | dslib::Object::FLAG_OWNED);
    burst->Object::setVisible(true);
    root->add(burst);
    const int camera = root->getCameraIndex();
    burst->setCameraIndices(camera, camera);
    ParticleSystem& system = burst->system;
    system.flags &= static_cast<uint8_t>(~(ParticleSystem::PS_FLAG_INACTIVE | ParticleSystem::PS_FLAG_HIDDEN));

    const dslib::basic_uVector<int> centre(position);
    Source source(dslib::Ref<Domain>(new Disc(centre, dslib::basic_uVector<int>(0, 0, -4096), kRingOuter, kRingInner)));
    source.sizeDomain = dslib::Ref<Domain>(new LineSegment(dslib::basic_uVector<int>(kSmallest, kSmallest, 0),
                                                           dslib::basic_uVector<int>(kLargest, kLargest, 0)));

    const uint32_t now = dslib::RootObject::ms_frameCount;
    for (uint32_t puff = 0; puff < kPuffs; ++puff) {
        auto* delayed = new ConditionalAction<ExecuteIfFrameGreaterThan>();
        delayed->condition.frame = now + puff * kPuffSpacing;
        delayed->addSubAction(dslib::Ref<Action>(new BurstCreate(source, &system, kPuffSize, true)));
        system.actions.push_back(dslib::Ref<Action>(delayed));
    }
    system.actions.push_back(dslib::Ref<Action>(new StepAlpha(0, kFadeStep)));
    system.actions.push_back(dslib::Ref<Action>(new DestroyAlpha(kDeadAlpha, false)));
    system.actions.push_back(
        dslib::Ref<Action>(new MoveTo(centre, dslib::basic_uVector<int>(kGatherRate, kGatherRate, 0))));
}

}  // namespace game
