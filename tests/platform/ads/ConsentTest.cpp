// The consent service: update, status, and the form as a dialog a person (or script) answers.

#include "AdsFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/Log.h"

namespace adstest {
namespace {

// Plays the consent flow from update to form to answer, and checks the status and error the game
// is left with. The table-driven test sets up a status and possible failures, requests the update,
// asks for the form and clicks an answer if one is shown. Further tests cover the privacy options
// dialog and the automatic viewer. ConsentMemory then builds one AdSdk after another over the same
// file to see which answers last from launch to launch.
enum class Answer { None, Consent, Decline };

// The first half sets the scene and the second half holds the expected outcome. The rows of kCases
// fill the fields by position, so a field inserted among the neighbouring bools would shift the
// values after it without a compile error.
struct ConsentCase {
    const char* name;
    ConsentStatus atStart;
    bool updateError = false;
    bool formError = false;
    bool offline = false;
    Answer answer = Answer::None;
    // What the game sees.
    bool updateFails = false;
    bool formShown = false;
    ConsentStatus after = ConsentStatus::NotYetDetermined;
    // Null means the completion must arrive without an error, not that no completion is expected.
    const char* completionError = nullptr;
};

using S = ConsentStatus;
// A declined form leaves the status at Required and completes with an error. A failed update
// leaves it undetermined, and the form call after it shows nothing and completes without an error.
const ConsentCase kCases[] = {
    {"FirstRunConsents", S::NotYetDetermined, false, false, false, Answer::Consent, false, true,
     S::Obtained, nullptr},
    {"FirstRunDeclines", S::NotYetDetermined, false, false, false, Answer::Decline, false, true,
     S::Required, "The user declined consent"},
    {"RequiredConsents", S::Required, false, false, false, Answer::Consent, false, true,
     S::Obtained, nullptr},
    {"NotRequiredShowsNothing", S::NotRequired, false, false, false, Answer::None, false, false,
     S::NotRequired, nullptr},
    {"ObtainedShowsNothing", S::Obtained, false, false, false, Answer::None, false, false,
     S::Obtained, nullptr},
    {"UpdateErrorLeavesItUndetermined", S::NotYetDetermined, true, false, false, Answer::None, true,
     false, S::NotYetDetermined, nullptr},
    {"OfflineUpdateFails", S::NotYetDetermined, false, false, true, Answer::None, true, false,
     S::NotYetDetermined, nullptr},
    {"FormErrorShowsNothing", S::Required, false, true, false, Answer::None, false, false,
     S::Required, "The consent form could not be loaded"},
};

class ConsentTest : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, UpdateThenFormIfRequired) {
    const ConsentCase& c = GetParam();
    sdk.settings().consentStatusAtStart = c.atStart;
    sdk.settings().consentUpdateError = c.updateError;
    sdk.settings().consentFormError = c.formError;
    sdk.settings().latencySeconds = 0.2;
    if (c.offline) fakeOs.setReachability(os::Reachability::NotReachable);
    // The fixture built the sdk before these settings were changed, so the reset has to follow
    // them for the service to start from c.atStart.
    sdk.consent().reset();

    int updates = 0;
    std::optional<AdError> updateError;
    sdk.consent().requestConsentInfoUpdate({}, [&](std::optional<AdError> e) {
        ++updates;
        updateError = e;
    });
    // 0.25 seconds are 15 frames, enough to pass the 0.2 of latency. The form below waits just as
    // long.
    seconds(0.25);
    ASSERT_EQ(updates, 1);
    EXPECT_EQ(updateError.has_value(), c.updateFails);

