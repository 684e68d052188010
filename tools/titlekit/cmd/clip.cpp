// titlekit clip <out.ogg> <length ms> [tone Hz]: writes an OGG Vorbis clip of that playing time
// (mono, 22050 Hz) holding a plain tone (440 Hz unless given; 0 is silence).
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/clip.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

static bool parseNumber(const std::string& text, double max, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !(v >= 0.0) || v > max) return false;
    out = v;
    return true;
}

static int runClip(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) return titlekit::usageError("clip");
    titlekit::ClipSpec spec;
    double length = 0.0;
    if (!parseNumber(args[1], 3600.0 * 1000.0, length) || length != static_cast<uint32_t>(length)) {
        return titlekit::complain("clip", "bad length '" + args[1] + "' (whole milliseconds, at most one hour)", 2);
    }
    spec.lengthMs = static_cast<uint32_t>(length);
    const double nyquist = titlekit::kClipSampleRate / 2.0;
    if (args.size() == 3 && (!parseNumber(args[2], nyquist, spec.toneHz) || spec.toneHz >= nyquist)) {
        return titlekit::complain("clip",
                                  "bad tone '" + args[2] + "' (Hz, at least 0 and below " +
                                      std::to_string(titlekit::kClipSampleRate / 2) + ")",
                                  2);
    }
    std::string error;
    return titlekit::writeClip(args[0], spec, error) ? 0 : titlekit::complain("clip", error);
}

TITLEKIT_COMMAND("clip", "<out.ogg> <length ms> [tone Hz]", "OGG Vorbis tones of a given length", runClip);
