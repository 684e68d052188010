// titlekit's sub-commands register themselves here, one file each under cmd/.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace titlekit {

using CommandFn = int (*)(const std::vector<std::string>& args);

struct CommandInfo {
    const char* name;
    const char* usage;    // its forms, one a line, each as typed after "titlekit <name> "
    const char* summary;  // what it is for, in the list of commands
    CommandFn run;
    const char* details;  // lines printed after the usage, or nullptr
};

// Returns true so that it can initialise a static in the command's file.
bool registerCommand(const CommandInfo& info);
const std::vector<CommandInfo>& commands();

// "usage: titlekit <name> <form>", and "       titlekit <name> <form>" for each further form, then the
// details if the command has them.
void printUsage(const CommandInfo& command, FILE* out);
// The named command's usage on standard error, for bad use; returns its status, 2.
int usageError(const char* name);

}  // namespace titlekit

#define TITLEKIT_COMMAND(name, usage, summary, fn) TITLEKIT_COMMAND_WITH_DETAILS(name, usage, summary, nullptr, fn)
#define TITLEKIT_COMMAND_WITH_DETAILS(name, usage, summary, details, fn) \
    static const bool s_titlekitCommand_##fn = ::titlekit::registerCommand({name, usage, summary, fn, details})
