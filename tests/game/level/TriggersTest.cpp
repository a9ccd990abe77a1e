/*
 * Checks what happens when the car touches something: coins, the finish, the crash sensor's
 * ground, checkpoints and flung pickups. Most tests start a driving level and then call
 * onTriggerEnter themselves with a chosen collider, so they do not depend on steering the car into
 * place. Consequences that come later are sampled by advancing simulated time. Two colliders
 * matter throughout: the car's chassis, tagged Player, and its child sensor, tagged fail, and each
 * handler reacts to only one of them.
 */
#include "LevelFixture.h"

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/TriggerRelay.h"
#include "platform/render/MeshRenderer.h"

namespace game {
namespace {

using Triggers = LevelFixture;

TEST_F(Triggers, ThreeCoinsOfTwelveCountAndPayTenEach) {
    startDriving(0, 0);
    EXPECT_EQ(gm().levelReward, 50);
    for (const char* coin : {"Coins/Coin1", "Coins/Coin2", "Coins/Coin3"}) {
        platform::SceneObject& c = zoneChild(coin);
        car().getComponent<CarTriger>()->onTriggerEnter(colliderOf(c));
        // The collider is gone as soon as the handler returns, even though the coin itself stays
        // in the scene for a while.
        EXPECT_EQ(c.getComponent<platform::physics::BoxCollider>(), nullptr)
            << "cannot trigger again";
        seconds(0.1);
    }
    // Three steps of 0.1 s have passed since the first pickup and nothing is counted yet. Half a
    // second later all three coins are.
    EXPECT_EQ(gm().levelReward, 50) << "not before the first coin is counted";
    seconds(0.5);
    EXPECT_EQ(text("MainCanvas/CoinsBar/Text"), "3/12");
    EXPECT_EQ(gm().levelReward, 100);
    // The balance grows by 3 * 10 = 30, in the store as well as in the static total. The level
    // reward is a separate sum.
    EXPECT_EQ(state::read(state::kTotalCoins), 30);
    EXPECT_EQ(ScoreManager::TotalCoins, 30);
}

TEST_F(Triggers, ACoinMovesTheRespawnPointAndFliesAwayWithinAFewFrames) {
    startDriving(0, 0);
    platform::SceneObject& coin = zoneChild("Coins/Coin2");
    // Copied before the pickup, because the coin starts to move afterwards.
    const glm::vec3 at = coin.transform().position();
    // This reference turns empty when the coin is destroyed. The plain reference to the coin must
    // not be used after that.
    platform::Ref<platform::SceneObject> ref(&coin);
    car().getComponent<CarTriger>()->onTriggerEnter(colliderOf(coin));
    EXPECT_NEAR(glm::distance(gm().CarPosition->transform().position(), at), 0, 1e-4);
    // The respawn point takes the coin's position but the car's heading. Two unit quaternions
    // describe the same rotation when their dot product is 1 or -1, hence the absolute value.
    EXPECT_NEAR(
        std::abs(glm::dot(gm().CarPosition->transform().rotation(), car().transform().rotation())),
        1, 1e-5);
    runtime.frame();
    EXPECT_GT(ref->transform().position().y, at.y) << "flying towards endPos";
    seconds(0.75);
    EXPECT_FALSE(ref) << "gone 0.7 s after the pickup";
}

TEST_F(Triggers, ACoinWithNoSpinDoesNotTurnButStillFliesAndGoes) {
    startDriving(0, 0);
    platform::SceneObject& coin = zoneChild("Coins/Coin3");  // its Rotator has no spin
    platform::Ref<platform::SceneObject> ref(&coin);
    const glm::quat before = coin.transform().localRotation;
    // Long enough for a spinning coin to turn visibly. Coin1 serves as the comparison, showing
    // that the rotators do run in this scene.
    seconds(0.5);
    EXPECT_EQ(coin.transform().localRotation, before);
    EXPECT_NE(zoneChild("Coins/Coin1").transform().localRotation, before)
        << "a spinning coin turns";
    car().getComponent<CarTriger>()->onTriggerEnter(colliderOf(coin));
    seconds(0.75);
    EXPECT_FALSE(ref);
}

TEST_F(Triggers, FinishHidesTheHudAtOnceAndCompletesOneSecondLater) {
    startDriving(0, 0);
    platform::SceneObject& finish = zoneChild("Finish");
    // The finish works in two stages. The HUD, cameras, particles and a drag of 6 change within
    // this call; the level-up event, a drag of 10 and the stopped motor follow between 0.95 and
    // 1.05 s later.
    car().getComponent<CarTriger>()->onTriggerEnter(colliderOf(finish));
    EXPECT_FALSE(shown("DrivingControls"));
    EXPECT_FALSE(shown("MainCanvas/TimeBar"));
    EXPECT_FALSE(finish.activeSelf()) << "the finish fires once";
    EXPECT_TRUE(shown("FinishParticles"));
    // Both camera scripts sit on the same object, so the following one has to be off while the
    // circling one moves it.
    EXPECT_FALSE(obj("Camera").getComponent<platform::vehicle::FollowCamera>()->enabled());
    auto* circling = obj("Camera").getComponent<SuccecCamra>();
    EXPECT_TRUE(circling->enabled() && circling->succes);
    EXPECT_FLOAT_EQ(car().getComponent<platform::physics::Rigidbody>()->drag(), 6);
    seconds(0.95);
    EXPECT_FALSE(hasEvent("Mode1LevelUp0"));
    seconds(0.1);
    EXPECT_TRUE(hasEvent("Mode1LevelUp0"));
    EXPECT_FLOAT_EQ(car().getComponent<platform::physics::Rigidbody>()->drag(), 10);
    EXPECT_FALSE(car().getComponent<platform::vehicle::CarController>()->motorRunning());
}

TEST_F(Triggers, ACrashSwapsTheVehicleForOneWreckAndFailsTheLevel) {
    startDriving(0, 0);
    auto* ground = obj("Ground").getComponent<Ground>();
    EXPECT_EQ(gm().Ground.get(), ground) << "looked up at scene start";
    platform::Collider& sensor = colliderOf(obj("Car/Sensor"));
    const glm::vec3 carAt = car().transform().position();
    ground->onTriggerEnter(colliderOf(car()));  // the chassis is not the "fail" collider
    EXPECT_TRUE(shown("MainCanvas/TimeBar"));
    ground->onTriggerEnter(sensor);
    EXPECT_FALSE(shown("MainCanvas/TimeBar"));
    EXPECT_TRUE(shown("FailParticles"));
    seconds(0.15);
    ASSERT_TRUE(ground->instantiatedCar);
    // The wreck appears a moment after the touch and the car may roll on until then, so half a
    // unit of difference is allowed.
    EXPECT_NEAR(glm::distance(ground->instantiatedCar->transform().position(), carAt), 0, 0.5f);
    EXPECT_FALSE(car().activeSelf());
    EXPECT_FALSE(shown("FailParticles"));
    auto* follow = obj("Camera").getComponent<platform::vehicle::FollowCamera>();
    // The camera needs a new target, since the car it followed is now inactive.
    EXPECT_EQ(follow->target.get(), ground->instantiatedCar.get());
    seconds(0.5);
    auto* circling = obj("Camera").getComponent<SuccecCamra>();
    EXPECT_TRUE(circling->enabled() && circling->fail);
    EXPECT_FALSE(follow->enabled());
    seconds(1.0);
    EXPECT_FALSE(shown("MainCanvas"));
    EXPECT_FALSE(gm().timerStart);
    seconds(1.55);
    EXPECT_TRUE(shown("PopupCanvas/Loose"));

    // A second crash before any respawn places no second wreck.
    platform::SceneObject* first = ground->instantiatedCar.get();
    // Brings the car back by hand while the first wreck still stands, so the second crash again
    // has a vehicle to hide.
    car().setActive(true);
    ground->onTriggerEnter(sensor);
    seconds(0.2);
    EXPECT_EQ(ground->instantiatedCar.get(), first);
    EXPECT_EQ(runtime.activeScene().find("Wreck"), first) << "one wreck in the scene";
    EXPECT_FALSE(car().activeSelf()) << "the vehicle is hidden all the same";
}

TEST_F(Triggers, TheWreckIsTheModelThePlayerDrove) {
    using platform::render::MeshRenderer;
    startDriving(0, 0);
    auto* ground = obj("Ground").getComponent<Ground>();
    // The car gets a renderer with model 2 and a size of its own, while the wreck template keeps
    // model 0. The values found on the wreck can therefore only have come from the car.
    auto& drove = car().addComponent<MeshRenderer>();
    drove.model = 2;
    drove.size = {1.7f, 0.9f, 3.6f};
    auto& burnt = ground->preFeb->addComponent<MeshRenderer>();
    burnt.mesh = platform::render::MeshKind::Vehicle;
    ground->onTriggerEnter(colliderOf(obj("Car/Sensor")));
    seconds(0.15);
    ASSERT_TRUE(ground->instantiatedCar);
    auto* wreck = ground->instantiatedCar->getComponent<MeshRenderer>();
    ASSERT_NE(wreck, nullptr);
    EXPECT_EQ(wreck->model, 2);
    EXPECT_EQ(wreck->size, drove.size) << "as long and as tall as the vehicle";
    EXPECT_EQ(wreck->mesh, platform::render::MeshKind::Vehicle);
    // The model has to be set on the new instance, because a change to the template would carry
    // over to later wrecks.
    EXPECT_EQ(burnt.model, 0) << "the template stays as it is for the next crash";
}

TEST_F(Triggers, ALevelsCrashVolumeRelaysToTheOneCrashHandler) {
    startDriving(0, 0);
    platform::SceneObject& volume = runtime.createObject("Water", &zoneChild(""));
    auto& box = volume.addComponent<platform::physics::BoxCollider>();
    box.isTrigger = true;
    // The volume has no crash logic of its own. Its relay passes the trigger on to the Ground
    // object, so the particles below prove that the whole path works.
    volume.addComponent<platform::physics::TriggerRelay>().target = &obj("Ground");
    volume.sendTriggerEnter(colliderOf(obj("Car/Sensor")));
    EXPECT_TRUE(shown("FailParticles"));
}

// One run ends once: whatever comes second is ignored, and the fail routine runs only once.
TEST_F(Triggers, ARunEndsOnceWhateverComesSecond) {
    // Two events in order, and whether the run must count as won. The first event decides that.
    struct Case {
        const char* name;
        std::function<void()> first, second;
        bool won;
    };
    // These lambdas look up their objects at the moment of the call. Each round loads a new scene,
    // so pointers taken beforehand would dangle.
    auto finish = [this] {
        car().getComponent<CarTriger>()->onTriggerEnter(colliderOf(zoneChild("Finish")));
    };
    auto crash = [this] {
        obj("Ground").getComponent<Ground>()->onTriggerEnter(colliderOf(obj("Car/Sensor")));
    };
    // Does not end the run itself but leaves half a step on the timer, so the level's own clock
    // runs out in the frames that follow.
    auto timeOut = [this] { gm().timer = 0.5f * kStep; };
    for (const Case& c : {Case{"time-out, then the finish", timeOut, finish, false},
                          Case{"the finish, then a fall", finish, crash, true},
                          Case{"a crash, then a time-out", crash, timeOut, false},
                          Case{"a crash, then the finish", crash, finish, false}}) {
        SCOPED_TRACE(c.name);
        runtime.unloadAll();
        startDriving(0, 0);
        seconds(1);
        // Forgets the calls made while the level was starting, so the count below covers the end
        // of this run alone.
        sdk->network().calls().clear();
        c.first();
        // The second event lands while the first is still playing out: a finish completes after
        // about 1 s, and a crash shows its popup only after about 3 s. The five seconds after it
        // cover both outcomes.
        seconds(0.3);
        c.second();
        seconds(5);
        EXPECT_EQ(shown("PopupCanvas/Win"), c.won);
        EXPECT_EQ(shown("PopupCanvas/Loose"), !c.won);
        // Must be exactly one: a second end of the run that slipped through would show the
        // interstitial again.
        EXPECT_EQ(sdk->network().calls().count("interstitial.show"), 1);
        if (c.won) {
            EXPECT_EQ(runtime.activeScene().find("Wreck"), nullptr);
        }
    }
}

// An empty byDefault means that the key is not stored at all, which is different from any number.
struct MotorCase {
    std::optional<int> byDefault;
    float sound;
    float expected;
};
class MotorVolume : public LevelFixture, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(MotorVolume, FollowsTheSoundSettingWithinOneFrame) {
    startLevel();
    // Written after the start so that the level's own handling of defaults cannot replace these
    // values. The level does not set ByDefault itself, so the empty case really runs without the
    // key.
    if (GetParam().byDefault) state::write(state::kByDefault, *GetParam().byDefault);
    state::write(state::kSoundValue, GetParam().sound);
    auto* motor = car().getComponent<platform::vehicle::CarController>();
    // Differs from both 0.4 and 0.85, so an untouched volume can be told apart. A mark of 1
    // applies the setting, no mark gives 0.85, and a mark of 2 leaves the 0.6 as it is.
    motor->maxMotorSoundVolume = 0.6f;
    runtime.frame();
    EXPECT_FLOAT_EQ(motor->maxMotorSoundVolume, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, MotorVolume,
                         ::testing::Values(MotorCase{1, 0.4f, 0.4f},
                                           MotorCase{std::nullopt, 0.4f, 0.85f},
                                           MotorCase{2, 0.4f, 0.6f}),
                         [](const auto& info) {
                             const auto& d = info.param.byDefault;
                             return d ? "ByDefault" + std::to_string(*d)
                                      : std::string("NoDefaults");
                         });

TEST_F(Triggers, CheckpointsFireOnceForThePlayerAndLightTheNextOfTheChain) {
    startDriving();
    platform::SceneObject& zone = zoneChild("");
    auto& rt = runtime;
    platform::SceneObject& gate = rt.createObject("Gate", &zone);
    platform::SceneObject& barrier = rt.createObject("Barrier", &zone);
    platform::SceneObject& second = rt.createObject("Second", &zone);
    platform::SceneObject& third = rt.createObject("Third", &zone);
    // The targets start hidden, as only then does seeing them active prove that a checkpoint lit
    // them.
    second.setActive(false);
    third.setActive(false);
    gate.setActive(false);
    platform::SceneObject& first = rt.createObject("First", &zone);
    auto& a = first.addComponent<Checkpoint>();
    a.nextCheckpoint = &second;
    a.EnableObjects = {&gate};
    a.DisableObject = {&barrier};
    auto& last = second.addComponent<Checkpoint>();
    // The last checkpoint is given a next one all the same, to show that NoPoint takes precedence
    // over nextCheckpoint.
    last.NoPoint = true;
    last.nextCheckpoint = &third;
    // Tracks the checkpoint across its own destruction. The plain references to it are invalid
    // once the frame after its trigger has run.
    platform::Ref<platform::SceneObject> firstRef(&first);

    a.onTriggerEnter(colliderOf(obj("Car/Sensor")));  // tagged "fail", not "Player"
    runtime.frame();
    EXPECT_TRUE(firstRef);
    EXPECT_FALSE(gate.activeSelf());

    // Gate, barrier and next checkpoint switch within the call, while the checkpoint itself
    // disappears only with the next frame.
    a.onTriggerEnter(colliderOf(car()));
    EXPECT_TRUE(gate.activeSelf());
    EXPECT_FALSE(barrier.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    runtime.frame();
    EXPECT_FALSE(firstRef) << "each checkpoint fires once";

    platform::Ref<platform::SceneObject> secondRef(&second);
    last.onTriggerEnter(colliderOf(car()));
    runtime.frame();
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(third.activeSelf()) << "the last of a chain lights nothing";
}

TEST_F(Triggers, CameraCirclesFasterAfterAFallThanAfterAFinish) {
    startDriving();
    auto* circling = obj("Camera").getComponent<SuccecCamra>();
    // Leaves the circling script as the only one that moves the camera.
    obj("Camera").getComponent<platform::vehicle::FollowCamera>()->setEnabled(false);
    platform::SceneObject& cam = obj("Camera");
    // Starts 10 units away horizontally, because the angle below cannot be computed for a camera
    // straight above the car.
    cam.transform().setPosition(car().transform().position() + glm::vec3(0, 3, -10));
    circling->setEnabled(true);
    // Measures how far the camera swings around the car in 60 frames, as the angle between the
    // horizontal offsets before and after. Height is ignored and so is the direction of the turn.
    // The clamp keeps acos from returning NaN when rounding pushes the dot product slightly past
    // 1. Each call continues from where the previous one left the camera.
    auto angleAfter = [&](bool fail, bool succes) {
        circling->fail = fail;
        circling->succes = succes;
        const glm::vec3 c = car().transform().position();
        const glm::vec3 before = cam.transform().position() - c;
        runtime.runFrames(60);
        const glm::vec3 after = cam.transform().position() - car().transform().position();
        return glm::degrees(
            std::acos(glm::clamp(glm::dot(glm::normalize(glm::vec2(before.x, before.z)),
                                          glm::normalize(glm::vec2(after.x, after.z))),
                                 -1.0f, 1.0f)));
    };
    car().getComponent<platform::physics::Rigidbody>()->setKinematic(true);  // a still target
    // A finish turns the camera 10 degrees in 60 frames and a fall 20. With both flags set the
    // faster rate must apply.
    EXPECT_NEAR(angleAfter(false, true), 10, 0.5);
    EXPECT_NEAR(angleAfter(true, false), 20, 0.5);
    EXPECT_NEAR(angleAfter(true, true), 20, 0.5) << "a fall wins";
    // And it looks at the target.
    const glm::vec3 toCar =
        glm::normalize(car().transform().position() - cam.transform().position());
    // A cosine above 0.999 means that the camera points at the car to within about 2.6 degrees.
    EXPECT_GT(glm::dot(cam.transform().forward(), toCar), 0.999f);
}

TEST_F(Triggers, AFlungPickupMovesOnlyOnce) {
    startDriving();
    platform::SceneObject& pickup = runtime.createObject("Pickup");
    pickup.transform().setPosition({0, 5, 0});
    auto& body = pickup.addComponent<platform::physics::Rigidbody>();
    pickup.addComponent<platform::physics::BoxCollider>();
    auto& hit = pickup.addComponent<coinhit>();
    hit.scoreBar = &obj("EndPos");  // straight up from the pickup
    // A kinematic body ignores forces, so the pickup has to be dynamic for the push to show in its
    // velocity.
    body.setKinematic(false);
    hit.onTriggerEnter(colliderOf(car()));  // "Player": not a pickup touch
    EXPECT_FALSE(hit.hasBeenCollected);
    // Taken after the ignored touch, as the baseline for the push.
    const glm::vec3 v0 = body.velocity();
    // Two touches in a row without a frame between them. The upward speed must grow by 10 in
    // total; a second push would make it 20.
    hit.onTriggerEnter(colliderOf(obj("Car/Sensor")));
    hit.onTriggerEnter(colliderOf(obj("Car/Sensor")));
    EXPECT_TRUE(hit.hasBeenCollected);
    EXPECT_NEAR(body.velocity().y - v0.y, 10, 1e-3);
    const glm::quat still = pickup.transform().localRotation;
    runtime.frame();
    EXPECT_EQ(pickup.transform().localRotation, still) << "the spin stops";
}

}  // namespace
}  // namespace game
