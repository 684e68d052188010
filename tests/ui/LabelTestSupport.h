// Fonts, string tables and sprites for the label tests: the text tests' metric font served as
// "/fonts/metric.fnt" (space 4, line height 10, letters 5 x 7 blocks two rows down with advance 6,
// and here a colon, so that "Missing:" texts show as they are),
// string tables written by titlekit and registered as memory files, and the engine's string tables
// and localization in the global table for the test's lifetime.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/Localization.h"
#include "dslib/resource/Strings.h"
#include "text/TextTestSupport.h"
#include "titlekit/strings.h"

namespace ui_test {

constexpr char const* kMetricFont = "/fonts/metric.fnt";

class LabelScope : public text_test::FontScope {
public:
    LabelScope() {
        titlekit::FontSpec font = text_test::metricFont();
        font.glyphs.push_back(text_test::block(':', 1, 5, 3, 2));
        std::sort(font.glyphs.begin(), font.glyphs.end(),
                  [](titlekit::FontGlyph const& a, titlekit::FontGlyph const& b) { return a.code < b.code; });
        addFont(kMetricFont, text_test::fontBytes(font));
        m_previousStrings = theDSLib.m_pStrings;
        m_previousLocalization = theDSLib.m_pLocalization;
        theDSLib.m_pLocalization = new dslib::Localization();
        theDSLib.m_pLocalization->setLanguage(dslib::LANGUAGE_ENGLISH);
        theDSLib.m_pStrings = new dslib::Strings(5);
    }
    ~LabelScope() {
        delete theDSLib.m_pStrings;
        delete theDSLib.m_pLocalization;
        theDSLib.m_pStrings = m_previousStrings;
        theDSLib.m_pLocalization = m_previousLocalization;
    }

    // A table "/strings/<file>.st2" from sources of "ID text" lines, one per language.
    void addTable(std::string const& file, std::vector<titlekit::StringLanguage> const& languages) {
        std::string error;
        m_tables.push_back(titlekit::writeStringTable(languages, &error));
        ASSERT_FALSE(m_tables.back().empty()) << error;
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/strings/" + file + ".st2", m_tables.back().data(),
                                                         static_cast<unsigned>(m_tables.back().size())));
    }
    static titlekit::StringLanguage language(std::string const& name, char const* source) {
        titlekit::StringLanguage language;
        language.name = name;
        std::string error;
        EXPECT_TRUE(titlekit::parseStringSource(source, language.entries, error)) << error;
        return language;
    }

private:
    dslib::Strings* m_previousStrings;
    dslib::Localization* m_previousLocalization;
    std::deque<std::vector<uint8_t>> m_tables;
};

}  // namespace ui_test
