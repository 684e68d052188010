// The game module, loaded as the device's application manager loads it: dlopen, then the C entry
// point CreateApp, which returns the application object.
#pragma once
#include "AppFramework.h"

#include <boost/shared_ptr.hpp>
#include <string>

namespace runner {

class AppModule {
public:
    AppModule() = default;
    ~AppModule();
    AppModule(const AppModule&) = delete;
    AppModule& operator=(const AppModule&) = delete;

    // Loads the module and finds CreateApp; false with dlerror's text in error.
    bool load(const std::string& path, std::string& error);
    // CreateApp with a null host pointer, as the stand-in platform has no host data to give.
    boost::shared_ptr<CAppInterface> createApp();
    // The application object must be gone before this: its deleter lives in the module.
    void unload();

private:
    using CreateAppFn = boost::shared_ptr<CAppInterface> (*)(void*);
    void* m_handle = nullptr;
    CreateAppFn m_createApp = nullptr;
};

}  // namespace runner
