#pragma once

#include <functional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The timed loading panel shown before menu transitions: the bar runs from 0% to 100% while
// another screen's large banner is up, then the requested action follows. It survives scene
// loads; the newest panel replaces an older one.
class AdLoad : public platform::Component {
public:
    float timeBeforeLoad = 1.0f;  // before the bar starts to fill
    float LoadingTime = 1.0f;     // from 0% to 100%
    float timeafterLoad = 1.0f;   // at 100% before the completion
    // The panel; its object is the first child of the AdLoad object.
    platform::Ref<platform::ui::Canvas> loadingCanvas;
    platform::Ref<platform::ui::Image> loadingFiller;
    platform::Ref<platform::ui::Text> loadingText;

    static AdLoad* Instance() { return _instance; }

    // Returns at once; onComplete (may be empty) runs after the three durations of scaled
    // time. With SceneShift the panel stays up for the next scene to close.
    void ShowPanel(std::function<void()> onComplete, bool SceneShift);
    void Initialize();  // hides the panel
    void StartFiller();
    void SetFiller(float passedTime);

    void onCreate() override;
    void onDestroy() override;

    static void describe(platform::Schema<AdLoad>& s);

private:
    void setPanelActive(bool active);
    void complete(const std::function<void()>& onComplete, bool SceneShift);

    static inline AdLoad* _instance = nullptr;
};

}  // namespace game
