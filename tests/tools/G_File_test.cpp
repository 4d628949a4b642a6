// Binary stream: byte order, past-the-end answers, skip at the end, big-endian writes.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/Tools/G_File.h"
#include "plat/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using Tamsk::G_File;
using tamsk_test::LogCapture;
using tamsk_test::TempDir;

namespace {
// Every call writes to the same name, data.bin, so a second call in one directory replaces the
// bytes of the first; a test should be done with its earlier reader by then. The path pointer is
// only meant to be used while the constructor runs.
std::unique_ptr<G_File> openBytes(const TempDir& dir, const std::vector<unsigned char>& bytes) {
    return std::make_unique<G_File>(dir.write("data.bin", bytes).c_str(), G_File::FILE_OPEN_READ);
}
} // namespace

TEST(G_File, ReadsBothByteOrdersAsSignedValues) {
    TempDir dir;
    struct Case { std::vector<unsigned char> bytes; G_File::FILE_ENDIAN_TYPE order; int asShort; int asInt; };
    // The same four bytes are expected as a short and as an int. FF FE FF FF read big-endian gives
    // 0xFFFE = -2 and 0xFFFEFFFF = -65537; read little-endian it gives 0xFEFF = -257 and
    // 0xFFFFFEFF = -257. The last row pins the sign bit in the first byte.
    const Case cases[] = {
        {{0x12, 0x34, 0x56, 0x78}, G_File::FILE_ENDIAN_BIG, 4660, 0x12345678},
        {{0x12, 0x34, 0x56, 0x78}, G_File::FILE_ENDIAN_LITTLE, 13330, 0x78563412},
        {{0xFF, 0xFE, 0xFF, 0xFF}, G_File::FILE_ENDIAN_BIG, -2, -65537},
        {{0xFF, 0xFE, 0xFF, 0xFF}, G_File::FILE_ENDIAN_LITTLE, -257, -257},
        {{0x80, 0x00, 0x00, 0x00}, G_File::FILE_ENDIAN_BIG, -32768, INT32_MIN},
    };
    for (const Case& c : cases) {
        auto f = openBytes(dir, c.bytes);
        f->setEndian(c.order);
        EXPECT_EQ(f->readShort(), c.asShort);
        // The short has already consumed two bytes, so the int needs a fresh reader to start at
        // byte 0 again. The byte order belongs to the object and has to be set once more.
        f = openBytes(dir, c.bytes);
        f->setEndian(c.order);
        EXPECT_EQ(f->readInt(), c.asInt);
    }
}

TEST(G_File, PastTheEndValuesLeaveThePositionAlone) {
    TempDir dir;
    auto f = openBytes(dir, {0x01, 0x02, 0xFF});
    // Three bytes are too few for an int. The answer -1 can also be a stored value, so only the
    // unchanged position tells the two apart.
    EXPECT_EQ(f->readInt(), -1);
    EXPECT_EQ(f->getPosition(), 0u);
    EXPECT_EQ(f->readShort(), 0x0102);
    // One byte is left where two are needed, so the position stays at 2 and the byte can still be
    // read.
    EXPECT_EQ(f->readShort(), -1);
    EXPECT_EQ(f->getPosition(), 2u);
    EXPECT_EQ(f->readByte(), 255); // a real 0xFF
    EXPECT_EQ(f->readByte(), 255); // the end
    EXPECT_FALSE(f->readBool());
    EXPECT_EQ(f->readString(), nullptr);
    EXPECT_EQ(f->readUTF(), nullptr);
    char buf[4];
    EXPECT_EQ(f->readData(buf, 4), -1);
    EXPECT_EQ(f->getPosition(), 3u);

    // An empty file opens successfully, unlike a missing one, yet its reads give the same
    // past-the-end answers.
    auto empty = openBytes(dir, {});
    EXPECT_TRUE(empty->getOpenSucc());
    EXPECT_EQ(empty->readByte(), 255);
    EXPECT_EQ(empty->readInt(), -1);
}

