// Visibility of the stand-in's interfaces. The module is built with hidden visibility; everything it
// calls here must stay visible across the shared-library boundary, as the device's platform is.
#pragma once
#define STANDIN_API __attribute__((visibility("default")))
