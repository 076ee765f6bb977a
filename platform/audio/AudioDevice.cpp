#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// A source's main clip and its one-shots are separate voices of the same source.
struct VoiceKey {
    const void* source;
    const void* clip;
    bool oneShot;
    bool operator==(const VoiceKey&) const = default;
};

struct DeviceVoice {
    VoiceKey key;
    std::shared_ptr<const AudioClip> clip;
    MixVoice mix;
};

// Further apart than this, the world's position wins over the device's own.
constexpr double kResyncSeconds = 0.15;

bool soundHardwareLikely() {
#ifdef __EMSCRIPTEN__
    return true;  // a page always has the browser's audio; it starts on the first tap
#endif
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* p = std::getenv("PULSE_SERVER"); p && *p) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        if (fs::exists(fs::path(run) / "pulse" / "native", ec) || fs::exists(fs::path(run) / "pipewire-0", ec))
            return true;
    }
    if (fs::is_directory("/dev/snd", ec))
        for (const auto& e : fs::directory_iterator("/dev/snd", ec))
            if (e.path().filename().string().starts_with("pcm")) return true;
    return false;
}

// ALSA prints its complaints straight to stderr; the one line we print says all that matters.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

}  // namespace

struct AudioDevice::Impl {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    bool dummy = false;
    std::mutex lock;
    std::vector<DeviceVoice> voices;  // guarded by lock
    float listener = 1;               // guarded by lock
    std::vector<MixVoice> scratch;    // the callback's own, kept to avoid allocating there
    // update()'s own, kept for their storage so that a steady frame does not allocate.
    std::vector<AudioSource*> sources;
    std::vector<DeviceVoice> published;
    std::vector<bool> taken;

    static void callback(void* self, Uint8* stream, int bytes) {
        auto& m = *static_cast<Impl*>(self);
        std::span<float> out(reinterpret_cast<float*>(stream), size_t(bytes) / sizeof(float));
        std::fill(out.begin(), out.end(), 0.0f);
        std::lock_guard guard(m.lock);
        std::vector<MixVoice>& mix = m.scratch;
        mix.clear();
        for (auto& v : m.voices) mix.push_back(v.mix);
        mixVoices(out, m.spec.channels, m.spec.freq, mix, m.listener);
        for (size_t i = 0; i < mix.size(); ++i) m.voices[i].mix = mix[i];
    }

    bool openDevice() {
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Impl::callback;
        want.userdata = this;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &spec, 0);
        return device != 0;
    }
};

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& note) {
    note.clear();
    auto d = std::unique_ptr<AudioDevice>(new AudioDevice());
    d->impl_ = std::make_unique<Impl>();
    Impl& m = *d->impl_;
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    bool forced = asked && *asked;
    if (!forced && !soundHardwareLikely()) {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        note = "sound: no sound device found; playing silently (SDL dummy driver)";
    }
    bool ok = false;
    {
        QuietStderr quiet;
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && m.openDevice();
        if (!ok) {
            std::string why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
            ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && m.openDevice();
            note = "sound: cannot open the sound device (" + why + "); playing silently (SDL dummy driver)";
        }
    }
    if (!ok) {
        note = std::string("sound: no audio output at all (") + SDL_GetError() + "); playing silently";
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    m.dummy = driver && std::string(driver) == "dummy";
    SDL_PauseAudioDevice(m.device, 0);
    return d;
}

AudioDevice::~AudioDevice() {
    if (impl_ && impl_->device) SDL_CloseAudioDevice(impl_->device);
}

bool AudioDevice::silent() const { return impl_->dummy; }
int AudioDevice::sampleRate() const { return impl_->spec.freq; }

void AudioDevice::update(World& world) {
    std::vector<DeviceVoice>& published = impl_->published;
    published.clear();
    auto* system = world.findSystem<AudioSystem>();
    const bool paused = system && system->paused;
    if (!paused) {
        world.findComponents(impl_->sources);
        for (AudioSource* s : impl_->sources) {
            if (!s->enabled()) continue;
            if (s->isPlaying() && s->clip)
                published.push_back(
                    {{s, s->clip.get(), false}, s->clip, {s->clip.get(), s->playbackTime(), s->volume, s->loop}});
            for (const auto& shot : s->oneShots())
                if (shot.clip)
                    published.push_back({{s, shot.clip.get(), true},
                                         shot.clip,
                                         {shot.clip.get(), shot.position, s->volume * shot.volume, false}});
        }
    }
    std::lock_guard guard(impl_->lock);
    impl_->listener = system ? system->listenerVolume() : 1.0f;
    std::vector<DeviceVoice>& current = impl_->voices;
    std::vector<bool>& taken = impl_->taken;
    taken.assign(current.size(), false);
    for (DeviceVoice& p : published) {
        // The device's own voice for the same sound, if it is still close to where the world is.
        size_t best = current.size();
        double bestGap = kResyncSeconds;
        for (size_t i = 0; i < current.size(); ++i) {
            if (taken[i] || !(current[i].key == p.key) || current[i].mix.finished) continue;
            double gap = std::abs(current[i].mix.position - p.mix.position);
            // A looping voice may have wrapped on one side only.
            if (p.mix.loop && p.clip) gap = std::min(gap, std::abs(double(p.clip->length()) - gap));
            if (gap <= bestGap) {
                bestGap = gap;
                best = i;
            }
        }
        if (best < current.size()) {
            taken[best] = true;
            p.mix.position = current[best].mix.position;
        }
    }
    // Swapped rather than moved, so that both lists keep their storage; the old voices' clips are
    // let go at once.
    current.swap(published);
    published.clear();
}

}  // namespace engine
