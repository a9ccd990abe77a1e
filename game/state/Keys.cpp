/*
 * Gives the rest of the game typed access to the persistent store, so that callers pass a key
 * object instead of a bare string. The key's type picks the overload and with it the stored kind
 * and the default. Flags and ownership are kept as integers compared with one fixed value. Names
 * that depend on a mode or a number come from small key-building functions. A table lists the
 * fixed keys with their kinds for code that has to go through them.
 */
#include "Keys.h"

#include "platform/runtime/Log.h"
#include "platform/store/PersistentStore.h"

namespace game::state {

using platform::store::PersistentStore;

namespace {

// Any mode but 1 ends up on mode 0's key: mode 2 logs a warning, and a write through the result
// then changes mode 0's progress. The function name serves just the log text.
IntKey perModeKey(const char* function, int mode, IntKey mode0, IntKey mode1) {
    if (mode == 1) return mode1;
    if (mode != 0) {
        platform::Log::warning(std::string("game/state/Keys: ") + function + ": mode " +
                               std::to_string(mode) + " is neither 0 nor 1; using mode 0's key");
    }
    return mode0;
}

constexpr NamedKey named(IntKey k) {
    return {k.name, KeyKind::Int};
}
// Flags and ownership are reported as Int because set and setOwned store them with setInt.
constexpr NamedKey named(FlagKey k) {
    return {k.name, KeyKind::Int};
}
constexpr NamedKey named(OwnershipKey k) {
    return {k.name, KeyKind::Int};
}
constexpr NamedKey named(FloatKey k) {
    return {k.name, KeyKind::Float};
}
constexpr NamedKey named(StringKey k) {
    return {k.name, KeyKind::String};
}

// Kept by hand: a new fixed key is missing from everyFixedKey until it is added here. Names built
// by carKey and colourKey aren't in it, since they depend on a number.
constexpr NamedKey kEveryFixedKey[] = {
    named(kByDefault),
    named(kSoundValue),
    named(kMusicValue),
    named(kControls),
    named(kSoundOn),
    named(kMusicOn),
    named(kSounds),
    named(kSelectedMode),
    named(kUnlockedModes),
    named(kUnlockAllModes),
    named(kModeChangeInMainScene),
    named(kModeTextures),
    named(kSavedLevelM1),
    named(kSavedLevelM2),
    named(kUnlockedLevelM1),
    named(kUnlockedLevelM2),
    named(kTotalNumberOfLevels),
    named(kUnlockAllLevels),
    named(kTutorialValue),
    named(kTutorialDone),
    named(kRated),
    named(kTotalCoins),
    named(kTotalScore),
    named(kFirstRun),
    named(kCarId),
    named(kUnlockAllPlayer),
    named(kUnlockedCars),
    named(kCarTextureNumber),
    named(kCollectedDay),
    named(kNextDay),
    named(kNextRewardDate),
    named(kRemoveAds),
    named(kUnlockEveryThing),
    named(kGet500Coin),
    named(kGet1000Coin),
    named(kPlayerVideoCounter),
    named(kTotalLevelsVideo),
    named(kTotalRemoveAdsVideo),
    named(kEveryThingsVideo),
    named(kTotalModesVideo),
    named(kIntroSeen),
    named(kKeyBindings),
    named(kStickDeadZone),
    named(kStickSensitivity),
    named(kGhostHidden),
    named(kTextSize),
    named(kReduceMotion),
    named(kSubtitles),
};

}  // namespace

std::span<const NamedKey> everyFixedKey() {
    return kEveryFixedKey;
}

// Modes count from 0 but the key names from 1, so mode 1 gives kSavedLevelM2.
IntKey savedLevelKey(int mode) {
    return perModeKey("savedLevelKey", mode, kSavedLevelM1, kSavedLevelM2);
}

IntKey unlockedLevelKey(int mode) {
    return perModeKey("unlockedLevelKey", mode, kUnlockedLevelM1, kUnlockedLevelM2);
}

std::string carKey(int vehicle) {
    return "Car" + std::to_string(vehicle);
}

std::string colourKey(int colour) {
    return "CarColor" + std::to_string(colour);
}

int read(IntKey key) {
    return PersistentStore::current().getInt(key.name, key.def);
}

float read(FloatKey key) {
    return PersistentStore::current().getFloat(key.name, key.def);
}

std::string read(StringKey key) {
    return PersistentStore::current().getString(key.name, key.def);
}

// Tells a value that was never stored from one that happens to equal the default, which read can't
// do.
std::optional<int> readIfPresent(IntKey key) {
    auto& store = PersistentStore::current();
    if (!store.hasKey(key.name)) return std::nullopt;
    return store.getInt(key.name, key.def);
}

void write(IntKey key, int value) {
    PersistentStore::current().setInt(key.name, value);
}

void write(FloatKey key, float value) {
    PersistentStore::current().setFloat(key.name, value);
}

void write(StringKey key, std::string_view value) {
    PersistentStore::current().setString(key.name, std::string(value));
}

// Keeps the volume and the on switch in step: 0.3 stores "1" and 0 stores "0". Writing kSoundValue
// alone would leave the switch stale for code that reads only kSoundOn, such as playOnComplete.
void writeSoundVolume(float volume) {
    write(kSoundValue, volume);
    write(kSoundOn, volume > 0 ? "1" : "0");
}

// Only the exact value kFlagSet counts; another nonzero number reads as not set.
bool isSet(FlagKey key) {
    return PersistentStore::current().getInt(key.name) == kFlagSet;
}

void set(FlagKey key) {
    PersistentStore::current().setInt(key.name, kFlagSet);
}

void setFlag(FlagKey key, bool on) {
    PersistentStore::current().setInt(key.name, on ? kFlagSet : 0);
}

// A stored size that isn't one of kTextSizes falls back to the first, so callers get a listed
// size.
int textSizePercent() {
    const int stored = read(kTextSize);
    for (int size : kTextSizes)
        if (size == stored) return size;
    return kTextSizes[0];
}

bool isOwned(OwnershipKey key) {
    return PersistentStore::current().getInt(key.name) == kOwned;
}

void setOwned(OwnershipKey key) {
    PersistentStore::current().setInt(key.name, kOwned);
}

bool isOwned(int vehicle) {
    // The string from carKey is a temporary that lives until this statement ends, so the key is
    // built and used in one expression.
    return isOwned(OwnershipKey{carKey(vehicle)});
}

void setOwned(int vehicle) {
    setOwned(OwnershipKey{carKey(vehicle)});
}

// Overwrites without looking at what is stored, so a later call would reset the player's volume
// and control choices.
void writeFirstRunDefaults() {
    writeSoundVolume(1.f);
    write(kMusicValue, 1.f);
    write(kControls, 1);
}

// Also removes the numbered car and colour entries, which a loop over everyFixedKey would miss.
void deleteAll() {
    PersistentStore::current().deleteAll();
}

}  // namespace game::state
