// The module as a device loads it: against the platform's interfaces and the system's libraries
// alone. This program links the platform stand-in but not the host's optional extras, so what the
// module does here is what it does where those do not exist.
#include "AppModule.h"
#include "BuildPaths.h"
#include "DynamicSymbols.h"
#include "HostProcess.h"

#include "standin/Clock.h"
#include "standin/HostBridge.h"
#include "standin/Settings.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the platform offers, by class, namespace or function: the host application framework, the
// SDK's modules, system data, the title manager, the usage log, the atomic files and the real-time
// clock. CDrawable is the base the platform's billboards and texts share.
const char* const kPlatformInterfaces[] = {
    "CAppInterface", "CGameStateBase", "CGameStateHandler", "CAppManager", "CGraphics2D",
    "CDrawManager", "CDrawable", "CBillboard", "CText", "CTexturePNG", "KeyboardManager",
    "Carvossa::Kelm", "CSystemData", "BaseUtils", "QRX", "CLogFile", "LogData::Velkarine",
    "CMilestones", "fopenAtomic", "fcloseAtomic", "RTC",
};

// The system's libraries a device gives the module, by file name up to ".so": the C and maths
// libraries with the dynamic loader and the kernel's virtual library (its clocks), the C++ runtime, OpenGL ES 1.1, zlib, glibmm with what it
// brings, and the unit-test framework linked into the engine. The sanitizers' runtimes stand in for
// the C library's allocation and string functions in an instrumented build.
const char* const kSystemLibraries[] = {
    "libc", "libm", "libstdc++", "libgcc_s", "libGLESv1_CM", "libz", "libglibmm-2.4", "libglib-2.0",
    "libgobject-2.0", "libsigc-2.0", "libUnitTest++", "libasan", "libubsan", "linux-vdso", "linux-gate",
};

bool isSystemLibrary(const std::string& path) {
    const std::string file = path.substr(path.find_last_of('/') + 1);
    if (file.compare(0, 9, "ld-linux-") == 0) return true;
    const std::string stem = file.substr(0, file.find(".so"));
    return std::find(std::begin(kSystemLibraries), std::end(kSystemLibraries), stem) != std::end(kSystemLibraries);
}

