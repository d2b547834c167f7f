/*
 * Tests ReadImageSizeFromMemory and ReadImageSize, which return a picture's size as "width|height"
 * taken from its header, or an empty string when no size is found. Small builders write only the
 * header bytes each kind needs (PNG, GIF, BMP and JPEG). A table test covers each kind and its
 * edge cases, then further tests cover JPEG bounds, random input and reading real files. The JPEG
 * builders chain generic segments so that misleading bytes lie between the start marker and the
 * frame header.
 */
#include "scene/image_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "scene_fixture.h"

namespace bw {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32BE(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}
void Put32LE(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
void Put16LE(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

Bytes Png(std::uint32_t width, std::uint32_t height, std::uint8_t colourType) {
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The 33 bytes are the 8-byte signature, the 4-byte length and "IHDR", 13 bytes of header data
    // and a 4-byte CRC. The CRC stays zero, and the cases still expect a size.
    b.resize(33);
    Put32BE(b, 16, width);
    Put32BE(b, 20, height);
    b[24] = 8;
    b[25] = colourType;
    return b;
}

// Logical screen 320 x 200, first image 16 x 8.
Bytes Gif(const char* version) {
    Bytes b(version, version + 6);
    // The header takes 6 bytes and the logical screen descriptor 7. The flags byte at 10 is left
    // zero, so there is no global colour table and the image descriptor starts at 13. Its width
    // and height follow the separator and two 2-byte offsets, at 18 and 20. The cases expect
    // 320x200, not these values.
    b.resize(32);
    Put16LE(b, 6, 320);
    Put16LE(b, 8, 200);
    b[13] = 0x2C;  // image descriptor
    Put16LE(b, 18, 16);
    Put16LE(b, 20, 8);
    return b;
}

Bytes Bmp(std::int32_t width, std::int32_t height) {
    // A 14-byte file header plus a 40-byte info header, whose size field at 14 holds 40. Width and
    // height are signed 32-bit little-endian values.
    Bytes b(54, 0);
    b[0] = 'B', b[1] = 'M';
    Put32LE(b, 14, 40);
    Put32LE(b, 18, static_cast<std::uint32_t>(width));
    Put32LE(b, 22, static_cast<std::uint32_t>(height));
    return b;
}

void Segment(Bytes& b, std::uint8_t code, std::size_t payload, std::uint8_t fill = 0) {
    // The big-endian length counts its own 2 bytes but not the 0xFF and the code, so a payload of
    // 14 writes 18 bytes in all.
    const std::size_t length = payload + 2;
    b.insert(b.end(), {0xFF, code, static_cast<std::uint8_t>(length >> 8),
                       static_cast<std::uint8_t>(length & 0xFF)});
    b.insert(b.end(), payload, fill);
}

void FrameHeader(Bytes& b, std::uint8_t code, std::uint16_t width, std::uint16_t height) {
    // Length 17 = 2 length bytes + precision + 2 height + 2 width + component count 3 + three
    // components of 3 bytes, which is why 9 bytes follow. Height comes before width.
    b.insert(b.end(), {0xFF, code, 0, 17, 8, static_cast<std::uint8_t>(height >> 8),
                       static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width >> 8),
                       static_cast<std::uint8_t>(width), 3});
    b.insert(b.end(), 9, 0x11);
}

// SOI, APP0 (JFIF), two comments, a Huffman table, a 0xC8 and an arithmetic-conditioning
// segment, fill bytes, then the frame header.
Bytes Jpeg(std::uint8_t frameCode, std::uint16_t width, std::uint16_t height) {
    Bytes b = {0xFF, 0xD8};
    Segment(b, 0xE0, 14, 'J');
    Segment(b, 0xFE, 5, 0xFF);  // a comment full of 0xFF bytes
    Segment(b, 0xFE, 0);
    Segment(b, 0xC4, 30, 0xC0);  // table bytes that look like frame codes
    Segment(b, 0xC8, 3);
    Segment(b, 0xCC, 2);
    b.insert(b.end(), {0xFF, 0xFF});  // fill bytes before the next marker
    FrameHeader(b, frameCode, width, height);
    Segment(b, 0xDA, 10);
    return b;
}

// A JPEG whose frame header starts at byte `at` (the 0xFF of its marker), reached through one
// big comment.
Bytes JpegFrameAt(std::size_t at, std::size_t fileSize) {
    // Each comment adds 4 header bytes plus a payload sized to end exactly at `at`, capped at
    // 60000. For at = 65524, a first payload of 60000 reaches 60006 and a second of 5514 reaches
    // 65524.
    Bytes b = {0xFF, 0xD8};
    while (b.size() < at) Segment(b, 0xFE, std::min<std::size_t>(at - b.size() - 4, 60000));
    FrameHeader(b, 0xC0, 1234, 567);
    if (b.size() < fileSize) b.resize(fileSize, 0);
    return b;
}

std::string SizeOf(const Bytes& b) {
    return ReadImageSizeFromMemory(b.data(), b.size());
}

struct Case {
    const char* name;
    Bytes bytes;
    std::string expected;
};

TEST(ReadImageSize, ReadsEachKindFromItsHeader) {
    // Width 70000 is 0x11170, whose low 16 bits give 4464. The top-down BMP's height -480, read as
    // 16 unsigned bits, gives 65536 - 480 = 65056.
    const std::vector<Case> cases = {
        {"png 640x480", Png(640, 480, 6), "640|480"},
        {"png grey", Png(3, 2, 0), "3|2"},
        {"png palette", Png(16, 16, 3), "16|16"},
        {"png width 70000 keeps low 16 bits", Png(70000, 10, 2), "4464|10"},
        {"png colour type 5 is not a png", Png(640, 480, 5), ""},
        {"gif87a screen size", Gif("GIF87a"), "320|200"},
        {"gif89a screen size", Gif("GIF89a"), "320|200"},
        {"bmp", Bmp(800, 600), "800|600"},
        {"top-down bmp", Bmp(640, -480), "640|65056"},
        {"jpeg baseline", Jpeg(0xC0, 640, 480), "640|480"},
        {"jpeg progressive", Jpeg(0xC2, 1024, 768), "1024|768"},
        {"jpeg arithmetic frame", Jpeg(0xC9, 7, 9), "7|9"},
        {"jpeg lossless frame", Jpeg(0xCF, 100, 50), "100|50"},
        {"zeros", Bytes(4096, 0), ""},
        {"empty", Bytes(), ""},
        {"frame header at 65524 still read", JpegFrameAt(65524, 70000), "1234|567"},
        {"frame header at 65525 not read", JpegFrameAt(65525, 70000), ""},
        {"frame header far past the buffer", JpegFrameAt(100000, 100100), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizeOf(c.bytes), c.expected) << c.name;
    }
}

TEST(ReadImageSize, JpegSearchStaysInsideTheBuffer) {
    // Start marker near the end of the search and segment lengths that jump past the buffer.
    Bytes lateStart(65536, 0);
    lateStart[65522] = 0xFF, lateStart[65523] = 0xD8, lateStart[65524] = 0xFF;
    lateStart[65525] = 0xC0;
    // Height, then width, follow the marker's 2 length bytes and its precision byte. Bytes 1,2
    // give height 0x0102 = 258 and bytes 3,4 give width 0x0304 = 772.
    lateStart[65529] = 1, lateStart[65530] = 2, lateStart[65531] = 3, lateStart[65532] = 4;
    EXPECT_EQ(SizeOf(lateStart), "772|258");
    lateStart[65522] = 0;  // the start marker one byte later is past the search
    lateStart[65523] = 0xFF, lateStart[65524] = 0xD8, lateStart[65525] = 0xFF;
    EXPECT_EQ(SizeOf(lateStart), "");

    // The comment's length 0xFFFF points far past this 6-byte buffer, so the frame header is never
    // reached.
    Bytes bigJump = {0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xFF};
    EXPECT_EQ(SizeOf(bigJump), "");

    // Only 0xFF follows the start marker, so no marker code and no frame header ever appear, and
    // the expected result is empty.
    Bytes allFF(65536, 0xFF);
    allFF[1] = 0xD8;
    EXPECT_EQ(SizeOf(allFF), "");

    // Only the first 65536 bytes count: a longer buffer is cut there.
    Bytes padded = Png(5, 6, 2);
    padded.resize(200000, 0xFF);
    EXPECT_EQ(SizeOf(padded), "5|6");
}

TEST(ReadImageSize, SurvivesRandomBytes) {
    // A fixed seed makes every run the same. Lengths up to 69999 run past the 65536-byte cut.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        Bytes b(static_cast<std::size_t>(random() % 70000));
        // About one byte in four is 0xFF, so pairs that look like markers are common.
        for (auto& v : b) v = static_cast<std::uint8_t>(random() % 4 == 0 ? 0xFF : random());
        // Even rounds begin with SOI and a 0xFF, so the JPEG search runs on random segments.
        if (b.size() > 3 && round % 2 == 0) b[0] = 0xFF, b[1] = 0xD8, b[2] = 0xFF;
        const std::string s = SizeOf(b);
        // Only the shape of the answer is checked: either empty or containing the '|' separator.
        EXPECT_TRUE(s.empty() || s.find('|') != std::string::npos);
    }
}

TEST(ReadImageSize, ReadsFilesAndRefusesMissingOnes) {
    fixture::TempFolder folder("image_info");
    const auto png = folder.path() / "a.png";
    // The name ends in ".png" but the bytes are JPEG, and the expected size shows that the kind
    // comes from the content.
    const Bytes bytes = Jpeg(0xC0, 320, 240);
    std::ofstream(png, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    EXPECT_EQ(ReadImageSize(png.string()), "320|240");

    fixture::WritePng(folder.path() / "real.png", 17, 9, {1, 2, 3, 4});
    EXPECT_EQ(ReadImageSize((folder.path() / "real.png").string()), "17|9");

    const auto missing = folder.path() / "missing.png";
    EXPECT_THROW(ReadImageSize(missing.string()), ImageFileError);
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing file must not be created";
}

}  // namespace
}  // namespace bw
