/*
 * Turns saved values into a JSON text with a header and checksum, and turns such a text back into
 * values after checking it. encode and decode must agree on key names, number forms and the exact
 * text the checksum covers, or earlier exports stop loading. readFile limits the size of what it
 * takes from disk and hands the bytes to decode. Every refusal goes through failure, so a caller
 * gets either the complete contents or a reason with no values.
 */
#include "StoreArchive.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <system_error>

#include "platform/runtime/Schema.h"

namespace platform::store {

namespace {

constexpr const char* kValues = "values";
constexpr const char* kChecksum = "checksum";

// FNV-1a, 64 bits: finds damage and cut files; not meant to stop a determined editor.
std::string checksumOf(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Bytes are taken as unsigned so that one above 127 is not sign-extended, which would flip the
    // upper bits of the hash and make the result depend on the platform's char.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    // Sixteen hex digits, zero-padded, and the terminator.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

StoreArchive::Read failure(std::string why) {
    StoreArchive::Read read;
    read.error = std::move(why);
    return read;
}

// Integers and floats stay apart: 3000000000 is refused for exceeding 32 bits, not turned into a
// float. Booleans, null, arrays and nested objects give nullopt.
std::optional<StoredValue> valueOf(const Json& j) {
    if (j.is_number_integer()) {
        const auto wide = j.get<std::int64_t>();
        // An unsigned number past INT64_MAX wraps when read as signed: 18446744073709551615 would
        // become -1 and pass the range check below.
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
            return std::nullopt;
        }
        if (wide < std::numeric_limits<std::int32_t>::min() ||
            wide > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return StoredValue(static_cast<std::int32_t>(wide));
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // The range is tested while still a double, since converting one such as 1e39 to float is
        // undefined.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            return std::nullopt;
        }
        return StoredValue(static_cast<float>(d));
    }
    if (j.is_string()) return StoredValue(j.get<std::string>());
    return std::nullopt;
}

}  // namespace

std::string StoreArchive::encode(const ArchiveHeader& header, const ValueMap& values) {
    Json doc = Json::object();
    doc["format"] = header.format;
    doc["formatVersion"] = header.formatVersion;
    doc["gameVersion"] = header.gameVersion;
    doc["exported"] = header.exported;
    // In key order, so two exports of the same progress are the same file.
    const std::map<std::string_view, const StoredValue*> sorted = [&values] {
        std::map<std::string_view, const StoredValue*> out;
        for (const auto& [key, value] : values) out.emplace(key, &value);
        return out;
    }();
    Json& list = doc[kValues] = Json::object();
    for (const auto& [key, value] : sorted) {
        // Each value keeps its own JSON type, so a float 1.0 is written as 1.0 and valueOf reads
        // it back as a float, not an integer.
        std::visit([&list, key = std::string(key)](const auto& v) { list[key] = v; }, *value);
    }
    // Summed over the compact text before the checksum key exists; decode has to rebuild that same
    // text. The indented form returned below is not what is summed.
    doc[kChecksum] = checksumOf(doc.dump());
    return doc.dump(1) + "\n";
}

StoreArchive::Read StoreArchive::decode(std::string_view bytes, std::string_view format,
                                        int newestVersion) {
    Json doc = Json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        // Our name near the start means one of ours that lost its end or was damaged.
        const bool ours =
            bytes.substr(0, 200).find("\"" + std::string(format) + "\"") != std::string_view::npos;
        return failure(ours ? "the file is damaged or cut short" : "it is not a progress file");
    }
    const auto name = doc.is_object() ? doc.find("format") : Json::iterator{};
    // The object test must come first: for anything else name is an empty iterator that cannot be
    // compared or dereferenced.
    if (!doc.is_object() || name == doc.end() || !name->is_string()) {
        return failure("it is not a progress file");
    }
    if (*name != format) {
        return failure("it is not this game's progress (its format is \"" +
                       name->get<std::string>() + "\")");
    }
    Read read;
    read.header.format = name->get<std::string>();
    const auto version = doc.find("formatVersion");
    const auto game = doc.find("gameVersion");
    const auto exported = doc.find("exported");
    if (version == doc.end() || !version->is_number_integer() || game == doc.end() ||
        !game->is_string() || exported == doc.end() || !exported->is_string()) {
        return failure("the file is damaged: its header is incomplete");
    }
    read.header.gameVersion = game->get<std::string>();
    read.header.exported = exported->get<std::string>();
    const auto formatVersion = version->get<std::int64_t>();
    // Tested before the checksum and values, so a file from a newer game gets the update message
    // and not a report of damage.
    if (formatVersion > newestVersion) {
        return failure("it was made by a newer version of the game (" + read.header.gameVersion +
                       ", file format " + std::to_string(formatVersion) +
                       "); this version reads up to format " + std::to_string(newestVersion) +
                       ": update the game to import it");
    }
    if (formatVersion < 1) return failure("the file is damaged: its format version is not valid");
    // Now between 1 and newestVersion, so it fits an int.
    read.header.formatVersion = static_cast<int>(formatVersion);

    const auto sum = doc.find(kChecksum);
    if (sum == doc.end() || !sum->is_string()) {
        return failure("the file is damaged: its checksum is missing");
    }
    const std::string expected = sum->get<std::string>();
    // The expected sum was copied out first because erasing invalidates sum. Dumping compactly
    // again ignores whitespace, so a re-indented file still matches.
    doc.erase(kChecksum);
    if (checksumOf(doc.dump()) != expected) {
        return failure("the file is damaged: its checksum does not match what it holds");
    }
    const auto values = doc.find(kValues);
    if (values == doc.end() || !values->is_object()) {
        return failure("the file is damaged: it holds no progress");
    }
    for (const auto& [key, value] : values->items()) {
        auto stored = valueOf(value);
        if (!stored) {
            // One unusable value rejects the whole file; the entries read so far are dropped with
            // read.
            return failure("the file is damaged: \"" + key + "\" holds " + value.dump() +
                           ", which is not a value the game keeps");
        }
        read.values.insert_or_assign(key, std::move(*stored));
    }
    return read;
}

StoreArchive::Read StoreArchive::readFile(const std::filesystem::path& file,
                                          std::string_view format, int newestVersion) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        // A directory gives "it is not a file"; a failed status query counts as no such file.
        return failure(ec || !std::filesystem::exists(file, ec) ? "there is no such file"
                                                                : "it is not a file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return failure("it cannot be read");
    // Read one byte past the limit rather than trust the size: the file may grow meanwhile.
    std::string bytes(kMaxBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the normal case, so
    // only bad() counts as an error and gcount() gives the real length.
    if (in.bad()) return failure("it cannot be read");
    bytes.resize(static_cast<size_t>(in.gcount()));
    // Exactly kMaxBytes is accepted; the extra byte being filled shows there was more.
    if (bytes.size() > kMaxBytes) {
        return failure("it is too large to be progress (more than " +
                       std::to_string(kMaxBytes / 1024) + " KiB)");
    }
    return decode(bytes, format, newestVersion);
}

}  // namespace platform::store
