/*
 * Mixes clips into interleaved stereo, either in blocks pulled by an SDL callback thread or in
 * frames counted from game time inside Advance(). Both routes lead to RenderLocked(), which moves
 * voices through MixVoice(), applies master gain and Limit(), and copies the result into a ring
 * history for the output and spectrum readers. MoveLocked() moves the voices the same way without
 * mixing. _mutex is not recursive, so methods ending in Locked, like Get(), expect the caller to
 * hold it. On SDL, Advance() must run each frame, because it moves the clocks that Time() reports.
 */
#include "platform/audio/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace cadence {

namespace {

// Adds frames of clip at pos (clip frames, moved by step each output frame) into stereo out.
// Returns true when a non-looping voice has run past its last frame. Without out, only moves pos,
// by the very same steps, and never touches the samples (a deferred clip stays unrendered).
bool MixVoice(const AudioClip& clip, double& pos, double step, float gain, bool loop, float* out,
              int frames) {
    const std::int64_t count = clip.Frames();
    // An empty clip ends at once even when looping; the wrap below would otherwise take fmod by
    // zero and turn pos into NaN.
    if (count == 0) return true;
    const double end = static_cast<double>(count);
    // Zero gain skips the sample block in the loop, which is what keeps the null data pointer from
    // being read. A muted voice takes the same path and still moves.
    if (!out) gain = 0.0f;
    const float* data = out ? clip.Samples().data() : nullptr;
    const int channels = clip.Channels();
    const int right = channels > 1 ? 1 : 0;  // mono feeds both sides; extra channels are dropped
    for (int i = 0; i < frames; ++i) {
        // Wrapping before the read keeps i0 below count. In a 10-frame loop, position 10.5 becomes
        // 0.5, so the fraction survives and the loop does not drift; fmod also copes with a step
        // longer than the clip.
        if (pos >= end) {
            if (!loop) return true;
            pos = std::fmod(pos, end);
        }
        if (gain != 0.0f) {
            const auto i0 = static_cast<std::int64_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(i0));
            std::int64_t i1 = i0 + 1;
            // The last frame has no right-hand neighbour. With 10 frames and pos 9.25, a loop
            // blends 75 % of frame 9 with 25 % of frame 0, while a non-looping voice holds frame
            // 9.
            if (i1 >= count) i1 = loop ? 0 : i0;
            const float* a = data + i0 * channels;
            const float* b = data + i1 * channels;
            out[2 * i] += (a[0] + (b[0] - a[0]) * frac) * gain;
            out[2 * i + 1] += (a[right] + (b[right] - a[right]) * frac) * gain;
        }
        pos += step;
    }
    // Tested again after the final step, so a voice that ends exactly with the block is reported
    // now and not one block late.
    return !loop && pos >= end;
}

}  // namespace

Mixer::Mixer(int sampleRate)
    : _sampleRate(sampleRate), _history(static_cast<std::size_t>(kChannels) * kHistoryFrames, 0.0f) {
    if (sampleRate <= 0) throw std::invalid_argument("mixer sample rate must be positive");
}

Mixer::~Mixer() {
    Close();
}

float Mixer::Limit(float x) {
    if (x != x) return 0.0f;  // NaN from a broken clip must not reach the device
    const float a = std::fabs(x);
    constexpr float knee = 0.8f;
    if (a <= knee) return x;
    // tanh has slope 1 at zero, so the curve leaves the straight part without a kink. For x = 1.0
    // the inner value is 0.2 / 0.2 = 1, tanh gives about 0.762, and the result is about 0.952.
    const float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return x < 0 ? -y : y;
}

// --- device ----------------------------------------------------------------------------------