TEST(G_File, BoolStringAndData) {
    TempDir dir;
    // Layout by offset: 0 and 1 are the bools, 2 to 4 hold "ab" with its zero, 5 to 9 are the five
    // data bytes, and 10 and 11 hold the unterminated "xy".
    auto f = openBytes(dir, {1, 2, 'a', 'b', 0, 'c', 1, 2, 3, 4, 'x', 'y'});
    EXPECT_TRUE(f->readBool());
    EXPECT_FALSE(f->readBool()); // only exactly 1 is true
    // The returned array belongs to the caller and is freed with delete[], hence the char[] form
    // of unique_ptr.
    std::unique_ptr<char[]> s(f->readString());
    EXPECT_STREQ(s.get(), "ab");
    EXPECT_EQ(f->getPosition(), 5u);
    char buf[10] = {};
    // A request for zero bytes answers -1, just as the end does, and consumes nothing: the next
    // call still starts at 'c'.
    EXPECT_EQ(f->readData(buf, 0), -1);
    EXPECT_EQ(f->readData(buf, 5), 5);
    EXPECT_EQ(buf[0], 'c');
    std::unique_ptr<char[]> tail(f->readString()); // no terminator: the string ends with the data
    EXPECT_STREQ(tail.get(), "xy");
    EXPECT_EQ(f->getPosition(), 12u);
}

TEST(G_File, ReadDataCopiesWhatRemains) {
    TempDir dir;
    auto f = openBytes(dir, {9, 8, 7, 6});
    char buf[10];
    // A request larger than the rest is cut to the 4 bytes left and reports that count. Once
    // nothing remains the answer is -1, not 0.
    EXPECT_EQ(f->readData(buf, 10), 4);
    EXPECT_EQ(f->readData(buf, 10), -1);
}

