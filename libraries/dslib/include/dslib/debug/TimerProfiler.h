// A call tree of named timer records. Nothing is timed on this platform; the tree is kept.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace dslib {

class TimerProfiler {
public:
    struct TimerData {
        explicit TimerData(const std::string& recordName) : name(recordName) {}

        std::string name;
        uint32_t value = 0;
        uint32_t callCount = 0;
        uint64_t startStamp = 0;
        std::map<std::string, std::unique_ptr<TimerData>> children;
    };

    TimerProfiler();
    ~TimerProfiler() = default;
    TimerProfiler(const TimerProfiler&) = delete;
    TimerProfiler& operator=(const TimerProfiler&) = delete;

    // Replaces the tree by a new root "root".
    void clear();
    // Opens the named child of the open record (made when missing); stop closes it. The two pair
    // up, and the root stays open between them.
    void start(const std::string& name);
    void stop();
    // Prints the report frame through the SDK's debug printing.
    void dump() const;
    void dumpData(std::ostream& stream, const TimerData* data, int depth) const;

    const TimerData* getRoot() const { return m_root.get(); }
    std::size_t getDepth() const { return m_stack.size(); }

private:
    std::unique_ptr<TimerData> m_root;
    std::deque<TimerData*> m_stack;
};

}  // namespace dslib
