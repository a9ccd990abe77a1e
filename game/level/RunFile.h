#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

// What every recorded run carries: the game that recorded it and the level it is of (its
// mode, index and zone name, which a level edit may rename), and the vehicle that drove it.
struct RunIdentity {
    std::string gameVersion;
    int mode = 0, level = 0, vehicle = 0;
    std::string zone;

    // The level running now, as this build plays it.
    static RunIdentity ofRunningLevel();
    // Why a run recorded as this one cannot stand for `running`: another game version, or
    // another level. Empty when it can.
    std::string mismatch(const RunIdentity& running) const;
};

// This build's version, which a recorded run must match to be played.
std::string gameVersion();
// The name of the zone of `level` of `mode` in the running level's scene; empty without one.
std::string zoneName(int mode, int level);

// The files of runs: a magic word, the file's format version and the run's identity first,
// then what the kind of file holds, and a checksum over it all last. The machines we ship on
// are little-endian.
class RunWriter {
public:
    RunWriter(const char (&magic)[8], uint16_t formatVersion, const RunIdentity& identity);
    template <class T>
    void put(T v) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof v);
        bytes_.insert(bytes_.end(), b, b + sizeof b);
    }
    void text(const std::string& s);
    // The bytes with the checksum after them.
    std::vector<uint8_t> sealed() &&;

private:
    std::vector<uint8_t> bytes_;
};

class RunReader {
public:
    // Reads the body of `bytes` when it is a file of `magic` whose checksum holds and whose
    // format is `formatVersion`, with `identity` read from it; else `why` says why not.
    static std::optional<RunReader> open(const std::vector<uint8_t>& bytes, const char (&magic)[8],
                                         const char* kind, uint16_t formatVersion,
                                         RunIdentity& identity, std::string& why);
    template <class T>
    bool get(T& v) {
        if (end_ - pos_ < sizeof(T)) return false;
        std::memcpy(&v, bytes_->data() + pos_, sizeof v);
        pos_ += sizeof v;
        return true;
    }
    bool text(std::string& s);
    bool done() const { return pos_ == end_; }
    size_t left() const { return end_ - pos_; }

private:
    RunReader(const std::vector<uint8_t>& b, size_t pos, size_t end)
        : bytes_(&b), pos_(pos), end_(end) {}
    const std::vector<uint8_t>* bytes_;
    size_t pos_, end_;
};

// FNV-1a over `n` bytes, going on from `h`.
uint64_t fnv(uint64_t h, const void* p, size_t n);
inline constexpr uint64_t kFnvBasis = 1469598103934665603ull;

// Writes `bytes` aside and moves them over `file`, so a cut-off write never leaves half a
// run; "" when written, else why not.
std::string saveRunFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
// The bytes of `file`, refusing one larger than `maxBytes`; `kind` names the file in `why`.
std::optional<std::vector<uint8_t>> loadRunFile(const std::filesystem::path& file,
                                                uintmax_t maxBytes, const char* kind,
                                                std::string& why);

}  // namespace game
