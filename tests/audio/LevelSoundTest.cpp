// The level heard as a player hears it: a 20-second run that walks, picks up, digs, takes a coin,
// opens the padlocked door and is seen by the friend, recorded frame by frame through the mixer.
// Every event's sound must start in the frame of the event or the next one.
#include "friend/EnemyAIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Label.h"
#include "player/CameraController.h"
#include "world/PanelStartGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRate = 48000;

// What one frame sounded like: the whole mix, and for each sound (clip file, from which object)
// the frames in which a voice of it began.
class Recorder {
public:
    explicit Recorder(World& w) : world_(w) {}

    void capture() {
        std::vector<MixVoice> voices;
        std::map<std::string, double> now;
        for (AudioSource* s : world_.findComponents<AudioSource>()) {
            if (!s->isActiveAndEnabled()) continue;
            auto add = [&](const std::shared_ptr<const AudioClip>& clip, double at, float volume, bool loop) {
                if (!clip) return;
                std::string key = clip->path + " @" + s->object().name();
                auto before = last_.find(key);
                // A voice begins when it was not there the frame before, or went back to its start.
                if (before == last_.end() || at < before->second) starts_[key].push_back(frame_);
                now[key] = at;
                MixVoice v{clip.get(), at, volume, loop};
                std::vector<float> alone(size_t(kRate * kFrame), 0.0f);
                mixVoices(alone, 1, kRate, std::span<MixVoice>(&v, 1), 1.0f);
                if (rms(alone) > 1e-3) audible_[key] = true;
                voices.push_back({clip.get(), at, volume, loop});
            };
            if (s->isPlaying()) add(s->clip, s->playbackTime(), s->volume, s->loop);
            for (auto& shot : s->oneShots()) add(shot.clip, shot.position, s->volume * shot.volume, false);
        }
        last_ = std::move(now);
        std::vector<float> out(size_t(kRate * kFrame), 0.0f);
        float listener = world_.system<AudioSystem>().listenerVolume();
        mixVoices(out, 1, kRate, voices, listener);
        mix_.insert(mix_.end(), out.begin(), out.end());
        ++frame_;
    }

    int frame() const { return frame_; }
    // The frames in which the sound (clip path, from an object so named) began.
    const std::vector<int>& starts(const std::string& clip, const std::string& object) const {
        static const std::vector<int> none;
        auto it = starts_.find(clip + " @" + object);
        return it == starts_.end() ? none : it->second;
    }
    bool audible(const std::string& clip, const std::string& object) const {
        return audible_.count(clip + " @" + object) > 0;
    }
    double rmsOfAll() const { return rms(mix_); }

private:
    static double rms(const std::vector<float>& v) {
        double sum = 0;
        for (float x : v) sum += double(x) * x;
        return v.empty() ? 0 : std::sqrt(sum / double(v.size()));
    }

    World& world_;
    int frame_ = 0;
    std::vector<float> mix_;
    std::map<std::string, double> last_;
    std::map<std::string, std::vector<int>> starts_;
    std::map<std::string, bool> audible_;
};

struct LevelSound : ::testing::Test {
    MemoryPrefs prefs;
    World world{1};
    Recorder rec{world};
    SceneObject* player = nullptr;
    SceneObject* camera = nullptr;

    void SetUp() override {
        world.system<PrefsSystem>().use(prefs);
        prefs.setString("easy", "true");
        std::string error;
        ASSERT_TRUE(loadScene(world, contentDir() + "/scenes/Act1NewHouse.json", &error)) << error;
        player = world.findByTag("Player");
        camera = world.findByTag("MainCamera");
        ASSERT_TRUE(player && camera);
        // The opening is skipped: it runs in the first frames of the recording.
        world.findPath("Garden/Opening")->get<PanelStartGame>()->buttonSkipCutscaneEnteract();
    }

    // The view is placed by hand in front of each thing, once the opening has given the look back.
    void holdTheLook() { player->get<CameraController>()->setEnabled(false); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.step(kFrame);
            rec.capture();
        }
    }
    void seconds(float s) { frames(int(std::lround(s / kFrame))); }
    void place(Vec3 at, float yaw, float pitch) {
        player->transform().setPosition(at);
        player->transform().setEulerAngles({0, yaw, 0});
        camera->transform().setLocalEulerAngles({pitch, 0, 0});
        // The head bob leaves the view where the last step put it.
        camera->transform().setLocalPosition({0, 0.7f, 0});
        frames(2);
    }
    // Turns the view onto a point from where the player stands.
    void aimAt(Vec3 target) {
        Vec3 d = target - camera->transform().position();
        float yaw = glm::degrees(std::atan2(d.x, d.z));
        float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        player->transform().setEulerAngles({0, yaw, 0});
        camera->transform().setLocalEulerAngles({pitch, 0, 0});
        frames(2);
    }
    // Presses Use; the frame in which the press is handled.
    int use() {
        world.system<Input>().tapKey(Key::E);
        int at = rec.frame();
        frames(3);
        return at;
    }
    void walk(float s) {
        world.system<Input>().setScriptedAxes(0, 1);
        seconds(s);
        world.system<Input>().setScriptedAxes(0, 0);
        frames(2);
    }
    void expectStartAt(const std::string& clip, const std::string& object, int event) {
        bool found = false;
        for (int f : rec.starts(clip, object)) found = found || (f >= event && f <= event + 1);
        EXPECT_TRUE(found) << clip << " from " << object << " does not start within a frame of frame " << event;
        EXPECT_TRUE(rec.audible(clip, object)) << clip << " from " << object << " is silent";
    }
};

