#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Every key the game keeps in the persistent store, with its kind and the value an absent key
// reads as, plus typed accessors over PersistentStore::current(). Components read a key when
// they need it and write it the moment the value changes; there is no save step.
//
// Stored names are kept byte for byte, misspellings included: installed games already hold
// them, and a corrected name would read as absent and lose the player's progress.
//
// Keys whose names are scene values (the money key, each colour's key, a lock badge's key) are
// built on the spot, e.g. read(IntKey{totalMoneyKey}) or isSet(FlagKey{colourKey}); the key
// only borrows the name, so the string must outlive the call.

namespace game::state {

struct IntKey {
    std::string_view name;
    int def = 0;
};

struct FloatKey {
    std::string_view name;
    float def = 0.f;
};

struct StringKey {
    std::string_view name;
    std::string_view def = "";
};

// An integer where 1 means set; 0, absent or any other value means not set.
struct FlagKey {
    std::string_view name;
};

// An integer where 3 means owned (or, for the garage's marker, initialised); anything else,
// absent included, means not.
struct OwnershipKey {
    std::string_view name;
};

inline constexpr int kFlagSet = 1;
inline constexpr int kOwned = 3;

// Settings.
inline constexpr IntKey kByDefault{"ByDefault"};
inline constexpr FloatKey kSoundValue{"SoundValue"};
inline constexpr FloatKey kMusicValue{"MusicValue"};
inline constexpr IntKey kControls{"Controls"};  // 0 wheel, 1 left/right buttons, 2 tilt
inline constexpr StringKey kSoundOn{"SoundOn"};
inline constexpr StringKey kMusicOn{"MusicOn"};
inline constexpr IntKey kSounds{"sounds"};
// Ours: 1 hides the ghost of a level's best run, which drives beside the player by default.
inline constexpr IntKey kGhostHidden{"GhostHidden"};

// Modes and levels. Keys ending in _M1 belong to mode 0, _M2 to mode 1.
inline constexpr IntKey kSelectedMode{"selected_Mode"};
inline constexpr FlagKey kUnlockedModes{"unlocked_Modes"};
inline constexpr FlagKey kUnlockAllModes{"UnlockAllModes"};
inline constexpr IntKey kModeChangeInMainScene{"ModeChangeInMainScee"};
inline constexpr FlagKey kModeTextures{"ModeTextures"};
inline constexpr IntKey kSavedLevelM1{"SavedLevel_M1"};
inline constexpr IntKey kSavedLevelM2{"SavedLevel_M2"};
inline constexpr IntKey kUnlockedLevelM1{"UnlockedLevel_M1"};
inline constexpr IntKey kUnlockedLevelM2{"UnlockedLevel_M2"};
inline constexpr IntKey kTotalNumberOfLevels{"TotalNumberoflevels"};
inline constexpr FlagKey kUnlockAllLevels{"UnlockAllLevels"};
inline constexpr IntKey kTutorialValue{"tutroilValue"};
// Ours: the tutorial has ended (its last step confirmed, or skipped), so a new player's first
// desert level shows it only until then. "tutroilValue" cannot tell: every level start writes it.
inline constexpr FlagKey kTutorialDone{"TutorialDone"};
inline constexpr FlagKey kRated{"Rated"};

// Balances. "TotalCoins" is read with readIfPresent: when absent the in-memory balance stays.
inline constexpr IntKey kTotalCoins{"TotalCoins"};
inline constexpr IntKey kTotalScore{"TotalScore"};

// Vehicles and colours.
inline constexpr OwnershipKey kFirstRun{"FirstRun"};
inline constexpr IntKey kCarId{"CarID"};
inline constexpr FlagKey kUnlockAllPlayer{"UnlockAllPlayer"};
inline constexpr FlagKey kUnlockedCars{"Unlocked_Cars"};
inline constexpr IntKey kCarTextureNumber{"carTextureNumber"};
// Vehicles 0..3 of the garage's row, each drawn by the renderer's model of the same index.
inline constexpr int kVehicleCount = 4;
// The colour screen's paints. Their flags' names are the colour screen's `carKey` list in the
// "InappPurchase" scene; colourKey gives the same names for code that has no scene (a test holds
// the two together).
inline constexpr int kColourCount = 8;

// Daily reward. "NextDay" is read with readIfPresent: absent means the cycle has not started.
inline constexpr IntKey kCollectedDay{"CollectedDay"};
inline constexpr IntKey kNextDay{"NextDay"};
// Ours: the day the next reward is due with its year, as yyyymmdd, because "NextDay" is a day
// of the year and cannot tell this December from next January.
inline constexpr IntKey kNextRewardDate{"NextRewardDate"};

// Ads and rewarded-video counts.
inline constexpr FlagKey kRemoveAds{"RemoveAds"};
inline constexpr FlagKey kUnlockEveryThing{"UnlockEveryThing"};
inline constexpr IntKey kGet500Coin{"Get500Coin"};
inline constexpr IntKey kGet1000Coin{"Get1000Coin"};
inline constexpr IntKey kPlayerVideoCounter{"PlayerVideoConter"};
inline constexpr IntKey kTotalLevelsVideo{"TotalLevelsVideo"};
inline constexpr IntKey kTotalRemoveAdsVideo{"TotalRemoveAdsVideo"};
inline constexpr IntKey kEveryThingsVideo{"EveryThingsVideo"};
inline constexpr IntKey kTotalModesVideo{"TotalModesVideo"};  // mode screen and offer share it

// Ours: 1 once the first-run intro has ended or been skipped; until then the splash leads into
// it instead of the main menu.
inline constexpr FlagKey kIntroSeen{"IntroSeen"};

// Ours: the controls. Key bindings as InputMap::bindingsText writes them (empty: the defaults);
// the controller stick's dead zone (0..0.5) and sensitivity (0.5..2; 0, the absent value, is 1)
// for steering. The on-screen
// controls' layout is kept per screen shape under "ControlsLayout_" + the shape ("16:9", ...),
// the name the level's scene gives OnScreenControls.
inline constexpr StringKey kKeyBindings{"KeyBindings"};
inline constexpr FloatKey kStickDeadZone{"StickDeadZone"};
inline constexpr FloatKey kStickSensitivity{"StickSensitivity"};

// Ours: accessibility. The interface's text size in percent (100, 125 or 150; textSizePercent
// reads absent or any other value as 100), panels that appear without moving, and captions for
// the sound cues.
inline constexpr IntKey kTextSize{"TextSize"};
inline constexpr FlagKey kReduceMotion{"ReduceMotion"};
inline constexpr FlagKey kSubtitles{"Subtitles"};

// Every fixed key above with the kind it is stored as (flags and ownership markers are ints),
// for code that must go over all of them: the fuzz targets set and read each one.
enum class KeyKind { Int, Float, String };
struct NamedKey {
    std::string_view name;
    KeyKind kind;
};
std::span<const NamedKey> everyFixedKey();

// The per-mode level keys. A mode other than 0 or 1 (a damaged "selected_Mode") logs a warning
// and gives mode 0's key, so progress lands somewhere the level screens can show it.
IntKey savedLevelKey(int mode);
IntKey unlockedLevelKey(int mode);

// "Car" followed by the vehicle index in decimal: carKey(0) is "Car0". A negative index gives a
// name nothing writes ("Car-1"), so such a vehicle reads as not owned.
std::string carKey(int vehicle);
// "CarColor" followed by the colour index: the flag that holds 1 once that paint is unlocked.
std::string colourKey(int colour);

int read(IntKey key);
float read(FloatKey key);
std::string read(StringKey key);
// The stored value, or nothing when the key is absent (unlike read, which gives the default).
std::optional<int> readIfPresent(IntKey key);
void write(IntKey key, int value);
void write(FloatKey key, float value);
void write(StringKey key, std::string_view value);

// The sound-effect volume, and with it "SoundOn": "1" while the volume is above 0, else "0".
// The interface's fly-in and scale-in chimes play only while "SoundOn" is "1".
void writeSoundVolume(float volume);

bool isSet(FlagKey key);
void set(FlagKey key);
// Sets the flag, or writes 0 (not set) for off.
void setFlag(FlagKey key, bool on);

// The stored text size, one of kTextSizes.
inline constexpr int kTextSizes[] = {100, 125, 150};
int textSizePercent();

bool isOwned(OwnershipKey key);
void setOwned(OwnershipKey key);
bool isOwned(int vehicle);
void setOwned(int vehicle);

// Sound and music at full volume and the left/right buttons. "ByDefault" is left alone: the
// settings panel marks the defaults stored once it has shown them.
void writeFirstRunDefaults();

// Forgets every key; afterwards each one reads as absent.
void deleteAll();

}  // namespace game::state
