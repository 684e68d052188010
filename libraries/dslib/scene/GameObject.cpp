#include "dslib/scene/GameObject.h"

#include <vector>

#include "dslib/collision/ObjectCollision.h"
#include "dslib/collision/VectorCollision.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Primitives.h"
#include "dslib/scene/Accelerator.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/RootObject.h"

namespace dslib {

uint8_t GameObject::ms_flags = 0;

namespace {

int wrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// (v × step + 0x800) >> 12 with a 64-bit product.
int scaled(int v, int step) {
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>((int64_t(v) * step + 0x800) >> 12)));
}

basic_uBox<int> toUBox(basic_sBox<int> const& box) {
    return basic_uBox<int>(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ);
}

basic_sBox<int> moved(basic_sBox<int> box, basic_Vector<int> const& by) {
    box.minX = wrapAdd(box.minX, by.x);
    box.minY = wrapAdd(box.minY, by.y);
    box.minZ = wrapAdd(box.minZ, by.z);
    box.maxX = wrapAdd(box.maxX, by.x);
    box.maxY = wrapAdd(box.maxY, by.y);
    box.maxZ = wrapAdd(box.maxZ, by.z);
    return box;
}

// The first marker flag of a segment, as the state bit it sets.
uint16_t markerState(uint8_t flags) {
    if ((flags & CollisionVector::FLAG_MARK_1) != 0) return GameObject::STATE_MARK_1;
    if ((flags & CollisionVector::FLAG_MARK_2) != 0) return GameObject::STATE_MARK_2;
    if ((flags & CollisionVector::FLAG_MARK_3) != 0) return GameObject::STATE_MARK_3;
    if ((flags & CollisionVector::FLAG_MARK_4) != 0) return GameObject::STATE_MARK_4;
    return 0;
}

}  // namespace

GameObject::GameObject() : m_gravity(Accelerator::getGravity()), m_lastPosition(m_position) {
    m_flags &= ~FLAG_RELATIVE;
    if ((ms_flags & 0x01) != 0) {
        m_flags |= FLAG_OWNED;
    }
}

GameObject::~GameObject() {
    if (ObjectCollision* collision = theDSLib.m_pObjectCollision) {
        collision->remove(this);
    }
    if (SpacePartition* grid = theDSLib.m_pSpacePartition) {
        grid->unregisterObject(this);
    }
    if (VectorCollision* segments = theDSLib.m_pVectorCollision) {
        segments->removeDynamicSegments(this);
    }
}

bool GameObject::instanceOf(unsigned id) const { return id == CLASS_GAME_OBJECT || Object::instanceOf(id); }

void GameObject::update() {
    Object::update();
    updateSpacePartition();
    if ((m_solidSides & (SIDE_TOP | SIDE_BOTTOM | SIDE_LEFT | SIDE_RIGHT)) != 0) {
        updateSolidPlatform();
    }
    updatePhysicsVelocity();
    // Moves made by effects since the last update count too.
    m_positionDelta = m_position - m_lastPosition;
    // The collision callbacks of the position step may destroy this object.
    Watch self(this);
    updatePhysicsPosition();
    if (self.gone()) {
        return;
    }
    m_positionDelta = m_position - m_lastPosition;
    m_lastPosition = m_position;
}

void GameObject::setActive(bool active) {
    Object::setActive(active);
    Object::setVisible(active && (m_gameObjectFlags & FLAG_GAME_VISIBLE) != 0);
}

void GameObject::render() {}

void GameObject::setVisible(bool visible) {
    if (visible) {
        raiseGameObjectFlags(FLAG_GAME_VISIBLE);
    } else {
        lowerGameObjectFlags(FLAG_GAME_VISIBLE);
    }
    Object::setVisible(visible && (m_flags & FLAG_ACTIVE) != 0);
}

void GameObject::setPosition(basic_sVector<int> const& position) {
    if (position == m_position) {
        return;
    }
    Object::setPosition(position);
    if ((m_gameObjectFlags & FLAG_NO_PARTITION) == 0) {
        if (SpacePartition* grid = theDSLib.m_pSpacePartition) {
            m_partitionKey = grid->moveObject(this, m_partitionKey, toUBox(getAbsBoundingBox()), false);
        }
    }
}

basic_sBox<int> GameObject::getAbsBoundingBox() const { return moved(getBoundingBox(), getAbsPosition()); }

