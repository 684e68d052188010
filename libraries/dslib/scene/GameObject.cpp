/*
 * After the base update, stores how far the position moved since the previous update.
 */
#include "dslib/scene/GameObject.h"

namespace dslib {

uint8_t GameObject::ms_flags = 0;

void GameObject::update() {
    Object::update();
    basic_sVector<int> const& position = getPosition();
    m_positionDelta = position - m_lastPosition;
    m_lastPosition = position;
}

}  // namespace dslib
