// ContactSheet_test.cpp: the contact sheet shows every picture of the build and every UI form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "plat/Texture2D.h"
#include "plat/TextureCache.h"
#include "tests/content/ContentTool.h"

namespace tamsk_test {
namespace {

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ContactSheet, HasACellForEveryPictureAndFormAndWritesNoResourceFolder) {
    TempDir dir;
    const std::string sheet = dir.path() + "/sheet.png";
    RunResult r = runCommand(shellQuote(contentTool()) + " --src " + shellQuote(sourceDir()) + " --contact-sheet " +
                             shellQuote(sheet));
    ASSERT_EQ(r.status, 0) << r.output;

    size_t pictures = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(builtResDir())) {
        if (!e.is_regular_file()) continue;
        std::vector<unsigned char> b = fileBytes(e.path().string());
        const bool png = b.size() > 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
        const bool jpeg = b.size() > 2 && b[0] == 0xFF && b[1] == 0xD8;
        if (png || jpeg) ++pictures;
    }
    const size_t forms = readJson(sourceDir() + "/ui/layout.json")["forms"].size();
    ASSERT_GT(pictures, 50u);
    ASSERT_GT(forms, 10u);

    std::vector<unsigned char> b = fileBytes(sheet);
    plat::Texture2D* t = plat::TextureCache::decode(b.data(), b.size(), "sheet");
    ASSERT_TRUE(t) << "the contact sheet is not a picture";
    // Cells of 270 x 210 in rows of eight, under a 30-pixel heading.
    const size_t cells = (static_cast<size_t>(t->getPixelsHigh()) - 30) / 210 * 8;
    EXPECT_EQ(t->getPixelsWide(), 8 * 270);
    EXPECT_GE(cells, pictures + forms);
    EXPECT_LT(cells, pictures + forms + 8);
    t->release();
    // Only the sheet was asked for: nothing else appears beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

} // namespace
} // namespace tamsk_test
