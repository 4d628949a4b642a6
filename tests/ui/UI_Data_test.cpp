// UI layout: centring on the screen, block rectangles, form/block checks, damaged layout files.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Tools/G_Rect.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/UiFixture.h"

using Tamsk::G_Config;
using Tamsk::G_Rect;
using Tamsk::UI_Data;
using TamskFormats::UIBlockDesc;
using TamskFormats::UIFormDesc;
using TamskFormats::UILayoutDesc;
using tamsk_test::LogCapture;

namespace {
UIBlockDesc block(int l, int t, int w, int h, int anim = -1, int action = -1) {
    UIBlockDesc b;
    b.left = l;
    b.top = t;
    b.width = w;
    b.height = h;
    b.anim = anim;
    b.action = action;
    return b;
}

// Form 0: frame at (10, 20); form 1: frame only; form 2: frame at (0, 0) with one block.
UILayoutDesc sampleLayout() {
    UILayoutDesc layout;
    layout.strings.push_back({{1, 2, 3}, "\xE8\xBF\x94\xE5\x9B\x9E"}); // skipped, words and UTF-8 text
    layout.strings.push_back({{}, ""});
    UIFormDesc f0;
    f0.add(block(10, 20, 240, 320));
    f0.add(block(10, 20, 50, 30));     // on the frame's corner
    f0.add(block(30, 50, 40, 16, 3, 1));
    f0.add(block(-5, 400, 7, 9));
    f0.blocks[2].editorWords = {111, 222, 333, 444, 555, 666, 777, 888, 999}; // the editor's own words
    UIFormDesc f1;
    f1.add(block(0, 0, 240, 320));
    UIFormDesc f2 = UIFormDesc::onCanvas();
    f2.add(block(0, 0, 240, 320));
    layout.forms = {f0, f1, f2};
    return layout;
}
} // namespace

class UI_DataForms : public tamsk_test::UiDataTest {};

TEST_F(UI_DataForms, BlocksAreCentredOnTheScreenAndMeasuredFromTheFrame) {
    writeLayout(sampleLayout());
    struct Case { short screenW, screenH; int form, block; G_Rect expect; };
    const Case cases[] = {
        {800, 480, 0, 0, {280, 80, 240, 320}}, // the frame itself
        {800, 480, 0, 1, {280, 80, 50, 30}},   // same left/top as the frame
        {800, 480, 0, 2, {300, 110, 40, 16}},
        {800, 480, 0, 3, {265, 460, 7, 9}},    // left of the frame
        {800, 480, 2, 1, {280, 80, 240, 320}},
        {801, 481, 0, 2, {300, 110, 40, 16}},  // odd sizes round down
        {200, 300, 0, 2, {-20 + 20, -10 + 30, 40, 16}}, // narrower than the canvas: the shift is negative
    };
    for (const Case& c : cases) {
        G_Config::screen_width = c.screenW;
        G_Config::screen_height = c.screenH;
        UI_Data* ui = load();
        G_Rect r;
        ui->getBlockRect(c.form, c.block, &r, false);
        EXPECT_EQ(r.getRectL(), c.expect.getRectL()) << c.screenW << " form " << c.form << " block " << c.block;
        EXPECT_EQ(r.getRectT(), c.expect.getRectT()) << c.screenW << " form " << c.form << " block " << c.block;
        EXPECT_EQ(r.getRectW(), c.expect.getRectW());
        EXPECT_EQ(r.getRectH(), c.expect.getRectH());
        // The origin keeps the frame's left/top as stored in the file.
        EXPECT_EQ(ui->getFormOrigin(0)[0], 10);
        EXPECT_EQ(ui->getFormOrigin(0)[1], 20);
    }
}

TEST_F(UI_DataForms, RecordWordsAsStoredAfterCorrection) {
    writeLayout(sampleLayout());
    UI_Data* ui = load();
    ASSERT_EQ(ui->getFCnt(), 3);
    EXPECT_EQ(ui->getBCnt(0), 4);
    EXPECT_EQ(ui->getBCnt(1), 1);
    const int16_t* w = ui->getBlockData(0, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w[UI_Data::BW_ANIM], 3);
    EXPECT_EQ(w[UI_Data::BW_ACTION], 1);
    EXPECT_EQ(w[UI_Data::BW_LEFT], 30 + 280);
    EXPECT_EQ(w[UI_Data::BW_TOP], 50 + 80);
    EXPECT_EQ(w[UI_Data::BW_ALT_ANIM], -1);
    EXPECT_EQ(w[0], 111);
    EXPECT_EQ(w[17], 999);
}

TEST_F(UI_DataForms, ScaledRectangleMultipliesByTheWindowScale) {
    writeLayout(sampleLayout());
    G_Config::game_scaleX = 2.0f;
    G_Config::game_scaleY = 1.5f;
    G_Rect r;
    load()->getBlockRect(0, 2, &r, true);
    EXPECT_EQ(r.getRectL(), 600);
    EXPECT_EQ(r.getRectT(), 165);
    EXPECT_EQ(r.getRectW(), 80);
    EXPECT_EQ(r.getRectH(), 24);
}

