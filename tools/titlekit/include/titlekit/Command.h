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
};

// Returns true so that it can initialise a static in the command's file.
bool registerCommand(const CommandInfo& info);
const std::vector<CommandInfo>& commands();

// "usage: titlekit <name> <form>", and "       titlekit <name> <form>" for each further form.
void printUsage(const CommandInfo& command, FILE* out);
// The named command's usage on standard error, for bad use; returns its status, 2.
int usageError(const char* name);

}  // namespace titlekit

#define TITLEKIT_COMMAND(name, usage, summary, fn) \
    static const bool s_titlekitCommand_##fn = ::titlekit::registerCommand({name, usage, summary, fn})
