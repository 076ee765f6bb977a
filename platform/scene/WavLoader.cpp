// Sound assets: WAV files read by SDL and turned into mono float samples at the file's own rate.
#include "platform/audio/AudioClip.h"
#include "platform/reflect/Registry.h"

#include <SDL.h>

#include <cstring>
#include <memory>

namespace engine {

namespace {

// The samples end up in the clip's own memory, so neither SDL's buffer nor the work buffer
// outlives the call. Bad input is reported by throwing DataError.
std::shared_ptr<Asset> loadWav(const std::string&, const std::string& file) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length))
        throw DataError(std::string("not a WAV file SDL can read: ") + SDL_GetError());
    // Frees SDL's buffer on return and on the throws below.
    std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> wav(buffer, &SDL_FreeWAV);

    SDL_AudioCVT cvt;
    // The same rate on both sides leaves only the sample format and channel count to convert.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq) < 0)
        throw DataError(std::string("cannot convert the sound: ") + SDL_GetError());
    // SDL converts in place, so the buffer needs room for growth: 1000 bytes of 16-bit mono become
    // 2000 bytes of float.
    std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
    if (length) std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        throw DataError(std::string("cannot convert the sound: ") + SDL_GetError());
    // Without a conversion len_cvt is no result; the data is already mono float at its original
    // length.
    size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);

    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = spec.freq;
    clip->samples.resize(bytes / sizeof(float));
    if (!clip->samples.empty()) std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(float));
    return clip;
}

const bool registered = [] {
    registerAssetKind(AudioClip::kKind, loadWav);
    return true;
}();

}  // namespace

}  // namespace engine
