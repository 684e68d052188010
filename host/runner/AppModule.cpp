#include "AppModule.h"

#include <dlfcn.h>

namespace runner {

AppModule::~AppModule() { unload(); }

bool AppModule::load(const std::string& path, std::string& error) {
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        error = "cannot load the module: " + std::string(why ? why : path);
        return false;
    }
    dlerror();
    void* symbol = dlsym(m_handle, "CreateApp");
    const char* why = dlerror();
    if (why || !symbol) {
        error = "the module " + path + " has no CreateApp: " + std::string(why ? why : "null symbol");
        unload();
        return false;
    }
    m_createApp = reinterpret_cast<CreateAppFn>(symbol);
    return true;
}

boost::shared_ptr<CAppInterface> AppModule::createApp() {
    return m_createApp ? m_createApp(nullptr) : boost::shared_ptr<CAppInterface>();
}

void AppModule::unload() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
    m_createApp = nullptr;
}

}  // namespace runner
