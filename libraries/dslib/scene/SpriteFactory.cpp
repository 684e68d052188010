/*
 * Holds sprite objects by caller-chosen id and builds each one as a billboard from a resource. A
 * sprite is let go through Object::letGo when its id is reused, when it is removed and when the
 * factory is destroyed, so each id holds at most one sprite.
 */
#include "dslib/scene/SpriteFactory.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"

namespace dslib {

SpriteFactory::~SpriteFactory() {
    for (auto& entry : m_sprites) {
        letGo(entry.second);
    }
    m_sprites.clear();
}

void SpriteFactory::letGo(NewSpriteObject* sprite) { Object::letGo(sprite); }

NewSpriteObject* SpriteFactory::createSprite(unsigned id, ResourceRef<BinaryResourceData, 0> resource,
                                             basic_sVector<int> const& position, unsigned priority) {
    // Widens the typed reference to the generic one and shares the main overload.
    return createSprite(id, ResourceRef<ResourceData, 0>(resource), position, priority);
}

NewSpriteObject* SpriteFactory::createSprite(unsigned id, ResourceRef<ResourceData, 0> const& resource,
                                             basic_sVector<int> const& position, unsigned priority) {
    // Each sprite is a billboard drawn by camera 0 in both screen arrangements.
    NewSpriteObject* sprite = new NewSpriteObject(resource, NewSpriteObject::TYPE_BILLBOARD, true);
    sprite->setCameraIndices(0, 0);
    sprite->setPosition(position);
    sprite->setPriority(static_cast<int>(priority));
    auto const found = m_sprites.find(id);
    if (found == m_sprites.end()) {
        m_sprites.emplace(id, sprite);
    } else {
        letGo(found->second);
        found->second = sprite;
    }
    return sprite;
}

NewSpriteObject* SpriteFactory::createSprite(unsigned id, std::string const& name, basic_sVector<int> const& position,
                                             unsigned priority) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    // Without a resource manager the sprite is still built, from an empty reference.
    return createSprite(id, manager != nullptr ? manager->get(name) : ResourceRef<ResourceData, 0>(), position,
                        priority);
}

NewSpriteObject* SpriteFactory::getFactorySprite(unsigned id) {
    auto const found = m_sprites.find(id);
    return found != m_sprites.end() ? found->second : nullptr;
}

bool SpriteFactory::spriteExists(unsigned id) const { return m_sprites.count(id) != 0; }

void SpriteFactory::removeSprite(unsigned id) {
    auto const found = m_sprites.find(id);
    if (found == m_sprites.end()) {
        return;
    }
    // The sprite is let go while the iterator is still valid, then its entry is erased.
    letGo(found->second);
    m_sprites.erase(found);
}

} // namespace dslib
