#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/runtime/CurrentInstance.h"
#include "platform/runtime/Ref.h"

namespace platform::ads {

class AdSdk;
class SimulatedNetwork;

enum class VideoInitializationError { Internal, InvalidArgument, NoConnection };
enum class VideoLoadError { NotInitialized, Internal, InvalidArgument, NoFill, NoConnection };
enum class VideoShowError { NotInitialized, NotReady, Internal, InvalidArgument, AlreadyShowing };
enum class VideoCompletionState { Skipped, Completed };

// What the game implements to hear from the second network. Every call arrives on the main
// thread in a later frame, never inside initialize/load/show.
class VideoInitializationListener {
public:
    virtual ~VideoInitializationListener() = default;
    virtual void onInitializationComplete() = 0;
    virtual void onInitializationFailed(VideoInitializationError error,
                                        const std::string& message) = 0;
};

class VideoLoadListener {
public:
    virtual ~VideoLoadListener() = default;
    virtual void onVideoLoaded(const std::string& placementId) = 0;
    virtual void onVideoFailedToLoad(const std::string& placementId, VideoLoadError error,
                                     const std::string& message) = 0;
};

class VideoShowListener {
public:
    virtual ~VideoShowListener() = default;
    virtual void onVideoShowStart(const std::string& placementId) = 0;
    virtual void onVideoShowClick(const std::string& placementId) = 0;
    virtual void onVideoShowComplete(const std::string& placementId,
                                     VideoCompletionState state) = 0;
    virtual void onVideoShowFailure(const std::string& placementId, VideoShowError error,
                                    const std::string& message) = 0;
};

// The second video-ad network: VideoNetwork::current(). It shares AdSdk's simulated network
// (fill.video, latency, failures, the overlay: a shown video is AdOverlay/Video with Countdown
// "Ad ends in 5", Visit and Close; watched to the end of countdown.video it completes as
// Completed, ended earlier as Skipped).
//
// Listeners are never owned, and a listener that is gone is never called:
//  - pass a component (or anything deriving from platform::Lifetime) by pointer: it is held
//    through its weak life token, so a listener destroyed with its scene hears nothing;
//  - or pass a shared_ptr: it is held as a weak_ptr;
//  - any other plain pointer is held as is: call forgetListener() before it is destroyed.
// A null listener is allowed (the events are dropped).
//
// Made after its AdSdk and destroyed before it (the app and the test fixtures do both).
class VideoNetwork : public CurrentInstance<VideoNetwork> {
public:
    explicit VideoNetwork(AdSdk& sdk);
    ~VideoNetwork();
    VideoNetwork(const VideoNetwork&) = delete;
    VideoNetwork& operator=(const VideoNetwork&) = delete;

    // The live instance; with none, one over AdSdk::idle(): unsupported, it fails to start,
    // load and show, and says so to the listeners at once.
    static VideoNetwork& current();

    bool isSupported() const;
    bool isInitialized() const { return initialized_; }
    bool testMode() const { return testMode_; }

    // Fails for an empty game id, with video.initializationFails, or offline when loads fail
    // offline. After success, a second call completes at once (in a later frame).
    void initialize(std::string gameId, bool testMode, VideoInitializationListener* listener);
    void initialize(std::string gameId, bool testMode,
                    const std::shared_ptr<VideoInitializationListener>& listener);

    // Loads a video for the placement; loaded or failed to load arrives after latency.seconds.
    void load(std::string placementId, VideoLoadListener* listener);
    void load(std::string placementId, const std::shared_ptr<VideoLoadListener>& listener);
    bool isLoaded(std::string_view placementId) const;

    // Shows a loaded video: start now (in a later frame), click for Visit, completion when
    // closed. Not loaded, not initialised, or something else on screen: a show failure. A
    // placement's video plays once; load again for the next.
    void show(std::string placementId, VideoShowListener* listener);
    void show(std::string placementId, const std::shared_ptr<VideoShowListener>& listener);

    // Drops every call still to come to this plain-pointer listener from calls made so far
    // (pending events, and the rest of a show on screen).
    void forgetListener(const void* listener);

    const std::string& gameId() const { return gameId_; }

    // A listener held weakly: see the class comment.
    template <class L>
    class ListenerRef {
    public:
        ListenerRef() = default;
        explicit ListenerRef(L* raw) : raw_(raw) {
            if (auto* life = dynamic_cast<const Lifetime*>(raw)) {
                token_ = life->lifeToken();
                guardedByToken_ = true;
            }
        }
        explicit ListenerRef(const std::shared_ptr<L>& shared) : shared_(shared) {}
        L* get() const {
            if (auto s = shared_.lock()) return s.get();
            if (!raw_) return nullptr;
            if (guardedByToken_ && token_.expired()) return nullptr;
            return raw_;
        }
        const void* address() const { return raw_; }

    private:
        L* raw_ = nullptr;
        std::weak_ptr<void> token_;
        bool guardedByToken_ = false;
        std::weak_ptr<L> shared_;
    };

private:
    struct Idle {};
    explicit VideoNetwork(Idle);

    using InitRef = ListenerRef<VideoInitializationListener>;
    using LoadRef = ListenerRef<VideoLoadListener>;
    using ShowRef = ListenerRef<VideoShowListener>;

    void doInitialize(std::string gameId, bool testMode, InitRef listener);
    void doLoad(std::string placementId, LoadRef listener);
    void doShow(std::string placementId, ShowRef listener);
    // Posts a call for a later frame; it is dropped if the listener went or was forgotten.
    // `forgets` is the listener's forget count when the call that causes this one was made;
    // -1 for now.
    template <class L, class F>
    void postTo(ListenerRef<L> listener, F call, bool withLatency = false, int forgets = -1);
    int forgetCount(const void* address) const;

    SimulatedNetwork& network_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::set<std::string, std::less<>> loaded_;
    std::set<std::string, std::less<>> loading_;
    std::map<const void*, int> forgotten_;  // address -> how often it was forgotten
};

}  // namespace platform::ads
