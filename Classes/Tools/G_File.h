// G_File.h: the game's one binary stream: whole-file reads decoded from memory, appending writes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace Tamsk {

class G_File {
public:
    enum FILE_OPEN_TYPE { FILE_OPEN_READ = 0, FILE_OPEN_WRITE = 1 };
    enum FILE_ENDIAN_TYPE { FILE_ENDIAN_LITTLE = 0, FILE_ENDIAN_BIG = 1 };

    G_File(const char* name, FILE_OPEN_TYPE type);
    // Overload for open types that come from outside the enumeration (they open nothing).
    G_File(const char* name, int type);
    ~G_File();
    G_File(const G_File&) = delete;
    G_File& operator=(const G_File&) = delete;

    bool openReadFile(const char* name);
    bool openWriteFile(const char* name);
    bool getOpenSucc() const;
    void setEndian(FILE_ENDIAN_TYPE endian) { endian_ = endian; }
    FILE_ENDIAN_TYPE getEndian() const { return endian_; }

    static std::string getWritablePath();

    // Readers: past the end they answer 255, false, -1 or null and leave the position alone.
    int readByte();
    bool readBool();
    short readShort();
    int readInt();
    char* readString();                 // new[]; caller frees
    int readData(char* dst, int len);
    char* readUTF();                    // new[]; caller frees
    void skip(int n);

    uint32_t getPosition() const { return position_; }
    uint32_t getSize() const { return size_; }
    const unsigned char* getData() const { return data_; }

    // Writers: always most significant byte first.
    void writeByte(unsigned char value);
    void writeBool(bool value);
    void writeShort(short value);
    void writeInt(int value);
    void writeString(const char* value);
    void writeData(const char* src, unsigned len);
    // Pushes what was written to the disk (the save replaces its file only after this).
    bool flushToDisk();

    static int checkEndianType();
    static short shortToBigEndian(short value);
    static int intToBigEndian(int value);

private:
    void init(const char* name, int type);
    uint32_t remaining() const { return position_ < size_ ? size_ - position_ : 0; }

    int openType_ = -1;
    FILE_ENDIAN_TYPE endian_ = FILE_ENDIAN_BIG;
    unsigned char* data_ = nullptr;
    uint32_t position_ = 0;
    uint32_t size_ = 0;
    std::FILE* out_ = nullptr;
};

} // namespace Tamsk
