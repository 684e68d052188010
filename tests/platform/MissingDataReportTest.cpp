// The platform layer's one way to the missing-data report: each kind of title data by its name.
#include "dslibi/dslibi.h"
#include "support/MissingReports.h"

#include <gtest/gtest.h>

namespace {

TEST(MissingDataReport, EachKindIsNamedAndRepeatsAreKeptOnce) {
    // The reports object collects what DSLIBI_ReportMissingData sends while it lives, and
    // summary() reads it back as one line per report, in the form "kind name: reason".
    test_support::MissingReports reports;
    // Each kind constant shows up in the summary as its own word before the name, for example
    // DSLIBI_DATA_MEMBER as "member".
    DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, "/fs.arc", "not found");
    DSLIBI_ReportMissingData(DSLIBI_DATA_MEMBER, "/fs.arc#0000abcd", "damaged: x");
    DSLIBI_ReportMissingData(DSLIBI_DATA_RESOURCE, "ui/buttons/play", "not found");
    DSLIBI_ReportMissingData(DSLIBI_DATA_MENU, "json/Title.json", "not found");
    DSLIBI_ReportMissingData(DSLIBI_DATA_STRING, "GameStrings:TITLE", "not found");
    DSLIBI_ReportMissingData(DSLIBI_DATA_CLIP, "GAME_TITLE.ogg", "not found");
    DSLIBI_ReportMissingData(DSLIBI_DATA_LEVEL, "/levels/HomeLevelData.blob", "not found");
    DSLIBI_ReportMissingData(DSLIBI_DATA_TABLE, "/csv/ButterflyBowData.dat", "not found");
    DSLIBI_ReportMissingData(DSLIBI_DATA_FONT, "/fonts/smallUI.fnt", "not found");
    DSLIBI_ReportMissingData(DSLIBI_DATA_SAVE, "SAVE.DAT", "damaged: y");
    // This repeats the clip name with a new reason. The summary still shows only "not found", so a
    // repeat of the same kind and name is dropped and the first reason stays.
    DSLIBI_ReportMissingData(DSLIBI_DATA_CLIP, "GAME_TITLE.ogg", "damaged: a later reason");
    // A kind the platform does not know is a file.
    DSLIBI_ReportMissingData(DSLIBI_DATA_KIND_COUNT, "odd", "not found");
    // A negative kind, like the one equal to DSLIBI_DATA_KIND_COUNT, falls back to "file" instead
    // of being rejected.
    DSLIBI_ReportMissingData(-1, "odder", "not found");
    // Lines appear in the order they were first reported, and the dropped repeat takes no place
    // among them.
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{
                                     "file /fs.arc: not found",
                                     "member /fs.arc#0000abcd: damaged: x",
                                     "resource ui/buttons/play: not found",
                                     "menu json/Title.json: not found",
                                     "string GameStrings:TITLE: not found",
                                     "clip GAME_TITLE.ogg: not found",
                                     "level /levels/HomeLevelData.blob: not found",
                                     "table /csv/ButterflyBowData.dat: not found",
                                     "font /fonts/smallUI.fnt: not found",
                                     "save SAVE.DAT: damaged: y",
                                     "file odd: not found",
                                     "file odder: not found",
                                 }));
}

}  // namespace