void Mixer::Callback(void* self, std::uint8_t* stream, int length) {
    auto* mixer = static_cast<Mixer*>(self);
    // length is in bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames.
    const int frames = length / static_cast<int>(sizeof(float) * kChannels);
    std::lock_guard lock(mixer->_mutex);
    mixer->RenderLocked(reinterpret_cast<float*>(stream), frames);
    // Stamped under the same lock as the render, so HeardLocked() never pairs a new position with
    // the previous block's time.
    mixer->_callbackCounter = SDL_GetPerformanceCounter();
    mixer->_callbackFrames = frames;
}

AudioDevice Mixer::Open(DeviceRequest request, int bufferFrames) {
    // Closing first leaves _device at Null, which is why the early returns and the failure path
    // can simply return it.
    Close();
    // The upper bound also keeps the later cast to Uint16 from losing bits.
    _bufferFrames = std::clamp(bufferFrames, 64, 16384);
    if (request == DeviceRequest::Null) {
        _deviceNote = "null device";
        return _device;
    }
    if (request == DeviceRequest::Auto) {
        const char* driver = SDL_getenv("SDL_AUDIODRIVER");
        if (driver && SDL_strcasecmp(driver, "dummy") == 0) {
            _deviceNote = "null device (SDL_AUDIODRIVER=dummy)";
            return _device;
        }
    }

    SDL_AudioSpec want{};
    want.freq = _sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = static_cast<Uint16>(_bufferFrames);
    want.callback = &Mixer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our float stereo to whatever the hardware wants.
    auto openDevice = [&] { return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); };

    std::string failure;
    SDL_AudioDeviceID device = 0;
    _sdlSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (_sdlSubsystem) {
        device = openDevice();
        if (!device) failure = SDL_GetError();
    } else {
        failure = SDL_GetError();
    }
    bool ownAudioInit = false;
    if (!device && request == DeviceRequest::Sdl) {
        // No sound card (headless machines): SDL's dummy driver still pulls blocks in real time.
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") == 0) {
            device = openDevice();
            if (!device) failure += std::string("; dummy driver: ") + SDL_GetError();
            ownAudioInit = !_sdlSubsystem;
        } else {
            failure += std::string("; dummy driver: ") + SDL_GetError();
        }
    }
    if (!device) {
        if (_sdlSubsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        else if (ownAudioInit)
            SDL_AudioQuit();
        _sdlSubsystem = false;
        _deviceNote = "null device (SDL audio failed: " + failure + ")";
        return _device;
    }

    {
        std::lock_guard lock(_mutex);
        // The null device moves only position, while Time() on SDL reads clock. Copying one into
        // the other keeps the reported time from jumping when the driver changes.
        for (Source& s : _sources)
            if (s.alive && s.clip) s.clock = s.position / s.clip->SampleRate();
        _sdlDevice = device;
        _device = AudioDevice::Sdl;
        _callbackCounter = SDL_GetPerformanceCounter();
        // Zero frames means no block is playing yet, so HeardLocked() subtracts nothing until the
        // first callback.
        _callbackFrames = 0;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    _deviceNote = std::string("SDL device (driver ") + (driver ? driver : "?") + ", " +
                  std::to_string(have.samples) + " frames a block)";
    // SDL opens devices paused. Callbacks start here, after _device is set, so the first block
    // already takes the SDL branch in MixTarget().
    SDL_PauseAudioDevice(device, 0);
    return _device;
}

void Mixer::Close() {
    if (_device != AudioDevice::Sdl) return;
    // Not under _mutex: closing joins the callback thread, which takes it.
    SDL_CloseAudioDevice(_sdlDevice);
    if (_sdlSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    else
        SDL_AudioQuit();
    _sdlSubsystem = false;
    std::lock_guard lock(_mutex);
    _sdlDevice = 0;
    _device = AudioDevice::Null;
    _deviceNote = "null device";
    // These two are cleared together because Advance() renders the difference between them;
    // clearing just one would make the next call render a wrong amount.
    _nullTime = 0.0;
    _nullFrames = 0;
    // The trim only serves to follow the SDL clock. Left in place, it would make voices on the
    // null device run slightly fast or slow.
    for (Source& s : _sources) s.rateTrim = 0.0;
}

// Position marks the end of what was rendered, not what is audible, so the unplayed rest of the
// last block is taken off. With 1024 frames at 44100 Hz (23.2 ms) and 10 ms elapsed, about 13.2 ms
// are subtracted.
double Mixer::HeardLocked(const Source& s) const {
    if (!s.clip) return 0.0;
    const double rate = s.clip->SampleRate();
    double heard = s.position / rate;
    if (_device != AudioDevice::Sdl || s.state != PlayState::Playing) return heard;
    // The last block started playing when the callback returned; the device is somewhere inside it.
    const double block = static_cast<double>(_callbackFrames) / _sampleRate;
    const double elapsed =
        static_cast<double>(SDL_GetPerformanceCounter() - _callbackCounter) / SDL_GetPerformanceFrequency();
    heard -= std::clamp(block - elapsed, 0.0, block) * (1.0 + s.rateTrim);
    // A loop may have wrapped inside the block still playing: -0.01 s in a 2 s clip means that
    // 1.99 s is being heard.
    if (heard < 0.0) heard = s.loop ? heard + s.clip->Length() : 0.0;
    return heard;
}

void Mixer::Advance(double scaledSeconds) {
    // Written as a negated comparison so that NaN lands here too. A paused game moves no voice but
    // still drops finished one-shots.
    if (!(scaledSeconds > 0.0) || !std::isfinite(scaledSeconds)) {
        std::lock_guard lock(_mutex);
        ReapLocked();
        return;
    }
    std::lock_guard lock(_mutex);
    if (_device == AudioDevice::Null) {
        _nullTime += scaledSeconds;
        // Rounding the running total, not each step, keeps fractions of a frame from being lost.
        // Two steps of 0.00001 s at 44100 Hz reach 0.441 and then 0.882 frames, so the second step
        // renders one frame, where separate rounding would render none.
        const auto target = static_cast<std::int64_t>(std::llround(_nullTime * _sampleRate));
        std::int64_t pending = target - _nullFrames;
        _nullFrames = target;
        constexpr int chunk = 1024;
        _scratch.resize(static_cast<std::size_t>(chunk) * kChannels);
        // Rendering in chunks bounds the scratch buffer, however long the frame took.
        while (pending > 0) {
            const int n = static_cast<int>(std::min<std::int64_t>(pending, chunk));
            if (_nullMixing)
                RenderLocked(_scratch.data(), n);
            else
                MoveLocked(n);
            pending -= n;
        }
    } else {
        for (Source& s : _sources) {
            if (!s.alive || !s.clip || s.state != PlayState::Playing) continue;
            const double length = s.clip->Length();
            s.clock += scaledSeconds;
            if (s.loop && length > 0.0)
                s.clock = std::fmod(s.clock, length);
            else
                s.clock = std::min(s.clock, length);
            const double heard = HeardLocked(s);
            double error = s.clock - heard;  // > 0: the device is behind the game
            if (s.loop && length > 0.0) {
                // Takes the shorter way round the loop. In a 10 s clip with the clock at 0.1 and
                // 9.9 heard, the raw error of -9.8 becomes 0.2, so the voice is eased instead of
                // snapped.
                if (error > length / 2) error -= length;
                if (error < -length / 2) error += length;
            }
            if (std::fabs(error) > kSnapSeconds) {
                // Too far to ease (time scale not 1, a long stall): report what is heard.
                s.clock = heard;
                s.rateTrim = 0.0;
            } else {
                // An error of 4 ms gives a trim of 0.002. From 10 ms upward the limit of 0.005
                // applies, which keeps the pitch change small.
                s.rateTrim = std::clamp(error / kEaseSeconds, -kMaxRateTrim, kMaxRateTrim);
            }
        }
    }
    ReapLocked();
}

// --- sources ---------------------------------------------------------------------------------

Mixer::Source& Mixer::Get(SourceId id) {
    if (id.index >= _sources.size() || !_sources[id.index].alive ||
        _sources[id.index].generation != id.generation)
        throw std::out_of_range("stale or unknown audio source");
    return _sources[id.index];
}

const Mixer::Source& Mixer::Get(SourceId id) const {
    return const_cast<Mixer*>(this)->Get(id);
}

SourceId Mixer::CreateSource() {
    std::lock_guard lock(_mutex);
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_sources.size());
        _sources.emplace_back();
    }
    Source& s = _sources[index];
    // The generation must outlive the wipe: a fresh Source starts at 1 again, which could bring an
    // old id of this slot back to life.
    const std::uint32_t generation = s.generation;
    s = Source{};
    s.generation = generation;
    s.alive = true;
    return SourceId{index, generation};
}

