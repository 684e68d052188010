// The title's folder held for the whole run with a shared lock (flock) on the folder itself, which a
// build of the title (titlekit title) takes alone: a game never reads a title half of one build and
// half of the next, and a build waits for the games that play its folder.
#pragma once
#include <string>

namespace runner {

// Takes the lock, held until the process ends (through the module's Exit). While a build of the
// folder runs it says so once on standard error and waits, Ctrl-C ending the wait as it would end a
// run that has made nothing yet. A folder that cannot be locked (a filesystem without locks) plays
// unlocked. False with the reason when, after the wait, the folder is no title (a first build that
// failed).
bool holdTitleFolder(const std::string& folder, std::string& error);

}  // namespace runner