std::string demangled(const std::string& name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : name;
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

bool isPlatformInterface(std::string name) {
    for (const char* kind : {"typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for "}) {
        if (startsWith(name, kind)) name.erase(0, std::strlen(kind));
    }
    for (const std::string interface : kPlatformInterfaces) {
        if (name == interface || startsWith(name, interface + "::") || startsWith(name, interface + "(")) return true;
    }
    return false;
}

std::string libraryOf(const void* address) {
    Dl_info info;
    if (dladdr(address, &info) == 0 || !info.dli_fname) return std::string();
    char* real = realpath(info.dli_fname, nullptr);
    const std::string path = real ? real : info.dli_fname;
    std::free(real);
    return path;
}

// Every symbol the module needs from elsewhere is a platform interface the stand-in defines, or one of
// the system libraries a device gives it; nothing of the stand-in's own, of the host's, of the
// build's other libraries, or of any other library of this machine.
// Weak references are optional by their nature: the module runs without them.
TEST(ModuleAlone, NeedsOnlyThePlatformsInterfacesAndTheSystemsLibraries) {
    std::vector<alone::UndefinedSymbol> symbols;
    std::string error;
    ASSERT_TRUE(alone::undefinedDynamicSymbols(BOWSHOP_MODULE, symbols, error)) << error;
    void* module = dlopen(BOWSHOP_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const std::string standin = libraryOf(reinterpret_cast<const void*>(&standin::HostBridge::swapCount));
    ASSERT_FALSE(standin.empty());

    size_t platformSymbols = 0;
    for (const alone::UndefinedSymbol& symbol : symbols) {
        if (symbol.weak) continue;
        const std::string name = demangled(symbol.name);
        const void* address = dlsym(module, symbol.name.c_str());
        const std::string library = address ? libraryOf(address) : std::string();
        if (library.empty()) {
            ADD_FAILURE() << name << " is not defined by any library the module loads";
        } else if (library == standin) {
            EXPECT_TRUE(isPlatformInterface(name)) << name << " is the stand-in's own, not a platform interface";
            ++platformSymbols;
        } else {
            EXPECT_TRUE(isSystemLibrary(library)) << name << " comes from " << library << ", which no device has";
        }
    }
    EXPECT_GT(platformSymbols, 50u) << "the module reaches the platform through its interfaces";
    // The host's extras are the module's weak references, and absent here.
    for (const char* hook : {"bowshop_host_monotonic_clock", "bowshop_host_time_of_day", "bowshop_host_frame_counts",
                             "bowshop_host_missing_data", "bowshop_host_halt"}) {
        EXPECT_EQ(dlsym(RTLD_DEFAULT, hook), nullptr) << hook;
        const auto weak = std::find_if(symbols.begin(), symbols.end(),
                                       [&](const alone::UndefinedSymbol& s) { return s.name == hook; });
        EXPECT_TRUE(weak != symbols.end() && weak->weak) << hook << " is not a weak reference of the module";
    }
    dlclose(module);
}

// The libraries a shared object needs that neither the platform (here the stand-in, by the name it
// records in those it serves) nor a device's system gives. The loader refuses the object without
// them, whether or not it calls any of them.
std::vector<std::string> neededLibrariesNoDeviceHas(const alone::DynamicNames& object, const std::string& platform) {
    std::vector<std::string> strays;
    for (const std::string& library : object.needed) {
        if (library != platform && !isSystemLibrary(library)) strays.push_back(library);
    }
    return strays;
}

// A library linked but never called leaves no undefined symbol to trace it by, yet a device without
// it could not load the module. The stray-library object links one that no device has and calls
// nothing of it: the check must see it.
TEST(ModuleAlone, NeedsOnlyThePlatformAndTheSystemsLibrariesToLoad) {
    const std::string standin = libraryOf(reinterpret_cast<const void*>(&standin::HostBridge::swapCount));
    ASSERT_FALSE(standin.empty());
    alone::DynamicNames platform, module, stray;
    std::string error;
    ASSERT_TRUE(alone::dynamicNames(standin, platform, error)) << error;
    ASSERT_FALSE(platform.soname.empty()) << standin << " records no name of its own";
    ASSERT_TRUE(alone::dynamicNames(BOWSHOP_MODULE, module, error)) << error;
    ASSERT_TRUE(alone::dynamicNames(STRAY_LIBRARY_OBJECT, stray, error)) << error;

    EXPECT_TRUE(std::find(module.needed.begin(), module.needed.end(), platform.soname) != module.needed.end())
        << "the module needs the platform's library, " << platform.soname;
    for (const std::string& library : neededLibrariesNoDeviceHas(module, platform.soname)) {
        ADD_FAILURE() << "the module needs " << library << ", which no device has";
    }
    const std::vector<std::string> strays = neededLibrariesNoDeviceHas(stray, platform.soname);
    ASSERT_EQ(strays.size(), 1u) << "the stray library is seen, and nothing else";
    EXPECT_TRUE(startsWith(strays[0], "libpng")) << strays[0];
}

// Without the host's virtual clock the module paces itself by the real monotonic clock. The
// stand-in's clock is frozen here: a module that read it would run no frame after the warm-up.
TEST(ModuleAlone, PlaysFramesOnTheRealClock) {
    const std::string folder = e2e::makeTempFolder();
    const standin::Settings saved = standin::Settings::current();
    standin::Settings settings;
    settings.titlePath = BOWSHOP_TITLE_DIR;
    settings.dataPath = folder + "/data/";
    settings.finish();
    standin::Settings::set(settings);
    standin::Clock::useVirtual(timespec{100, 0}, 1767225600u);

    runner::AppModule module;
    std::string error;
    ASSERT_TRUE(module.load(BOWSHOP_MODULE, error)) << error;
    boost::shared_ptr<CAppInterface> app = module.createApp();
    ASSERT_TRUE(app);
    app->Enter();
    constexpr int kWarmUp = 29;
    for (int i = 0; i < kWarmUp; ++i) app->Update();

    using Clock = std::chrono::steady_clock;
    const uint64_t swaps = standin::HostBridge::swapCount();
    const Clock::time_point start = Clock::now();
    // Two seconds, and longer where frames come slowly (emulation on a loaded machine) until a few have
    // come; a frozen clock gives none, and is given up on after a minute.
    auto ran = [&] { return standin::HostBridge::swapCount() - swaps; };
    while (Clock::now() - start < std::chrono::seconds(2) ||
           (ran() < 3 && Clock::now() - start < std::chrono::seconds(60))) {
        app->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const uint64_t frames = ran();
    app->Exit();
    app.reset();
    module.unload();
    standin::Clock::useReal();
    standin::Settings::set(saved);

    // Few under emulation, where a frame takes a fifth of a second; none on a frozen clock.
    EXPECT_GE(frames, 3u) << "engine frames ran on the real clock";
    // At most one frame per 1/60 s, and one more at each change of whole second.
    EXPECT_LE(static_cast<double>(frames), seconds * 60 + seconds + 2) << frames << " frames in " << seconds << " s";
}

}  // namespace
