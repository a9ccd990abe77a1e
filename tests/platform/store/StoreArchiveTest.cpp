// An archive of store values: what it writes reads back exactly, and every kind of bad file is
// refused with its reason before any value is given out.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "TempDir.h"
#include "platform/runtime/Schema.h"
#include "platform/store/StoreArchive.h"

namespace platform::store {
namespace {

// The name the decoder is told to expect. It must match the first field of the header below, or
// the good archives would be refused as another format.
constexpr std::string_view kFormat = "test-archive";
const ArchiveHeader kHeader{"test-archive", 3, "1.2.3", "2026-01-02T03:04:05Z"};

// One value for each way a text format could lose something: the smallest int, a float with no
// exact decimal form, a float that looks like an int, and text with UTF-8, quotes and a newline.
// The smallest int is written as a subtraction because 2147483648 doesn't fit an int before the
// minus sign is applied.
ValueMap sample() {
    return {{"int", StoredValue(-2147483647 - 1)},
            {"float", StoredValue(0.7f)},
            {"whole float", StoredValue(2.f)},
            {"text", StoredValue(std::string("sn\xc3\xb6w \"quoted\"\n"))}};
}

TEST(StoreArchive, WhatItWritesReadsBackExactlyWithItsHeader) {
    const StoreArchive::Read read =
        StoreArchive::decode(StoreArchive::encode(kHeader, sample()), kFormat, 3);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.values, sample());  // a float's bits and kind, an int's and a text's bytes
    EXPECT_EQ(read.header.gameVersion, "1.2.3");
    EXPECT_EQ(read.header.exported, "2026-01-02T03:04:05Z");
    EXPECT_EQ(read.header.formatVersion, 3);
}

// Replaces the first match only. Without a match it returns an empty string, so a case whose
// search text no longer occurs in the archive stops at the test's emptiness check and isn't
// decoded unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? "" : text.replace(at, from.size(), to);
}

struct BadFile {
    const char* name;
    // Gets the text of a valid archive and returns the damaged one; cases that need no valid
    // archive ignore the argument.
    std::function<std::string(const std::string& good)> make;
    const char* reason;
};

class BadArchive : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadArchive, IsRefusedWithItsReason) {
    const std::string good = StoreArchive::encode(kHeader, sample());
    const std::string bad = GetParam().make(good);
    ASSERT_FALSE(bad.empty());
    // The 3 is the newest format version this reader accepts, the same one the good archive
    // carries, so only the damage can cause the refusal.
    const StoreArchive::Read read = StoreArchive::decode(bad, kFormat, 3);
    EXPECT_NE(read.error.find(GetParam().reason), std::string::npos) << read.error;
    EXPECT_TRUE(read.values.empty());
}

