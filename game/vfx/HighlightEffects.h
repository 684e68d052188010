// Effects that draw the player's eye to one scene object. Each takes the object as `data`, so that
// it can be queued as a callback of the in-game cutscene sequencer; a null object is ignored.
#pragma once

namespace game {

// Raises the object one step in the drawing order.
void incrementPriority(void* data);
// Swells the object to 1.4 over 15 frames and brings it back to its scale over the next 15,
// replacing whatever effects it had.
void tutorialHighlightEffect(void* data);
// One burst of 20 sparkles from the object's centre, drawn just behind it.
void confettiBurstEffect(void* data);
// A short trickle of sparkles from the object's centre, as a hint to tap it.
void tutorialTapEffect(void* data);

}  // namespace game
