#pragma once

#include <optional>
#include <string>
#include <vector>

#include "GhostRun.h"
#include "platform/runtime/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Text.h"

namespace game {

// The ghost of the level's best run: a see-through car on its own object (a MeshRenderer and
// WheelPoses beside this, nothing of the physics) that drives the best run's recorded poses
// beside the player, the split against the best at each checkpoint, and the new best or the
// gap to it on the win panels. It records the run it watches and keeps it when it is won
// faster than the best; "GhostHidden" at 1 hides the car.
class GhostCar : public platform::Component {
public:
    static inline GhostCar* Instance = nullptr;
    static constexpr float kSplitSeconds = 2.0f;

    platform::Ref<platform::SceneObject> splitPanel;  // shown with a split, for two seconds
    platform::Ref<platform::ui::Text> splitText;
    std::vector<platform::Ref<platform::ui::Text>> bestTexts;
    platform::Color ahead{0.35f, 0.95f, 0.35f, 1.0f}, behind{1.0f, 0.35f, 0.3f, 1.0f};

    static void describe(platform::Schema<GhostCar>& s);

    void onCreate() override;
    void onLateUpdate() override;
    void onDestroy() override;

    // The live car has passed its next checkpoint.
    void checkpointPassed();

    // The best run the ghost drives; none when the level has none to show.
    const std::optional<GhostRun>& best() const { return best_; }
    // Seconds of the live run since its clock started, as the ghost counts them.
    double runSeconds() const { return seconds_; }

    // What the HUD shows for a checkpoint passed `split` seconds after the best did.
    static std::string splitWords(float split);
    // What the win panel says of a won run of `time` seconds against the best before it.
    static std::string resultWords(float time, std::optional<float> best);
    static std::string timeWords(float seconds);

private:
    void openBest();
    void record();
    void finishWon();
    void show();
    platform::Routine hideSplit(unsigned generation);

    std::optional<GhostRun> best_;
    bool opened_ = false, started_ = false, finished_ = false;
    double seconds_ = 0;
    GhostRun run_;
    GhostRecorder recorder_;
    unsigned splitGeneration_ = 0;
};

// The car's pose as the ghost keeps it: its body, and its wheels in the body's own axes.
GhostPose poseOf(const platform::SceneObject& car);

}  // namespace game