TEST_F(UI_DataForms, FormAndBlockChecksAndRectangleOutsideTheForm) {
    writeLayout(sampleLayout());
    UI_Data* ui = load();
    EXPECT_TRUE(ui->checkFB(1, 0));  // a frame-only form has its frame...
    EXPECT_FALSE(ui->checkFB(1, 1)); // ...and nothing else
    EXPECT_TRUE(ui->checkFB(0, 3));
    EXPECT_FALSE(ui->checkFB(0, 4));
    EXPECT_FALSE(ui->checkFB(-1, 0));
    EXPECT_FALSE(ui->checkFB(3, 0));
    EXPECT_FALSE(ui->checkFB(0, -1));
    EXPECT_EQ(ui->getBlockData(0, 4), nullptr);
    EXPECT_EQ(ui->getBCnt(7), 0);

    G_Rect r(1, 2, 3, 4);
    ui->getBlockRect(0, 4, &r, false); // block number equal to the block count
    ui->getBlockRect(9, 0, &r, false);
    EXPECT_EQ(r.getRectL(), 1);
    EXPECT_EQ(r.getRectT(), 2);
    EXPECT_EQ(r.getRectW(), 3);
    EXPECT_EQ(r.getRectH(), 4);
    ui->getBlockRect(0, 1, nullptr, false);
}

TEST_F(UI_DataForms, MissingLayoutFileGivesNoFormsAndSaysSo) {
    LogCapture log;
    UI_Data* ui = load();
    EXPECT_EQ(ui->getFCnt(), 0);
    EXPECT_FALSE(ui->checkFB(0, 0));
    EXPECT_EQ(ui->getBlockData(0, 0), nullptr);
    EXPECT_TRUE(log.contains("[UI_Data::LoadUIData] GameRes/5.gameres is missing"));
}

// Cut the file at every length: whatever is kept is exactly what the whole file says, and a cut
// is always reported.
TEST_F(UI_DataForms, TruncatedLayoutKeepsOnlyWholeRecordsAndLogs) {
    const std::vector<uint8_t> whole = TamskFormats::writeUILayout(sampleLayout());
    writeRes("5.gameres", whole);
    UI_Data* full = load();
    std::vector<int> fullCounts;
    std::vector<std::vector<int16_t>> expected; // every record of the whole file, in file order
    for (int f = 0; f < full->getFCnt(); ++f) {
        fullCounts.push_back(full->getBCnt(f));
        for (int b = 0; b < full->getBCnt(f); ++b)
            expected.emplace_back(full->getBlockData(f, b), full->getBlockData(f, b) + UI_Data::BLOCK_WORDS);
    }

    for (size_t cut = 0; cut < whole.size(); ++cut) {
        writeRes("5.gameres", std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        LogCapture log;
        UI_Data* ui = load();
        EXPECT_TRUE(log.contains("[UI_Data::LoadUI")) << "cut at " << cut;
        ASSERT_LE(ui->getFCnt(), 3);
        size_t at = 0; // where form f's records start in the whole file
        for (int f = 0; f < ui->getFCnt(); ++f) {
            ASSERT_LE(ui->getBCnt(f), fullCounts[f]) << "cut at " << cut;
            for (int b = 0; b < ui->getBCnt(f); ++b) {
                const int16_t* w = ui->getBlockData(f, b);
                EXPECT_TRUE(std::equal(w, w + UI_Data::BLOCK_WORDS, expected[at + b].begin())) << "cut " << cut;
            }
            at += fullCounts[f];
        }
    }
}

TEST_F(UI_DataForms, HugeCountsInAShortFileStayWithinTheFile) {
    TamskFormats::ByteWriter w;
    w.i16(0);       // no strings
    w.i16(32767);   // forms
    w.i16(32767);   // blocks of form 0, but only one record follows
    for (int i = 0; i < 18; ++i) w.i16(i);
    writeRes("5.gameres", w.take());
    LogCapture log;
    UI_Data* ui = load();
    EXPECT_EQ(ui->getFCnt(), 32767);
    EXPECT_EQ(ui->getBCnt(0), 1);
    EXPECT_EQ(ui->getBCnt(1), 0);
    EXPECT_TRUE(log.contains("ends inside form 0: 1 of its 32767 blocks kept"));

    TamskFormats::ByteWriter s;
    s.i16(3);       // three strings, the first claiming more words than the file holds
    s.i16(30000);
    writeRes("5.gameres", s.take());
    log.clear();
    ui = load();
    EXPECT_EQ(ui->getFCnt(), 0);
    EXPECT_TRUE(log.contains("ends inside its string section"));
}
