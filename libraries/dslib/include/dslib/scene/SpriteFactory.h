// Sprite objects kept by numeric id for effect code. The factory does not add its sprites to the
// scene; its user does. A sprite it lets go is deleted at once without a parent, or flagged for its
// parent to remove and delete in the parent's next update walk.
#pragma once

#include <map>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class BinaryResourceData;
class NewSpriteObject;

class SpriteFactory {
public:
    SpriteFactory() = default;
    ~SpriteFactory();
    SpriteFactory(SpriteFactory const&) = delete;
    SpriteFactory& operator=(SpriteFactory const&) = delete;

    // A handle typed for binary data cannot hold a sprite loader here (handles refuse a loader of
    // another kind), so sprite resources come through the general form below.
    NewSpriteObject* createSprite(unsigned id, ResourceRef<BinaryResourceData, 0> resource,
                                  basic_sVector<int> const& position, unsigned priority);
    // A new sprite (both camera indices 0) stored under the id; an older sprite of the id is let go.
    NewSpriteObject* createSprite(unsigned id, ResourceRef<ResourceData, 0> const& resource,
                                  basic_sVector<int> const& position, unsigned priority);
    NewSpriteObject* createSprite(unsigned id, std::string const& name, basic_sVector<int> const& position,
                                  unsigned priority);

    NewSpriteObject* getFactorySprite(unsigned id);
    bool spriteExists(unsigned id) const;
    void removeSprite(unsigned id);

    std::map<unsigned, NewSpriteObject*> const& getSprites() const { return m_sprites; }

private:
    static void letGo(NewSpriteObject* sprite);

    std::map<unsigned, NewSpriteObject*> m_sprites;
};

} // namespace dslib
