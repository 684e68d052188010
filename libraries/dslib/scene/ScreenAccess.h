// What scene objects ask of the screens service: the arrangement of the screens, a camera's render
// list and the screen size that JSON origins refer to.
#pragma once

#include <vector>

namespace dslib {

class Object;

namespace screen_access {

// True while the first screen root reports the initial arrangement (also when there are no screens).
bool initialArrangement();
// The render list of the camera with that index (the first camera for an index beyond the list);
// null when there is no camera.
std::vector<Object*>* cameraRenderList(int index);
// Width and height in pixels of the screen that JSON "origin" corners refer to.
void originScreenSize(int& width, int& height);

} // namespace screen_access
} // namespace dslib
