/*
 * Renders a score to a stereo clip. RenderScore lays the patterns out as timed notes, renders the
 * sounding ones into buffers of their own with the renderer for the instrument's kind, and mixes
 * those into a dry bus and two send buses. The delay runs before the reverb because it feeds it;
 * section gain, DC removal, limiting and normalising follow on the sum. Random choices come from
 * the score's seed and a note's place in the sorted list, so the thread count does not change the
 * samples.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

namespace cadence {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// Scatters the two inputs over all bits, so neighbouring note numbers start unrelated noise.
// Forcing the lowest bit merges pairs of results: 6 and 7 both come out as 7.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b) {
    std::uint64_t x = (static_cast<std::uint64_t>(a) << 32) ^ b ^ 0x9E3779B97F4A7C15ull;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<std::uint32_t>(x) | 1u;  // xorshift must not start at 0
}

// Deterministic white noise in [-1, 1).
struct Noise {
    // Must not be zero: the shifts and xors map 0 to 0, which would hold the output at -1. Seeds
    // made by Hash meet this.
    std::uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// Topology-preserving state-variable filter: stable for any cutoff below Nyquist.
struct Svf {
    // ic1 and ic2 are the filter's memory. Set leaves them alone and changes only the
    // coefficients, so a renderer can move the cutoff in mid-note. With these defaults Step
    // returns 0 until Set has run.
    double ic1 = 0, ic2 = 0, a1 = 1, a2 = 0, a3 = 0, k = 2;
    void Set(double cutoff, double resonance, double rate) {
        // The tangent grows without bound as the cutoff nears half the sample rate, so it is held
        // to 0.45 of the rate, or 21600 at 48000. This also catches a filter envelope that pushes
        // the cutoff out of range.
        const double fc = std::clamp(cutoff, 20.0, rate * 0.45);
        const double g = std::tan(std::numbers::pi * fc / rate);
        // k is the damping: resonance 0 gives 2, and the cap of 0.95 gives 0.1. At 0 the filter
        // would ring without dying away.
        k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.95);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Returns low-pass; high-pass through Last().
    double Step(double x, double* high = nullptr) {
        // v1 is the band-pass and v2 the low-pass output, both solved from the input and the old
        // states. They must be complete before ic1 and ic2 are updated.
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        // What remains of the input without its band-pass and low-pass parts is the high-pass.
        if (high) *high = x - k * v1 - v2;
        return v2;
    }
};

// sin(2 pi phase) for phase in [0, 1): odd polynomial, error below 1e-4, far cheaper than std::sin.
inline double FastSin(double phase) {
    // Phase 0.4 becomes 0.8 pi and folds to 0.2 pi, which has the same sine; phase 0.75 becomes
    // -pi/2 and gives about -1.
    double x = phase < 0.5 ? phase : phase - 1.0;  // -0.5 .. 0.5 turns
    x *= kTau;                                     // -pi .. pi
    // fold into -pi/2 .. pi/2 where the polynomial is accurate
    if (x > std::numbers::pi / 2)
        x = std::numbers::pi - x;
    else if (x < -std::numbers::pi / 2)
        x = -std::numbers::pi - x;
    const double x2 = x * x;
    return x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880)))));
}

// Rational tanh, exact enough for saturation and monotonic; 1 beyond |x| = 3.
inline double FastTanh(double x) {
    // The fraction reaches exactly 1 at x = 3, as 3 * 36 / 108, so the cut joins without a step.
    // Past that point the fraction would keep growing.
    if (x > 3.0) return 1.0;
    if (x < -3.0) return -1.0;
    const double x2 = x * x;
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

// Band-limited step correction, so saws and squares do not alias audibly.
double PolyBlep(double t, double dt) {
    // t is the phase and dt its advance per sample. Only samples within dt of the wrap are
    // corrected: from -1 up to 0 just after it, and from 0 up to 1 just before it. Half a step
    // after the wrap the result is -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// The waveform is a template argument, so the switch can be settled at compile time instead of for
// every sample of every voice.
template <Wave wave>
inline double Oscillator(double phase, double dt) {
    switch (wave) {
        case Wave::Sine:
            return FastSin(phase);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::fabs(phase - 0.5);
        case Wave::Saw:
            // The raw saw falls from 1 to -1 at the wrap; taking the correction away brings both
            // sides to 0 there.
            return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case Wave::Square: {
            double v = phase < 0.5 ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            // PolyBlep works at the wrap, so the falling edge at phase 0.5 is moved there by half
            // a turn. Its correction is subtracted because this edge goes down, while the one at
            // phase 0 goes up.
            double shifted = phase + 0.5;
            if (shifted >= 1.0) shifted -= 1.0;
            return v - PolyBlep(shifted, dt);
        }
    }
    return 0.0;
}

// ADSR stepped once per sample with multiplications only.
class Adsr {
  public:
    // Converts seconds into per-sample steps. The factor 5 leaves e^-5, about 0.7 percent, of the
    // distance after the decay time. Zero times are handled apart to avoid dividing by zero: the
    // attack then reaches 1 in one step, and the decay lands on the sustain level at once.
    Adsr(const Envelope& e, double gateSeconds, double rate)
        : _e(e),
          _attackStep(e.attack > 0 ? 1.0 / (e.attack * rate) : 1.0),
          _decayK(e.decay > 0 ? std::exp(-5.0 / (e.decay * rate)) : 0.0),
          _releaseK(e.release > 0 ? std::exp(-5.0 / (e.release * rate)) : 0.0),
          _gate(static_cast<std::int64_t>(gateSeconds * rate)),
          _releaseFrames(static_cast<std::int64_t>(e.release * rate)) {}
    // Call once per sample, because _n counts the calls. The release starts from whatever level
    // was reached at the gate, even during the attack, so a short note does not jump. A gate of
    // zero frames releases from level 0 and stays silent.
    double Next() {
        if (_n == _gate) {
            _releasing = true;
            _releaseStart = _level;
        }
        if (!_releasing) {
            if (_attacking) {
                _level += _attackStep;
                if (_level >= 1.0) _level = 1.0, _attacking = false;
            } else {
                // Closes a fixed share of the gap to sustain: with sustain 0.5 and _decayK 0.9 the
                // level runs 1, 0.95, 0.905.
                _level = _e.sustain + (_level - _e.sustain) * _decayK;
            }
        } else {
            const std::int64_t r = _n - _gate;
            // Testing this first also covers a release of zero frames, which would divide by zero
            // below.
            if (r >= _releaseFrames)
                _level = 0.0;
            else {
                // exponential fall, pulled to exactly 0 at the end of the release
                _exp = r == 0 ? 1.0 : _exp * _releaseK;
                _level = _releaseStart * _exp * (1.0 - static_cast<double>(r) / _releaseFrames);
            }
        }
        ++_n;
        return _level;
    }

  private:
    Envelope _e;
    double _attackStep, _decayK, _releaseK;
    std::int64_t _gate, _releaseFrames;
    std::int64_t _n = 0;
    double _level = 0.0, _releaseStart = 0.0, _exp = 1.0;
    bool _attacking = true, _releasing = false;
};

// Soft saturation that leaves a full-scale peak at full scale.
struct Drive {
    // norm makes up for the curve at x = 1: amount 0.25 gives k = 2 and FastTanh(2) = 62/63, so
    // norm is 63/62. Amount 0 needs the bypass because k = 1 would still bend the signal.
    explicit Drive(double amount) : k(1.0 + 4.0 * amount), norm(1.0 / FastTanh(k)), on(amount > 0.0) {}
    double operator()(double x) const { return on ? FastTanh(x * k) * norm : x; }
    double k, norm;
    bool on;
};

// Each renderer fills a stereo buffer (interleaved) starting at the note's first frame.
template <Wave wave>
void RenderSynthWave(const Instrument& in, int key, double gate, double rate, std::uint32_t seed,
                     std::vector<float>& out) {
    const double freq = KeyFrequency(key + 12 * in.octave);
    // Covers the gate and the release; the extra frame lets the envelope arrive at 0 before the
    // buffer ends.
    const auto frames = static_cast<std::int64_t>((gate + in.envelope.release) * rate) + 1;
    out.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    Noise rng{seed};
    // Must be from 1 to 7, the size of the arrays below.
    const int voices = in.unison;
    double phase[7], ratio[7], gainL[7], gainR[7];
    for (int j = 0; j < voices; ++j) {
        // Spreads the voices evenly over 0 to 1. Three voices with a detune of 20 cents sit at
        // -10, 0 and 10 cents, and a spread of 0.5 pans them to -0.5, 0 and 0.5. A single voice
        // takes the middle, which also avoids dividing by zero.
        const double x = voices == 1 ? 0.5 : static_cast<double>(j) / (voices - 1);
        ratio[j] = std::pow(2.0, in.detune * (x - 0.5) / 1200.0);
        const double pan = voices == 1 ? 0.0 : in.spread * (2.0 * x - 1.0);
        const double theta = (pan + 1.0) * std::numbers::pi / 4.0;
        // Cosine and sine keep the power constant across the pan, and sqrt2 makes the centre gain
        // 1. The root of the voice count keeps the loudness about level as voices with unrelated
        // phases are added.
        gainL[j] = std::cos(theta) * std::numbers::sqrt2 / std::sqrt(static_cast<double>(voices));
        gainR[j] = std::sin(theta) * std::numbers::sqrt2 / std::sqrt(static_cast<double>(voices));
        // Scattered start phases keep the detuned voices from piling up into one peak at the
        // attack.
        phase[j] = voices == 1 ? 0.0 : 0.5 * (rng.Next() + 1.0);
    }
    // Without spread both sides carry the same signal, so the left filter serves for both.
    const bool stereo = voices > 1 && in.spread > 0.0;
    double subPhase = 0.0;
    Svf left, right;
    Adsr amp(in.envelope, gate, rate);
    const double filterK = std::exp(-1.0 / (in.filterDecay * rate));
    double filterEnv = in.filterEnv;
    double vibrato = 1.0;
    const Drive drive(in.drive);
    for (std::int64_t n = 0; n < frames; ++n) {
        // Tangent, power and sine are costly, so the cutoff and the vibrato are refreshed every 16
        // frames. Frame 0 is among them, so the filters are set before their first Step.
        if ((n & 15) == 0) {
            left.Set(in.cutoff + filterEnv, in.resonance, rate);
            if (stereo) right.Set(in.cutoff + filterEnv, in.resonance, rate);
            const double t = n / rate;
            if (in.vibratoDepth > 0.0 && t > in.vibratoDelay) {
                // The depth swells over 0.3 seconds and the sine starts from 0 when the delay
                // ends, so the pitch moves off without a step. The depth is in cents: 100 swings a
                // semitone each way.
                const double fadeIn = std::min(1.0, (t - in.vibratoDelay) / 0.3);
                vibrato = std::pow(2.0, in.vibratoDepth * fadeIn *
                                            std::sin(kTau * in.vibratoRate * (t - in.vibratoDelay)) / 1200.0);
            }
        }
        filterEnv *= filterK;
        double l = 0.0, r = 0.0;
        const double base = freq * vibrato / rate;
        for (int j = 0; j < voices; ++j) {
            const double dt = base * ratio[j];
            const double v = Oscillator<wave>(phase[j], dt);
            phase[j] += dt;
            if (phase[j] >= 1.0) phase[j] -= 1.0;
            l += v * gainL[j];
            r += v * gainR[j];
        }
        // A sine an octave below the note that follows the vibrato but not the detune. It goes
        // equally to both sides, ahead of the filter.
        if (in.sub > 0.0) {
            const double s = in.sub * FastSin(subPhase);
            subPhase += 0.5 * freq * vibrato / rate;
            if (subPhase >= 1.0) subPhase -= 1.0;
            l += s;
            r += s;
        }
        const double a = amp.Next();
        l = left.Step(l);
        r = stereo ? right.Step(r) : l;
        // The envelope is applied after the drive, so the saturation does not ease off as the note
        // fades. In the drum renderers the decay goes into the drive instead.
        out[2 * n] = static_cast<float>(drive(l) * a);
        out[2 * n + 1] = static_cast<float>(drive(r) * a);
    }
}

void RenderSynth(const Instrument& in, int key, double gate, double rate, std::uint32_t seed,
                 std::vector<float>& out) {
    switch (in.wave) {
        case Wave::Sine:
            return RenderSynthWave<Wave::Sine>(in, key, gate, rate, seed, out);
        case Wave::Triangle:
            return RenderSynthWave<Wave::Triangle>(in, key, gate, rate, seed, out);
        case Wave::Saw:
            return RenderSynthWave<Wave::Saw>(in, key, gate, rate, seed, out);
        case Wave::Square:
            return RenderSynthWave<Wave::Square>(in, key, gate, rate, seed, out);
    }
}

void RenderKick(const Instrument& in, double rate, std::uint32_t seed, std::vector<float>& out) {
    // Five time constants: the body is 43 dB down when the fade cuts it.
    const auto frames = static_cast<std::int64_t>(std::min(in.decay * 5.0, 3.0) * rate) + 1;
    out.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    Noise rng{seed};
    const Drive drive(in.drive);
    const double pitchK = std::exp(-1.0 / (in.pitchDecay * rate));
    const double ampK = std::exp(-1.0 / (in.decay * rate));
    const double clickK = std::exp(-1.0 / (0.0015 * rate));
    // Holds only the excess over pitchEnd, which shrinks to 1/e every pitchDecay seconds, so the
    // frequency glides from pitchStart towards pitchEnd.
    double pitch = in.pitchStart - in.pitchEnd;
    double amp = 1.0, click = in.click, phase = 0.0;
    Svf clickFilter;
    clickFilter.Set(3000.0, 0.2, rate);
    for (std::int64_t n = 0; n < frames; ++n) {
        double v = FastSin(phase) * amp;
        // From a click of 1 the burst passes 1e-4 after about 14 ms; from then on the noise and
        // its filter are no longer run.
        if (click > 1e-4) v += clickFilter.Step(rng.Next()) * click;
        // Summing the phase step by step keeps the sine continuous while its frequency moves.
        phase += (in.pitchEnd + pitch) / rate;
        if (phase >= 1.0) phase -= 1.0;
        pitch *= pitchK;
        amp *= ampK;
        click *= clickK;
        if (n > frames - 64) v *= static_cast<double>(frames - n) / 64.0;  // no click at the cut
        const auto s = static_cast<float>(drive(v));
        out[2 * n] = out[2 * n + 1] = s;
    }
}

void RenderSnare(const Instrument& in, double rate, std::uint32_t seed, std::vector<float>& out) {
    // The slower of body and noise sets the length; six time constants leave it about 52 dB down.
    // The cap of 3 seconds bounds the buffer, and the closing fade covers what it cuts.
    const double length = std::min(std::max(in.decay, in.noiseDecay) * 6.0, 3.0);
    const auto frames = static_cast<std::int64_t>(length * rate) + 1;
    out.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    Noise rng{seed};
    const Drive drive(in.drive);
    Svf filter;
    filter.Set(in.highpass, 0.1, rate);
    const double toneK = std::exp(-1.0 / (in.decay * rate));
    const double noiseK = std::exp(-1.0 / (in.noiseDecay * rate));
    const double bendK = std::exp(-1.0 / (0.01 * rate));
    // More noise leaves less body: noise 0.6 gives tone 0.7. bend starts the pitch at 1.5 times
    // in.tone and dies away with a time constant of 10 ms.
    double tone = 1.0 - in.noise * 0.5, noise = in.noise, bend = 0.5, phase = 0.0;
    for (std::int64_t n = 0; n < frames; ++n) {
        double high = 0.0;
        filter.Step(rng.Next(), &high);
        double v = FastSin(phase) * tone + high * noise;
        phase += in.tone * (1.0 + bend) / rate;
        if (phase >= 1.0) phase -= 1.0;
        tone *= toneK;
        noise *= noiseK;
        bend *= bendK;
        if (n > frames - 64) v *= static_cast<double>(frames - n) / 64.0;
        const auto s = static_cast<float>(drive(v));
        out[2 * n] = out[2 * n + 1] = s;
    }
}

void RenderHiHat(const Instrument& in, double rate, std::uint32_t seed, std::vector<float>& out) {
    const auto frames = static_cast<std::int64_t>(std::min(in.decay * 5.0, 4.0) * rate) + 1;
    out.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    Noise rng{seed};
    const Drive drive(in.drive);
    // Inharmonic square cluster, the classic drum-machine metal.
    static const double partials[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    // Staggered phases keep the six squares from starting in step. They are fixed, so the metal
    // part begins the same way on each hit.
    double phase[6] = {0, 0.13, 0.29, 0.41, 0.57, 0.73};
    Svf filter, filter2;
    filter.Set(in.highpass, 0.3, rate);
    filter2.Set(in.highpass, 0.0, rate);
    const double ampK = std::exp(-1.0 / (in.decay * rate));
    // About half a millisecond of ramp softens the onset, 23 frames at 44100. The added frame
    // keeps the divisor above zero.
    const auto attack = static_cast<std::int64_t>(0.0005 * rate) + 1;
    double amp = 1.0;
    for (std::int64_t n = 0; n < frames; ++n) {
        double metal = 0.0;
        for (int j = 0; j < 6; ++j) {
            metal += phase[j] < 0.5 ? 1.0 : -1.0;
            phase[j] += partials[j] / rate;
            if (phase[j] >= 1.0) phase[j] -= 1.0;
        }
        // Dividing by 6 brings the sum of six squares back within -1 to 1; in.metal then
        // crossfades between it and noise.
        const double x = in.metal * metal / 6.0 + (1.0 - in.metal) * rng.Next();
        double high = 0.0, high2 = 0.0;
        filter.Step(x, &high);
        // A second stage in series doubles the slope below the cutoff, from 12 to 24 dB per
        // octave.
        filter2.Step(high, &high2);
        double v = high2 * amp * std::min(1.0, static_cast<double>(n + 1) / attack);
        amp *= ampK;
        if (n > frames - 64) v *= static_cast<double>(frames - n) / 64.0;
        const auto s = static_cast<float>(drive(v));
        out[2 * n] = out[2 * n + 1] = s;
    }
}

void RenderNoise(const Instrument& in, double gate, double rate, std::uint32_t seed,
                 std::vector<float>& out) {
    const auto frames = static_cast<std::int64_t>((gate + in.envelope.release) * rate) + 1;
    out.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    // The right seed is derived from the left one, so the sides differ and sound wide, yet the
    // same note repeats exactly.
    Noise rngL{seed}, rngR{Hash(seed, 7)};
    Svf left, right;
    Adsr amp(in.envelope, gate, rate);
    const Drive drive(in.drive);
    // Both cutoffs must be above zero. A sweep from 200 to 3200 gives ln 16, and halfway through
    // the gate the cutoff is 800, two octaves from either end. The release holds cutoffEnd.
    const double ratio = std::log(in.cutoffEnd / in.cutoff);
    for (std::int64_t n = 0; n < frames; ++n) {
        if ((n & 15) == 0) {
            const double x = std::min(1.0, n / (gate * rate));
            const double cutoff = in.cutoff * std::exp(ratio * x);  // sweeps evenly in pitch
            left.Set(cutoff, in.resonance, rate);
            right.Set(cutoff, in.resonance, rate);
        }
        const double a = amp.Next();
        out[2 * n] = static_cast<float>(drive(left.Step(rngL.Next())) * a);
        out[2 * n + 1] = static_cast<float>(drive(right.Step(rngR.Next())) * a);
    }
}

// Tempo-synced echo whose repeats bounce between the sides.
void ApplyDelay(const Score& score, std::vector<float>& send, std::vector<float>& dry,
                std::vector<float>& reverb) {
    const double rate = score.sampleRate;
    // The line length is the echo time in frames; at least one keeps pos on a valid slot.
    const auto length =
        std::max<std::size_t>(1, static_cast<std::size_t>(score.delayBeats * score.BeatSeconds() * rate));
    std::vector<float> lineL(length, 0.0f), lineR(length, 0.0f);
    Svf toneL, toneR;
    toneL.Set(score.delayTone, 0.0, rate);
    toneR.Set(score.delayTone, 0.0, rate);
    const double feedback = score.delayFeedback;
    const std::size_t frames = send.size() / 2;
    std::size_t pos = 0;
    for (std::size_t n = 0; n < frames; ++n) {
        const double yl = lineL[pos], yr = lineR[pos];
        // Both taps are read before either line is written. Each line is fed from the other side,
        // so an echo that starts left returns right, then left again. The tone filter sits in this
        // loop, so every repeat loses more treble.
        lineL[pos] = static_cast<float>(send[2 * n] + feedback * toneR.Step(yr));
        lineR[pos] = static_cast<float>(send[2 * n + 1] + feedback * toneL.Step(yl));
        if (++pos == length) pos = 0;
        dry[2 * n] += static_cast<float>(yl);
        dry[2 * n + 1] += static_cast<float>(yr);
        // This write is why ApplyDelay has to run before ApplyReverb.
        reverb[2 * n] += static_cast<float>(0.3 * yl);
        reverb[2 * n + 1] += static_cast<float>(0.3 * yr);
    }
}

// A small Schroeder room: parallel damped combs into series all-passes, tuned apart per side.
void ApplyReverb(const Score& score, std::vector<float>& send, std::vector<float>& dry) {
    const double scale = score.sampleRate / 44100.0;
    // Line lengths in samples at 44100, scaled to the actual rate: at 48000 the first comb has
    // 1214 samples on the left and 1239 on the right. The offset between the sides makes their
    // tails differ.
    static const int combTuning[4] = {1116, 1277, 1422, 1557};
    static const int allpassTuning[2] = {556, 341};
    constexpr int stereoSpread = 23;
    // A reverbSize from 0 to 1 maps to 0.7 to 0.98. At 1 or above the combs would not die away.
    const auto feedback = static_cast<float>(0.7 + 0.28 * score.reverbSize);
    const auto damp = static_cast<float>(0.2 + 0.6 * score.reverbDamping);
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> line;
        std::size_t pos = 0;
    };
    Comb combs[2][4];
    Allpass allpasses[2][2];
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 4; ++i)
            combs[side][i].line.assign(
                static_cast<std::size_t>((combTuning[i] + side * stereoSpread) * scale), 0.0f);
        for (int i = 0; i < 2; ++i)
            allpasses[side][i].line.assign(
                static_cast<std::size_t>((allpassTuning[i] + side * stereoSpread) * scale), 0.0f);
    }
    const std::size_t frames = send.size() / 2;
    for (std::size_t n = 0; n < frames; ++n) {
        // Both sides feed one mono input, kept small because each comb adds up many repeats of it.
        const float input = (send[2 * n] + send[2 * n + 1]) * 0.03f;
        for (int side = 0; side < 2; ++side) {
            float acc = 0.0f;
            for (Comb& c : combs[side]) {
                const float y = c.line[c.pos];
                // store is a one-pole low-pass inside the feedback, so treble dies away sooner
                // than bass, while the y that goes out is the undamped tap.
                c.store = y * (1.0f - damp) + c.store * damp;
                c.line[c.pos] = input + c.store * feedback;
                if (++c.pos == c.line.size()) c.pos = 0;
                acc += y;
            }
            for (Allpass& a : allpasses[side]) {
                const float b = a.line[a.pos];
                a.line[a.pos] = acc + b * 0.5f;
                if (++a.pos == a.line.size()) a.pos = 0;
                acc = b - acc;
            }
            dry[2 * n + side] += acc;
        }
    }
}

// Leaves levels up to 0.8 alone and bends the rest towards 1. The slope at the knee is 1 on both
// sides, so the curve has no corner. An input of 1 gives about 0.95.
float Limit(float x) {
    const float a = std::fabs(x);
    constexpr float knee = 0.8f;
    if (a <= knee) return x;
    const float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return x < 0 ? -y : y;
}

struct PlacedNote {
    int instrument;
    double beat;  // from the start of the arrangement
    // -1 when the note lists no keys; the drum and noise renderers take no key.
    int key;
    double length;  // beats
    double velocity;
};

}  // namespace

// Key 69 is 440 Hz and 12 keys double the frequency, so key 81 gives 880. Fractional keys fall in
// between.
double KeyFrequency(double key) {
    return 440.0 * std::pow(2.0, (key - 69.0) / 12.0);
}

// Length of the finished clip. A loop counts only its music, because RenderScore folds the tail
// back onto the start.
std::int64_t ScoreFrames(const Score& score) {
    double beats = 0.0;
    for (const Section& section : score.sections) beats += static_cast<double>(section.bars) * score.beatsPerBar;
    const double rate = score.sampleRate;
    const auto musicFrames = static_cast<std::int64_t>(std::llround(beats * score.BeatSeconds() * rate));
    return score.loop ? musicFrames : musicFrames + static_cast<std::int64_t>(std::llround(score.tail * rate));
}

RenderResult RenderScore(const Score& score, const RenderOptions& options) {
    const double rate = score.sampleRate;
    const double beat = score.BeatSeconds();
    // Without a solo list every instrument starts audible, otherwise none does. Mutes come after
    // solos, so an instrument named in both is silent.
    std::vector<bool> sounding(score.instruments.size(), options.solo.empty());
    for (const std::string& name : options.solo) {
        const int i = score.InstrumentIndex(name);
        if (i < 0) throw ScoreError(score.name + ": no instrument \"" + name + "\" to solo");
        sounding[i] = true;
    }
    for (const std::string& name : options.mute) {
        const int i = score.InstrumentIndex(name);
        if (i < 0) throw ScoreError(score.name + ": no instrument \"" + name + "\" to mute");
        sounding[i] = false;
    }

    // Lay every pattern out along the arrangement.
    std::vector<PlacedNote> notes;
    double sectionBeat = 0.0;
    for (const Section& section : score.sections) {
        const double sectionBeats = static_cast<double>(section.bars) * score.beatsPerBar;
        for (const PatternUse& use : section.patterns) {
            const Pattern& p = score.patterns[use.pattern];
            const int endBar = use.bars > 0 ? use.startBar + use.bars : section.bars;
            const double endBeat = static_cast<double>(endBar) * score.beatsPerBar;
            // Repeats the pattern until endBar; p.bars must be positive or the loop would not
            // advance. A 4-bar pattern used for 6 bars starts at bars 0 and 4, and the second pass
            // loses the notes from bar 6 on. A note that starts in time keeps its full length.
            for (int bar = use.startBar; bar < endBar; bar += p.bars) {
                for (const ScoreNote& n : p.notes) {
                    const double at = static_cast<double>(bar) * score.beatsPerBar + n.beat;
                    if (at >= endBeat || at >= sectionBeats) continue;
                    const double velocity = n.velocity * section.gains[p.instrument];
                    if (n.keys.empty())
                        notes.push_back({p.instrument, sectionBeat + at, -1, n.length, velocity});
                    for (int key : n.keys)
                        notes.push_back({p.instrument, sectionBeat + at, key, n.length, velocity});
                }
            }
        }
        sectionBeat += sectionBeats;
    }
    // Stability keeps notes on the same beat in layout order, which fixes the number that seeds
    // each one. The kick list below also depends on ascending beats.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const PlacedNote& a, const PlacedNote& b) { return a.beat < b.beat; });

    const auto musicFrames = static_cast<std::int64_t>(std::llround(sectionBeat * beat * rate));
    const std::int64_t clipFrames = ScoreFrames(score);
    // Loops render their tails too and fold them back onto the start.
    const std::int64_t renderFrames =
        score.loop ? musicFrames + static_cast<std::int64_t>(6.0 * rate) : clipFrames;
    const auto stereoSize = static_cast<std::size_t>(renderFrames) * 2;
    std::vector<float> dry(stereoSize, 0.0f), delaySend(stereoSize, 0.0f), reverbSend(stereoSize, 0.0f);

    // Side-chain: every kick, sounding or not, dips the instruments that duck.
    std::vector<std::int64_t> kicks;
    for (const PlacedNote& n : notes)
        if (score.instruments[n.instrument].kind == InstrumentKind::Kick)
            kicks.push_back(std::llround(n.beat * beat * rate));
    // Builds one gain per frame. env climbs to 1 within 4 ms of a kick, then falls to 1/e every
    // duckRelease seconds; a duckAmount of 0.6 dips the gain to 0.4.
    auto duckCurve = [&](const Instrument& in) {
        std::vector<float> curve(static_cast<std::size_t>(renderFrames), 1.0f);
        const double k = std::exp(-1.0 / (in.duckRelease * rate));
        const auto attack = static_cast<std::int64_t>(0.004 * rate);
        double env = 0.0, target = 0.0;
        std::size_t next = 0;
        // Starting past the attack means no kick is under way, so the curve stays at 1 until the
        // first one.
        std::int64_t sinceKick = attack;
        for (std::int64_t n = 0; n < renderFrames; ++n) {
            std::int64_t wrapped = n;
            if (score.loop && n >= musicFrames) wrapped = n - musicFrames;  // tails hear the loop's kicks
            while (next < kicks.size() && kicks[next] <= n) ++next, sinceKick = 0;
            // Past the music the cursor above has used up the list, so kicks are looked up by
            // their place in the loop.
            if (score.loop && n >= musicFrames && !kicks.empty() &&
                std::binary_search(kicks.begin(), kicks.end(), wrapped))
                sinceKick = 0;
            // Taking the larger value keeps a kick that lands during the previous release from
            // dropping env to the foot of its ramp.
            if (sinceKick < attack)
                target = std::max(env, static_cast<double>(sinceKick + 1) / attack);
            else
                target = env * k;
            env = target;
            ++sinceKick;
            curve[static_cast<std::size_t>(n)] = static_cast<float>(1.0 - in.duckAmount * env);
        }
        return curve;
    };
    std::vector<std::vector<float>> ducks(score.instruments.size());
    for (std::size_t i = 0; i < score.instruments.size(); ++i)
        if (sounding[i] && score.instruments[i].duckAmount > 0.0) ducks[i] = duckCurve(score.instruments[i]);

    RenderResult result;
    struct Job {
        std::size_t note;
        std::uint32_t seed;
        std::int64_t start;
        std::vector<float> voice;
    };
    std::vector<Job> jobs;
    std::uint32_t noteIndex = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const PlacedNote& n = notes[i];
        ++noteIndex;  // counted over every note so a solo renders the same noise as the full mix
        if (!sounding[n.instrument]) continue;
        const double time = n.beat * beat;
        const auto start = static_cast<std::int64_t>(std::llround(time * rate));
        result.events.push_back({n.instrument, time, start, n.length * beat, n.key, n.velocity});
        // A note that starts beyond the render stays in the events but gets no voice.
        if (start < renderFrames) jobs.push_back({i, Hash(score.seed, noteIndex), start, {}});
    }
    // One voice buffer per batch slot, reused from batch to batch: a track has thousands of notes.
    std::vector<std::vector<float>> voiceBuffers;

    // Runs on several threads at once, so it writes only to its own job and just reads the notes
    // and the score.
    auto renderVoice = [&](Job& job) {
        const PlacedNote& n = notes[job.note];
        const Instrument& in = score.instruments[n.instrument];
        const double gate = n.length * beat;
        switch (in.kind) {
            case InstrumentKind::Kick:
                RenderKick(in, rate, job.seed, job.voice);
                break;
            case InstrumentKind::Snare:
                RenderSnare(in, rate, job.seed, job.voice);
                break;
            case InstrumentKind::HiHat:
                RenderHiHat(in, rate, job.seed, job.voice);
                break;
            case InstrumentKind::Noise:
                RenderNoise(in, gate, rate, job.seed, job.voice);
                break;
            case InstrumentKind::Synth:
                RenderSynth(in, n.key, gate, rate, job.seed, job.voice);
                break;
        }
    };
    auto mixVoice = [&](Job& job) {
        const PlacedNote& n = notes[job.note];
        const Instrument& in = score.instruments[n.instrument];
        const double theta = (in.pan + 1.0) * std::numbers::pi / 4.0;
        const double gain = in.volume * n.velocity;
        // Centre pan gives both sides the plain gain; hard left gives sqrt2 times the gain and 0.
        const auto gl = static_cast<float>(gain * std::cos(theta) * std::numbers::sqrt2);
        const auto gr = static_cast<float>(gain * std::sin(theta) * std::numbers::sqrt2);
        const auto delay = static_cast<float>(in.delaySend);
        const auto room = static_cast<float>(in.reverbSend);
        const std::vector<float>* duck = ducks[n.instrument].empty() ? nullptr : &ducks[n.instrument];
        const std::vector<float>& voice = job.voice;
        // Cuts a voice that would ring past the end of the buses.
        const std::int64_t count =
            std::min<std::int64_t>(static_cast<std::int64_t>(voice.size() / 2), renderFrames - job.start);
        for (std::int64_t i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(job.start + i);
            const float d = duck ? (*duck)[at] : 1.0f;
            const float l = voice[2 * i] * gl * d, r = voice[2 * i + 1] * gr * d;
            dry[2 * at] += l;
            dry[2 * at + 1] += r;
            // The sends are taken after volume, pan and ducking, so echoes and room follow all
            // three.
            if (delay > 0) delaySend[2 * at] += l * delay, delaySend[2 * at + 1] += r * delay;
            if (room > 0) reverbSend[2 * at] += l * room, reverbSend[2 * at + 1] += r * room;
        }
    };

    // Voices are independent, so they render on several threads; mixing stays in note order on
    // this one, which keeps the sum bit-identical whatever the thread count. Batches bound memory.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    constexpr std::size_t batch = 48;
    voiceBuffers.resize(std::min(batch, jobs.size()));
    for (std::size_t first = 0; first < jobs.size(); first += batch) {
        const std::size_t last = std::min(jobs.size(), first + batch);
        // Lends the slot's buffer to the job, whose renderer reuses the capacity. It is swapped
        // back after mixing, so finished jobs hold no samples.
        for (std::size_t j = first; j < last; ++j) jobs[j].voice.swap(voiceBuffers[j - first]);
        std::atomic<std::size_t> next{first};
        auto work = [&] {
            // The atomic increment hands out each index once, and a thread that finishes a short
            // voice simply takes the next.
            for (std::size_t j = next++; j < last; j = next++) renderVoice(jobs[j]);
        };
        std::vector<std::thread> threads;
        // Counting from 1 leaves a share for this thread, and the second test avoids starting more
        // threads than there are jobs.
        for (unsigned w = 1; w < workers && first + w < last; ++w) threads.emplace_back(work);
        work();
        // All voices must be complete before mixing starts, and the threads use locals of this
        // loop pass.
        for (std::thread& t : threads) t.join();
        for (std::size_t j = first; j < last; ++j) {
            mixVoice(jobs[j]);
            jobs[j].voice.swap(voiceBuffers[j - first]);
        }
    }
    ApplyDelay(score, delaySend, dry, reverbSend);
    ApplyReverb(score, reverbSend, dry);

    std::vector<float> samples(static_cast<std::size_t>(clipFrames) * 2, 0.0f);
    for (std::int64_t n = 0; n < renderFrames; ++n) {
        // With musicFrames at 96000, frame 96010 is added to frame 10. The lower bound of 1 keeps
        // the modulo valid for a score without music.
        const std::int64_t to = score.loop ? n % std::max<std::int64_t>(1, musicFrames) : n;
        if (to >= clipFrames) break;
        samples[2 * to] += dry[2 * n];
        samples[2 * to + 1] += dry[2 * n + 1];
    }

    // Section fades, master gain and the limiter.
    std::vector<float> sectionGain(static_cast<std::size_t>(clipFrames), 1.0f);
    double at = 0.0;
    for (const Section& section : score.sections) {
        const double seconds = section.bars * score.beatsPerBar * beat;
        // A fade spans the whole section: halfway through a fade-in x is 0.5 and the gain 0.25.
        if (section.fadeIn || section.fadeOut) {
            const auto a = static_cast<std::int64_t>(std::llround(at * rate));
            const auto b =
                std::min(clipFrames, static_cast<std::int64_t>(std::llround((at + seconds) * rate)));
            for (std::int64_t n = a; n < b; ++n) {
                const double x = static_cast<double>(n - a) / std::max<std::int64_t>(1, b - a);
                const double g = section.fadeIn ? x : 1.0 - x;
                sectionGain[static_cast<std::size_t>(n)] =
                    static_cast<float>(g * g);  // gentler at the quiet end
            }
        }
        at += seconds;
    }
    float peak = 0.0f;
    // One-pole DC blocker (about 10 Hz): pitched-down kicks leave an offset otherwise.
    const auto dcK = static_cast<float>(std::exp(-kTau * 10.0 / rate));
    float dcIn[2] = {0, 0}, dcOut[2] = {0, 0};
    for (std::int64_t n = 0; n < clipFrames; ++n) {
        const float g = static_cast<float>(score.gain) * sectionGain[static_cast<std::size_t>(n)];
        for (int c = 0; c < 2; ++c) {
            float& s = samples[static_cast<std::size_t>(2 * n + c)];
            const float x = s;
            // Passes changes in the input and lets a steady offset die away. Each channel has its
            // own state, and x is saved because s is overwritten below. The gain follows the
            // blocker so that the limiter sees the final level.
            dcOut[c] = x - dcIn[c] + dcK * dcOut[c];
            dcIn[c] = x;
            s = Limit(dcOut[c] * g);
            peak = std::max(peak, std::fabs(s));
        }
    }
    if (!score.loop) {
        // A short fade so a cut tail does not click.
        const std::int64_t fadeFrames =
            std::min<std::int64_t>(clipFrames, static_cast<std::int64_t>(0.01 * rate));
        // Works back from the last frame, which is set to 0.
        for (std::int64_t i = 0; i < fadeFrames; ++i) {
            const auto g = static_cast<float>(i) / static_cast<float>(fadeFrames);
            const auto n = static_cast<std::size_t>(clipFrames - 1 - i);
            samples[2 * n] *= g;
            samples[2 * n + 1] *= g;
        }
    }
    result.peakBeforeNormalize = peak;
    // score.peak is in decibels, so -6 aims for about 0.5. Silence is skipped, as its peak of 0
    // cannot be a divisor.
    if (options.normalize && peak > 0.0f) {
        const auto scale = static_cast<float>(std::pow(10.0, score.peak / 20.0) / peak);
        for (float& s : samples) s *= scale;
    }
    result.clip = std::make_shared<AudioClip>(score.name.empty() ? "score" : score.name, score.sampleRate, 2,
                                              std::move(samples));
    return result;
}

}  // namespace cadence
