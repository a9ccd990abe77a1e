/*
 * Holds what the run files share: the header that says which run a file belongs to, the checksum
 * that closes it, and the disk access. RunWriter puts the header down on construction, takes the
 * caller's records, and is sealed last; RunReader::open checks the same layout and hands back a
 * reader placed after the header. Failures come back as text beginning with "it", or with the
 * file's path when saving, for the caller to build a message from.
 */
#include "RunFile.h"

#include <fstream>
#include <iterator>

#include "GameManager.h"
#include "game/state/Keys.h"
#include "platform/store/DurableFile.h"

#ifndef DUNECREST_VERSION
// Builds that do not define a version share this text and so compare as the same version.
#define DUNECREST_VERSION "unknown"
#endif

namespace game {

namespace {
constexpr uint64_t kFnvPrime = 1099511628211ull;
}  // namespace

// The FNV-1a step, xor before multiply, wrapping at 64 bits. Passing an earlier result as `h`
// continues it: hashing two pieces in turn equals hashing them joined.
uint64_t fnv(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * kFnvPrime;
    return h;
}

std::string gameVersion() {
    return DUNECREST_VERSION;
}

// An empty name stands for no manager, a mode or level out of range, or an empty zone slot, so
// callers need no checks of their own. The negative tests come before the casts to size_t, which
// would turn -1 into a huge index.
std::string zoneName(int mode, int level) {
    GameManager* gm = GameManager::Instance;
    if (!gm || mode < 0 || level < 0 || mode >= static_cast<int>(gm->LevelModes.size())) return {};
    const auto& zones = gm->LevelModes[static_cast<size_t>(mode)].LevelZones;
    if (level >= static_cast<int>(zones.size()) || !zones[static_cast<size_t>(level)]) return {};
    return zones[static_cast<size_t>(level)]->name();
}

RunIdentity RunIdentity::ofRunningLevel() {
    const GameManager* gm = GameManager::Instance;
    RunIdentity id;
    id.gameVersion = game::gameVersion();
    id.mode = state::read(state::kSelectedMode);
    id.level = gm ? gm->currentLevel() : 0;
    id.vehicle = state::read(state::kCarId);
    id.zone = zoneName(id.mode, id.level);
    return id;
}

// Empty when the run fits the running level. The vehicle is not compared.
std::string RunIdentity::mismatch(const RunIdentity& running) const {
    if (gameVersion != running.gameVersion)
        return "it was recorded by version " + gameVersion + " of the game, this is " +
               running.gameVersion;
    if (mode != running.mode || level != running.level || zone != running.zone)
        return "it is of level " + std::to_string(level) + " of mode " + std::to_string(mode) +
               " (zone \"" + zone + "\"), not level " + std::to_string(running.level) +
               " of mode " + std::to_string(running.mode) + " (zone \"" + running.zone + "\")";
    return {};
}

// Mode and vehicle get one byte and level two, so they must lie within 0..255 and 0..65535. open
// reads these fields in the same order.
RunWriter::RunWriter(const char (&magic)[8], uint16_t formatVersion, const RunIdentity& id) {
    bytes_.assign(std::begin(magic), std::end(magic));
    put(formatVersion);
    text(id.gameVersion);
    put(static_cast<uint8_t>(id.mode));
    put(static_cast<uint16_t>(id.level));
    put(static_cast<uint8_t>(id.vehicle));
    text(id.zone);
}

// The length goes first in 16 bits, which limits a string to 65535 bytes.
void RunWriter::text(const std::string& s) {
    put(static_cast<uint16_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
}

std::vector<uint8_t> RunWriter::sealed() && {
    // The sum is computed before put appends it, so it covers everything from the magic to the
    // last record but not itself.
    put(fnv(kFnvBasis, bytes_.data(), bytes_.size()));
    return std::move(bytes_);
}

std::optional<RunReader> RunReader::open(const std::vector<uint8_t>& bytes, const char (&magic)[8],
                                         const char* kind, uint16_t formatVersion, RunIdentity& id,
                                         std::string& why) {
    // Anything under 16 bytes cannot hold both magic and checksum; this test also keeps the
    // subtraction below from wrapping.
    if (bytes.size() < sizeof magic + sizeof(uint64_t) ||
        std::memcmp(bytes.data(), magic, sizeof magic) != 0) {
        why = std::string("it is not a ") + kind;
        return std::nullopt;
    }
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + body, sizeof sum);
    if (sum != fnv(kFnvBasis, bytes.data(), body)) {
        why = "it is damaged (its checksum does not match)";
        return std::nullopt;
    }
    // The reader ends at `body`, so the checksum cannot be read as a record. It keeps a pointer to
    // `bytes`, which must outlive it.
    RunReader r(bytes, sizeof magic, body);
    uint16_t format = 0;
    if (!r.get(format) || format != formatVersion) {
        why = "it has format " + std::to_string(format) + ", this game reads format " +
              std::to_string(formatVersion);
        return std::nullopt;
    }
    uint8_t mode = 0, vehicle = 0;
    uint16_t level = 0;
    if (!(r.text(id.gameVersion) && r.get(mode) && r.get(level) && r.get(vehicle) &&
          r.text(id.zone))) {
        why = "its records do not add up";
        return std::nullopt;
    }
    // Read into fields of the file's widths first, then widened to the identity's own.
    id.mode = mode;
    id.level = level;
    id.vehicle = vehicle;
    return r;
}

bool RunReader::text(std::string& s) {
    uint16_t n = 0;
    // Compares with what is left instead of adding to `pos_`, so a length of 500 with 20 bytes
    // left is refused before anything is copied.
    if (!get(n) || end_ - pos_ < n) return false;
    s.assign(reinterpret_cast<const char*>(bytes_->data() + pos_), n);
    pos_ += n;
    return true;
}

std::string saveRunFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, the write below is what reports
    // it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!platform::store::writeDurably(file, data, error))
        return file.string() + " could not be written: " + error;
    return "";
}

std::optional<std::vector<uint8_t>> loadRunFile(const std::filesystem::path& file,
                                                uintmax_t maxBytes, const char* kind,
                                                std::string& why) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        why = "it cannot be read";
        return std::nullopt;
    }
    // Tested before the contents are read, so an oversized file is not pulled into memory. An
    // empty file passes here and is refused by open.
    if (size > maxBytes) {
        why = "it is " + std::to_string(size) + " bytes, more than any " + kind;
        return std::nullopt;
    }
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}};
}

}  // namespace game
