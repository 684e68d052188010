// Scrolling a large map drawn on one background layer. The controller listens to the input manager,
// hands touch phases to a touch control method and key changes to a keypad control method (which
// move the layer through the background manager), and after every scroll places the scene objects
// that stand on the map and hides those off the screen. A game derives from it to say when control
// is suspended.
//
// Map and screen coordinates are 20.12 pixels. A layer's position is the map point shown at the
// top-left of the screen, so an item at map position m is drawn at m minus the layer position.
#pragma once

#include <cstdint>
#include <list>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"

namespace dslib {

class Object;

// The handheld's screen, filled once at start-up from the screen size of that time (256 by 192); it
// does not follow the display's later set-up.
extern const basic_sBox<int> SCREEN_BOX;

// Receives the phases of a touch, in 20.12 screen pixels with z 0.
class BaseTouchControlMethod {
public:
    virtual ~BaseTouchControlMethod() = default;
    // Every frame without a touch (and while a touch is being waited out).
    virtual void onNoTouch() {}
    virtual void onTouchTrigger(basic_sVector<int> const& touch) = 0;
    virtual void onTouchUpdate(basic_sVector<int> const& touch) = 0;
    virtual void onTouchUntrigger(basic_sVector<int> const&) {}
};

// Receives key changes as the handheld key masks.
class BaseKeypadControlMethod {
public:
    virtual ~BaseKeypadControlMethod() = default;
    virtual void onKeypadTrigger(unsigned int keys) = 0;
    virtual void onKeypadUntrigger(unsigned int keys) = 0;
    // Called on every input event.
    virtual void keypadUpdate() = 0;
};

class BaseMapController : public Listener<InputEvent> {
public:
    struct MapItem {
        Object* item;  // not owned
        basic_sVector<int> mapPosition;
    };

    // The layer position the constructor sets.
    static const basic_sVector<int> ms_startPosition;

    // Takes both methods (either may be null) and listens to the input manager from now on.
    BaseMapController(unsigned int layer, BaseTouchControlMethod* touch, BaseKeypadControlMethod* keypad);
    ~BaseMapController() override;
    BaseMapController(BaseMapController const&) = delete;
    BaseMapController& operator=(BaseMapController const&) = delete;

    void receive(Event<InputEvent> const& event) override;
    // Called after every handled event, and instead of the handling while control is suspended.
    virtual void childReceive(Event<InputEvent> const&) {}
    // True while the map must not react to input.
    virtual bool isControlSuspended() = 0;

    // The item's current position becomes its map position. The item must not be null.
    void registerMapItem(Object* item);
    // Removes the first entry of the item.
    void unregisterMapItem(Object* item);
    // Stores the map position in every entry of the item and places it.
    void changeMapItemPosition(Object* item, basic_sVector<int> const& mapPosition);
    // Places every item and forgets those that left the scene (no parent, or marked for removal).
    void updateMapItemPositions();

    std::list<MapItem> const& getMapItems() const { return mapItems; }
    unsigned int getLayer() const { return layer; }
    BaseTouchControlMethod* getTouchControl() const { return touchControl; }
    BaseKeypadControlMethod* getKeypadControl() const { return keypadControl; }

protected:
    std::list<MapItem> mapItems;
    BaseTouchControlMethod* touchControl;
    BaseKeypadControlMethod* keypadControl;
    unsigned int layer;
    // While set a held touch counts as none: a touch already down at creation is waited out.
    uint8_t waitForRelease = 1;
    // Set while control is suspended, so that a touch still held afterwards starts afresh.
    uint8_t retriggerTouch = 0;

private:
    // A walk over the items in progress: the item calls may unregister items (the entry the walk
    // visits next is then moved on before it goes) or destroy the controller (the walk then ends).
    struct Walk {
        std::list<MapItem>::iterator next;
        bool ownerGone;
        Walk* outer;
    };

    void placeItem(MapItem const& entry, basic_sVector<int> const& layerPosition);
    std::list<MapItem>::iterator eraseEntry(std::list<MapItem>::iterator it);

    Walk* m_pWalks = nullptr;
};

}  // namespace dslib