basic_sBox<int> GameObject::getTouchBox() const {
    basic_sBox<int> box = getAbsBoundingBox();
    if (Camera2D const* camera = theDSLib.m_pCamera2D) {
        box = moved(box, -camera->getTopLeft());
    }
    return box;
}

void GameObject::setAnimation(std::string const&) {}
void GameObject::setAnimation(ResourceRef<ResourceData, 0> const&) {}
void GameObject::setAnimation(unsigned) {}
void GameObject::setAnimation(unsigned char*) {}
unsigned GameObject::getFrame() const { return 0; }
void GameObject::setFrame(unsigned, int) {}
unsigned GameObject::getFrameCount() const { return 0; }
void GameObject::playAnim(bool, bool) {}
void GameObject::pauseAnim() {}
void GameObject::resumeAnim() {}
void GameObject::stopAnim() {}
bool GameObject::isAnimPlaying() const { return false; }
bool GameObject::isAnimLooping() const { return false; }
bool GameObject::isAnimLooped() const { return false; }
bool GameObject::isAnimReversed() const { return false; }
void GameObject::setFlipX(bool) {}
bool GameObject::getFlipX() const { return false; }
void GameObject::setFlipY(bool) {}
bool GameObject::getFlipY() const { return false; }
void GameObject::setUniformScale(int) {}
void GameObject::collidedWithVector(unsigned) {}
basic_sBox<int> const* GameObject::getAttackBoxes() const { return nullptr; }
unsigned GameObject::getAttackBoxCount() const { return 0; }
basic_sBox<int> const* GameObject::getVulnerableBoxes() const { return nullptr; }
unsigned GameObject::getVulnerableBoxCount() const { return 0; }
void GameObject::collidedWith(GameObject*) {}

void GameObject::cellBoxToAbsBox(basic_sBox<int> const& box, basic_sBox<int>& out) const { out = moved(box, m_position); }

void GameObject::setUseSpacePartition(bool use) {
    if (use) {
        lowerGameObjectFlags(FLAG_NO_PARTITION);
        return;
    }
    raiseGameObjectFlags(FLAG_NO_PARTITION);
    // Through the grid the collision finds only filed objects: one out of it cannot test.
    ObjectCollision const* collision = theDSLib.m_pObjectCollision;
    if ((m_gameObjectFlags & FLAG_OBJECT_COLLISION) != 0 && collision != nullptr && collision->isGridMode()) {
        lowerGameObjectFlags(FLAG_OBJECT_COLLISION);
    }
}

void GameObject::setCheckObjectCollision(bool check, bool evenWhenStill, bool remainTarget) {
    ObjectCollision* collision = theDSLib.m_pObjectCollision;
    if (check) {
        if (collision != nullptr) {
            collision->add(this);
        }
        raiseGameObjectFlags(FLAG_OBJECT_COLLISION);
    } else {
        if (collision != nullptr) {
            if (remainTarget) {
                collision->add(this);
            } else {
                collision->remove(this);
            }
        }
        lowerGameObjectFlags(FLAG_OBJECT_COLLISION);
    }
    if (evenWhenStill) {
        raiseGameObjectFlags(FLAG_ALWAYS_TEST);
    } else {
        lowerGameObjectFlags(FLAG_ALWAYS_TEST);
    }
    if (remainTarget) {
        raiseGameObjectFlags(FLAG_COLLISION_TARGET);
    } else {
        lowerGameObjectFlags(FLAG_COLLISION_TARGET);
    }
}

void GameObject::handleObjectCollision() {
    if (ObjectCollision* collision = theDSLib.m_pObjectCollision) {
        collision->handleCollision(this);
    }
}

void GameObject::updateSpacePartition() {
    if ((m_gameObjectFlags & FLAG_REFRESH_PARTITION) == 0 || (m_gameObjectFlags & FLAG_NO_PARTITION) != 0) {
        return;
    }
    if (SpacePartition* grid = theDSLib.m_pSpacePartition) {
        m_partitionKey = grid->moveObject(this, m_partitionKey, toUBox(getAbsBoundingBox()), false);
    }
    lowerGameObjectFlags(FLAG_REFRESH_PARTITION);
}

