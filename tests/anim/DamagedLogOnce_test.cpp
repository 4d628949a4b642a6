// DamagedLogOnce_test.cpp: a damaged count in a module sheet or in the UI animation bundle is
// reported in a line or two, not once per module or sheet it claims; what is really in the file is
// kept. Files are served from memory (the way the fuzz targets feed the readers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/UI/UI_Data.h"
#include "plat/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/SheetWriter.h"

namespace {

class DamagedLogOnce : public ::testing::Test {
protected:
    void SetUp() override {
        files.setResourceRoot("/tamsk-memory-test/");
        files.setMemoryOnly(true);
        Tamsk::UI_Data::purgeShared();
    }
    void TearDown() override {
        Tamsk::UI_Data::purgeShared();
        files.clearMemoryFiles();
        files.setMemoryOnly(false);
        files.setResourceRoot(savedRoot);
    }
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        files.putMemoryFile(name, bytes.data(), bytes.size());
    }
    plat::FileUtils& files = plat::FileUtils::instance();
    const std::string savedRoot = plat::FileUtils::instance().resourceRoot();
    tamsk_test::LogCapture log;
};

TEST_F(DamagedLogOnce, ASheetClaimingMoreModulesThanItHoldsKeepsTheWholeOnesQuietly) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int kept;
    };
    TamskFormats::SheetDesc d;
    d.modules = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    std::vector<uint8_t> whole = TamskFormats::writeModuleSheet(d);
    // Sizes of 3 modules (12 bytes) then positions: cut inside the second position pair.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + 3 + 12 + 6);
    std::vector<uint8_t> negative = whole;
    negative[3] = 0xFF; // the first module's width becomes negative
    const Case cases[] = {
        {"three bytes claiming 32767 modules", {0x00, 0x7F, 0xFF}, 0},
        {"cut inside the positions", cut, 1},
        {"a negative width", negative, 3},
    };
    for (const Case& c : cases) {
        log.clear();
        put("GameRes/t.omd", c.bytes);
        Tamsk::G_AnimMLG sheet;
        EXPECT_TRUE(sheet.initWithFile("GameRes/t.omd", nullptr)) << c.what;
        EXPECT_EQ(sheet.moduleCount, c.kept) << c.what;
        for (int m = 0; m < c.kept; ++m) EXPECT_GE(sheet.getModuleWidth(m), 0) << c.what;
        EXPECT_EQ(sheet.getModuleWidth(c.kept), 0) << c.what;
        EXPECT_EQ(log.count("Assert failed"), 0) << c.what;
        EXPECT_LE(log.lines().size(), 6u) << c.what << ": " << log.lines().size() << " lines";
    }
    EXPECT_EQ(log.count("negative size"), 1);
}

TEST_F(DamagedLogOnce, AnAnimationClaimingHugeListsKeepsNoMoreThanItsBytesCouldHold) {
    // Every count says 32767; the file has 14 bytes.
    put("GameRes/a.gifac", {0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF});
    Tamsk::AnimData* d = Tamsk::AnimData::loadData("GameRes/a.gifac");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->wasTruncated());
    EXPECT_LE(d->sheetCount, 14);
    EXPECT_EQ(d->sheetIds.size(), static_cast<size_t>(d->sheetCount));
    EXPECT_LE(d->placementCount, 14);
    EXPECT_EQ(d->placeDx.size(), static_cast<size_t>(d->placementCount));
    EXPECT_EQ(log.count("is cut short"), 1);
    delete d;
}

TEST_F(DamagedLogOnce, AUiBundleClaimingThousandsOfSheetsReportsTheMissingOnesTogether) {
    // No animations, 30000 sheets claimed; only sheet 0 exists.
    put("GameRes/show.gameshowi", {0x00, 0x00, 0x75, 0x30, 0, 0, 0, 0});
    TamskFormats::SheetDesc d;
    d.modules = {{0, 0, 2, 2}};
    put("GameRes/0.umd", TamskFormats::writeModuleSheet(d));
    Tamsk::UI_Data* ui = Tamsk::UI_Data::getShared();
    EXPECT_EQ(ui->getMlgCnt(), 30000);
    ASSERT_NE(ui->getMlgs(), nullptr);
    EXPECT_NE(ui->getMlgs()[0], nullptr);
    EXPECT_EQ(ui->getMlgs()[1], nullptr);
    EXPECT_EQ(log.count("load ui MLG[GameRes/1.umd] has failed!"), 1);
    EXPECT_EQ(log.count("29998 more of the 30000 UI sheets are missing"), 1);
    EXPECT_LT(log.lines().size(), 20u);
}

} // namespace
