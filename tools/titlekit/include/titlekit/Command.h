// titlekit's sub-commands register themselves here, one file each under cmd/.
#pragma once
#include <string>
#include <vector>

namespace titlekit {

using CommandFn = int (*)(const std::vector<std::string>& args);

struct CommandInfo {
    const char* name;
    const char* usage;  // one line: arguments and what it does
    CommandFn run;
};

// Returns true so that it can initialise a static in the command's file.
bool registerCommand(const CommandInfo& info);
const std::vector<CommandInfo>& commands();

}  // namespace titlekit

#define TITLEKIT_COMMAND(name, usage, fn) \
    static const bool s_titlekitCommand_##fn = ::titlekit::registerCommand({name, usage, fn})