void GameObject::updateSolidPlatform() {
    VectorCollision* segments = theDSLib.m_pVectorCollision;
    if (segments == nullptr) {
        return;
    }
    basic_sBox<int> const box = getAbsBoundingBox();
    int const w = static_cast<int>((int64_t(box.maxX) - box.minX) >> 1);
    int const h = static_cast<int>((int64_t(box.maxY) - box.minY) >> 1);
    auto publish = [&](int x, int y, int dx, int dy, int half, uint8_t type, uint8_t flags) {
        CollisionVector edge;
        edge.centerX = x;
        edge.centerY = y;
        edge.dirX = dx;
        edge.dirY = dy;
        edge.halfLength = half;
        edge.owner = this;
        edge.type = type;
        edge.flags = flags;
        segments->addDynamicSegment(edge);
    };
    if ((m_solidSides & SIDE_TOP) != 0) {
        uint8_t const thin = (m_solidSides & SIDE_TOP_THIN) != 0 ? CollisionVector::FLAG_THIN : 0;
        publish(wrapAdd(box.minX, w), box.minY, 4096, 0, w, CollisionVector::TYPE_FLOOR, thin);
    }
    if ((m_solidSides & SIDE_BOTTOM) != 0) {
        publish(wrapAdd(box.minX, w), box.maxY, -4096, 0, w, CollisionVector::TYPE_CEILING, 0);
    }
    if ((m_solidSides & SIDE_LEFT) != 0) {
        publish(box.minX, wrapAdd(box.minY, h), 0, -4096, h, CollisionVector::TYPE_WALL_B, 0);
    }
    if ((m_solidSides & SIDE_RIGHT) != 0) {
        publish(box.maxX, wrapAdd(box.minY, h), 0, 4096, h, CollisionVector::TYPE_WALL_A, 0);
    }
}

void GameObject::updatePhysicsVelocity() {
    if (m_pPhysicsController != nullptr && !m_pPhysicsController->allowVelocityStep(this)) {
        return;
    }
    if ((m_gameObjectFlags & FLAG_PHYSICS) != 0) {
        m_velocity += m_gravity;
    }
}

void GameObject::updatePhysicsPosition() {
    if (m_pPhysicsController != nullptr && !m_pPhysicsController->allowPositionStep(this)) {
        return;
    }
    updateDefaultPhysicsPosition();
}

void GameObject::updateDefaultPhysicsPosition() {
    if (m_angularVelocity != VECTOR_ZERO) {
        basic_sVector<int> const turn = getFlipX() != getFlipY() ? -m_angularVelocity : m_angularVelocity;
        setRotation(getRotation() + turn);
    }
    if ((m_gameObjectFlags & FLAG_OBJECT_COLLISION) != 0) {
        Watch self(this);
        handleObjectCollision();
        if (self.gone()) {
            return;
        }
    }
    if ((m_gameObjectFlags & FLAG_VECTOR_COLLISION) != 0) {
        // One frame's velocity whatever the frame time.
        handleVectorCollision(m_position, m_velocity, m_vectorCollisionMask);
        return;
    }
    if (m_velocity == VECTOR_ZERO) {
        return;
    }
    int const step = (m_gameObjectFlags & FLAG_FIXED_STEP) != 0 ? 4096 : int(RootObject::ms_frameTime) << 12;
    basic_sVector<int> at = m_position;
    at.set(wrapAdd(at.x, scaled(m_velocity.x, step)), wrapAdd(at.y, scaled(m_velocity.y, step)),
           wrapAdd(at.z, scaled(m_velocity.z, step)));
    setPosition(at);
}