void Mixer::DestroySource(SourceId id) {
    std::lock_guard lock(_mutex);
    Source& s = Get(id);
    // Raising the generation makes existing ids of this slot stale. On overflow it goes to 1,
    // because 0 marks an empty id.
    const std::uint32_t next = s.generation + 1 == 0 ? 1 : s.generation + 1;
    s = Source{};
    s.generation = next;
    _free.push_back(id.index);
}

bool Mixer::Valid(SourceId id) const {
    std::lock_guard lock(_mutex);
    return id.index < _sources.size() && _sources[id.index].alive &&
           _sources[id.index].generation == id.generation;
}

void Mixer::SetClip(SourceId id, ClipHandle clip) {
    std::lock_guard lock(_mutex);
    Source& s = Get(id);
    s.clip = std::move(clip);
    // Rendering is requested as soon as the clip is set, since the device thread plays silence for
    // a clip that is not ready.
    if (s.clip && _device == AudioDevice::Sdl) s.clip->RenderAhead();
    s.state = PlayState::Stopped;
    s.position = s.startTime = s.clock = s.rateTrim = 0.0;
}

ClipHandle Mixer::Clip(SourceId id) const {
    std::lock_guard lock(_mutex);
    return Get(id).clip;
}

void Mixer::SetVolume(SourceId id, float volume) {
    std::lock_guard lock(_mutex);
    Get(id).volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float Mixer::Volume(SourceId id) const {
    std::lock_guard lock(_mutex);
    return Get(id).volume;
}

void Mixer::SetLoop(SourceId id, bool loop) {
    std::lock_guard lock(_mutex);
    Get(id).loop = loop;
}

bool Mixer::Loop(SourceId id) const {
    std::lock_guard lock(_mutex);
    return Get(id).loop;
}

void Mixer::Play(SourceId id) {
    std::lock_guard lock(_mutex);
    Source& s = Get(id);
    // Cleared before the clip check, so Play() releases held one-shots even on a source without a
    // main clip.
    s.shotsPaused = false;
    if (!s.clip) return;
    if (s.state == PlayState::Paused) {
        s.state = PlayState::Playing;
        return;
    }
    // Only a stopped source uses the time set by SetTime(), and it is used up below. After
    // SetTime(3) the first Play() starts at 3 s, and a second one while playing restarts at 0.
    const double start = s.state == PlayState::Playing ? 0.0 : s.startTime;
    s.position = start * s.clip->SampleRate();
    s.clock = start;
    s.startTime = 0.0;
    s.rateTrim = 0.0;
    s.state = PlayState::Playing;
}

void Mixer::Pause(SourceId id) {
    std::lock_guard lock(_mutex);
    Source& s = Get(id);
    if (s.state == PlayState::Playing) s.state = PlayState::Paused;
    // Set whatever the main voice is doing, so one-shots are held on a stopped source as well,
    // including those added while it is paused.
    s.shotsPaused = true;
}

void Mixer::UnPause(SourceId id) {
    std::lock_guard lock(_mutex);
    Source& s = Get(id);
    if (s.state == PlayState::Paused) s.state = PlayState::Playing;
    s.shotsPaused = false;
}

void Mixer::Stop(SourceId id) {
    std::lock_guard lock(_mutex);
    Source& s = Get(id);
    s.state = PlayState::Stopped;
    s.position = s.startTime = s.clock = s.rateTrim = 0.0;
    s.shotsPaused = false;
    s.oneShots.clear();
}

PlayState Mixer::State(SourceId id) const {
    std::lock_guard lock(_mutex);
    return Get(id).state;
}

double Mixer::Time(SourceId id) const {
    std::lock_guard lock(_mutex);
    const Source& s = Get(id);
    if (!s.clip) return 0.0;
    // A stopped voice reports where the next Play() will start, so a seek made while stopped can
    // be read back.
    if (s.state == PlayState::Stopped) return s.startTime;
    if (_device == AudioDevice::Sdl) return s.clock;
    return s.position / s.clip->SampleRate();
}

void Mixer::SetTime(SourceId id, double seconds) {
    std::lock_guard lock(_mutex);
    Source& s = Get(id);
    if (!s.clip) return;
    const double length = s.clip->Length();
    double t = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
    // A voice placed exactly at the end would finish on its next block. The seek lands one clip
    // frame earlier: for 2 s at 44100 Hz, at 2 - 1/44100. The max covers an empty clip.
    if (t >= length) t = std::max(0.0, length - 1.0 / s.clip->SampleRate());
    if (s.state == PlayState::Stopped) {
        s.startTime = t;
        return;
    }
    s.position = t * s.clip->SampleRate();
    s.clock = t;
    s.rateTrim = 0.0;
}

double Mixer::ClipLength(SourceId id) const {
    std::lock_guard lock(_mutex);
    const Source& s = Get(id);
    return s.clip ? s.clip->Length() : 0.0;
}

void Mixer::PlayOneShot(SourceId id, ClipHandle clip, float volumeScale) {
    if (!clip) throw std::invalid_argument("PlayOneShot needs a clip");
    std::lock_guard lock(_mutex);
    Source& s = Get(id);
    // Dropping finished shots first keeps the list from growing when many are started between two
    // calls of Advance(). It erases only inside the shot lists, so the reference s stays valid.
    ReapLocked();
    OneShot shot;
    shot.clip = std::move(clip);
    if (_device == AudioDevice::Sdl) shot.clip->RenderAhead();
    shot.volumeScale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
    s.oneShots.push_back(std::move(shot));
}

int Mixer::OneShotCount(SourceId id) const {
    std::lock_guard lock(_mutex);
    const Source& s = Get(id);
    return static_cast<int>(
        std::count_if(s.oneShots.begin(), s.oneShots.end(), [](const OneShot& o) { return !o.done; }));
}

void Mixer::ReapLocked() {
    // Finished one-shots are dropped here, on the main thread, so clips are never freed by the callback.
    for (Source& s : _sources) std::erase_if(s.oneShots, [](const OneShot& o) { return o.done; });
}

// Sources stay alive and keep their ids, clip, volume and loop setting, unlike after Reset().
void Mixer::StopAll() {
    std::lock_guard lock(_mutex);
    for (Source& s : _sources) {
        if (!s.alive) continue;
        s.state = PlayState::Stopped;
        s.position = s.startTime = s.clock = s.rateTrim = 0.0;
        s.shotsPaused = false;
        s.oneShots.clear();
    }
}

void Mixer::Reset() {
    // Must come before the lock, because Close() takes _mutex itself and waits for a callback that
    // needs it too.
    Close();
    std::lock_guard lock(_mutex);
    _free.clear();
    for (std::uint32_t i = 0; i < _sources.size(); ++i) {
        Source& s = _sources[i];
        std::uint32_t next = s.generation;
        // Only live slots get a new generation; a free slot already got one when its source was
        // destroyed.
        if (s.alive) next = s.generation + 1 == 0 ? 1 : s.generation + 1;
        s = Source{};
        s.generation = next;
        _free.push_back(i);
    }
    // CreateSource() takes from the back. Three slots listed as 0, 1, 2 become 2, 1, 0, so index 0
    // is handed out first, as in a new mixer.
    std::reverse(_free.begin(), _free.end());
    _masterVolume = 1.0f;
    std::fill(_history.begin(), _history.end(), 0.0f);
    _rendered = 0;
    _nullTime = 0.0;
    _nullFrames = 0;
    _deviceNote = "null device";
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(_mutex);
    _masterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float Mixer::MasterVolume() const {
    std::lock_guard lock(_mutex);
    return _masterVolume;
}

// --- output ----------------------------------------------------------------------------------

void Mixer::Render(float* out, int frames) {
    std::lock_guard lock(_mutex);
    RenderLocked(out, frames);
}

// The device thread must never wait for a synthesizer: a clip still rendering plays as silence
// (its time moves on) until its worker is done. The null device renders in place, deterministically.
float* Mixer::MixTarget(const AudioClip& clip, float* out) const {
    if (_device != AudioDevice::Sdl || clip.Rendered()) return out;
    clip.RenderAhead();
    // A null target makes MixVoice() move the position without reading samples.
    return nullptr;
}

void Mixer::RenderLocked(float* out, int frames) {
    if (frames <= 0) return;
    // MixVoice() adds to what is there, so the buffer has to start at zero.
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
    for (Source& s : _sources) {
        if (!s.alive) continue;
        if (s.state == PlayState::Playing && s.clip) {
            // Clip frames per output frame: a 22050 Hz clip in a 44100 Hz mix moves by 0.5, and a
            // trim of 0.005 makes that 0.5025.
            const double step = static_cast<double>(s.clip->SampleRate()) / _sampleRate * (1.0 + s.rateTrim);
            if (MixVoice(*s.clip, s.position, step, s.volume, s.loop, MixTarget(*s.clip, out), frames)) {
                // On SDL this runs on the callback thread, so a source can turn to Stopped between
                // two calls from the main thread.
                s.state = PlayState::Stopped;
                s.position = s.startTime = s.clock = s.rateTrim = 0.0;
            }
        }
        if (s.shotsPaused) continue;
        for (OneShot& o : s.oneShots) {
            if (o.done) continue;
            const double step = static_cast<double>(o.clip->SampleRate()) / _sampleRate;
            if (MixVoice(*o.clip, o.position, step, s.volume * o.volumeScale, false, MixTarget(*o.clip, out),
                         frames))
                o.done = true;
        }
    }
    const std::ptrdiff_t total = static_cast<std::ptrdiff_t>(frames) * kChannels;
    // Gain comes before the limiter, so a lower master volume also means less limiting.
    for (std::ptrdiff_t i = 0; i < total; ++i) out[i] = Limit(out[i] * _masterVolume);
    float* left = _history.data();
    float* right = _history.data() + kHistoryFrames;
    for (int i = 0; i < frames; ++i) {
        // The frame number picks the slot, so frame 16390 overwrites slot 6. Readers rely on the
        // same modulo to find it again.
        const auto slot = static_cast<std::size_t>((_rendered + i) % kHistoryFrames);
        left[slot] = out[2 * i];
        right[slot] = out[2 * i + 1];
    }
    _rendered += frames;
}

// Must use the same steps and end handling as RenderLocked(), or playback times would depend on
// whether mixing is on.
void Mixer::MoveLocked(int frames) {
    if (frames <= 0) return;
    for (Source& s : _sources) {
        if (!s.alive) continue;
        if (s.state == PlayState::Playing && s.clip) {
            const double step = static_cast<double>(s.clip->SampleRate()) / _sampleRate * (1.0 + s.rateTrim);
            if (MixVoice(*s.clip, s.position, step, 0.0f, s.loop, nullptr, frames)) {
                s.state = PlayState::Stopped;
                s.position = s.startTime = s.clock = s.rateTrim = 0.0;
            }
        }
        if (s.shotsPaused) continue;
        for (OneShot& o : s.oneShots) {
            if (o.done) continue;
            const double step = static_cast<double>(o.clip->SampleRate()) / _sampleRate;
            if (MixVoice(*o.clip, o.position, step, 0.0f, false, nullptr, frames)) o.done = true;
        }
    }
    // The history is silence: nothing was mixed.
    float* left = _history.data();
    float* right = _history.data() + kHistoryFrames;
    // Clearing more than kHistoryFrames slots would only go round the ring again; _rendered still
    // counts the full amount.
    for (int i = 0; i < frames && i < kHistoryFrames; ++i) {
        const auto slot = static_cast<std::size_t>((_rendered + i) % kHistoryFrames);
        left[slot] = right[slot] = 0.0f;
    }
    _rendered += frames;
}

void Mixer::SetNullMixing(bool mix) {
    std::lock_guard lock(_mutex);
    _nullMixing = mix;
}

bool Mixer::NullMixing() const {
    std::lock_guard lock(_mutex);
    return _nullMixing;
}

void Mixer::GetOutputData(std::span<float> samples, int channel) const {
    if (channel < 0 || channel >= kChannels)
        throw std::invalid_argument("output channel must be 0 or 1, got " + std::to_string(channel));
    if (samples.size() > static_cast<std::size_t>(kHistoryFrames))
        throw std::invalid_argument("at most " + std::to_string(kHistoryFrames) + " output samples are kept");
    std::lock_guard lock(_mutex);
    const float* row = _history.data() + static_cast<std::ptrdiff_t>(channel) * kHistoryFrames;
    const auto n = static_cast<std::int64_t>(samples.size());
    for (std::int64_t j = 0; j < n; ++j) {
        const std::int64_t frame = _rendered - n + j;
        // Frames before the first rendered one read as silence. With 100 frames rendered and 256
        // asked for, the first 156 samples are 0.
        samples[static_cast<std::size_t>(j)] = frame < 0 ? 0.0f : row[frame % kHistoryFrames];
    }
}

void Mixer::GetSpectrumData(std::span<float> bins, int channel, FftWindow window) const {
    if (bins.empty() || bins.size() * 2 > static_cast<std::size_t>(kHistoryFrames))
        throw std::invalid_argument("spectrum bins must be 1.." + std::to_string(kHistoryFrames / 2));
    const int n = static_cast<int>(bins.size());
    // The analyzer is kept between calls and rebuilt only when the number of bins changes, so
    // alternating sizes costs a rebuild each time.
    if (!_analyzer || _analyzer->Bins() != n) _analyzer = std::make_unique<SpectrumAnalyzer>(n);
    _spectrumInput.resize(2 * static_cast<std::size_t>(n));
    // Called without holding _mutex, because GetOutputData() locks it. It also checks the channel.
    GetOutputData(_spectrumInput, channel);
    _analyzer->Compute(_spectrumInput, bins, window);
}

double Mixer::DevicePosition(SourceId id) const {
    std::lock_guard lock(_mutex);
    const Source& s = Get(id);
    if (s.state == PlayState::Stopped) return s.clip ? s.startTime : 0.0;
    return HeardLocked(s);
}

std::int64_t Mixer::RenderedFrames() const {
    std::lock_guard lock(_mutex);
    return _rendered;
}

Mixer& AudioMixer() {
    // Built on first use, so code that runs during static initialization can already reach it.
    static Mixer mixer;
    return mixer;
}

void ResetAudio() {
    AudioMixer().Reset();
}

}  // namespace cadence