    int completions = 0;
    std::optional<AdError> formError;
    sdk.consent().loadAndShowConsentFormIfRequired([&](std::optional<AdError> e) {
        ++completions;
        formError = e;
    });
    seconds(0.25);
    EXPECT_EQ(active("AdOverlay/Consent"), c.formShown);
    if (c.formShown) {
        EXPECT_EQ(completions, 0) << "completed while the form is up";
        EXPECT_EQ(text("AdOverlay/Consent/Title"), "Your privacy");
        ASSERT_TRUE(click(c.answer == Answer::Decline ? "AdOverlay/Consent/Decline"
                                                      : "AdOverlay/Consent/Consent")
                        .ok());
        EXPECT_EQ(completions, 0) << "completed inside the click";
        frames(1);
        // A single frame after the click both completes the form and removes its dialog.
        EXPECT_EQ(find("AdOverlay/Consent"), nullptr);
    }
    frames(2);
    // Counted over the whole flow, so this catches both a completion that never came and a second
    // one after the answer.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sdk.consent().consentStatus(), c.after);
    if (c.completionError) {
        ASSERT_TRUE(formError.has_value());
        EXPECT_EQ(formError->message, c.completionError);
    } else {
        // The message is evaluated only when the expectation fails, which is when formError holds
        // a value, so reading through it is valid there.
        EXPECT_FALSE(formError.has_value()) << formError->message;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ConsentTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFixture, PrivacyOptionsChangeTheAnswerWithoutAnError) {
    sdk.settings().consentStatusAtStart = ConsentStatus::Obtained;
    sdk.consent().reset();
    std::vector<std::optional<AdError>> done;
    sdk.consent().showPrivacyOptionsForm([&](auto e) { done.push_back(e); });
    // No frame is stepped before this check: unlike the consent form, this dialog is up as soon as
    // the call returns.
    ASSERT_TRUE(active("AdOverlay/PrivacyOptions"));
    ASSERT_TRUE(click("AdOverlay/PrivacyOptions/Decline").ok());
    frames(1);
    ASSERT_EQ(done.size(), 1u);
    // Declining here is a valid change of mind and gives no error, whereas declining the consent
    // form completes with UserDeclined. The status becomes Required in both cases.
    EXPECT_FALSE(done[0].has_value());
    EXPECT_EQ(sdk.consent().consentStatus(), ConsentStatus::Required);
    EXPECT_FALSE(sdk.consent().canRequestAds());
}

TEST_F(AdsFixture, TheAutoViewerAnswersTheForm) {
    sdk.settings().consentStatusAtStart = ConsentStatus::Required;
    sdk.settings().viewer = ViewerMode::Auto;
    sdk.settings().consentAnswer = ConsentAnswer::Decline;
    sdk.consent().reset();
    std::optional<AdError> error;
    int completions = 0;
    sdk.consent().loadAndShowConsentFormIfRequired([&](auto e) {
        ++completions;
        error = e;
    });
    // Nothing is clicked. Within these frames the automatic viewer has to see the form and give
    // the configured answer.
    frames(5);
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, AdErrorCode::UserDeclined);
    EXPECT_EQ(find("AdOverlay/Consent"), nullptr);
}

// Launches of the game on one device: each a new ad SDK over the same consent file.
class ConsentMemory : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs and tests that share the temporary folder
        // from reading each other's answers.
        folder = std::filesystem::temp_directory_path() /
                 ("dunecrest-consent-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        sdk.reset();
        std::filesystem::remove_all(folder);
    }
    // Ends the previous launch and starts a new one over the same file. A forced status goes
    // through the same text form as a setting, for example "consent.statusAtStart=not-required".
    // The returned reference is valid only until the next launch.
    AdSdk& launch(std::optional<std::string> forced = std::nullopt) {
        // Assigning the new sdk alone would construct it while the old one was still alive, so the
        // old one is destroyed first.
        sdk.reset();
        AdNetworkSettings s;
        s.consentFile = folder / "ad_consent.txt";
        if (forced) EXPECT_FALSE(s.apply("consent.statusAtStart=" + *forced));
        sdk = std::make_unique<AdSdk>(runtime, s);
        return *sdk;
    }
    // The first form of a launch, answered.
    void answer(const char* button) {
        sdk->consent().requestConsentInfoUpdate({}, nullptr);
        runtime.runFrames(3);
        sdk->consent().loadAndShowConsentFormIfRequired(nullptr);
        runtime.runFrames(3);
        SceneObject* b = runtime.find(std::string("AdOverlay/Consent/") + button);
        // The assertions return from this helper only, so a test carries on after a failure here.
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(events.clickObject(*b).ok());
        runtime.runFrames(2);
    }

    std::filesystem::path folder;
    Runtime runtime;
    os::FakeOs fakeOs;
    ui::EventSystem events{runtime};
    // Declared last and so destroyed first, while the runtime it was built on still exists.
    std::unique_ptr<AdSdk> sdk;
};

TEST_F(ConsentMemory, TheAnswerOfOneLaunchIsTheStatusOfTheNext) {
    launch();
    EXPECT_EQ(sdk->consent().consentStatus(), ConsentStatus::NotYetDetermined);
    answer("Consent");
    EXPECT_EQ(launch().consent().consentStatus(), ConsentStatus::Obtained);

    // The dialog opens within the call, so its button can be clicked without stepping a frame.
    sdk->consent().showPrivacyOptionsForm(nullptr);
    ASSERT_TRUE(events.clickObject(*runtime.find("AdOverlay/PrivacyOptions/Decline")).ok());
    runtime.runFrames(2);
    EXPECT_EQ(launch().consent().consentStatus(), ConsentStatus::Required)
        << "the changed answer is kept";
    EXPECT_FALSE(sdk->consent().canRequestAds());

    // The file holds the decline from above at this point, so NotRequired can only come from the
    // forced setting.
    EXPECT_EQ(launch("not-required").consent().consentStatus(), ConsentStatus::NotRequired)
        << "a status asked for on the command line wins";
    sdk->consent().reset();
    EXPECT_EQ(launch().consent().consentStatus(), ConsentStatus::NotYetDetermined)
        << "reset forgets";
}

TEST_F(ConsentMemory, ADeclineIsKeptAndNotAskedForAgainAndAnUnreadableAnswerAsksAgain) {
    launch();
    answer("Decline");
    EXPECT_EQ(launch().consent().consentStatus(), ConsentStatus::Required);
    std::optional<AdError> error;
    // A stored decline and a fresh start both read as Required, yet only the fresh one brings up
    // the dialog. Here the call completes with UserDeclined straight from the stored answer.
    sdk->consent().loadAndShowConsentFormIfRequired([&](std::optional<AdError> e) { error = e; });
    runtime.runFrames(3);
    EXPECT_EQ(runtime.find("AdOverlay/Consent"), nullptr) << "no dialog for a player who said no";
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, AdErrorCode::UserDeclined);
    { std::ofstream(folder / "ad_consent.txt") << "maybe\n"; }
    // The capture has to start before the launch, since the complaint about the file is logged
    // while the new sdk starts and reads its status.
    LogCapture log;
    EXPECT_EQ(launch().consent().consentStatus(), ConsentStatus::NotYetDetermined);
    EXPECT_TRUE(log.contains("holds no answer"));
}

}  // namespace
}  // namespace adstest
