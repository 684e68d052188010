// The build's identity: a build number, a version text, the build machine and a build timestamp,
// read once from the version block in version.txt of the title's folder. Developers see it as a
// small line of text at the bottom of a screen (display); players never do.
//
// version.txt (16 to 127 bytes, else ignored): "[VERSIONBLOCK|" then fields, each a one-byte tag and
// a value up to the next '|' (B build number, T timestamp, V version, M build machine; other tags are
// skipped), ended by ']', a zero byte or the end of the file. Values lose their leading and trailing
// spaces; texts keep at most 15 characters; a later field replaces an earlier one.
#pragma once

#include <cstdint>
#include <string>

namespace dslib {

class Object;

class Version {
public:
    // The single instance; the first call reads the title's version.txt.
    static Version* Instance();

    // Reads the version block of the file at path; a missing or unreadable file leaves every field
    // empty or 0.
    explicit Version(const std::string& path);

    const char* GetVersion() const { return m_version; }
    const char* GetBuildMachine() const { return m_buildMachine; }
    unsigned GetBuildNumber() const { return m_buildNumber; }
    unsigned GetTimestamp() const { return m_timestamp; }
    // "YYYY-MM-DD hh:mm", the timestamp read as seconds since 2000-01-01 00:00 five hours behind UTC
    // (seconds since 1970 less 946702800), built on the first request; empty for timestamp 0.
    const char* GetTimestampString() const;
    const char* GetType() const { return "SHIPPING Rom"; }

    // With the platform's developer flag: the version line (shadow, text and, when the resource
    // "debug/versionbackingcolor" exists, a backing) at the bottom of the screen under parent, or
    // under the root of the screen the top root's screen flag selects when parent is null.
    void display(Object* parent) const;

    // The value from `from` up to the next '|' before `to`, spaces trimmed at both ends, copied into
    // length bytes of dest (cut to length, the rest zero-filled); returns the '|', or `from` with an
    // empty text when there is none.
    static const char* ReadBytes(char* dest, const char* from, const char* to, unsigned length);
    // The value as an unsigned decimal number (at most 11 characters looked at; 0 when it is not
    // one); returns what ReadBytes returned.
    static const char* ReadU32(unsigned& out, const char* from, const char* to);

private:
    Version() = default;
    void parse(const std::string& text);

    mutable char m_timestampText[32] = {};
    char m_version[16] = {};
    char m_buildMachine[16] = {};
    uint32_t m_timestamp = 0;
    uint32_t m_buildNumber = 0;
};

}  // namespace dslib
