#pragma once

namespace platform::audio {
class Audio;
}

namespace game {

// Every clip the game plays, made by the synthesiser and added to the audio seam by name.
void addGameSounds(platform::audio::Audio& audio);

}  // namespace game
