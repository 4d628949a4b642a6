// Utilities: day differences, the generator, string formatting, distances and colour words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Classes/Tools/G_Tools.h"
#include "plat/Clock.h"

using Tamsk::G_Tools;

namespace {
// Howard Hinnant's days-from-civil, an independent count to check against.
long daysFromCivil(int y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last in its year.
    y -= m <= 2;
    // Integer division cuts towards zero; taking 399 off a negative year first makes it round
    // down, so yoe stays within 0 to 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0 here, and the fraction gives the days before each month: April is 1 and
    // gives (153 + 2) / 5 = 31. The -3 is added to an unsigned value, where the wrap-around still
    // yields m - 3.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. The constant moves day 0 to 1 January 1970: 4 * 146097 +
    // 135080 - 719468 = 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}
// Packs a date in decimal digits, the form getDurDate takes: 2024, 2, 1 becomes 20240201.
int ymd(int y, int m, int d) { return y * 10000 + m * 100 + d; }
} // namespace

TEST(G_Tools, DayDifferenceKnownCases) {
    // The result is the first date minus the second, so it is positive when the first is later.
    EXPECT_EQ(G_Tools::getDurDate(20240201, 20240131), 1);
    EXPECT_EQ(G_Tools::getDurDate(20240301, 20240228), 2);
    EXPECT_EQ(G_Tools::getDurDate(20230301, 20230228), 1);
    EXPECT_EQ(G_Tools::getDurDate(20250101, 20241231), 1);
    EXPECT_EQ(G_Tools::getDurDate(20241231, 20250101), -1);
    EXPECT_EQ(G_Tools::getDurDate(20240101, 20230101), 365);
    EXPECT_EQ(G_Tools::getDurDate(20250101, 20240101), 366);
    EXPECT_EQ(G_Tools::getDurDate(20240515, 20240515), 0);
}

TEST(G_Tools, DayDifferenceMatchesCivilCountOverCenturies) {
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The anchors are a leap day in a century year, a year's last day, the day after February in a
    // century year without a leap day, and an ordinary date.
    const int anchors[] = {ymd(2000, 2, 29), ymd(1899, 12, 31), ymd(2100, 3, 1), ymd(2026, 12, 23)};
    for (int anchor : anchors) {
        const long a = daysFromCivil(anchor / 10000, anchor / 100 % 100, anchor % 100);
        // Every 7th day from 1896 to 2104 crosses leap, century and year-end days.
        for (int y = 1896; y <= 2104; ++y) {
            for (int m = 1; m <= 12; ++m) {
                int len = monthDays[m - 1] + (m == 2 && G_Tools::isLeap(y));
                // The starting day shifts with year and month, so different days of the month get
                // tested: February 2024 starts at 1 + 2026 % 7 = 4.
                for (int d = 1 + (y + m) % 7; d <= len; d += 7) {
                    const long b = daysFromCivil(y, m, d);
                    ASSERT_EQ(G_Tools::getDurDate(ymd(y, m, d), anchor), b - a) << ymd(y, m, d) << " " << anchor;
                    ASSERT_EQ(G_Tools::getDurDate(anchor, ymd(y, m, d)), a - b);
                }
                // Steps of seven can miss the last day of a month, so it is checked separately.
                ASSERT_EQ(G_Tools::getDurDate(ymd(y, m, len), anchor), daysFromCivil(y, m, len) - a);
            }
        }
    }
}

TEST(G_Tools, LeapYears) {
    EXPECT_FALSE(G_Tools::isLeap(1900));
    EXPECT_TRUE(G_Tools::isLeap(2000));
    EXPECT_TRUE(G_Tools::isLeap(2024));
    EXPECT_FALSE(G_Tools::isLeap(2023));
}

TEST(G_Tools, GeneratorMatchesLrand48FromTheStandardState) {
    // seed48 takes the 48-bit state as three words, lowest first, so this is 0x1234ABCD330E.
    unsigned short state[3] = {0x330E, 0xABCD, 0x1234};
    seed48(state);
    G_Tools::setRandomState(G_Tools::RANDOM_INITIAL_STATE);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(G_Tools::nextRandom48(), lrand48()) << "draw " << i;

    G_Tools::setRandomState(G_Tools::RANDOM_INITIAL_STATE);
    // Limits 0 and 1 leave only one answer and must not advance the state, or every later draw
    // would shift.
    EXPECT_EQ(G_Tools::getRandom(0), 0u);
    EXPECT_EQ(G_Tools::getRandom(1), 0u);
    EXPECT_EQ(G_Tools::getRandomState(), G_Tools::RANDOM_INITIAL_STATE); // nothing drawn
    // lrand48 is already 1000 draws ahead, so it is set back to match the state restored above.
    seed48(state);
    for (int i = 0; i < 200; ++i) {
        unsigned r = G_Tools::getRandom(6);
        ASSERT_EQ(r, static_cast<unsigned>(lrand48() % 6));
        ASSERT_LT(r, 6u);
    }
}

TEST(G_Tools, MakeStrFormatsAndCutsLongResults) {
    std::unique_ptr<char[]> s(G_Tools::makeStr("%s%d%s", "cg_", 3, ".gifppic"));
    EXPECT_STREQ(s.get(), "cg_3.gifppic");
    std::string big(20000, 'x');
    std::unique_ptr<char[]> cut(G_Tools::makeStr("%s", big.c_str()));
    // The result stops at 16383 characters, one short of 16384, with the terminator after them.
    EXPECT_EQ(std::strlen(cut.get()), 16383u);
}

TEST(G_Tools, CurrentDateComesFromTheClockSeam) {
    plat::setDateProvider([](void*) { return 20261223; }, nullptr);
    EXPECT_EQ(G_Tools::getCurrentDate(), 20261223);
    // Removing the provider brings back the real date, and keeps the fixed one from reaching later
    // tests.
    plat::setDateProvider(nullptr, nullptr);
    int today = G_Tools::getCurrentDate();
    EXPECT_GT(today, 20200101);
}

TEST(G_Tools, LineLength) { EXPECT_FLOAT_EQ(G_Tools::getLineLenght(0, 0, 3, 4), 5.0f); }

TEST(G_Tools, ColourWords) {
    // The top byte holds transparency, not opacity: alpha is 255 minus it, so 0xFF gives 0, 0x00
    // gives 255 and 0x7F gives 128. The other bytes are red, green and blue.
    plat::Color4B a = G_Tools::makeColor4B(static_cast<int>(0xFF123456));
    EXPECT_EQ(a.r, 0x12); EXPECT_EQ(a.g, 0x34); EXPECT_EQ(a.b, 0x56); EXPECT_EQ(a.a, 0);
    plat::Color4B w = G_Tools::makeColor4B(0x00FFFFFF);
    EXPECT_EQ(w.r, 255); EXPECT_EQ(w.a, 255);
    plat::Color4F f = G_Tools::makeColor4F(0x7F000000);
    EXPECT_FLOAT_EQ(f.r, 0); EXPECT_FLOAT_EQ(f.a, 128 / 255.0f);
    plat::Color3B c = G_Tools::makeColor3B(static_cast<int>(0x80102030));
    EXPECT_EQ(c.r, 0x10); EXPECT_EQ(c.g, 0x20); EXPECT_EQ(c.b, 0x30);
}
