#pragma once

namespace platform::audio {

// Makes the audio components known to scene files ("AudioSource").
void registerAudioComponents();

}  // namespace platform::audio
