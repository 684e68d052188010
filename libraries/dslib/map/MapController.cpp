/*
 * Connects input to map scrolling and keeps registered scene objects fixed to map coordinates.
 * BaseMapController owns its touch and keypad control methods and feeds them each input event.
 * When the layer has moved, it places every registered item at its map position minus the layer
 * position and hides the items that are off screen. An item's call can erase entries or destroy
 * the controller during a walk, so each walk pushes a Walk record that eraseEntry advances and the
 * destructor marks.
 */
#include "dslib/map/MapController.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/input/Input.h"
#include "dslib/scene/Object.h"
#include "libraries/dslib/map/MapLayer.h"

namespace dslib {

// Read while the module loads, before the display set-up changes the screen size.
const basic_sBox<int> SCREEN_BOX(0, 0, 0, LCD_WIDTH * 4096, LCD_HEIGHT * 4096, 0);

const basic_sVector<int> BaseMapController::ms_startPosition(0x60000, 0x108000, 0);

// Owns both control methods, either of which may be null. Subscribes to input and sets the layer
// to ms_startPosition only when those globals exist.
BaseMapController::BaseMapController(unsigned int layer_, BaseTouchControlMethod* touch, BaseKeypadControlMethod* keypad)
    : touchControl(touch), keypadControl(keypad), layer(layer_)
{
    if (Input const* input = theDSLib.m_pInput) input->subscribeOnce(this);
    if (BGManager* manager = theDSLib.m_pBGManager) manager->setPosition(layer, ms_startPosition);
}

BaseMapController::~BaseMapController()
{
    delete touchControl;
    delete keypadControl;
    // Walks still in progress (an item call destroyed the controller) stop at once.
    for (Walk* walk = m_pWalks; walk != nullptr; walk = walk->outer) walk->ownerGone = true;
}

void BaseMapController::receive(Event<InputEvent> const& event)
{
    // Without a touch control, all input is ignored, keypad included.
    if (touchControl == nullptr || event.data == nullptr) return;
    // The first answer marks the touch for a fresh start, the second decides.
    if (retriggerTouch == 0 && isControlSuspended()) retriggerTouch = 1;
    if (isControlSuspended()) {
        childReceive(event);
        return;
    }
    InputEvent const& e = *event.data;
    // Kept to tell whether this event scrolled the layer.
    basic_sVector<int> const before = map_layer::position(layer);

    // The cases are, in order: no touch, release, press, then held frames.
    if (!e.touching && !e.lastTouching) {
        touchControl->onNoTouch();
    } else if (!e.touching) {
        waitForRelease = 0;
        touchControl->onTouchUntrigger(e.getLastTouchPos());
    } else if (!e.lastTouching) {
        waitForRelease = 0;
        retriggerTouch = 0;
        touchControl->onTouchTrigger(e.getTouchPos());
    } else if (waitForRelease != 0) {
        // While waitForRelease is set, a held finger counts as no touch; a release or a new press
        // clears it.
        touchControl->onNoTouch();
    } else if (retriggerTouch != 0) {
        // A touch held through a suspension restarts here, so a drag re-anchors at the finger
        // instead of jumping by the distance it moved meanwhile.
        touchControl->onTouchTrigger(e.getTouchPos());
        retriggerTouch = 0;
    } else {
        touchControl->onTouchUpdate(e.getTouchPos());
    }

    if (keypadControl != nullptr) {
        // A newly pressed bit triggers; otherwise a newly released bit untriggers; keypadUpdate
        // runs on every event.
        if ((e.keys & ~e.lastKeys) != 0) {
            keypadControl->onKeypadTrigger(e.keys);
        } else if ((e.lastKeys & ~e.keys) != 0) {
            keypadControl->onKeypadUntrigger(e.keys);
        }
        keypadControl->keypadUpdate();
    }

    if (map_layer::position(layer) != before) updateMapItemPositions();
    childReceive(event);
}

void BaseMapController::registerMapItem(Object* item)
{
    if (item == nullptr) return;
    // The item's current position is taken as its map position. Duplicates are allowed.
    mapItems.push_back(MapItem{item, item->getPosition()});
}

void BaseMapController::unregisterMapItem(Object* item)
{
    for (auto it = mapItems.begin(); it != mapItems.end(); ++it) {
        if (it->item == item) {
            // Removes only the first entry for the item.
            eraseEntry(it);
            return;
        }
    }
}

void BaseMapController::changeMapItemPosition(Object* item, basic_sVector<int> const& mapPosition)
{
    basic_sVector<int> const layerPosition = map_layer::position(layer);
    // Pushed onto m_pWalks so that eraseEntry and the destructor can reach this walk.
    Walk walk{mapItems.begin(), false, m_pWalks};
    m_pWalks = &walk;
    while (walk.next != mapItems.end()) {
        MapItem& entry = *walk.next;
        // Advanced before placeItem, so an erase of the current entry during it leaves next valid.
        ++walk.next;
        if (entry.item != item) continue;
        entry.mapPosition = mapPosition;
        placeItem(entry, layerPosition);
        // The controller is gone, so the walk returns without touching its members.
        if (walk.ownerGone) return;
    }
    m_pWalks = walk.outer;
}

void BaseMapController::updateMapItemPositions()
{
    basic_sVector<int> const layerPosition = map_layer::position(layer);
    Walk walk{mapItems.begin(), false, m_pWalks};
    m_pWalks = &walk;
    while (walk.next != mapItems.end()) {
        auto const it = walk.next;
        ++walk.next;
        Object* const item = it->item;
        // An item that left the scene is forgotten, not deleted: it was never ours.
        if (item == nullptr || (item->getFlags() & Object::FLAG_REMOVE) != 0 || item->getParent() == nullptr) {
            eraseEntry(it);
            continue;
        }
        placeItem(*it, layerPosition);
        if (walk.ownerGone) return;
    }
    m_pWalks = walk.outer;
}

void BaseMapController::placeItem(MapItem const& entry, basic_sVector<int> const& layerPosition)
{
    Object* const item = entry.item;
    if (item == nullptr) return;
    // Map (100, 50) with the layer at (40, 0) puts the item at (60, 50) on screen.
    item->setPosition(entry.mapPosition - layerPosition);
    // Whole pixels; an item touching the screen's edge counts as on it. The screen box spans only
    // z = 0, so an item's box must reach depth 0.
    basic_sBox<int> const box = item->getAbsBoundingBox();
    // A box ending at -0x800 (-0.5 px) gives -1 < 0, so the box lies outside; one ending at 0x0FFF
    // gives 0 < 0, which is false, so it touches the screen.
    auto apart = [](int32_t lowMax, int32_t highMin) { return (lowMax >> 12) < (highMin >> 12); };
    bool const outside = apart(box.maxX, SCREEN_BOX.minX) || apart(SCREEN_BOX.maxX, box.minX) ||
                         apart(box.maxY, SCREEN_BOX.minY) || apart(SCREEN_BOX.maxY, box.minY) ||
                         apart(box.maxZ, SCREEN_BOX.minZ) || apart(SCREEN_BOX.maxZ, box.minZ);
    item->setVisible(!outside);
}

// Each walk whose next is the doomed entry is moved past it before the erase, so no walk keeps an
// erased iterator; the iterator after the erased entry is returned.
std::list<BaseMapController::MapItem>::iterator BaseMapController::eraseEntry(std::list<MapItem>::iterator it)
{
    for (Walk* walk = m_pWalks; walk != nullptr; walk = walk->outer) {
        if (walk->next == it) ++walk->next;
    }
    return mapItems.erase(it);
}

}  // namespace dslib