TEST(G_File, LengthPrefixedStringsConsumeTheirBytesAndConvertToNothing) {
    TempDir dir;
    // Each string has a two-byte length in front, high byte first. The first takes 2 bytes, the
    // second 2 + 5, which ends at 9, and the third length ends at 11.
    auto f = openBytes(dir, {0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o', 0, 9, 'z', 0xFF, 0xFF});
    std::unique_ptr<char[]> a(f->readUTF());
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a.get(), "");
    EXPECT_EQ(f->getPosition(), 2u);
    std::unique_ptr<char[]> b(f->readUTF());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(f->getPosition(), 9u);
    EXPECT_EQ(f->readUTF(), nullptr); // 9 bytes claimed, 3 left: stays after the length
    EXPECT_EQ(f->getPosition(), 11u);
    // Whether FF FF is taken as -1 or as 65535, the two bytes that follow cannot satisfy it. The
    // answer is null and the position stays behind the length.
    auto neg = openBytes(dir, {0xFF, 0xFF, 1, 2});
    EXPECT_EQ(neg->readUTF(), nullptr);
    EXPECT_EQ(neg->getPosition(), 2u);
}

TEST(G_File, SkipAtOrPastTheEndLandsOnTheLastByte) {
    TempDir dir;
    LogCapture log;
    auto f = openBytes(dir, {1, 2, 3, 4});
    f->skip(0);
    EXPECT_EQ(f->getPosition(), 0u);
    f->skip(2);
    EXPECT_EQ(f->getPosition(), 2u);
    f->skip(-1);
    EXPECT_EQ(f->getPosition(), 1u);
    EXPECT_FALSE(log.contains("Assert failed"));
    // 1 + 3 = 4 equals the size, which already counts as too far: the assertion is logged and the
    // position becomes 3, the last byte.
    f->skip(3); // exactly the end
    EXPECT_TRUE(log.contains("Assert failed: skip越界"));
    EXPECT_EQ(f->getPosition(), 3u);
    // This read moves the position on to 4, so the next skip starts from the end and works out 4 -
    // 100.
    EXPECT_EQ(f->readByte(), 4);
    f->skip(-100); // before the start wraps to a huge position
    EXPECT_EQ(f->getPosition(), 3u);
    EXPECT_EQ(log.count("Assert failed"), 2);

    // With no bytes there is no last byte to land on, so a skip must still leave the reader
    // answering as at the end.
    auto empty = openBytes(dir, {});
    empty->skip(1);
    EXPECT_EQ(empty->readByte(), 255);
}

TEST(G_File, WritesBigEndianWhateverTheByteOrderField) {
    TempDir dir;
    {
        // The inner block destroys the writer before the file is compared, so whatever its
        // destructor completes is on disk by then.
        G_File w(dir.file("out.bin").c_str(), G_File::FILE_OPEN_WRITE);
        ASSERT_TRUE(w.getOpenSucc());
        w.setEndian(G_File::FILE_ENDIAN_LITTLE);
        w.writeInt(1);
        w.writeShort(static_cast<short>(-2));
        w.writeBool(true);
        w.writeBool(false);
        w.writeByte(0xAB);
        // The string is written with its terminating zero, three bytes in all, while writeData
        // adds exactly the length it is given and nothing for 0.
        w.writeString("hi");
        w.writeData("xyz", 0);
        w.writeData("xyz", 2);
    }
    EXPECT_EQ(dir.read("out.bin"), (std::vector<unsigned char>{0, 0, 0, 1, 0xFF, 0xFE, 1, 0, 0xAB, 'h', 'i', 0,
                                                               'x', 'y'}));
    // The reader is left at its default byte order, which has to be big-endian for the written
    // values to come back.
    G_File r(dir.file("out.bin").c_str(), G_File::FILE_OPEN_READ);
    EXPECT_EQ(r.readInt(), 1);
    EXPECT_EQ(r.readShort(), -2);
}

TEST(G_File, FailedOpensAreLoggedAndReadNothing) {
    TempDir dir;
    LogCapture log;
    G_File missing(dir.file("nope.bin").c_str(), G_File::FILE_OPEN_READ);
    EXPECT_FALSE(missing.getOpenSucc());
    EXPECT_TRUE(log.contains("open [Read] file " + dir.file("nope.bin") + " fail!"));
    EXPECT_TRUE(log.contains("data size 0 ==="));
    EXPECT_EQ(missing.readInt(), -1);
    // Skipping in a reader that holds no data must be harmless, and the next read still gives the
    // end value.
    missing.skip(5);
    EXPECT_EQ(missing.readByte(), 255);

    G_File badWrite((dir.path() + "no/such/dir/x.bin").c_str(), G_File::FILE_OPEN_WRITE);
    EXPECT_FALSE(badWrite.getOpenSucc());
    EXPECT_TRUE(log.contains("open [write] file"));
    badWrite.writeInt(5); // nothing happens

    G_File other(dir.file("nope.bin").c_str(), 7);
    EXPECT_FALSE(other.getOpenSucc());

    G_File folder(dir.path().c_str(), G_File::FILE_OPEN_READ); // a directory is not a file
    EXPECT_FALSE(folder.getOpenSucc());
}

TEST(G_File, RelativeNamesComeFromTheResourceFolder) {
    TempDir dir;
    LogCapture log;
    dir.write("GameRes/t.bin", {7});
    auto& files = plat::FileUtils::instance();
    // The file utilities are shared by the whole process, so the old root is put back for later
    // tests. It is restored before the read, which shows that the name is resolved when the file
    // is opened.
    std::string oldRoot = files.resourceRoot();
    files.setResourceRoot(dir.path());
    G_File f("GameRes/t.bin", G_File::FILE_OPEN_READ);
    files.setResourceRoot(oldRoot);
    EXPECT_EQ(f.readByte(), 7);
    EXPECT_TRUE(log.contains("Relative path " + dir.path() + "GameRes/t.bin, data size 1 ==="));
}

TEST(G_File, EndianHelpers) {
    EXPECT_EQ(G_File::checkEndianType(), 0); // the machines we build for are little-endian
    // On a little-endian machine the conversion is a plain byte swap.
    EXPECT_EQ(G_File::shortToBigEndian(0x1234), 0x3412);
    EXPECT_EQ(G_File::intToBigEndian(0x12345678), 0x78563412);
}
