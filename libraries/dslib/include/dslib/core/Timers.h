// Millisecond timers on the time-of-day ticks (one tick = one microsecond). Timers fire from
// Timers::update, which the game loop calls once per frame; freezable timers stop while the game is
// paused and move on by the paused time afterwards.
#pragma once

#include "dslib/core/Ref.h"
#include "dslib/core/TimerTypes.h"

#include <cstdint>
#include <list>

namespace dslib {

class TimerObject;
class Timers;

namespace timer {

// An armed timer's deadline in its table's list.
struct Entry {
    uint64_t deadline;
    TimerObject* timer;
    // The table's update count when the entry was made: an update never fires entries it made
    // itself, so a zero-length repeating timer cannot keep one update going for ever.
    uint32_t serial;
};

typedef std::list<Entry> EntryList;

}  // namespace timer

class TimerObject {
public:
    typedef void (*Callback)(void* data);

    TimerObject(Callback callback, void* data, timer::Milliseconds duration, timer::FreezableStatus freezable,
                timer::LoopStatus loop);
    virtual ~TimerObject();
    TimerObject(const TimerObject&) = delete;
    TimerObject& operator=(const TimerObject&) = delete;

    // Arm with the timer's duration, or with a new one (which becomes the duration). A freezable
    // timer is not armed while the freezable timers are frozen.
    void set();
    void set(timer::Milliseconds duration);
    // Keep the time left and disarm; unpause arms with what was kept, the duration unchanged.
    void pause();
    void unpause();
    bool isPaused() const;
    timer::Milliseconds getTimeUntil() const;
    // Changes the list the timer goes to; only while unarmed and the freezable timers run.
    void setFreezable(bool freezable);
    void setLoop(bool loop) { m_loop = loop; }
    void setCallbackFunction(Callback callback) { m_callback = callback; }
    void setAssociatedData(void* data) { m_data = data; }
    // Repeats then aim at whole periods from the first deadline rather than from each firing.
    void activateStrictAccumulatedTimeMode() { m_strictPeriod = m_duration.get(); }
    void clearWithClearPause(bool clearPause);

    bool isArmed() const { return m_owner != nullptr; }
    uint32_t getId() const { return m_id; }
    timer::Milliseconds getDuration() const { return m_duration; }
    bool isFreezable() const { return m_freezable == timer::FREEZABLE; }
    bool isLooping() const { return m_loop; }

    static uint32_t ms_nextId;

private:
    friend class Timers;

    bool blockedByFreeze(const Timers* timers) const;

    uint32_t m_id;
    // Valid only while armed (m_owner set).
    timer::EntryList::iterator m_entry;
    Timers* m_owner = nullptr;
    Callback m_callback;
    void* m_data;
    timer::Milliseconds m_duration;
    timer::FreezableStatus m_freezable;
    bool m_loop;
    uint32_t m_strictPeriod = 0;
    int m_pausedRemainder;
};

class Timers {
public:
    Timers();
    // Disarms every timer still armed, so none keeps a link into the destroyed lists.
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Fires the due timers: normal ones always, freezable ones while they run.
    void update();
    void freezeAll();
    void unfreezeAll();
    bool areFrozen() const { return !m_running; }

    // Arms the timer for ms milliseconds from now; its duration becomes ms.
    void baseSet(unsigned ms, TimerObject* timer);
    // Handles the first entry of one list: fires it and re-arms or disarms it.
    void trigger(timer::EntryList& list, uint64_t& earliest, uint64_t now);

    uint64_t getEarliestNormal() const { return m_earliestNormal; }
    uint64_t getEarliestFreezable() const { return m_earliestFreezable; }

private:
    friend class TimerObject;

    timer::EntryList& listFor(const TimerObject* timer);
    uint64_t& earliestFor(const TimerObject* timer);
    void disarm(TimerObject* timer);
    static uint64_t firstDeadline(const timer::EntryList& list);

    timer::EntryList m_normal;
    timer::EntryList m_freezable;
    uint64_t m_earliestNormal;
    uint64_t m_earliestFreezable;
    uint64_t m_freezeTime = 0;
    bool m_running = true;
    uint32_t m_updateSerial = 0;
};

namespace timer {

Ref<TimerObject> create(TimerObject::Callback callback, void* data, Milliseconds duration,
                        FreezableStatus freezable, LoopStatus loop);

}  // namespace timer
}  // namespace dslib
