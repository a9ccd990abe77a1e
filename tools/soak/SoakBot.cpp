/*
 * Plays the game the way a random player would and watches for trouble. play() alternates act(),
 * which chooses one thing to do and lets some frames pass, with check(), which looks at the log,
 * the stored values and whether anything can still be pressed. Frames advance through step(),
 * which also notices each newly loaded scene and measures what it starts with. The choices come
 * from one seeded generator, so the order of draws is part of what a seed means. The first failure
 * is kept in failure_ and ends the play at the next check.
 */
#include "SoakBot.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <variant>

#include "game/balances/ScoreManager.h"
#include "game/level/GameManager.h"
#include "game/level/LevelDescription.h"
#include "game/level/LevelZoneGenerator.h"
#include "game/state/Keys.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace soak {

using platform::SceneObject;
using platform::store::StoredValue;
namespace state = game::state;

namespace {

// Turns frame counts into simulated seconds; no real clock is read.
constexpr double kFps = 60.0;
// Loads of a scene after which what it starts with should have stopped growing.
constexpr int kSettleLoads = 10;

// The desert and snow levels, counted from their descriptions.
int levelCount(const std::filesystem::path& assets, const char* file) {
    std::string error;
    auto d = game::LevelDescription::load(assets / "levels" / file, error);
    return d ? static_cast<int>(d->levels.size()) : 0;
}

// The type is part of the text because two values may differ in type alone: 1 (int) against
// 1.000000 (float).
std::string shown(const StoredValue& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i) + " (int)";
    if (const auto* f = std::get_if<float>(&v)) return std::to_string(*f) + " (float)";
    return "\"" + std::get<std::string>(v) + "\" (string)";
}

// Key by key, what `other` holds that the game does not.
std::string difference(const platform::store::ValueMap& game,
                       const platform::store::ValueMap& other, const char* where) {
    // Two passes are needed: the first finds keys that are missing from `other` or changed there,
    // the second finds keys that only `other` has. Equal maps give an empty text. Entries start
    // with a line break so that the result can follow a message directly.
    std::string diff;
    for (const auto& [key, value] : game) {
        auto d = other.find(key);
        if (d == other.end())
            diff += "\n  " + key + ": " + shown(value) + " in the game, absent " + where;
        else if (!(d->second == value))
            diff += "\n  " + key + ": " + shown(value) + " in the game, " + shown(d->second) + " " +
                    where;
    }
    for (const auto& [key, value] : other)
        if (!game.count(key))
            diff += "\n  " + key + ": absent in the game, " + shown(value) + " " + where;
    return diff;
}

// False both when there is no such object and when it or one of its parents is inactive.
bool isShown(std::string_view path) {
    SceneObject* o = platform::Runtime::current().find(path);
    return o && o->activeInHierarchy();
}

const std::vector<std::string> kSteering = {"left", "right", "a", "d"};
const std::vector<std::string> kMenuKeys = {"up", "down", "left", "right", "w", "a", "s", "d"};

}  // namespace

