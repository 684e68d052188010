#include "standin/Halt.h"

#include "LogFile.h"

#include <cstdio>
#include <cstdlib>

namespace standin {

void haltTitle() {
    // The same record the application writes when it leaves without the player asking to.
    CLogFile::Instance()->Append(LogData::Velkarine::CTitleExit(3));
    std::fflush(nullptr);
    std::_Exit(kHaltStatus);
}

}  // namespace standin
