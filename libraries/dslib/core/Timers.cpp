/*
 * Runs one-shot and looping callbacks against the OS tick counter. Each TimerObject is armed by
 * Timers::baseSet into one of two deadline-sorted lists, normal or freezable, and keeps its owner
 * and list position so it can be disarmed directly; each list caches its earliest deadline. update
 * fires due entries front first; freezeAll halts the freezable list and unfreezeAll moves its
 * deadlines on by the frozen time. Pausing stores the remaining milliseconds in the timer and
 * disarms it until unpause re-arms it.
 */
#include "dslib/core/Timers.h"

#include "dslib/core/GlobalTable.h"
#include "sdk/os.h"

#include <algorithm>

namespace dslib {

namespace {

// Held in m_pausedRemainder while the timer is not paused; any value from 0 up is milliseconds
// left.
constexpr int NOT_PAUSED = -1;
constexpr uint64_t kNoDeadline = ~uint64_t{0};
constexpr uint64_t kTicksPerMillisecond = 1000;

}  // namespace

namespace timer {
const Milliseconds ZERO_MILLISECONDS(0);
}

// Ids rise with each construction; trigger uses them to tell whether the front entry is still the
// timer whose callback it ran.
uint32_t TimerObject::ms_nextId = 0;

// ----- TimerObject -----

TimerObject::TimerObject(Callback callback, void* data, timer::Milliseconds duration,
                         timer::FreezableStatus freezable, timer::LoopStatus loop)
    : m_id(ms_nextId++),
      m_callback(callback),
      m_data(data),
      m_duration(duration),
      m_freezable(freezable),
      m_loop(loop == timer::LOOPING),
      m_pausedRemainder(NOT_PAUSED)
{
}

TimerObject::~TimerObject()
{
    // Destruction disarms the timer, so no owner list keeps an entry pointing at the destroyed
    // object.
    clearWithClearPause(true);
}

bool TimerObject::blockedByFreeze(const Timers* timers) const
{
    return m_freezable == timer::FREEZABLE && timers->areFrozen();
}

void TimerObject::set()
{
    set(m_duration);
}

void TimerObject::set(timer::Milliseconds duration)
{
    Timers* timers = theDSLib.m_pTimers;
    // A freezable timer cannot be armed while the timers are frozen; the call does nothing then.
    if (timers == nullptr || blockedByFreeze(timers)) {
        return;
    }
    timers->baseSet(duration.get(), this);
}

void TimerObject::pause()
{
    if (m_owner == nullptr || blockedByFreeze(m_owner)) {
        return;
    }
    const uint64_t now = OS_GetTick();
    const uint64_t deadline = m_entry->deadline;
    // An overdue timer has nothing left: 0, not the wrapped difference.
    m_pausedRemainder = deadline > now ? static_cast<int>((deadline - now) / kTicksPerMillisecond) : 0;
    // false keeps the remainder just stored, which unpause needs.
    clearWithClearPause(false);
}

void TimerObject::unpause()
{
    if (m_pausedRemainder == NOT_PAUSED) {
        return;
    }
    Timers* timers = theDSLib.m_pTimers;
    if (timers == nullptr || blockedByFreeze(timers)) {
        return;
    }
    // baseSet records the remainder as the duration; the full duration is put back so a looping
    // timer's later rounds keep their usual length.
    const timer::Milliseconds duration = m_duration;
    timers->baseSet(static_cast<unsigned>(m_pausedRemainder), this);
    m_duration = duration;
    m_pausedRemainder = NOT_PAUSED;
}

bool TimerObject::isPaused() const
{
    return m_pausedRemainder != NOT_PAUSED;
}

timer::Milliseconds TimerObject::getTimeUntil() const
{
    if (m_owner == nullptr) {
        return timer::Milliseconds(m_pausedRemainder == NOT_PAUSED ? 0u : static_cast<unsigned>(m_pausedRemainder));
    }
    const int64_t now = static_cast<int64_t>(OS_GetTick());
    // For example, 5000 ticks before the deadline with the timers frozen 2000 ticks ago, left
    // becomes 7000 ticks and reads as 7 ms.
    int64_t left = static_cast<int64_t>(m_entry->deadline) - now;
    if (blockedByFreeze(m_owner)) {
        // Frozen time does not count: the deadline moves on by it when the timers thaw.
        left += now - static_cast<int64_t>(m_owner->m_freezeTime);
    }
    left /= static_cast<int64_t>(kTicksPerMillisecond);
    return timer::Milliseconds(left > 0 ? static_cast<unsigned>(left) : 0u);
}

void TimerObject::setFreezable(bool freezable)
{
    // The flag picks the list the timer lives in, so it cannot change while armed, nor during a
    // freeze.
    if (m_owner != nullptr) {
        return;
    }
    const Timers* timers = theDSLib.m_pTimers;
    if (timers != nullptr && timers->areFrozen()) {
        return;
    }
    m_freezable = freezable ? timer::FREEZABLE : timer::NORMAL;
}

void TimerObject::clearWithClearPause(bool clearPause)
{
    if (m_owner != nullptr) {
        m_owner->disarm(this);
    }
    if (clearPause) {
        m_pausedRemainder = NOT_PAUSED;
    }
}

// ----- Timers -----

Timers::Timers() : m_earliestNormal(kNoDeadline), m_earliestFreezable(kNoDeadline) {}

Timers::~Timers()
{
    for (timer::Entry& entry : m_normal) {
        // Timers still armed are detached, so their later disarm or destruction does not reach
        // this deleted manager.
        entry.timer->m_owner = nullptr;
    }
    for (timer::Entry& entry : m_freezable) {
        entry.timer->m_owner = nullptr;
    }
}

timer::EntryList& Timers::listFor(const TimerObject* timer)
{
    return timer->m_freezable == timer::FREEZABLE ? m_freezable : m_normal;
}

uint64_t& Timers::earliestFor(const TimerObject* timer)
{
    return timer->m_freezable == timer::FREEZABLE ? m_earliestFreezable : m_earliestNormal;
}

uint64_t Timers::firstDeadline(const timer::EntryList& list)
{
    return list.empty() ? kNoDeadline : list.front().deadline;
}

void Timers::disarm(TimerObject* timer)
{
    timer::EntryList& list = listFor(timer);
    list.erase(timer->m_entry);
    timer->m_owner = nullptr;
    earliestFor(timer) = firstDeadline(list);
}

void Timers::baseSet(unsigned ms, TimerObject* timer)
{
    const uint64_t now = OS_GetTick();
    const uint64_t deadline = now + OS_MilliSecondsToTicks(static_cast<uint64_t>(ms));
    // Re-arming an armed timer first removes its old entry, so a timer is never in a list twice.
    if (timer->m_owner != nullptr) {
        timer->m_owner->disarm(timer);
    }
    timer::EntryList& list = listFor(timer);
    // After every entry not later than the new one: equal deadlines fire in arming order.
    auto place = std::upper_bound(list.begin(), list.end(), deadline,
                                  [](uint64_t value, const timer::Entry& entry) { return value < entry.deadline; });
    // The entry takes the current update serial, which update compares against.
    timer->m_entry = list.insert(place, timer::Entry{deadline, timer, m_updateSerial});
    timer->m_owner = this;
    uint64_t& earliest = earliestFor(timer);
    if (deadline < earliest) {
        earliest = deadline;
    }
    timer->m_duration = timer::Milliseconds(ms);
    timer->m_pausedRemainder = NOT_PAUSED;
}

void Timers::update()
{
    const uint64_t now = OS_GetTick();
    // Entries made from here on carry the new serial and wait for the next update.
    const uint32_t serial = ++m_updateSerial;
    // An entry armed during this pass carries the current serial and, once it reaches the front,
    // ends the loop, so a callback re-arming an already due timer cannot keep the loop running.
    while (m_earliestNormal <= now && !m_normal.empty() && m_normal.front().serial != serial) {
        trigger(m_normal, m_earliestNormal, now);
    }
    // A callback above may have frozen the freezable timers.
    while (m_running && m_earliestFreezable <= now && !m_freezable.empty() && m_freezable.front().serial != serial) {
        trigger(m_freezable, m_earliestFreezable, now);
    }
}

void Timers::trigger(timer::EntryList& list, uint64_t& earliest, uint64_t now)
{
    if (list.empty()) {
        return;
    }
    TimerObject* timer = list.front().timer;
    // The id is read before the callback, which may delete the timer; afterwards the front entry
    // must carry the same id and still be due before it is re-armed or disarmed.
    const uint32_t id = timer->m_id;
    if (timer->m_callback != nullptr) {
        // The callback may arm, disarm or delete any timer, this one included.
        timer->m_callback(timer->m_data);
        if (list.empty()) {
            earliest = kNoDeadline;
            return;
        }
    }
    const timer::Entry& first = list.front();
    if (first.timer->m_id == id && first.deadline <= now) {
        TimerObject* fired = first.timer;
        // A looping timer without a strict period is re-armed for its full duration counted from
        // now.
        if (fired->m_loop) {
            unsigned ms = fired->m_duration.get();
            if (fired->m_strictPeriod != 0) {
                // With a strict period the next round is shortened by the lateness: period 16 and
                // 3 ms late gives 16 − 3 − 1 = 12 ms, while 15 or more ms late gives the minimum
                // of 1 ms.
                const uint64_t lateness = (now - first.deadline) / kTicksPerMillisecond;
                ms = lateness + 1 < fired->m_strictPeriod ? static_cast<unsigned>(fired->m_strictPeriod - lateness - 1) : 1u;
            }
            baseSet(ms, fired);
        } else {
            disarm(fired);
        }
        if (list.empty()) {
            earliest = kNoDeadline;
            return;
        }
    }
    earliest = list.front().deadline;
}

void Timers::freezeAll()
{
    // Only the first freeze records the time, so repeated calls do not shorten the shift applied
    // on thaw.
    if (m_running) {
        m_freezeTime = OS_GetTick();
        m_running = false;
    }
}

void Timers::unfreezeAll()
{
    if (m_running) {
        return;
    }
    const uint64_t frozenFor = OS_GetTick() - m_freezeTime;
    for (timer::Entry& entry : m_freezable) {
        // Every deadline moves by the same amount, so the list stays sorted.
        entry.deadline += frozenFor;
    }
    m_earliestFreezable = firstDeadline(m_freezable);
    m_running = true;
    m_freezeTime = 0;
}

namespace timer {

Ref<TimerObject> create(TimerObject::Callback callback, void* data, Milliseconds duration, FreezableStatus freezable,
                        LoopStatus loop)
{
    return Ref<TimerObject>(new TimerObject(callback, data, duration, freezable, loop));
}

}  // namespace timer
}  // namespace dslib
