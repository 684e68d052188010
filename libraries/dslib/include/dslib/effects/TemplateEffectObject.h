// The two effect lists of an effect host (scene objects, background layers) and the runner that
// advances them once per frame. The lists own their effects.
#pragma once

#include <iterator>
#include <list>

#include "dslib/core/SpareNodes.h"
#include "dslib/effects/TemplateEffect.h"

namespace dslib {

template <class T>
class TemplateEffectObject {
public:
    using Effect = TemplateEffect<T>;
    using EffectList = std::list<Effect*>;

    TemplateEffectObject() = default;
    TemplateEffectObject(TemplateEffectObject const&) = delete;
    TemplateEffectObject& operator=(TemplateEffectObject const&) = delete;

    // Queued effects are deleted as they are; running ones get deinit() first. No finish events.
    ~TemplateEffectObject() {
        for (Walk* walk = m_pWalks; walk != nullptr; walk = walk->outer) {
            walk->hostGone = true;
        }
        m_pWalks = nullptr;
        deleteQueued(nullptr);
        deleteRunning(nullptr);
    }

    // Queues the effect unless it is already queued or running here.
    void pushEffect(Effect* effect) {
        if (effect == nullptr || contains(m_queued, effect) || contains(m_running, effect)) {
            return;
        }
        queue(effect);
    }

    // Replaces every effect: queued ones are deleted, running ones end silently (the runner removes
    // them in its next walk), then the effect is queued unless it is already running.
    void setEffect(Effect* effect) {
        deleteQueued(nullptr);
        for (Effect* running : m_running) {
            running->setAlive(false);
        }
        if (effect != nullptr && !contains(m_running, effect)) {
            queue(effect);
        }
    }

    // Deletes every effect but keep (which may be null); running ones get deinit() first. No finish
    // events are sent.
    void clearEffects(void const* keep) {
        deleteQueued(keep);
        deleteRunning(keep);
    }

    // The runner (once per frame for an active host): updates the running effects front to back,
    // stopping at a blocking one, drops the ended ones, then starts queued effects up to and
    // including the first blocking one. Effects, their finish listeners and init() may change the
    // lists or destroy the host; the walk follows such changes and touches nothing that is gone.
    void runEffects() {
        Walk walk{m_running.begin(), nullptr, false, false, m_pWalks};
        m_pWalks = &walk;
        while (walk.next != m_running.end()) {
            auto it = walk.next;
            ++walk.next;
            Effect* effect = *it;
            if (!effect->isAlive()) {
                unlinkRunning(it);
                effect->deinit();
                delete effect;
                if (walk.hostGone) {
                    return;
                }
                continue;
            }
            walk.current = effect;
            walk.currentGone = false;
            effect->update();
            if (walk.hostGone) {
                return;
            }
            if (!walk.currentGone && effect->isBlocking()) {
                endWalk(walk);
                return;
            }
        }
        while (!m_queued.empty()) {
            Effect* effect = m_queued.front();
            m_running.splice(m_running.end(), m_queued, m_queued.begin()); // moves the node itself
            walk.current = effect;
            walk.currentGone = false;
            effect->setTarget(static_cast<T*>(this));
            effect->init();
            if (walk.hostGone) {
                return;
            }
            if (!walk.currentGone && effect->isBlocking()) {
                break;
            }
        }
        endWalk(walk);
    }

    bool hasEffects() const { return !m_running.empty() || !m_queued.empty(); }
    EffectList const& getRunningEffects() const { return m_running; }
    EffectList const& getQueuedEffects() const { return m_queued; }

private:
    // One per runner walk in progress on this host (a finish listener may run the host's effects
    // again), so that removals and the host's destruction keep the walk off freed memory.
    struct Walk {
        typename EffectList::iterator next;
        Effect* current;
        bool currentGone;
        bool hostGone;
        Walk* outer;
    };

    static bool contains(EffectList const& list, Effect const* effect) {
        for (Effect const* entry : list) {
            if (entry == effect) {
                return true;
            }
        }
        return false;
    }

    void endWalk(Walk& walk) { m_pWalks = walk.outer; }

    // List nodes of ended effects are kept for the next ones: starting an effect allocates nothing
    // once the host has run as many at a time.
    void queue(Effect* effect) { pushBackReusing(m_queued, m_spare) = effect; }
    void retire(EffectList& list, typename EffectList::iterator it) { retireNode(list, it, m_spare); }

    void unlinkRunning(typename EffectList::iterator it) {
        for (Walk* walk = m_pWalks; walk != nullptr; walk = walk->outer) {
            if (walk->next == it) {
                ++walk->next;
            }
            if (walk->current == *it) {
                walk->currentGone = true;
                walk->current = nullptr;
            }
        }
        retire(m_running, it);
    }

    void deleteQueued(void const* keep) {
        for (auto it = m_queued.begin(); it != m_queued.end();) {
            Effect* effect = *it;
            if (effect == keep) {
                ++it;
                continue;
            }
            auto next = std::next(it);
            retire(m_queued, it);
            it = next;
            markGone(effect);
            delete effect;
        }
    }

    void deleteRunning(void const* keep) {
        for (auto it = m_running.begin(); it != m_running.end();) {
            Effect* effect = *it;
            if (effect == keep) {
                ++it;
                continue;
            }
            auto next = std::next(it);
            unlinkRunning(it);
            it = next;
            effect->deinit();
            delete effect;
        }
    }

    // A queued effect that init() of another one deletes may be the walk's current one.
    void markGone(Effect const* effect) {
        for (Walk* walk = m_pWalks; walk != nullptr; walk = walk->outer) {
            if (walk->current == effect) {
                walk->currentGone = true;
                walk->current = nullptr;
            }
        }
    }

    EffectList m_running;
    EffectList m_queued;
    EffectList m_spare;  // nodes only: their entries are stale
    Walk* m_pWalks = nullptr;
};

} // namespace dslib