// Steps of one kind come a fixed interval apart, each starting in its own frame.
void expectSteady(const std::vector<int>& starts, int atLeast, float interval) {
    ASSERT_GE(int(starts.size()), atLeast);
    for (size_t i = 1; i < starts.size(); ++i) {
        int gap = starts[i] - starts[i - 1];
        if (gap > 2 * interval / kFrame) continue;  // a pause in walking
        EXPECT_NEAR(gap, interval / kFrame, 1.0) << "step " << i;
    }
}

}  // namespace

TEST_F(LevelSound, A20SecondRunIsHeardAndEverySoundStartsWithinAFrameOfItsEvent) {
    frames(5);
    ASSERT_FALSE(world.findPath("Garden/Opening/View")->activeSelf()) << "the skipped opening is over";
    holdTheLook();
    expectStartAt("sounds/garden_wind.wav", "Garden", 0);
    seconds(3);  // nothing but the wind

    place({0, 0.95f, -6}, -90, 0);  // west along the garden, clear of the front door's passage
    walk(4);
    expectSteady(rec.starts("sounds/footstep_snow_1.wav", "Player"), 6, 0.45f);

    place({-10.6f, 0.95f, 0}, -90, 41.5f);
    expectStartAt("sounds/pickup.wav", "Camera", use());

    place({-6, 0.95f, -6.2f}, 0, 33.4f);
    expectStartAt("sounds/dig.wav", "DigProgress", use());
    seconds(3.6f);

    SceneObject* coin = nullptr;
    for (const char* name : {"Props/Coin0", "Props/Coin1", "Props/Coin2", "Props/Coin3", "Props/Coin4"})
        if ((coin = world.findPath(name)) && coin->activeInScene()) break;
    ASSERT_TRUE(coin && coin->activeInScene()) << "half the coins stay: with this seed at least one";
    Vec3 c = coin->transform().position();
    place({c.x, 0.95f, c.z - 1.0f}, 0, 0);
    aimAt(c);
    expectStartAt("sounds/coin.wav", "Chime", use());
    EXPECT_EQ(world.findPath("Canvas_[dont_rename]/CoinBalance/Text")->get<Label>()->text, "5") << "the balance shows it";

    place({-6, 0.95f, -6.2f}, 0, 0);
    aimAt(world.findPath("Key")->transform().position());
    use();
    ASSERT_TRUE(world.findPath("Player/Camera/HandRig/KeyHandL/KeyModelL")->activeSelf()) << "the key is in hand";
    place({1.6f, 0.95f, 13.4f}, 90, 0);
    aimAt(world.findPath("KitchenDoor/Padlock")->transform().position());
    expectStartAt("sounds/padlock_open.wav", "Padlock", use());
    seconds(1.5f);
    place({1.6f, 0.95f, 13.4f}, 90, 0);
    expectStartAt("sounds/door_creak.wav", "Creak", use());
    seconds(1.5f);
    // Indoors the floor is wood. The player is put indoors by hand rather than through a
    // passage, so the flags are set as passing through would.
    EnemyAIController::isGarden = false;
    EnemyAIController::isHouse = true;
    walk(2);
    expectSteady(rec.starts("sounds/footstep_wood_1.wav", "Player"), 3, 0.45f);
    EnemyAIController::isGarden = true;
    EnemyAIController::isHouse = false;

    // Back in the garden, the friend sees the player in front of him.
    SceneObject* enemy = world.findByTag("AI");
    auto* ai = enemy->get<EnemyAIController>();
    Vec3 f = enemy->transform().position();
    place(f + enemy->transform().forward() * 6.0f + Vec3(0, 0.9f, 0), 0, 0);
    int chase = -1;
    for (int i = 0; i < 60 && chase < 0; ++i) {
        frames(1);
        if (ai->mystate == EnemyAIController::State::Chase) chase = rec.frame() - 1;
    }
    ASSERT_GE(chase, 0) << "the friend never saw the player";
    expectStartAt("sounds/chase_sting.wav", "Sting", chase);
    // He comes on at a walk, each step heard.
    seconds(2);
    EXPECT_GE(rec.starts("sounds/footstep_snow_1.wav", "Friend").size(), 3u);
    EXPECT_TRUE(rec.audible("sounds/footstep_snow_1.wav", "Friend"));

    EXPECT_GE(rec.frame(), int(18 / kFrame));
    EXPECT_GT(rec.rmsOfAll(), 0.01) << "the run is silent";
}
