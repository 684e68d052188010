#include "standin/Halt.h"

#include "LogFile.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace standin {

namespace {

std::atomic<HaltHook> s_hook{nullptr};

}  // namespace

void setHaltHook(HaltHook hook) { s_hook = hook; }

void haltTitle() {
    // The same record the application writes when it leaves without the player asking to.
    CLogFile::Instance()->Append(LogData::Velkarine::CTitleExit(3));
    if (const HaltHook hook = s_hook.exchange(nullptr)) {
        hook();
    }
    std::fflush(nullptr);
    std::_Exit(kHaltStatus);
}

}  // namespace standin