std::vector<SoakBot::KeyRule> SoakBot::keyRules() const {
    // Stored levels count from zero, so a mode with 20 levels may hold 0 to 19.
    const double desert = levels_[0] - 1, snow = levels_[1] - 1;
    // Each entry is a key, whether it must be a float, and its lowest and highest value. Entries
    // with just a key take the defaults of KeyRule. checkStore() skips keys the store does not
    // hold, so a rule never demands that a key exists.
    std::vector<KeyRule> rules = {
        {state::kTotalCoins.name},
        {state::kTotalScore.name},
        {state::kSelectedMode.name, false, 0, 1},
        {state::kSavedLevelM1.name, false, 0, desert},
        {state::kSavedLevelM2.name, false, 0, snow},
        {state::kUnlockedLevelM1.name, false, 0, desert},
        {state::kUnlockedLevelM2.name, false, 0, snow},
        {state::kModeChangeInMainScene.name, false, 0, 1},
        {state::kCarTextureNumber.name, false, 0, 7},  // the car's eight colours
        {state::kCarId.name, false, 0, state::kVehicleCount - 1},
        {state::kFirstRun.name, false, 0, state::kOwned},
        {state::kCollectedDay.name, false, 0, 6},  // the seven days of the reward
        {state::kNextDay.name, false, 1, 367},     // the day after the last of a leap year
        {state::kNextRewardDate.name, false, 19000101, 99991231},
        {state::kControls.name, false, 0, 2},
        {state::kSoundValue.name, true, 0, 1},
        {state::kMusicValue.name, true, 0, 1},
        {state::kByDefault.name, false, 0, 1},
        {state::kTutorialValue.name, false, 0, 1},
        {state::kPlayerVideoCounter.name},
        {state::kTotalLevelsVideo.name},
        {state::kTotalRemoveAdsVideo.name},
        {state::kEveryThingsVideo.name},
        {state::kTotalModesVideo.name},
        {state::kGet500Coin.name},
        {state::kGet1000Coin.name},
    };
    for (std::string_view flag :
         {state::kUnlockedModes.name, state::kUnlockAllModes.name, state::kUnlockAllLevels.name,
          state::kUnlockAllPlayer.name, state::kUnlockedCars.name, state::kRemoveAds.name,
          state::kUnlockEveryThing.name, state::kRated.name})
        rules.push_back({flag, false, 0, 1});
    // Ownership of each vehicle of the garage: absent, or 3.
    static const std::vector<std::string> vehicles = [] {
        // The rules keep views of their keys, so these built names are held in a static; strings
        // local to the call would be gone by the time a rule is used.
        std::vector<std::string> names;
        for (int n = 0; n < state::kVehicleCount; ++n) names.push_back(state::carKey(n));
        return names;
    }();
    for (const std::string& vehicle : vehicles)
        rules.push_back({vehicle, false, state::kOwned, state::kOwned});
    return rules;
}

// Members are initialised in the order the class declares them, not the order written here.
// keyRules() reads levels_, and the generator reads settings_, so those two have to be declared
// ahead of their users.
SoakBot::SoakBot(app::ScratchGame& game, Settings settings)
    : game_(game),
      settings_(std::move(settings)),
      levels_{levelCount(game.assets(), "desert.json"), levelCount(game.assets(), "snow.json")},
      keyRules_(keyRules()),
      rng_(settings_.seed) {}

// Returns "name=value" settings for the ad network, or an empty list for the shipped one. The
// generator is local, so these draws take nothing from the one that chooses the actions. The draws
// are made in a fixed order, and inserting one changes the settings that come after it for the
// same seed.
std::vector<std::string> SoakBot::adNetworkFor(uint64_t seed) {
    // Half the players meet the shipped network; the rest patchy fill, failing shows, a slow
    // network or none at all.
    std::mt19937_64 rng(seed ^ 0x9e3779b97f4a7c15ull);
    auto draw = [&] { return std::uniform_real_distribution<double>(0, 1)(rng); };
    if (draw() < 0.5) return {};
    char fill[32];
    std::vector<std::string> settings = {"fill.testUnitsAlways=false",
                                         "fill.seed=" + std::to_string(seed % 100000)};
    for (const char* format :
         {"banner", "interstitial", "rewardedInterstitial", "appOpen", "video"}) {
        std::snprintf(fill, sizeof fill, "%.2f", draw());
        settings.push_back(std::string("fill.") + format + "=" + fill);
    }
    // Shows fail at most 30% of the time, and the delay below reaches at most 4 seconds.
    std::snprintf(fill, sizeof fill, "%.2f", draw() * 0.3);
    settings.push_back(std::string("show.failure=") + fill);
    std::snprintf(fill, sizeof fill, "%.1f", draw() * 4);
    settings.push_back(std::string("latency.seconds=") + fill);
    // Of the players with altered settings, a fifth have no network, a fifth a carrier connection,
    // and the rest keep the default.
    if (const double r = draw(); r < 0.2)
        settings.push_back("network.reachability=none");
    else if (r < 0.4)
        settings.push_back("network.reachability=carrier");
    return settings;
}

// Each call uses up a draw, so adding, removing or moving one changes everything a given seed does
// afterwards.
bool SoakBot::chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(rng_) < p;
}

