#include "dslib/scene/SpriteObject.h"

#include "dslib/gfx/Sprite.h"
#include "dslib/scene/ClassId.h"

namespace dslib {

SpriteObject::~SpriteObject() {
    clearEffects(nullptr);
    delete m_pSprite;
}

bool SpriteObject::instanceOf(unsigned id) const { return id == CLASS_SPRITE_OBJECT || Object::instanceOf(id); }

std::string SpriteObject::toString() const { return Object::toString() + "::<SpriteObject>"; }

} // namespace dslib
