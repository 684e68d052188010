// The sample title's bitmap backgrounds: the logos of the start-up cutscene, each a whole display
// picture that the background manager accepts.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dslib/gfx/BGManager.h"
#include "titlekit/ibit.h"

namespace {

// Skips when the sample title's folder was not built. Each logo's header must give 320 by 240, and
// titlekit must parse the whole file.
TEST(SampleTitleBackgrounds, TheStartupLogosAreWholeDisplayPictures) {
    const std::string folder = std::string(BOWSHOP_TITLE_DIR) + "bg/cutscenes/gameintro/";
    if (!std::filesystem::is_directory(BOWSHOP_TITLE_DIR)) GTEST_SKIP() << "the sample title is not built";
    for (const char* name : {"licensorlogo_top", "fablora_tillop_logo_zdr3_ph", "licensorlogo_top_pmlx",
                             "fablora_tillop_logo_pmlx_ph"}) {
        SCOPED_TRACE(name);
        std::ifstream in(folder + name + ".ibit", std::ios::binary);
        // Reads the whole file into memory. If the file fails to open, the vector is empty and the
        // next assertion stops the case.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        dslib::BGManager::BitmapHeader header{};
        ASSERT_TRUE(dslib::BGManager::readBitmapHeader(bytes.data(), static_cast<unsigned>(bytes.size()), header));
        EXPECT_EQ(header.imageWidth, 320u);
        EXPECT_EQ(header.imageHeight, 240u);
        titlekit::IbitInfo info;
        titlekit::Image image;
        ASSERT_TRUE(titlekit::readIbit(bytes, info, image));
    }
}

}  // namespace
