#include "dslib/particle/ParticleSystem.h"

#include <utility>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/CommandBufferGLES.h"

namespace dslib {
namespace particle {

bool ParticleSystem::ms_showDomains = false;

ParticleSystem::ParticleSystem(unsigned capacity, Ref<Renderer> drawer, unsigned delay)
    : renderer(std::move(drawer)), maxParticles(capacity), startDelay(delay) {
    particles.reserve(maxParticles);
}

// The actions go in list order, then the renderer; no kill callback is told.
ParticleSystem::~ParticleSystem() {
    particles = ParticleList();
    for (Ref<Action>& action : actions) {
        action.dereference();
    }
    actions.clear();
    renderer.dereference();
}

void ParticleSystem::update() {
    if ((flags & PS_FLAG_STOPPED) != 0) {
        return;
    }
    ++updateCount;
    if (updateCount < startDelay || (flags & PS_FLAG_INACTIVE) != 0) {
        return;
    }
    // By index: an action may append to the list through a handle its owner kept. Each action sees
    // the particles made, and not those dropped, by the ones before it.
    for (size_t i = 0; i < actions.size(); ++i) {
        Action* action = actions[i].get();
        if (action == nullptr) {
            continue;
        }
        const unsigned killed = action->run(particles.begin(), particles.end());
        if (killed > 0) {
            killLastNParticles(killed);
        }
    }
}

void ParticleSystem::killLastNParticles(unsigned n) {
    const size_t live = particles.size();
    // Never more than the live particles, whatever an action reported.
    const size_t dropped = n < live ? n : live;
    // A callback may empty the list itself: it is told only of particles still there, and the list
    // only ever shrinks here.
    if (killCallback != nullptr) {
        for (size_t i = live; i-- > live - dropped;) {
            if (i < particles.size()) {
                killCallback(this, static_cast<int>(i));
            }
        }
    }
    if (particles.size() > live - dropped) {
        particles.resize(live - dropped);
    }
}

void ParticleSystem::render() {
    if ((flags & (PS_FLAG_STOPPED | PS_FLAG_HIDDEN)) != 0) {
        return;
    }
    if (renderer) {
        unsigned killed = renderer->update(maxParticles, particles.begin(), particles.end());
        if (killed > 0) {
            killLastNParticles(killed);
        }
        killed = renderer->render(particles.begin(), particles.end());
        if (killed > 0) {
            killLastNParticles(killed);
        }
    }
    if (ms_showDomains) {
        for (const Ref<Action>& action : actions) {
            if (action) {
                action->draw();
            }
        }
    }
}

void ParticleSystem::render(const basic_uVector<int>& position, int) {
    if ((flags & (PS_FLAG_STOPPED | PS_FLAG_HIDDEN)) != 0) {
        return;
    }
    CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer;
    if ((flags & PS_FLAG_ABSOLUTE) != 0 || buffer == nullptr) {
        render();
        return;
    }
    const int32_t* current = buffer->getGlobalModelviewTranslate();
    const int32_t saved[3] = {current[0], current[1], current[2]};
    auto sum = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    buffer->setGlobalModelviewTranslate(sum(saved[0], position.x), sum(saved[1], position.y), saved[2]);
    render();
    buffer->setGlobalModelviewTranslate(saved[0], saved[1], saved[2]);
}

void ParticleSystem::resizeParticleList() {
    if (particles.capacity() < maxParticles) {
        particles.reserve(maxParticles);
        return;
    }
    if (particles.capacity() > maxParticles) {
        if (particles.size() > maxParticles) {
            particles.resize(maxParticles);
        }
        ParticleList exact;
        exact.reserve(maxParticles);
        exact.assign(particles.begin(), particles.end());
        particles.swap(exact);
    }
}

}  // namespace particle
}  // namespace dslib
