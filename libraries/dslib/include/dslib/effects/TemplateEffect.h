// The frame-counted effect base: a counter stepped once per 60 Hz tick, run() between the start and
// the end frame, doStop() and a finish event once the end frame has passed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dslib/effects/EffectStorage.h"
#include "dslib/scene/Event.h"

namespace dslib {

template <class T>
class TemplateEffect;

// Sent by an effect when it finishes (end frame passed, stopped with a finish, or finishing itself).
template <class T>
struct TemplateEffectFinishEvent {
    TemplateEffect<T>* effect;
};

// Sent by batch transitions to the effects they started: true finishes them with doStop() and the
// finish event, false ends them silently.
template <class T>
struct TemplateEffectStopEvent {
    bool finish;
};

// Frame time of the current engine frame in 60 Hz ticks (0 freezes every effect for the frame).
unsigned effectFrameTime();

template <class T>
class TemplateEffect : public Sender<TemplateEffectFinishEvent<T> > {
public:
    static constexpr uint32_t ENDLESS = 0xFFFFFFFFu;

    TemplateEffect(unsigned startFrame, unsigned endFrame) : m_startFrame(startFrame), m_endFrame(endFrame) {}
    TemplateEffect(TemplateEffect const&) = delete;
    TemplateEffect& operator=(TemplateEffect const&) = delete;

    ~TemplateEffect() override {
        if (m_pGoneFlag != nullptr) {
            *m_pGoneFlag = true;
        }
    }

    // Effects come and go with a scene's events: their storage is reused (see EffectStorage.h). The
    // destructor is virtual, so delete hands over the size of the effect's own class.
    static void* operator new(std::size_t size) { return effect_storage::take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { effect_storage::give(block, size); }

    virtual void init() {}
    virtual void deinit() {}
    virtual void run() {}
    virtual void setBlocking(bool blocking) { m_blocking = blocking; }
    virtual void setTarget(T* target) { m_pTarget = target; }
    virtual void setStartFrame(unsigned frame) { m_startFrame = frame; }
    virtual void setEndFrame(unsigned frame) { m_endFrame = frame; }
    virtual void doStop() {}

    // One engine frame of the effect: as many counter steps as the frame time. A finish listener may
    // delete this effect (clear the object's effects, destroy the object): update then returns at
    // once without touching it again.
    void update() {
        unsigned const steps = effectFrameTime();
        if (steps == 0) {
            return;
        }
        bool gone = false;
        bool* const outerFlag = m_pGoneFlag;
        m_pGoneFlag = &gone;
        bool passedEnd = false;
        for (unsigned i = 0; i < steps; ++i) {
            if (m_counter == 0) {
                init();
                if (gone) {
                    return;
                }
            }
            if (m_counter >= m_startFrame) {
                if (m_counter > m_endFrame) {
                    passedEnd = true;
                    break;
                }
                run();
                if (gone) {
                    return;
                }
            }
            if (m_counter > m_endFrame) {
                passedEnd = true;
                break;
            }
            ++m_counter;
        }
        m_pGoneFlag = outerFlag;
        if (passedEnd && m_alive) {
            finish();
        }
    }

    // Ends the effect with its final state and the finish event; effects that end early call it from
    // run(). The runner deletes the effect in its next walk. Nothing of the effect may be touched
    // after this returns: a finish listener may have deleted it.
    void finish() {
        m_alive = false;
        doStop();
        this->send(TemplateEffectFinishEvent<T>{this});
    }

    uint32_t getCounter() const { return m_counter; }
    void setCounter(uint32_t counter) { m_counter = counter; }
    uint32_t getStartFrame() const { return m_startFrame; }
    uint32_t getEndFrame() const { return m_endFrame; }
    T* getTarget() const { return m_pTarget; }
    bool isAlive() const { return m_alive; }
    // Clearing alive ends the effect silently (no doStop, no finish event).
    void setAlive(bool alive) { m_alive = alive; }
    bool isBlocking() const { return m_blocking; }

protected:
    uint32_t m_counter = 0;
    uint32_t m_startFrame;
    uint32_t m_endFrame;
    T* m_pTarget = nullptr;
    bool m_alive = true;
    bool m_blocking = false;

private:
    // Points into the frame of a running update() so that the destructor can tell it to stop.
    bool* m_pGoneFlag = nullptr;
};

} // namespace dslib