void GameObject::handleVectorCollision(basic_sVector<int> const& position, basic_sVector<int>& velocity,
                                       Flags<unsigned char> mask) {
    VectorCollision* segments = theDSLib.m_pVectorCollision;
    if ((m_gameObjectFlags & FLAG_LEDGE_GUARD) != 0 && (m_collisionState & STATE_STANDING) != 0 && velocity.x != 0 &&
        segments != nullptr) {
        // The box one width further along, reaching one height below its bottom: no floor there means
        // the object would walk off the end, so it stays where it is.
        basic_sBox<int> ahead = getAbsBoundingBox();
        int const width = static_cast<int>(static_cast<uint32_t>(ahead.maxX) - static_cast<uint32_t>(ahead.minX));
        int const height = static_cast<int>(static_cast<uint32_t>(ahead.maxY) - static_cast<uint32_t>(ahead.minY));
        int const shift = velocity.x > 0 ? width : -width;
        ahead.minX = wrapAdd(ahead.minX, shift);
        ahead.maxX = wrapAdd(ahead.maxX, shift);
        ahead.maxY = wrapAdd(ahead.minY, wrapAdd(height, height));
        if (!segments->checkForCollision(toUBox(ahead), CollisionVector::TYPE_FLOOR)) {
            return;
        }
    }
    m_collisionState = 0;
    m_slopeTop = INT32_MIN;
    m_slopeBottom = INT32_MAX;
    basic_sVector<int> at = position;
    if (segments == nullptr) {
        at += velocity;
        setPosition(at);
        return;
    }
    VectorCollision::HitList const& hits =
        segments->handleCollision(at, getAbsBoundingBox(), velocity, (m_gameObjectFlags & FLAG_THIN_PLATFORMS) != 0,
                                  (m_gameObjectFlags & FLAG_TWO_SIDED) != 0, mask);

    // The callbacks below may move other objects through the segments (which rebuilds the hit list),
    // publish segments, or destroy this object or an owner: the hits are copied first, and this object
    // and the owners are watched.
    constexpr size_t kInline = 8;
    size_t const count = hits.size();
    CollisionVector inlineHits[kInline];
    Object* inlineWatch[kInline + 1];
    std::vector<CollisionVector> heapHits;
    std::vector<Object*> heapWatch;
    CollisionVector* touched = inlineHits;
    Object** watched = inlineWatch;
    if (count > kInline) {
        heapHits.resize(count);
        heapWatch.resize(count + 1);
        touched = heapHits.data();
        watched = heapWatch.data();
    }
    watched[0] = this;
    for (size_t i = 0; i < count; ++i) {
        touched[i] = *hits[i];
        watched[i + 1] = touched[i].owner;
    }
    WatchList watch(watched, count + 1);

    unsigned typesTouched = 0;
    for (size_t i = 0; i < count; ++i) {
        CollisionVector const& segment = touched[i];
        if (segment.owner != nullptr && watched[i + 1] != nullptr) {
            GameObject* owner = segment.owner;
            at += owner->m_positionDelta;
            at += owner->m_carry;
            owner->collidedWith(this);
            if (watched[0] == nullptr) {
                return;
            }
        }
        uint8_t const type = segment.type;
        if (mask.test(type)) {
            switch (type) {
            case CollisionVector::TYPE_FLOOR:
            case CollisionVector::TYPE_FLOOR_2:
                velocity.y = 0;
                m_collisionState |= STATE_STANDING;
                break;
            case CollisionVector::TYPE_CEILING:
            case CollisionVector::TYPE_CEILING_2:
                velocity.y = 0;
                m_collisionState |= STATE_CEILING;
                break;
            case CollisionVector::TYPE_WALL_A:
            case CollisionVector::TYPE_WALL_A_2:
                velocity.x = 0;
                m_collisionState |= STATE_WALL_A;
                break;
            case CollisionVector::TYPE_WALL_B:
            case CollisionVector::TYPE_WALL_B_2:
                velocity.x = 0;
                m_collisionState |= STATE_WALL_B;
                break;
            default:
                break;
            }
        }
        m_collisionState |= markerState(segment.flags);
        if ((segment.flags & CollisionVector::FLAG_SLOPE) != 0) {
            m_collisionState |= STATE_SLOPE;
            int const y0 = wrapAdd(segment.centerY, -scaled(segment.dirY, segment.halfLength));
            int const y1 = wrapAdd(segment.centerY, scaled(segment.dirY, segment.halfLength));
            m_slopeTop = y0 < y1 ? y0 : y1;
            m_slopeBottom = y0 < y1 ? y1 : y0;
        }
        if ((segment.flags & CollisionVector::FLAG_THIN) != 0) {
            m_collisionState |= STATE_THIN;
        }
        typesTouched |= type;
    }
    setPosition(at);
    if (watched[0] != nullptr && typesTouched != 0) {
        collidedWithVector(typesTouched);
    }
}

void GameObject::drawBoxes() {
    if ((m_flags & FLAG_ACTIVE) == 0) {
        return;
    }
    basic_sVector<int> eye;
    if (Camera3D const* camera = Camera3D::ms_pCurrentCamera) {
        eye = camera->getEye();
    }
    basic_sVector<int> const at = getAbsPosition() - eye;
    drawPoint(at.x >> 12, at.y >> 12, -4096, 31, 20, 3);
    basic_sBox<int> const box = moved(getAbsBoundingBox(), -eye);
    drawSolidQuad(box.minX >> 12, box.minY >> 12, (box.maxX - box.minX) >> 12, (box.maxY - box.minY) >> 12, -4096,
                  0x7C00, 0, 0);
}

}  // namespace dslib
