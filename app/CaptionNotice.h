#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "NoticeLine.h"
#include "platform/audio/Audio.h"
#include "platform/runtime/Runtime.h"

namespace app {

// Subtitles for what is only heard: while the player's "Subtitles" setting is on, a clip that
// has a caption in data/settings/captions.json ({"sounds/coin": "[coin]", ...}) shows it as a
// short notice line under the top edge for kSeconds each time it starts. Its text is
// "Caption/Panel/Text".
class CaptionNotice final : public platform::System {
public:
    static constexpr double kSeconds = 2.5;

    // A missing or bad captions file gets one error line naming it, and no captions.
    CaptionNotice(platform::Runtime& runtime, platform::audio::Audio& audio,
                  const std::filesystem::path& captionsFile);
    ~CaptionNotice() override;
    CaptionNotice(const CaptionNotice&) = delete;
    CaptionNotice& operator=(const CaptionNotice&) = delete;

    void onUpdate() override;

    // The caption of a clip, empty for a clip that has none.
    std::string captionOf(const std::string& clip) const;

private:
    platform::Runtime& runtime_;
    platform::audio::Audio& audio_;
    uint64_t listener_ = 0;
    std::map<std::string, std::string, std::less<>> captions_;
    NoticeLine line_;
};

}  // namespace app
