#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace platform::render::gl {

// GPU things made on first use and kept while frames use them. At a scene change the renderer
// drops whatever the new scene's first frame did not use, so the textures and meshes of the
// scene before do not pile up under the next one.
template <class Key, class Value>
class FrameCache {
public:
    // The value for `key`, made by `make` (a std::unique_ptr<Value>) when missing; either way
    // counted as used by `frame`.
    template <class Make>
    Value& get(const Key& key, uint64_t frame, Make&& make) {
        Entry& e = entries_[key];
        if (!e.value) e.value = make();
        e.usedFrame = frame;
        return *e.value;
    }
    // Lets go of every value that no frame since `frame` used.
    void dropUnusedSince(uint64_t frame) {
        for (auto it = entries_.begin(); it != entries_.end();)
            it = it->second.usedFrame < frame ? entries_.erase(it) : std::next(it);
    }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::unique_ptr<Value> value;
        uint64_t usedFrame = 0;
    };
    std::map<Key, Entry> entries_;
};

}  // namespace platform::render::gl
