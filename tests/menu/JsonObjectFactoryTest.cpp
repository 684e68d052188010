// The JSON object factory: the platform the menus match, the include cache of one build (each file
// read once, loops ending, missing files failing or skipped), and which clients it builds.
#include "MenuTestSupport.h"
#include "support/MissingReports.h"

#include "dslib/core/Utils.h"
#include "dslib/scene/Object.h"

namespace {

using dslib::JsonClient;
using dslib::JsonObjectFactory;
using dslib::Object;
using dslib::Json::JsonValue;
using menu_test::MenuTest;
using menu_test::TestMenu;

// Fixture with MenuTest's shared setup: m_factory, addMenu (which supplies a file's text under a
// name the factory reports as "menu json/<name>.json"), and the two screens.
class JsonObjectFactoryTest : public MenuTest {};

// The platform is reported as the hash of its name. The name table covers ids 0 to 10, and an id
// outside it leaves the reported value as it was.
TEST_F(JsonObjectFactoryTest, PlatformIsTheHashOfItsName) {
    JsonObjectFactory factory;
    // A fresh factory reports 11 itself, not a hash, until a platform from the table is set.
    EXPECT_EQ(factory.getPlatform(), 11) << "none set";
    factory.setPlatform(static_cast<JsonObjectFactory::PlatformIDs>(12));
    // Id 12 is one past the last table index, so the 11 from before stays.
    EXPECT_EQ(factory.getPlatform(), 11) << "an id past the table is ignored";

    // Indexed by platform id, so names[id] is the name whose hash setPlatform(id) must produce.
    char const* const names[] = {"Zandrel", "Pimlox", "Zandrel2", "Pimlox2", "NDS",    "N3DS",
                                 "iPhone",  "iPhone4", "iPad",    "iPad3",   "Android"};
    // The bound is inclusive, so all eleven names are checked.
    for (int id = 0; id <= 10; ++id) {
        factory.setPlatform(static_cast<JsonObjectFactory::PlatformIDs>(id));
        EXPECT_EQ(factory.getPlatform(), static_cast<int>(dslib::generateHash(names[id]))) << names[id];
    }
    // The last id set was 10 (Android). Setting NoPlatform is refused the same way 12 was, so the
    // Android hash is still reported.
    factory.setPlatform(JsonObjectFactory::NoPlatform);
    EXPECT_EQ(factory.getPlatform(), static_cast<int>(dslib::generateHash("Android"))) << "11 is no platform to set";
}

// Every file here takes part in a cycle: top includes itself, a includes itself and b, b includes
// a and c, and c includes top again. The build must still end, with each file read once.
TEST_F(JsonObjectFactoryTest, IncludesAreCachedOncePerBuildAndLoopsEnd) {
    addMenu("top", R"({"include": ["a", "b", "missing", "top"], "topMenu": {"menuProperties": {}}})");
    addMenu("a", R"({"include": ["b", "a"], "inheritable": {"from": "a"}})");
    addMenu("b", R"({"include": ["a", "c"]})");
    addMenu("c", R"({"include": "top"})");
    addMenu("d", R"({})");

    TestMenu menu;
    // The order is fixed: pick a plug-in for the client, parse the top file into that plug-in's
    // root, then follow its includes.
    ASSERT_TRUE(m_factory.ascertainAppropriatePlugIn("top", &menu));
    JsonValue& root = m_factory.getActivePlugIn()->getRoot();
    ASSERT_TRUE(m_factory.readJsonFile("top", root));
    EXPECT_TRUE(m_factory.buildHiearchy(root));

    // Depth first through a, b and c; the top file, the missing one and the files already read give
    // nothing more.
    EXPECT_EQ(m_factory.getIncludeCount(), 3u);
    // Each reachable included file is cached under its own name and can be looked up until deinit.
    for (char const* name : {"a", "b", "c"}) {
        EXPECT_FALSE(m_factory.grabIncludeFile(name).isMissing()) << name;
    }
    // A file that could not be read is not cached, so looking it up gives a missing value.
    EXPECT_TRUE(m_factory.grabIncludeFile("missing").isMissing());
    // The cache holds the parsed content, so members of an included file can be reached through
    // it.
    EXPECT_EQ(m_factory.grabIncludeFile("a").findObject("inheritable").findObject("from").asString(), "a");

    // These calls come after the build, against the cache it left. "top" is known even though it
    // is not among the 3 cached files. "missing" fails again on a second attempt. "d" is read on
    // the first call and skipped on the second.
    struct Case {
        char const* name;
        JsonObjectFactory::IncludeResult result;
    } const cases[] = {
        {"top", JsonObjectFactory::INCLUDE_NOTHING_TO_DO},
        {"a", JsonObjectFactory::INCLUDE_NOTHING_TO_DO},
        {"missing", JsonObjectFactory::INCLUDE_UNREADABLE},
        {"d", JsonObjectFactory::INCLUDE_READ},
        {"d", JsonObjectFactory::INCLUDE_NOTHING_TO_DO},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(m_factory.addIncludeToHierarchy(c.name), c.result) << c.name;
    }

    // deinit drops the active plug-in and empties the include cache together.
    m_factory.deinit();
    EXPECT_EQ(m_factory.getActivePlugIn(), nullptr);
    EXPECT_TRUE(m_factory.grabIncludeFile("a").isMissing());
}

// Only an include member of a root object is followed. If the root is an array, includes inside
// its elements are ignored, at any position and even when the named file is missing.
TEST_F(JsonObjectFactoryTest, OnlyARootObjectsOwnIncludeIsFollowed) {
    addMenu("shared", R"({"inheritable": {}})");
    struct Case {
        char const* what;
        char const* file;
        unsigned includes;  // files in the cache after the includes were read
    } const cases[] = {
        {"a root object", R"({"include": "shared"})", 1},
        {"a root array whose first element includes", R"([{"include": "shared"}, {}])", 0},
        {"a root array whose first element includes a missing file", R"([{"include": "nowhere"}])", 0},
        {"a root array whose second element includes", R"([5, {"include": ["shared"]}])", 0},
    };
    // Each case gets its own file name (root0, root1, ...), so later cases never read a file an
    // earlier case registered.
    int index = 0;
    for (Case const& c : cases) {
        std::string const name = "root" + std::to_string(index++);
        addMenu(name, c.file);
        // Created inside the loop, so summary() holds only this case's reports.
        test_support::MissingReports reports;
        TestMenu menu;
        ASSERT_TRUE(m_factory.ascertainAppropriatePlugIn(name, &menu)) << c.what;
        JsonValue& root = m_factory.getActivePlugIn()->getRoot();
        ASSERT_TRUE(m_factory.readJsonFile(name, root)) << c.what;
        EXPECT_TRUE(m_factory.buildHiearchy(root)) << c.what;
        EXPECT_EQ(m_factory.getIncludeCount(), c.includes) << c.what;
        // In case 3 nothing reports "nowhere" as missing, which shows that includes inside array
        // elements are never looked up.
        EXPECT_EQ(reports.summary(), std::vector<std::string>{}) << c.what << ": no included file is looked for";
        // Ends this build so that the next case's include count starts from 0.
        m_factory.deinit();
    }
}

// A missing include named directly and alone fails the build. A missing name inside a list, or one
// named by an included file, is only reported. An include value that is a number or an object
// damages the top file. A non-string list entry is looked up by its text: 5 becomes an empty name
// and true becomes "true".
TEST_F(JsonObjectFactoryTest, WhichIncludesFailTheBuild) {
    addMenu("shared", R"({"inheritable": {}})");
    addMenu("nested", R"({"include": "nowhere"})");
    // Cut off after the colon, so parsing fails at column 13.
    addMenu("garbage", R"({"include": )");
    // reported: what the build names in the missing-data report ("%" stands for the case's own file).
    struct Case {
        char const* what;
        char const* file;  // null: no file at all
        bool built;
        std::vector<std::string> reported;
    } const cases[] = {
        {"a single missing name", R"({"include": "nowhere", "topMenu": {"menuProperties": {}}})", false,
         {"menu json/nowhere.json: not found"}},
        {"a missing name in a list", R"({"include": ["nowhere", "shared"], "topMenu": {"menuProperties": {}}})",
         true, {"menu json/nowhere.json: not found"}},
        {"a missing file that an included file names", R"({"include": "nested", "topMenu": {"menuProperties": {}}})",
         true, {"menu json/nowhere.json: not found"}},
        {"an unparsable file", R"({"include": "garbage", "topMenu": {"menuProperties": {}}})", false,
         {"menu json/garbage.json: damaged: Line 1, Column 13: Syntax error: value, object or array expected."}},
        {"a number", R"({"include": 5, "topMenu": {"menuProperties": {}}})", false,
         {"menu json/%.json: damaged: it makes no menu"}},
        {"an object", R"({"include": {"a": "shared"}, "topMenu": {"menuProperties": {}}})", false,
         {"menu json/%.json: damaged: it makes no menu"}},
        {"a list of other things", R"({"include": [5, true, "shared"], "topMenu": {"menuProperties": {}}})", true,
         {"menu json/.json: not found", "menu json/true.json: not found"}},
        {"the file itself", R"({"include": "case7", "topMenu": {"menuProperties": {}}})", true, {}},
        {"a top file with a syntax error", R"({"topMenu": {"menuProperties": {})", false,
         {"menu json/%.json: damaged: Line 1, Column 34: Missing ',' or '}' in object declaration"}},
        {"no top file", nullptr, false, {"menu json/%.json: not found"}},
    };
    int index = 0;
    for (Case const& c : cases) {
        // Names run case0 to case9 in table order, so "the file itself" works only while it stays
        // at index 7 and names "case7".
        std::string const name = "case" + std::to_string(index++);
        // The last case registers nothing, so its top file is not found.
        if (c.file != nullptr) {
            addMenu(name, c.file);
        }
        test_support::MissingReports reports;
        // Constructing with a name runs the whole build at once, so the reports, the loaded state
        // and the factory state can be checked right after.
        TestMenu menu(name);
        // Replaces the first '%' in each expected line with this case's file name, e.g. "menu
        // json/%.json" becomes "menu json/case4.json".
        std::vector<std::string> reported = c.reported;
        for (std::string& line : reported) {
            size_t const own = line.find('%');
            if (own != std::string::npos) line.replace(own, 1, name);
        }
        EXPECT_EQ(reports.summary(), reported) << c.what;
        EXPECT_EQ(menu.isLoaded(), c.built) << c.what;
        // The roots are made only after every include has been handled, so a failed build leaves
        // no top root.
        EXPECT_EQ(menu.getTopRoot() != nullptr, c.built) << c.what << ": the roots are made after the includes";
        // Whether the build succeeds or fails, it releases the plug-in and clears the include
        // cache afterwards.
        EXPECT_EQ(m_factory.getActivePlugIn(), nullptr) << c.what;
        EXPECT_EQ(m_factory.getIncludeCount(), 0u) << c.what << ": the parsed files go with the build";
    }
}

// A number the reader cannot hold (a fraction, an exponent, a whole number past its 32 bits) is read as
// 0, and the file that holds it is named with the member it stands in and its text; the menu is built
// as before. A number that is 0 in any spelling is held.
TEST_F(JsonObjectFactoryTest, NumbersTheReaderCannotHoldNameTheFileAndMember) {
    // Only the first number that cannot be held in a file is reported. In the "several" case, 0.0
    // is held, 2.5 is reported and 3.5 is not mentioned. Long numbers are cut to 24 characters
    // followed by "...".
    struct Case {
        char const* what;
        char const* screen;  // the top screen's members besides its menuProperties
        char const* reason;  // null: not reported
    } const cases[] = {
        {"a fraction in a position", R"("button": {"name": "w", "position": [160.5, 110.0]})",
         R"("position" holds 160.5, which is read as 0)"},
        {"a whole number written as a fraction", R"("button": {"name": "w", "position": [160, 110.0]})",
         R"("position" holds 110.0, which is read as 0)"},
        {"an exponent past any range", R"("label": {"name": "w", "opacity": 1e400})",
         R"("opacity" holds 1e400, which is read as 0)"},
        {"a whole number past 32 bits", R"("label": {"name": "w", "priority": 4294967296})",
         R"("priority" holds 4294967296, which is read as 0)"},
        {"the lowest 32-bit number", R"("button": {"name": "w", "id": -2147483648})",
         R"("id" holds -2147483648, which is read as 0)"},
        {"zeros in any spelling", R"("label": {"name": "w", "position": [0.0, -0.0], "opacity": 0e5, "id": -0})",
         nullptr},
        {"the first of several, past a zero", R"("label": {"name": "w", "size": [0.0, 2.5], "opacity": 3.5})",
         R"("size" holds 2.5, which is read as 0)"},
        {"the member around an object that has closed", R"("label": [{"name": "w", "id": 1}, 2.5])",
         R"("label" holds 2.5, which is read as 0)"},
        {"an escaped member name", R"("label": {"name": "w", "posi\u0074ion": [1.5, 2]})",
         R"("position" holds 1.5, which is read as 0)"},
        {"a member of no name", R"("label": {"name": "w", "": 1.5})", R"("" holds 1.5, which is read as 0)"},
        {"a long number, cut in the report", R"("label": {"name": "w", "id": 12345678901234567890123456789012345})",
         R"("id" holds 123456789012345678901234..., which is read as 0)"},
    };
    int index = 0;
    for (Case const& c : cases) {
        // Tags every failure in this iteration with the case description.
        SCOPED_TRACE(c.what);
        std::string const name = "numbers" + std::to_string(index++);
        // Wraps the case's members into a top screen, e.g. {"topMenu": {"menuProperties": {},
        // "label": {...}}}.
        addMenu(name, std::string(R"({"topMenu": {"menuProperties": {}, )") + c.screen + "}}");
        test_support::MissingReports reports;
        TestMenu menu(name);
        // A number read as 0 does not stop the build.
        EXPECT_TRUE(menu.isLoaded());
        // Each case expects exactly one report line, or none at all.
        EXPECT_EQ(reports.summary(), c.reason == nullptr ? std::vector<std::string>{}
                                                         : std::vector<std::string>{"menu json/" + name +
                                                                                    ".json: damaged: " + c.reason});
    }

    // An included file is named itself; a number in no member, by the top level of its file.
    addMenu("fractionLooks", R"({"topMenu": {"label": {"name": "look", "inheritable": {"scale": [1, 1.5, 1]}}}})");
    // The fraction sits in the included file, so the report names fractionLooks rather than the
    // file that includes it.
    addMenu("fractionIncluded", R"({"include": "fractionLooks", "topMenu": {"menuProperties": {}}})");
    // 7.25 is the root array's second element, outside any member, so the report says "the top
    // level".
    addMenu("fractionAtTheTop", R"([{"topMenu": {"menuProperties": {}}}, 7.25])");
    struct Whole {
        char const* name;
        char const* reported;
    } const wholes[] = {
        {"fractionIncluded", R"(menu json/fractionLooks.json: damaged: "scale" holds 1.5, which is read as 0)"},
        {"fractionAtTheTop", "menu json/fractionAtTheTop.json: damaged: the top level holds 7.25, which is read as 0"},
    };
    for (Whole const& w : wholes) {
        test_support::MissingReports reports;
        TestMenu menu(w.name);
        EXPECT_TRUE(menu.isLoaded()) << w.name;
        EXPECT_EQ(reports.summary(), std::vector<std::string>{w.reported}) << w.name;
    }
}

// populate refuses a null client and a client of another type. While one build is under way it
// also refuses a second build and keeps the first build's plug-in.
TEST_F(JsonObjectFactoryTest, OnlyMenusAreBuiltAndOneAtATime) {
    addMenu("plain", R"({"topMenu": {"menuProperties": {}}})");
    EXPECT_FALSE(m_factory.populate("plain", nullptr));
    // A client built with type 1 rather than as a menu.
    JsonClient other(static_cast<JsonClient::clientType>(1));
    EXPECT_FALSE(m_factory.populate("plain", &other));

    // A build under way keeps its plug-in; a second one is refused.
    TestMenu first;
    TestMenu second;
    ASSERT_TRUE(m_factory.ascertainAppropriatePlugIn("plain", &first));
    dslib::Json::JsonBasePlugIn* const running = m_factory.getActivePlugIn();
    EXPECT_FALSE(m_factory.populate("plain", &second));
    EXPECT_EQ(m_factory.getActivePlugIn(), running);
    // The refused build leaves the second menu without a top root.
    EXPECT_EQ(second.getTopRoot(), nullptr);
    // Ends the first build, so populate accepts the second menu next.
    m_factory.deinit();

    EXPECT_TRUE(m_factory.populate("plain", &second));
    EXPECT_NE(second.getTopRoot(), nullptr);

    // No factory in the global table: a menu is left unloaded.
    gfx_test::ScopedSlot<JsonObjectFactory> none{theDSLib.m_pJsonObjectFactory, nullptr};
    TestMenu orphan("plain");
    EXPECT_FALSE(orphan.isLoaded());
}

// With an owner, the object is parented to the owner and the call returns true. Without an owner,
// the object goes to the top screen when "topScreen" is true and to the bottom screen otherwise,
// and the call returns false. A null object returns false.
TEST_F(JsonObjectFactoryTest, AddToScreenOrOwner) {
    dslib::Object owner;
    auto* child = new dslib::Object();
    auto* top = new dslib::Object();
    auto* bottom = new dslib::Object();
    for (Object* o : {child, top, bottom}) {
        o->raiseFlags(Object::FLAG_OWNED);
    }
    JsonValue const onTop = scene_test::parseJson(R"({"topScreen": true})");
    EXPECT_FALSE(m_factory.addToScreenOrOwner(onTop, nullptr, &owner));
    EXPECT_TRUE(m_factory.addToScreenOrOwner(onTop, child, &owner));
    EXPECT_EQ(child->getParent(), &owner);
    EXPECT_FALSE(m_factory.addToScreenOrOwner(onTop, top, nullptr));
    EXPECT_EQ(top->getParent(), &topScreen());
    // emptyVal has no topScreen member, so the bottom screen is chosen.
    EXPECT_FALSE(m_factory.addToScreenOrOwner(JsonValue::emptyVal, bottom, nullptr));
    EXPECT_EQ(bottom->getParent(), &bottomScreen());
}

}  // namespace
