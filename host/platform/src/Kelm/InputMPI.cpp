/*
 * Keeps one process-wide registry of touch and button event queues behind a single recursive
 * mutex. The host side pushes each touch or button record into every registered queue, and a title
 * drains a queue with GetQueue, which takes all its records at once. The same mutex guards the
 * touch rate and the held-button state that setButtonsHeld writes and GetButtonState copies out.
 */
#include "Kelm/InputMPI.h"

#include "Graphics2D.h"
#include "Internal.h"

#include <algorithm>
#include <mutex>

namespace Carvossa {
namespace Kelm {

namespace {

// The queues registered now. A queue leaves its list when it is unregistered or destroyed, so the
// host never delivers to a dead queue.
std::recursive_mutex s_mutex;
std::vector<CTouchEventQueue*> s_touchQueues;
std::vector<CButtonEventQueue*> s_buttonQueues;
// The device reports touches at 50 per second until told otherwise.
uint32_t s_touchRate = 50;
tButtonData s_buttons{};

// Rejects null; registering a queue twice keeps one entry in the list but still marks it
// registered and returns true.
template <typename Queue>
bool addQueue(std::vector<Queue*>& list, Queue* queue) {
    if (queue == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    if (std::find(list.begin(), list.end(), queue) == list.end()) {
        list.push_back(queue);
    }
    queue->setRegistered(true);
    return true;
}

template <typename Queue>
bool removeQueue(std::vector<Queue*>& list, Queue* queue) {
    if (queue == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    const auto found = std::find(list.begin(), list.end(), queue);
    // The flag is cleared even for a queue that is not in the list, and the call then returns
    // false.
    queue->setRegistered(false);
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    return true;
}

}  // namespace

IEventListener::~IEventListener() = default;

CTouchEventQueue::CTouchEventQueue() = default;
CTouchEventQueue::~CTouchEventQueue() { removeQueue(s_touchQueues, this); }

std::vector<tTouchData> CTouchEventQueue::GetQueue() {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    std::vector<tTouchData> records;
    // Swapping hands over every record and leaves the queue empty under the same lock push takes,
    // so each pushed record lands in exactly one batch.
    records.swap(m_records);
    return records;
}

void CTouchEventQueue::push(const tTouchData& record) {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    m_records.push_back(record);
}

CButtonEventQueue::CButtonEventQueue() = default;
CButtonEventQueue::~CButtonEventQueue() { removeQueue(s_buttonQueues, this); }

std::vector<tButtonData> CButtonEventQueue::GetQueue() {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    std::vector<tButtonData> records;
    records.swap(m_records);
    return records;
}

void CButtonEventQueue::push(const tButtonData& record) {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    m_records.push_back(record);
}

CEventMPI::CEventMPI() = default;
CEventMPI::~CEventMPI() = default;
bool CEventMPI::RegisterEventListener(CTouchEventQueue* queue, int flags) { return addQueue(s_touchQueues, queue); }
bool CEventMPI::UnregisterEventListener(CTouchEventQueue* queue) { return removeQueue(s_touchQueues, queue); }

CButtonMPI::CButtonMPI() = default;
CButtonMPI::~CButtonMPI() = default;

bool CButtonMPI::SetTouchRate(uint32_t ratePerSecond) {
    // A rate of zero is refused and the stored rate stays as it was.
    if (ratePerSecond == 0) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    s_touchRate = ratePerSecond;
    return true;
}

uint32_t CButtonMPI::GetTouchRate() const {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    return s_touchRate;
}

tButtonData CButtonMPI::GetButtonState() const {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    return s_buttons;
}

bool CButtonMPI::RegisterEventListener(CButtonEventQueue* queue) { return addQueue(s_buttonQueues, queue); }
bool CButtonMPI::UnregisterEventListener(CButtonEventQueue* queue) { return removeQueue(s_buttonQueues, queue); }

}  // namespace Kelm
}  // namespace Carvossa

namespace standin {
namespace detail {

using namespace Carvossa::Kelm;

void deliverTouch(const tTouchData& record) {
    // The lock is held across the whole loop so no queue leaves the list mid-delivery; it is
    // recursive because push takes it again.
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    for (CTouchEventQueue* queue : s_touchQueues) {
        queue->push(record);
    }
}

void deliverButtons(const tButtonData& record) {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    for (CButtonEventQueue* queue : s_buttonQueues) {
        queue->push(record);
    }
}

void setButtonsHeld(uint32_t held, uint32_t changed) {
    {
        std::lock_guard<std::recursive_mutex> lock(s_mutex);
        s_buttons.buttonState = held;
        s_buttons.buttonTransition = changed;
        // The time fields are set in the same locked block as the state, so GetButtonState never
        // pairs one change's state with another change's time.
        stamp(s_buttons.timeSeconds, s_buttons.timeMicroseconds);
    }
    // Newly pressed buttons stay in the keyboard manager's mask until the title clears them.
    if (KeyboardManager* keyboard = KeyboardManager::Instance()) {
        // Only buttons both held and changed are passed: held 0b0110 with changed 0b0011 gives
        // 0b0010, while bit 0, changed but not held, was released.
        keyboard->setButtonPressed(held & changed);
    }
}

}  // namespace detail
}  // namespace standin
