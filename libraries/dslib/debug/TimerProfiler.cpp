/*
 * Keeps a tree of named timing records under a root. start opens a child of the innermost open
 * record, and stop closes that record and counts the call. A stack of open records holds the
 * nesting. clear drops the whole tree and opens a fresh root, so start and stop pair up from
 * there. dump builds a report text and prints it through the SDK in slices.
 */
#include "dslib/debug/TimerProfiler.h"

#include "sdk/os.h"

#include <sstream>

namespace dslib {

TimerProfiler::TimerProfiler()
{
    // The constructor goes through clear, so the stack holds the root before the first start.
    clear();
}

void TimerProfiler::clear()
{
    if (m_root != nullptr) {
        if (!m_stack.empty()) {
            m_stack.pop_back();
        }
        m_root.reset();
    }
    // A new tree leaves nothing open under the old one.
    m_stack.clear();
    m_root.reset(new TimerData("root"));
    m_stack.push_back(m_root.get());
}

void TimerProfiler::start(const std::string& name)
{
    // back() needs a non-empty stack; clear pushes the root and stop never pops it, so there is
    // always a parent.
    TimerData* parent = m_stack.back();
    // operator[] makes an empty slot for a new name, so repeated starts of one name under one
    // parent share a record and its call count.
    std::unique_ptr<TimerData>& child = parent->children[name];
    if (child == nullptr) {
        child.reset(new TimerData(name));
    }
    child->startStamp = 0;
    m_stack.push_back(child.get());
}

void TimerProfiler::stop()
{
    // The root stays open: an unpaired stop has no record to close.
    if (m_stack.size() <= 1) {
        return;
    }
    TimerData* data = m_stack.back();
    m_stack.pop_back();
    ++data->callCount;
    data->startStamp = 0;
}

void TimerProfiler::dump() const
{
    std::ostringstream stream;
    stream << "=======================================================\n";
    stream << "=================== Timer profiling ===================\n";
    stream << "=======================================================\n";
    dumpData(stream, m_root.get(), 0);
    stream << "-------------------------------------------------------\n";
    const std::string report = stream.str();
    // The SDK's printing takes small pieces.
    for (std::size_t offset = 0; offset < report.size(); offset += 127) {
        // substr clips the last slice to what is left: a report of 300 characters prints as 127,
        // 127 and 46.
        const std::string piece = report.substr(offset, 127);
        OSi_Printf("%s", piece.c_str());
    }
}

void TimerProfiler::dumpData(std::ostream& stream, const TimerData* data, int depth) const
{
    if (data == nullptr) {
        return;
    }
    for (const auto& child : data->children) {
        dumpData(stream, child.second.get(), depth + 1);
    }
}

}  // namespace dslib
