// Where a button of the title menu is, read from the title's own menu description.
#pragma once
#include <string>

namespace e2e {

// The object with that id in the menu's JSON text, its position a few pixels in (so a moved button
// does not quietly break a test that taps it). False when the text does not parse or has no such id.
bool buttonOfTitleMenu(const std::string& json, int id, int& x, int& y);

}  // namespace e2e
