/*
 * Wraps a particle system as a scene object that follows its parent and can remove itself. Each
 * update first lets the parent decide the system's active state, visibility and position,
 * according to the bits in particleFlags. It then steps the system, and flags the object for
 * removal once the system is empty and its start delay has run. Rendering picks an origin and a
 * camera: the current camera with a zero origin, the current camera at the object's own position,
 * or camera 0 when the object has no camera index, with the previous camera restored afterwards.
 */
#include "dslib/particle/ParticleObject.h"

#include <utility>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Screens.h"

namespace dslib {
namespace particle {

namespace {

// Camera 0 of the screens, or null while no screens exist.
Camera3D* cameraZero() {
    Screens* screens = theDSLib.m_pScreens;
    return screens != nullptr ? screens->getCamera(0u) : nullptr;
}

// A null camera is skipped, so a missing camera renders nothing and changes nothing.
void renderCamera(Camera3D* camera) {
    if (camera != nullptr) {
        camera->render();
    }
}

}  // namespace

ParticleObject::ParticleObject(unsigned maxParticles, Ref<Renderer> renderer, unsigned startDelay, uint8_t flags)
    : system(maxParticles, std::move(renderer), startDelay), particleFlags(flags) {}

ParticleObject::~ParticleObject() = default;

// Matches this class's id and also 0.
bool ParticleObject::instanceOf(unsigned id) const { return id == CLASS_ID || id == 0; }

// Inactive, the system loses its particles at once; no kill callback is told.
void ParticleObject::deactivateSystem() {
    system.flags |= ParticleSystem::PS_FLAG_INACTIVE;
    system.particles.clear();
    if (system.renderer) {
        system.renderer->clear();
    }
}

void ParticleObject::hideSystem() {
    system.flags |= ParticleSystem::PS_FLAG_HIDDEN;
    if (system.renderer) {
        system.renderer->clear();
    }
}

// Clearing the flag brings back no particles: those dropped by deactivateSystem stay gone.
void ParticleObject::setActive(bool active) {
    if (active) {
        system.flags &= static_cast<uint8_t>(~ParticleSystem::PS_FLAG_INACTIVE);
    } else {
        deactivateSystem();
    }
}

void ParticleObject::setVisible(bool visible) {
    if (visible) {
        system.flags &= static_cast<uint8_t>(~ParticleSystem::PS_FLAG_HIDDEN);
    } else {
        hideSystem();
    }
}

void ParticleObject::update() {
    // Without a parent none of the parent-linked steps run, but the system is still updated.
    if (const Object* parent = m_pParent) {
        if ((particleFlags & PARTICLE_OBJECT_ACTIVE_WITH_PARENT) != 0) {
            const bool parentActive = (parent->getFlags() & FLAG_ACTIVE) != 0;
            const bool systemActive = (system.flags & ParticleSystem::PS_FLAG_INACTIVE) == 0;
            // setActive is called only when the two states disagree, so the particles are cleared
            // on the change rather than on every frame of an inactive parent.
            if (parentActive != systemActive) {
                setActive(parentActive);
            }
        }
        if ((particleFlags & PARTICLE_OBJECT_VISIBLE_WITH_PARENT) != 0) {
            const bool parentVisible = (parent->getFlags() & FLAG_VISIBLE) != 0;
            const bool systemShown = (system.flags & ParticleSystem::PS_FLAG_HIDDEN) == 0;
            if (parentVisible != systemShown) {
                setVisible(parentVisible);
            }
        }
        if ((particleFlags & PARTICLE_OBJECT_FOLLOW_PARENT) != 0) {
            // Written straight into the member: the system draws relative to it, and nothing below
            // this object needs its world position recomputed.
            m_position = parent->getAbsPosition();
        }
        // After the visibility step, so that with both flags this one decides.
        if ((particleFlags & PARTICLE_OBJECT_SHOW_WHEN_ENABLED) != 0) {
            // This runs every frame, not only on a mismatch, so hideSystem clears the renderer on
            // each update while the parent is not enabled.
            setVisible(parent->isEnabledRecursive());
        }
    }
    system.update();
    // The start-delay check keeps a system that has not yet had time to emit from being removed as
    // empty.
    if ((particleFlags & PARTICLE_OBJECT_REMOVE_WHEN_EMPTY) != 0 && system.particles.empty() &&
        system.updateCount >= system.startDelay) {
        m_flags |= FLAG_REMOVE;
    }
}

void ParticleObject::render() {
    if ((particleFlags & PARTICLE_OBJECT_CURRENT_CAMERA_ORIGIN) != 0) {
        renderCamera(Camera3D::ms_pCurrentCamera);
        // With a zero origin, the depth comes from the camera's render depth.
        system.render(VECTOR_ZERO, Camera3D::ms_renderDepth);
        return;
    }
    if ((particleFlags & PARTICLE_OBJECT_CURRENT_CAMERA) != 0) {
        renderCamera(Camera3D::ms_pCurrentCamera);
        // Here the object's own z serves as the depth.
        system.render(m_position, m_position.z);
        return;
    }
    // Saved before camera 0 is rendered, so that a negative camera index leaves the current camera
    // as it was.
    Camera3D* const remembered = Camera3D::ms_pCurrentCamera;
    if (getCameraIndex() < 0) {
        renderCamera(cameraZero());
    }
    system.render(m_position, Camera3D::ms_renderDepth);
    if (getCameraIndex() < 0) {
        renderCamera(remembered);
    }
}

}  // namespace particle
}  // namespace dslib