// The cases also fix which fault is reported first. AnotherFormat, NewerFormat and
// FormatVersionZero edit the text without renewing its checksum, yet expect the format or version
// as the reason, so the decoder must judge those before the checksum. NewerFormat turns 3 into 4
// and expects the game version from the header in the message. The value, header and key edits
// show that the checksum covers all three parts.
INSTANTIATE_TEST_SUITE_P(
    StoreArchive, BadArchive,
    ::testing::Values(
        BadFile{"ValueChanged", [](auto& g) { return replaced(g, "-2147483648", "1"); },
                "checksum does not match"},
        BadFile{"HeaderChanged", [](auto& g) { return replaced(g, "1.2.3", "1.2.4"); },
                "checksum does not match"},
        BadFile{"KeyRenamed", [](auto& g) { return replaced(g, "\"text\"", "\"Text\""); },
                "checksum does not match"},
        BadFile{"ChecksumRemoved",
                [](auto& g) { return replaced(g, ",\n \"checksum\"", ",\n \"sum\""); },
                "checksum is missing"},
        BadFile{"CutShort", [](auto& g) { return g.substr(0, g.size() / 2); },
                "damaged or cut short"},
        BadFile{"CutAtTheLastBrace", [](auto& g) { return g.substr(0, g.rfind('}')); },
                "damaged or cut short"},
        BadFile{"AnotherFormat",
                [](auto& g) { return replaced(g, "\"test-archive\"", "\"other-game\""); },
                "its format is \"other-game\""},
        BadFile{"NotJson", [](auto&) { return std::string("\x89PNG\r\n\x1a\n rest"); },
                "not a progress file"},
        BadFile{"JsonButNotOurs", [](auto&) { return std::string(R"({"name": "x"})"); },
                "not a progress file"},
        BadFile{"AList", [](auto&) { return std::string("[1, 2]"); }, "not a progress file"},
        BadFile{"NewerFormat",
                [](auto& g) { return replaced(g, "\"formatVersion\": 3", "\"formatVersion\": 4"); },
                "newer version of the game (1.2.3, file format 4)"},
        BadFile{"FormatVersionZero",
                [](auto& g) { return replaced(g, "\"formatVersion\": 3", "\"formatVersion\": 0"); },
                "format version is not valid"}),
    [](const auto& info) { return std::string(info.param.name); });

// Built with a matching checksum, as an editor who knows the format would: only the value is wrong.
std::string withValue(const char* value) {
    Json doc = Json::parse(StoreArchive::encode(kHeader, {{"k", StoredValue(5)}}));
    // The checksum is computed over the document without its own field, so the old one has to go
    // before hashing.
    doc.erase("checksum");
    doc["values"]["k"] = Json::parse(value);
    std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a over the compact document
    // Each byte is mixed in first and multiplied after, wrapping at 64 bits. The unsigned char
    // matters: a byte above 0x7f taken as a negative char would set the upper bits of the hash
    // too.
    for (unsigned char c : doc.dump()) hash = (hash ^ c) * 0x100000001b3ull;
    // Sixteen hex digits, padded with zeros, and the closing zero byte.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    doc["checksum"] = hex;
    // Written with indentation although the hash was taken over the compact form, so the decoder
    // can't be hashing the file's text as it stands.
    return doc.dump(1);
}

TEST(StoreArchive, ValuesNoStoreHoldsAreRefusedEvenUnderAGoodChecksum) {
    // Proves the helper first: 7 is an ordinary int and must be accepted, so the refusals below
    // can't come from a wrong checksum.
    ASSERT_TRUE(StoreArchive::decode(withValue("7"), kFormat, 3).ok()) << "the helper's checksum";
    // 4294967296 is 2^32 and -2147483649 is one below the smallest int, so neither fits; 1e300 is
    // far beyond the largest float, about 3.4e38. The rest are JSON kinds that are neither number
    // nor text.
    for (const char* value : {"4294967296", "-2147483649", "true", "null", "[1]", "1e300"}) {
        const StoreArchive::Read read = StoreArchive::decode(withValue(value), kFormat, 3);
        EXPECT_NE(read.error.find("not a value the game keeps"), std::string::npos)
            << value << ": " << read.error;
    }
}

TEST(StoreArchive, AFileTooLargeIsRefusedUnread) {
    test::TempDir dir;
    const auto file = dir.path() / "big.json";
    {
        // The inner block closes the stream, so all the bytes are in the file before it is read.
        std::ofstream out(file, std::ios::binary);
        out << std::string(StoreArchive::kMaxBytes + 1, ' ');
    }
    // The file is one byte over the limit and all spaces, which is no JSON either. Expecting the
    // size as the reason shows that it is judged before the content.
    EXPECT_NE(StoreArchive::readFile(file, kFormat, 3).error.find("too large"), std::string::npos);
    EXPECT_NE(StoreArchive::readFile(dir.path() / "absent.json", kFormat, 3).error.find("no such"),
              std::string::npos);
}

}  // namespace
}  // namespace platform::store
