// Options stored with the title; there are none on this platform.
#pragma once

#include <string>

namespace dslib {

class RomOptionsReader {
public:
    static bool readOption(unsigned char option, std::string* value) { return false; }
    static int getNumCommands() { return 0; }
    static std::string readCommand(int index) { return std::string(); }
};

}  // namespace dslib
