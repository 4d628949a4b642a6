// A second run in the same process sees its own resource folder, not the first run's UI data.
#include <gtest/gtest.h>

#include "Classes/Tools/G_Tools.h"
#include "Classes/UI/UI_Data.h"
#include "hosts/headless/lib/TestHost.h"
#include "tests/support/TempDir.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/UIFormats.h"

namespace {
// Starts the game twice in one process and checks that the second run begins clean. One test gives
// each run a temporary folder with a layout of a different number of forms and reads the count
// back from the shared UI data; the other disturbs the random generator between runs.
void writeForms(const tamsk_test::TempDir& dir, int forms) {
    TamskFormats::UILayoutDesc layout;
    for (int f = 0; f < forms; ++f) {
        TamskFormats::UIFormDesc form;
        form.blocks.push_back(TamskFormats::UIBlockDesc{});
        layout.forms.push_back(form);
    }
    TamskFormats::writeFile(dir.file("GameRes/5.gameres"), TamskFormats::writeUILayout(layout));
}

int formsSeenByARun(const tamsk_test::TempDir& res) {
    headless::TestHost::Options options;
    options.resourceDir = res.path();
    headless::TestHost host(options);
    host.setAllMethods();
    EXPECT_EQ(host.start(), TAMSK_OK);
    host.step(3);
    const int forms = Tamsk::UI_Data::getShared()->getFCnt();
    host.shutdown();
    return forms;
}
} // namespace

TEST(Restart, EachRunReadsItsOwnUiData) {
    tamsk_test::TempDir first, second;
    writeForms(first, 2);
    writeForms(second, 5);
    EXPECT_EQ(formsSeenByARun(first), 2);
    EXPECT_EQ(formsSeenByARun(second), 5);
    // The shared UI data is dropped so that the second folder's five forms do not stay for later
    // tests.
    Tamsk::UI_Data::purgeShared();
}

TEST(Restart, EachRunStartsTheGeneratorAfresh) {
    tamsk_test::TempDir res;
    headless::TestHost first;
    first.setAllMethods();
    ASSERT_EQ(first.start(), TAMSK_OK);
    // Without this draw the final check could pass on a state that had never moved.
    Tamsk::G_Tools::getRandom(100); // the game or a test draws between two runs
    first.shutdown();
    headless::TestHost second;
    second.setAllMethods();
    ASSERT_EQ(second.start(), TAMSK_OK);
    EXPECT_EQ(Tamsk::G_Tools::getRandomState(), Tamsk::G_Tools::RANDOM_INITIAL_STATE);
    second.shutdown();
}
