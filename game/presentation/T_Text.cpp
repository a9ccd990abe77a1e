/*
 * Builds up a widget's text one character at a time from a routine started in onStart, sounding a
 * click after each.
 */
#include "T_Text.h"

#include "platform/audio/AudioSource.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void T_Text::describe(platform::Schema<T_Text>& s) {
    s.field("Statement", &T_Text::Statement)
        .field("MyText", &T_Text::MyText)
        .field("clip", &T_Text::clip)
        .op("ButtonClick", &T_Text::ButtonClick);
}

void T_Text::onStart() {
    startRoutine(typeStatement());
}

platform::Routine T_Text::typeStatement() {
    const std::string statement = Statement;  // the scene may change it while we type
    for (char letter : statement) {
        // Appending keeps what the widget showed before; without a widget the clicks still play at
        // the same pace.
        if (MyText) MyText->setText(MyText->text + letter);
        ButtonClick();
        // A statement of 50 characters takes about 2 seconds.
        co_await platform::Seconds{0.04f};
    }
}

void T_Text::ButtonClick() {
    if (auto* source = object().getComponent<platform::audio::AudioSource>())
        source->playOneShot(clip, 0.8f);
}

}  // namespace game
