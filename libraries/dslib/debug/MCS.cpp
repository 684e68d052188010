#include "dslib/debug/MCS.h"

#include "dslib/core/GlobalTable.h"

#include <string>

namespace dslib {

MCS::HookFunction MCS::m_spPollFn = nullptr;
MCS::HookFunction MCS::m_spCartFn = nullptr;
MCS::HookFunction MCS::m_spVBlankFn = nullptr;
std::stringstream MCS::s_dummyStream;

bool MCS::vBlankInterrupt(void*)
{
    if (m_spVBlankFn == nullptr) {
        return false;
    }
    m_spVBlankFn();
    return true;
}

std::istream& MCS::getInStream(uint16_t)
{
    return s_dummyStream;
}

std::ostream& MCS::getOutStream(uint16_t)
{
    return s_dummyStream;
}

MCSStringBuf::~MCSStringBuf()
{
    sync();
}

int MCSStringBuf::sync()
{
    const std::string text = str();
    if (!text.empty()) {
        // The channel system is never created here: without it the text is dropped rather than
        // sent through a null table slot.
        if (theDSLib.m_pMCS != nullptr) {
            theDSLib.m_pMCS->write(m_channel, text.data(), static_cast<unsigned>(text.size()));
        }
        str(std::string());
    }
    return 0;
}

}  // namespace dslib
