#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// An eye blink: two filled images close over the screen like eyelids, a line of text shows,
// and the eyes open again; then the cut's own object goes. Fill 0 is open, 1 closed.
class EyeCutScene : public platform::Component {
public:
    platform::Ref<platform::SceneObject> GM;  // the level controller's object; read by nothing
    std::vector<platform::Ref<platform::ui::Image>> Fill_Images;  // the first two are the lids
    platform::Ref<platform::ui::Text> SceneText;
    float TextTime = 0;  // seconds the text stays
    std::string Statement;
    std::string textShow;   // read by nothing
    bool fillUp = false;    // closing
    bool FillDown = false;  // opening
    bool audioS = false;    // switch the object's own audio source on while the eyes are closed
    bool pPos = false;      // read by nothing
    platform::Ref<platform::SceneObject> newPos;  // read by nothing

    static void describe(platform::Schema<EyeCutScene>& s);

    void onStart() override;
    void onUpdate() override;

    void myCut();

private:
    bool hasLids();
    float lid() const;
    void moveLids(float by);
    void switchAudio(bool on);
    platform::Routine ShowText();

    bool warnedLids_ = false;
};

}  // namespace game