// Both ends are included, and lo must not be above hi.
int SoakBot::between(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

// Adds a line to the action record, stamped with simulated time and scene: at frame 90 the stamp
// reads 1.5 s. A scene name too long for the buffer is cut short.
void SoakBot::note(std::string action) {
    char when[64];
    std::snprintf(when, sizeof when, "%9.1f s  %-12s ", static_cast<double>(frames_) / kFps,
                  game_->runtime().scenes().activeSceneName().c_str());
    actions_.push_back(when + action);
}

void SoakBot::step() {
    game_->step();
    ++frames_;
    ++sceneFrames_[game_->runtime().scenes().activeSceneName()];
    auto& scene = game_->runtime().activeScene();
    // The first root object stands for one load of a scene. Comparing names instead would miss a
    // scene that is loaded again over itself.
    SceneObject* root = scene.rootCount() ? scene.root(0) : nullptr;
    if (root != sceneRoot_.get()) {
        sceneRoot_.reset(root);
        sceneStarted();
    }
}

void SoakBot::sceneStarted() {
    auto& rt = game_->runtime();
    // A launch starts with fewer survivors than a return to the same scene from play, so the
    // two are held to their own first loads.
    const std::string name = rt.scenes().activeSceneName() + (atLaunch_ ? " at launch" : "");
    atLaunch_ = false;
    // `settled` follows the maximum for the first kSettleLoads loads and then stays fixed, while
    // `max` goes on rising. That fixed value is what later loads are held to.
    auto count = [](Growth& g, size_t n) {
        if (g.loads++ == 0) g.first = n;
        g.last = n;
        g.max = std::max(g.max, n);
        if (g.loads <= kSettleLoads) g.settled = g.max;
    };
    count(survivors_[name], rt.persistentScene().rootCount());
    // The played zone and the ad overlay change size for reasons other than a leak, so they are
    // taken out. adOverlayParts() also fails the run itself if the overlay is over its bounds, and
    // being called first, its message is the one kept.
    count(components_[name], rt.liveComponentCount() - playedZoneComponents() - adOverlayParts());
    // What a scene starts with is set by the scene: what piles up from one load to the next
    // (a survivor made twice, a panel never destroyed) leaks for as long as the game runs.
    // Survivors are each one of a kind, made the first time they are needed (the ad overlay, a
    // notice line), so how many there are says nothing; two of one name do.
    const Growth& parts = components_[name];
    // The limit allows a tenth more plus 20: if the first ten loads peaked at 500 components, a
    // later load may start with 570, and 571 fails. Before the eleventh load only the check for
    // doubled survivors applies.
    if (const std::string twice = survivorMadeTwice(); !twice.empty())
        fail(name + " starts with two survivors of scene loads named " + twice);
    else if (parts.loads > kSettleLoads && parts.last > parts.settled + parts.settled / 10 + 20)
        fail(name + " starts with " + std::to_string(parts.last) + " live components, at most " +
             std::to_string(parts.settled) + " in its first " + std::to_string(kSettleLoads) +
             " loads");
}

// Returns the first name carried by two live roots of the persistent scene, or an empty string.
// Destroyed roots are passed over because they can still be in the list.
std::string SoakBot::survivorMadeTwice() {
    const platform::Scene& kept = game_->runtime().persistentScene();
    std::set<std::string> names;
    for (size_t i = 0; i < kept.rootCount(); ++i) {
        const SceneObject& o = *kept.root(i);
        if (!o.isDestroyed() && !names.insert(o.name()).second) return o.name();
    }
    return "";
}

// The ad overlay is kept across loads and holds a panel for each banner slot from the first
// time that banner loads (which waits on consent, not on loads), and the one full-screen panel
// up. It is left out of the scenes' counts and held to those bounds instead.
size_t SoakBot::adOverlayParts() {
    constexpr size_t kBannerSlots = 3;  // the menu's, the win panel's and the loading panel's
    SceneObject* overlay = game_->runtime().persistentScene().find("AdOverlay");
    if (!overlay || overlay->isDestroyed()) return 0;
    size_t parts = 0, panels = 0, banners = 0;
    overlay->visit([&](SceneObject& o) {
        if (o.isDestroyed()) return false;
        parts += o.componentCount();
        return true;
    });
    // Live children of "Banners" count as banners, and any other live child of the overlay counts
    // as a full-screen panel.
    for (size_t i = 0; i < overlay->childCount(); ++i) {
        SceneObject& child = *overlay->child(i);
        if (child.isDestroyed()) continue;
        if (child.name() == "Banners")
            for (size_t b = 0; b < child.childCount(); ++b)
                banners += child.child(b)->isDestroyed() ? 0 : 1;
        else
            ++panels;
    }
    if (banners > kBannerSlots || panels > 1)
        fail("the ad overlay holds " + std::to_string(banners) + " banners and " +
             std::to_string(panels) + " full-screen panels as " +
             game_->runtime().scenes().activeSceneName() + " starts");
    return parts;
}

// Each level load builds only the zone it plays, and zones differ in size: the count leaves it out.
size_t SoakBot::playedZoneComponents() {
    auto* gm = game_->runtime().findObjectOfType<game::GameManager>();
    const platform::Json played = game::playedZoneInput();
    const int mode = played["playedMode"].get<int>();
    // Scenes without a GameManager have no zone to leave out. The sign is tested before the cast,
    // which would turn a negative mode into a huge index.
    if (!gm || mode < 0 || static_cast<size_t>(mode) >= gm->LevelModes.size()) return 0;
    const auto& zones = gm->LevelModes[static_cast<size_t>(mode)].LevelZones;
    const size_t k = game::playedZone(played["playedLevel"].get<int>(), zones.size());
    size_t n = 0;
    // The slot may be out of range or empty; the count then stays 0.
    if (k < zones.size() && zones[k])
        zones[k]->visit([&](const SceneObject& o) {
            n += o.componentCount();
            return true;
        });
    return n;
}

// Scene starts are noticed during these frames, but a failure they record is acted on only when
// the current action is over.
void SoakBot::wait(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

// `frames` is a total since the bot was made, not an amount to add: play(600) and then play(1200)
// runs about 600 more. The limit is looked at between actions, so the last one can run past it.
// Each action lets at least one frame pass, which is what ends the loop.
bool SoakBot::play(uint64_t frames) {
    if (frames_ == 0) start();
    while (frames_ < frames) {
        act();
        if (!check()) return false;
    }
    return true;
}

void SoakBot::start() {
    // Half the players have played before and come back somewhere in the game, the snow
    // included; the others start at the first desert level.
    if (chance(0.5)) {
        // The store has to be filled before the start scene loads, so that the game finds these
        // values as it starts.
        const int mode = between(0, 1);
        const int level = between(0, levels_[mode] - 1);
        auto reached = [&](int m, int l) {
            game_->storeSet(std::string(state::savedLevelKey(m).name), l);
            game_->storeSet(std::string(state::unlockedLevelKey(m).name), l);
        };
        game_->storeSet(std::string(state::kSelectedMode.name), mode);
        // Someone in the snow has the desert behind them. With 20 desert levels, a player at snow
        // level 4 gets 19 for mode 0 and 4 for mode 1; a desert player gets just the keys of mode
        // 0.
        reached(0, mode == 0 ? level : levels_[0] - 1);
        if (mode == 1) reached(1, level);
        note("# a returning player at level " + std::to_string(level) + " of mode " +
             std::to_string(mode));
    }
    loadStartScene();
}

void SoakBot::loadStartScene() {
    const std::string scene =
        app::GameSettings::read(game_.assets() / "settings" / "game.json").startScene;
    note("load " + scene);
    // Set before the next step, so that sceneStarted() files this load under the scene's "at
    // launch" counts.
    atLaunch_ = true;
    if (!game_->runtime().scenes().loadNow(scene))
        fail("the start scene " + scene + " did not load");
}

// Lists the active objects with an enabled control that the event system says can be reached. The
// pointers are good only until more frames run, since the game may destroy the objects; callers
// that wait in between must ask again. Without an event system the list is empty.
std::vector<SceneObject*> SoakBot::pressable() const {
    std::vector<SceneObject*> found;
    auto* events = platform::ui::EventSystem::current();
    if (!events) return found;
    game_->runtime().visitLive([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return false;
        for (size_t i = 0; i < o.componentCount(); ++i) {
            auto* s = dynamic_cast<platform::ui::Selectable*>(&o.component(i));
            if (s && s->isActiveAndEnabled() && events->reach(o).ok()) {
                found.push_back(&o);
                // One entry per object, even if it carries several controls, so that random picks
                // stay even.
                break;
            }
        }
        return true;
    });
    return found;
}

void SoakBot::press(SceneObject& target) {
    // Copied first, because the press may destroy the target and the path is still needed for the
    // failure message.
    const std::string path = target.path();
    ++pressed_[path];
    auto* slider = target.getComponent<platform::ui::Slider>();
    auto* events = platform::ui::EventSystem::current();
    // The other 30% of slider presses take the plain click below, like any other control.
    if (slider && events && chance(0.7)) {
        // A finger put down somewhere along the slider and lifted.
        const auto rect = platform::ui::RectTransform::placementOf(target).screenRect();
        const float t = std::uniform_real_distribution<float>(0.02f, 0.98f)(rng_);
        // The point is a fraction of the way along, at mid height: on a slider from x = 100 to
        // 500, t = 0.25 gives 200.
        const glm::vec2 at{rect.min.x + t * (rect.max.x - rect.min.x),
                           (rect.min.y + rect.max.y) / 2};
        note("# press " + path + " at " + std::to_string(static_cast<int>(t * 100)) +
             "% of its length");
        events->pointerDown(platform::ui::EventSystem::kScriptPointer, at);
        events->pointerUp(platform::ui::EventSystem::kScriptPointer, at);
        return;
    }
    note("click " + path);
    if (std::string why = game_->click(target); !why.empty()) fail("click " + path + ": " + why);
}

void SoakBot::tapKey(std::string_view key) {
    note("key " + std::string(key));
    game_->pressKey(std::string(key));
}

// Callers state how a key should be on each turn, and this acts only on a change. held_ mirrors
// what the game was told, so a key is never pressed twice or released when it is not down.
void SoakBot::holdKey(std::string_view key, bool down) {
    const std::string k(key);
    const bool isHeld = std::find(held_.begin(), held_.end(), k) != held_.end();
    if (down == isHeld) return;
    note((down ? "press " : "release ") + k);
    game_->holdKey(k, down);
    if (down)
        held_.push_back(k);
    else
        std::erase(held_, k);
}

void SoakBot::releaseDrivingKeys() {
    // Loops over a copy because holdKey() erases from held_. Walking keys are let go here too, as
    // they are kept in the same list.
    for (const std::string& k : std::vector<std::string>(held_)) holdKey(k, false);
}

void SoakBot::minimise() {
    note("app-state background");
    game_->appState("background");
    // Frames go on being stepped in the background, for up to 4 simulated seconds.
    wait(between(1, 240));
    note("app-state foreground");
    game_->appState("foreground");
}

void SoakBot::relaunch() {
    // Keys are released while the old run still exists; otherwise held_ would list keys the new
    // run was never told about.
    releaseDrivingKeys();
    note("# the player quits and starts the game again");
    const auto before = platform::store::PersistentStore::current().snapshot();
    game_.relaunch();
    // Compared before the start scene loads, so that nothing the scene writes can hide or cause a
    // difference.
    if (platform::store::PersistentStore::current().snapshot() != before)
        fail("the store at the next start is not what the game held when it quit:" +
             difference(before, platform::store::PersistentStore::current().snapshot(),
                        "after the start"));
    ++launches_;
    // Both the log position and the notion of the current level belong to the run that ended. With
    // lastScene_ cleared, the next check also restarts the stuck timer.
    linesSeen_ = 0;
    level_ = {};
    lastScene_.clear();
    loadStartScene();
}

void SoakBot::followLevel() {
    game::GameManager* gm = game::GameManager::Instance;
    if (!gm) return;
    // A run is told by its GameManager's object, so playing the same level again counts as a new
    // one.
    if (level_.get() != &gm->object()) {
        // A new run: the player decides how to drive it.
        level_.reset(&gm->object());
        ++levelsStarted_;
        steered_ = false;
        winShown_ = lossShown_ = false;
        const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
        // About 55% of runs use the autopilot, 35% the keys, and 10% are left without steering or
        // throttle.
        driving_ = r < 0.55 ? Driving::Autopilot : r < 0.9 ? Driving::Keys : Driving::Idle;
    }
    // The autopilot waits for the level's timer, and steered_ keeps this to once per run, so a
    // player who later takes over is not overruled.
    if (!steered_ && gm->timerStart) {
        steered_ = true;
        if (driving_ == Driving::Autopilot) {
            note("autopilot on");
            if (std::string why = game_->autopilot(true); !why.empty())
                fail("autopilot on: " + why);
        }
    }
    const bool won = isShown("PopupCanvas/Win") || isShown("PopupCanvas/WinEnd");
    const bool lost = isShown("PopupCanvas/Loose");
    // Adds one only when the panel goes from hidden to shown, since it stays up over several
    // actions.
    levelsWon_ += won && !winShown_;
    levelsLost_ += lost && !lossShown_;
    winShown_ = won;
    lossShown_ = lost;
}

// True while a live, active panel other than the banners is up. act() then neither drives nor
// walks, and turns to what can be pressed instead.
bool SoakBot::overlayUp() const {
    SceneObject* overlay = game_->runtime().find("AdOverlay");
    if (!overlay) return false;
    for (size_t i = 0; i < overlay->childCount(); ++i) {
        const SceneObject& panel = *overlay->child(i);
        if (panel.name() != "Banners" && !panel.isDestroyed() && panel.activeInHierarchy())
            return true;
    }
    return false;
}

void SoakBot::act() {
    followLevel();
    const bool ad = overlayUp();
    ads_ += ad && !adShown_;
    adShown_ = ad;

    const auto candidates = pressable();
    const SceneRules& rules = rulesFor(game_->runtime().scenes().activeSceneName());
    game::GameManager* gm = game::GameManager::Instance;
    // Until the timer starts, a level is handled like a menu, so whatever it shows first can be
    // pressed.
    if (rules.drives && gm && gm->timerStart && !ad) {
        actInLevel(candidates);
        return;
    }
    if (rules.walks && !ad && chance(0.7)) {
        actOnFoot(candidates);
        return;
    }
    // Keys from driving or walking must not stay down while the player is in a menu.
    releaseDrivingKeys();
    // The chances are tried in turn. When something can be pressed and the two rare cases are
    // past, 80% of turns press it, 5% tap a key and 15% just wait; with nothing to press, a
    // quarter tap a key.
    if (chance(0.004)) {
        relaunch();
    } else if (chance(0.01)) {
        minimise();
    } else if (!candidates.empty() && chance(0.8)) {
        wait(between(6, 90));  // the player reads before pressing
        // Asked again because the wait may have destroyed or covered what was found before.
        const auto now = pressable();
        if (!now.empty()) {
            SceneObject& target = *pick(now);
            // Taken before the press, so that afterwards it tells whether the object still exists.
            // The second tap needs it alive and still within reach.
            platform::Ref<SceneObject> again(&target);
            press(target);
            // Now and then a double tap: the same button again a frame or two later.
            auto* events = platform::ui::EventSystem::current();
            if (chance(0.08)) {
                wait(between(0, 2));
                if (again && events && events->reach(*again).ok()) press(*again);
            }
        }
    } else if (chance(0.25)) {
        tapKey(chance(0.5) ? "escape" : pick(kMenuKeys));
    } else {
        const int n = between(1, 180);
        note("frames " + std::to_string(n));
        wait(n);
        return;
    }
    wait(between(1, 30));
}

void SoakBot::actInLevel(const std::vector<SceneObject*>& candidates) {
    // A player who lets the autopilot drive mostly watches: the last snow level takes nearly
    // four minutes, and a player who kept pausing would never see its finish.
    const double restless = driving_ == Driving::Autopilot ? 0.2 : 1.0;
    // Dividing by 0.2 stretches the range to 0..5, so each band below shrinks to a fifth: a press
    // on a button falls from 4% of turns to 0.8%.
    const double r = std::uniform_real_distribution<double>(0, 1)(rng_) / restless;
    // Each band takes over what the one before it leaves. With nothing to press, the first 4% go
    // to escape, and without debug keys their 0.5% goes to the autopilot switch.
    if (r < 0.04 && !candidates.empty()) {
        releaseDrivingKeys();
        press(*pick(candidates));
    } else if (r < 0.06) {
        tapKey("escape");
    } else if (r < 0.065) {
        minimise();
    } else if (r < 0.07 && settings_.debugKeys) {
        tapKey(chance(0.5) ? "x" : "y");
    } else if (r < 0.08) {
        // The player takes the wheel from the autopilot, or hands it back.
        const bool on = driving_ != Driving::Autopilot;
        driving_ = on ? Driving::Autopilot : Driving::Keys;
        note(on ? "autopilot on" : "autopilot off");
        if (std::string why = game_->autopilot(on); !why.empty()) fail("autopilot: " + why);
    } else if (driving_ == Driving::Keys) {
        // Mostly on the throttle, steering now and then, sometimes backing up.
        holdKey(chance(0.5) ? "up" : "w", chance(0.85));
        // Reverse, once pressed, lasts over several turns: it is let go on 27% of them, which is
        // 30% of the turns that do not press it.
        if (chance(0.1)) {
            holdKey(chance(0.5) ? "down" : "s", true);
        } else if (chance(0.3)) {
            holdKey("down", false);
            holdKey("s", false);
        }
        // Both sides are released before one is pressed, so left and right are never held
        // together.
        for (const auto& k : kSteering) holdKey(k, false);
        if (chance(0.6)) holdKey(pick(kSteering), true);
        const int n = between(6, 90);
        note("frames " + std::to_string(n));
        wait(n);
        return;
    } else {
        // Watching lasts 0.5 to 4 simulated seconds.
        const int n = between(30, 240);
        note("frames " + std::to_string(n));
        wait(n);
        return;
    }
    wait(between(1, 30));
}

void SoakBot::actOnFoot(const std::vector<SceneObject*>& candidates) {
    if (chance(0.03) && !candidates.empty()) {
        releaseDrivingKeys();
        press(*pick(candidates));
        wait(between(1, 30));
        return;
    }
    // Mostly forward, turning and backing now and then; Space and Shift come and go.
    holdKey("w", chance(0.8));
    // Each key is drawn on its own, so opposite directions can be down at once. A key drawn down
    // twice running simply stays down.
    holdKey("s", chance(0.08));
    holdKey("a", chance(0.2));
    holdKey("d", chance(0.2));
    holdKey("space", chance(0.3));
    holdKey("lshift", chance(0.3));
    const int n = between(6, 90);
    note("frames " + std::to_string(n));
    wait(n);
}

// --- the checks ---

bool SoakBot::fail(std::string why) {
    // Keeps the first reason and drops later ones. It returns false so that a check can end with
    // `return fail(...)`.
    if (failure_.empty()) failure_ = std::move(why);
    return false;
}

// Stops at the first check that fails. A failure recorded while the action ran ends the play
// before any of them is tried.
bool SoakBot::check() {
    if (!failure_.empty()) return false;
    const bool canPress = !pressable().empty();
    return checkLog() && checkStore() && checkStuck(canPress);
}

bool SoakBot::checkLog() {
    const auto lines = game_->log().lines();
    const SceneRules& rules = rulesFor(game_->runtime().scenes().activeSceneName());
    // Lines are excused by the rules of the scene active now, even if they were written just
    // before it loaded, and by expected_, which is cleared here and so serves for one check.
    std::vector<std::string_view> expected(rules.expectedLines.begin(), rules.expectedLines.end());
    expected.insert(expected.end(), expected_.begin(), expected_.end());
    const size_t from = linesSeen_;
    // Moved on before the loop, so that a line is looked at once even when the check returns
    // early.
    linesSeen_ = lines.size();
    expected_.clear();
    for (size_t i = from; i < lines.size(); ++i) {
        const auto& line = lines[i];
        if (line.level == platform::LogLevel::Info) continue;
        const auto within = [&](std::string_view fragment) {
            return line.text.find(fragment) != std::string::npos;
        };
        // One matching fragment is enough; with no fragments at all, any line above info level
        // fails.
        if (std::none_of(expected.begin(), expected.end(), within))
            return fail("unexpected " + std::string(platform::toString(line.level)) +
                        " line: " + line.text);
    }
    return true;
}

bool SoakBot::checkStore() {
    auto& store = platform::store::PersistentStore::current();
    const auto held = store.snapshot();
    for (const auto& rule : keyRules_) {
        auto it = held.find(rule.key);
        if (it == held.end()) continue;
        double v = 0;
        // The stored type must match the rule exactly: a whole number under a float key fails even
        // if its value is in range.
        if (const auto* i = std::get_if<int32_t>(&it->second); i && !rule.isFloat)
            v = *i;
        else if (const auto* f = std::get_if<float>(&it->second); f && rule.isFloat)
            v = *f;
        else
            return fail(std::string(rule.key) + " holds " + shown(it->second) + ", not a " +
                        (rule.isFloat ? "float" : "whole number"));
        // Written as a negated test so that NaN, which compares false with everything, fails too.
        if (!(v >= rule.min && v <= rule.max))
            return fail(
                std::string(rule.key) + " = " + shown(it->second) + ", outside " +
                std::to_string(static_cast<int>(rule.min)) + ".." +
                (rule.max >= 1e9 ? std::string("") : std::to_string(static_cast<int>(rule.max))));
    }
    // The balance the game shows is the one it keeps.
    const auto coins = held.find(state::kTotalCoins.name);
    // The cast to a whole number cannot throw, because the loop above has already failed the run
    // if the coins were held as another type.
    if (auto* score = game::ScoreManager::instance;
        score && coins != held.end() && score->TotalCoins != std::get<int32_t>(coins->second))
        return fail("the coin balance is " + std::to_string(score->TotalCoins) +
                    " in the game but " + shown(coins->second) + " in the store");

    auto* sqlite = dynamic_cast<platform::store::SqliteStore*>(&store);
    if (!sqlite || !sqlite->persistent()) return fail("the game runs without a store on disk");
    std::string error;
    // Read from the file and not from the game's own store object, so a change that did not reach
    // the disk shows up as a difference.
    const auto disk = platform::store::SqliteStore::readFile(sqlite->file(), error);
    if (!disk) return fail("the store file cannot be read beside the game: " + error);
    if (*disk == held) return true;
    return fail("the store on disk differs from the game's:" + difference(held, *disk, "on disk"));
}

bool SoakBot::checkStuck(bool canPress) {
    const std::string& scene = game_->runtime().scenes().activeSceneName();
    // Something to press or a change of scene restarts the clock. Both are seen only at checks,
    // which come between actions.
    if (canPress || scene != lastScene_) {
        lastPressable_ = frames_;
        lastScene_ = scene;
        return true;
    }
    // Simulated time: 1860 frames without anything to press are 31 s, over the default limit of
    // 30. Exactly 30 s still passes.
    const double still = static_cast<double>(frames_ - lastPressable_) / kFps;
    if (still <= rulesFor(scene).stillFor) return true;
    return fail("stuck: nothing a player could press in " + scene + " for " +
                std::to_string(static_cast<int>(still)) + " s");
}

std::string SoakBot::summary() const {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    // Frames over 60 and over 60 again are minutes, so 36000 frames print as 10.0.
    out << static_cast<double>(frames_) / kFps / 60 << " simulated minutes, " << actions_.size()
        << " actions, " << launches_ << " launches\n  time per scene:";
    for (const auto& [scene, n] : sceneFrames_)
        out << " " << scene << " " << static_cast<double>(n) / kFps / 60 << " min";
    out << "\n  levels: " << levelsStarted_ << " started, " << levelsWon_ << " won, " << levelsLost_
        << " lost; " << ads_ << " full-screen ads and dialogs\n  pressed " << pressed_.size()
        << " different buttons:";
    for (const auto& [path, n] : pressed_) out << " " << path << " x" << n;
    out << "\n  at each start (first, most, last):";
    for (const auto& [name, g] : components_) {
        // Cannot miss, since sceneStarted() fills both maps under the same name.
        const Growth& kept = survivors_.at(name);
        out << " " << name << " x" << g.loads << " " << kept.first << "/" << kept.max << "/"
            << kept.last << " survivors, " << g.first << "/" << g.max << "/" << g.last
            << " components;";
    }
    return out.str();
}

}  // namespace soak
