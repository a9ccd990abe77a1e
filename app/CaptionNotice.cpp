/*
 * Shows a text line for sounds as they start. The constructor reads the captions file into a map
 * once, then registers a play listener and adds itself to the runtime as a system. The listener
 * looks up each started clip and hands a match to the notice line, which onUpdate() keeps going.
 * Both registrations refer to this object, so the destructor takes them back.
 */
#include "CaptionNotice.h"

#include <optional>

#include "game/level/JsonReader.h"
#include "game/state/Keys.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Schema.h"

namespace app {

namespace {

// Short, under the top edge's bar of counters and buttons: the bottom holds the driving
// controls, the menus' buttons and the win banner, which a caption must not hide.
const NoticeLine::Place kPlace{96, true, {360, 50}, 26};

std::map<std::string, std::string, std::less<>> readCaptions(const std::filesystem::path& file) {
    std::map<std::string, std::string, std::less<>> out;
    std::string unread;
    const std::optional<std::string> text = game::JsonReader::readFile(file, unread);
    // The `false` turns exceptions off: malformed text yields a discarded value, which the check
    // below reports in the same way as an unreadable file.
    const platform::Json doc = platform::Json::parse(text.value_or(""), nullptr, false);
    if (!text || doc.is_discarded() || !doc.is_object()) {
        platform::Log::error(file.string() +
                             ": cannot be read as an object of clip names and captions; "
                             "no sound is captioned");
        return out;
    }
    // A bad entry costs only itself: from {"a": "[x]", "b": 3}, a is kept and b is logged.
    for (const auto& [clip, caption] : doc.items()) {
        if (caption.is_string() && !caption.get<std::string>().empty())
            out.emplace(clip, caption.get<std::string>());
        else
            platform::Log::error(file.string() + ": " + clip +
                                 ": the caption should be a text; this sound is not captioned");
    }
    return out;
}

}  // namespace

CaptionNotice::CaptionNotice(platform::Runtime& runtime, platform::audio::Audio& audio,
                             const std::filesystem::path& captionsFile)
    : runtime_(runtime),
      audio_(audio),
      captions_(readCaptions(captionsFile)),
      line_(runtime, "Caption", kPlace) {
    listener_ = audio_.addPlayListener([this](const platform::AssetName& clip) {
        // Read at each start, so a change of the setting counts from the next sound on.
        if (!game::state::isSet(game::state::kSubtitles)) return;
        if (std::string caption = captionOf(clip.name); !caption.empty())
            line_.show(caption, kSeconds);
    });
    runtime_.addSystem(*this);
}

CaptionNotice::~CaptionNotice() {
    audio_.removePlayListener(listener_);
    runtime_.removeSystem(*this);
}

void CaptionNotice::onUpdate() {
    line_.update();
}

std::string CaptionNotice::captionOf(const std::string& clip) const {
    auto it = captions_.find(clip);
    return it == captions_.end() ? std::string() : it->second;
}

}  // namespace app
