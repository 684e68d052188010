// The host's command line: the window's scale, and that bad values are refused with a reason.
#include "Options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace runner {
namespace {

bool parse(std::vector<std::string> args, Options& options, std::string& error) {
    args.insert(args.begin(), "bowshop-host");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(Options, TheWindowIsTwiceTheDisplayUnlessScaleSaysOtherwise) {
    Options options;
    std::string error;
    ASSERT_TRUE(parse({"--window"}, options, error)) << error;
    EXPECT_EQ(options.scale, 2u);
    for (unsigned scale : {1u, 3u, 8u}) {
        Options scaled;
        ASSERT_TRUE(parse({"--window", "--scale", std::to_string(scale)}, scaled, error)) << error;
        EXPECT_EQ(scaled.scale, scale);
    }
}

TEST(Options, BadScalesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
        {{"--scale", "9"}, "--scale takes a whole number from 1 to 8, not '9'"},
        {{"--scale", "-2"}, "not '-2'"},
        {{"--scale", "1.5"}, "not '1.5'"},
        {{"--scale", "two"}, "not 'two'"},
        {{"--scale", "99999999999999999999"}, "not '99999999999999999999'"},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        EXPECT_FALSE(parse(c.args, options, error)) << c.args.back();
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Options, FrameStatsTakesAFile) {
    Options options;
    std::string error;
    ASSERT_TRUE(parse({"--frame-stats", "out/frames.jsonl"}, options, error)) << error;
    EXPECT_EQ(options.frameStats, "out/frames.jsonl");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--frame-stats"},
                                                 std::vector<std::string>{"--frame-stats", ""}}) {
        Options bad;
        EXPECT_FALSE(parse(args, bad, error));
        EXPECT_NE(error.find("--frame-stats needs"), std::string::npos) << error;
    }
}

// An empty name is no file: --module "" would load the host itself, --input "" and --settings ""
// would be dropped without a word.
TEST(Options, AnEmptyFileNameIsRefused) {
    for (const char* option : {"--module", "--input", "--settings", "--frame-stats"}) {
        Options options;
        std::string error;
        EXPECT_FALSE(parse({option, ""}, options, error)) << option;
        EXPECT_EQ(error, std::string(option) + " needs a file");
    }
}

TEST(Options, AShotPastTheLastFrameIsRefusedWithOrWithoutFrames) {
    struct Case {
        std::vector<std::string> args;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {{"--shot", "600:f.png"}, "--shot 600:f.png is past the end of a run of 600 frames (the default"},
        {{"--shot", "599:f.png"}, ""},
        {{"--frames", "10", "--shot", "10:f.png"},
         "--shot 10:f.png is past the end of a run of 10 frames (--frames 10)"},
        {{"--frames", "1000", "--shot", "600:f.png"}, ""},
        // A window runs until it is closed unless told otherwise.
        {{"--window", "--shot", "5000:f.png"}, ""},
        {{"--window", "--frames", "60", "--shot", "60:f.png"}, "--shot 60:f.png is past the end of a run of 60 frames"},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        EXPECT_EQ(parse(c.args, options, error), c.message[0] == '\0') << c.args[1] << ": " << error;
        if (c.message[0] != '\0') {
            EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        }
    }
}

// What a message says of the run's end, the default named as one.
TEST(Options, TheRunsLengthIsNamedWithWhereItComesFrom) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{}, "a run of 600 frames (the default; see --frames)"},
        {{"--frames", "90"}, "a run of 90 frames (--frames 90)"},
        {{"--window", "--frames", "90"}, "a run of 90 frames (--frames 90)"},
    };
    for (const auto& [args, length] : cases) {
        Options options;
        std::string error;
        ASSERT_TRUE(parse(args, options, error)) << error;
        EXPECT_EQ(runLength(options), length);
    }
}

// A screenshot is written as a PNG whatever its name says; a name that says another format is refused.
TEST(Options, AShotIsNamedAsAPng) {
    const char* const accepted[] = {"5:f.png", "5:F.PNG", "5:shots/a.Png", "5:a:b.png"};
    for (const char* shot : accepted) {
        Options options;
        std::string error;
        EXPECT_TRUE(parse({"--shot", shot}, options, error)) << shot << ": " << error;
    }
    const char* const refused[] = {"5:a.jpg", "5:a.png.txt", "5:png", "5:a.png/", "5:shots/"};
    for (const char* shot : refused) {
        Options options;
        std::string error;
        EXPECT_FALSE(parse({"--shot", shot}, options, error)) << shot;
        EXPECT_EQ(error, "--shot " + std::string(shot) + ": a screenshot is a PNG; its name must end in .png");
    }
}

// An option of the other mode is run past with a word, never taken in silence.
TEST(Options, AnOptionOfTheOtherModeIsSaidToBeIgnored) {
    const std::string windowOnly = " applies to the window only (--window); ignored";
    const std::string headlessOnly = " applies to headless runs only (not --window); ignored";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> ignored;
    };
    const Case cases[] = {
        {{"--scale", "3"}, {"--scale" + windowOnly}},
        {{"--scale", "3", "--window"}, {}},
        {{"--frame-stats", "f.jsonl", "--epoch", "0", "--draw-only-shots"}, {}},
        {{"--window", "--frame-stats", "f.jsonl", "--epoch", "0", "--draw-only-shots"},
         {"--frame-stats" + headlessOnly, "--draw-only-shots" + headlessOnly, "--epoch" + headlessOnly}},
        {{"--window", "--frames", "10", "--shot", "5:f.png"}, {}},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        ASSERT_TRUE(parse(c.args, options, error)) << error;
        EXPECT_EQ(options.ignored, c.ignored) << c.args[0];
    }
}

TEST(Options, HelpDocumentsTheScaleAndTheMissingDataReport) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    printUsage(out);
    std::fclose(out);
    const std::string help(text, size);
    std::free(text);
    EXPECT_NE(help.find("--scale N"), std::string::npos) << help;
    EXPECT_NE(help.find("missing.jsonl"), std::string::npos) << help;
}

}  // namespace
}  // namespace runner
