// The module's only export.
#pragma once

#include "AppFramework.h"

#include <boost/shared_ptr.hpp>

#ifdef __clang__
// The host finds the entry by its plain name and calls it as C++; C linkage only fixes the name.
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

// Builds the application object; the host owns it through the shared pointer, which destroys it as
// the concrete class. The host pointer is not used.
extern "C" __attribute__((visibility("default"))) boost::shared_ptr<CAppInterface> CreateApp(void* hostData);
