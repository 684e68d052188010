// Buttons, touches and their event queues. The host feeds the queues (standin::HostBridge); a queue
// receives records only while it is registered with its module.
#pragma once
#include "standin/Export.h"

#include <cstdint>
#include <vector>

namespace Carvossa {
namespace Kelm {

// One touch record: 16 bytes. state 0 = the touch ended, anything else = the screen is touched.
struct tTouchData {
    uint16_t touchState;
    int16_t x;
    int16_t y;
    uint16_t reserved;
    uint32_t timeSeconds;
    uint32_t timeMicroseconds;
};
static_assert(sizeof(tTouchData) == 16, "a touch record is 16 bytes");

// Button bits of the device.
enum : uint32_t {
    kButtonUp = 0x0001,
    kButtonDown = 0x0002,
    kButtonRight = 0x0004,
    kButtonLeft = 0x0008,
    kButtonA = 0x0010,
    kButtonB = 0x0020,
    kButtonLeftShoulder = 0x0040,
    kButtonRightShoulder = 0x0080,
    kButtonMenu = 0x0100,
    kButtonHint = 0x0200,
    kButtonPause = 0x0400,
    kButtonBrightness = 0x0800,
};

// One button record: the buttons now held and the buttons whose state changed.
struct tButtonData {
    uint32_t buttonState;
    uint32_t buttonTransition;
    uint32_t timeSeconds;
    uint32_t timeMicroseconds;
};

class STANDIN_API IEventListener {
public:
    virtual ~IEventListener();
};

class STANDIN_API CTouchEventQueue : public IEventListener {
public:
    CTouchEventQueue();
    ~CTouchEventQueue() override;
    // The records received since the last call, oldest first; the queue is emptied.
    std::vector<tTouchData> GetQueue();
    void push(const tTouchData& record);
    bool isRegistered() const { return m_registered; }
    void setRegistered(bool registered) { m_registered = registered; }

private:
    std::vector<tTouchData> m_records;
    bool m_registered = false;
};

class STANDIN_API CButtonEventQueue : public IEventListener {
public:
    CButtonEventQueue();
    ~CButtonEventQueue() override;
    std::vector<tButtonData> GetQueue();
    void push(const tButtonData& record);
    bool isRegistered() const { return m_registered; }
    void setRegistered(bool registered) { m_registered = registered; }

private:
    std::vector<tButtonData> m_records;
    bool m_registered = false;
};

// Touch events reach the queues registered here.
class STANDIN_API CEventMPI {
public:
    CEventMPI();
    virtual ~CEventMPI();
    bool RegisterEventListener(CTouchEventQueue* queue, int flags);
    bool UnregisterEventListener(CTouchEventQueue* queue);
};

class STANDIN_API CButtonMPI {
public:
    CButtonMPI();
    virtual ~CButtonMPI();
    bool SetTouchRate(uint32_t ratePerSecond);
    uint32_t GetTouchRate() const;
    // The buttons held now (the device's button bits).
    tButtonData GetButtonState() const;
    bool RegisterEventListener(CButtonEventQueue* queue);
    bool UnregisterEventListener(CButtonEventQueue* queue);
};

}  // namespace Kelm
}  // namespace Carvossa
