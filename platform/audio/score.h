#pragma once
// Music scores: the small JSON files our shipped tracks are written in: tempo, instruments,
// patterns of steps or notes, sections and their arrangement.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace cadence {

/// A score that cannot be read; the message names the file, the field and the reason.
class ScoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class InstrumentKind { Kick, Snare, HiHat, Noise, Synth };
enum class Wave { Sine, Triangle, Saw, Square };

/// Attack, decay and release in seconds; sustain a level 0..1.
struct Envelope {
    double attack = 0.005;
    double decay = 0.2;
    double sustain = 0.7;
    double release = 0.1;
};

/// One instrument of a score. Which fields matter depends on kind; defaults suit each kind.
struct Instrument {
    std::string name;
    InstrumentKind kind = InstrumentKind::Synth;
    double volume = 0.8;       ///< linear gain
    double pan = 0.0;          ///< -1 left .. 1 right
    double delaySend = 0.0;    ///< 0..1 into the tempo-synced echo
    double reverbSend = 0.0;   ///< 0..1 into the room
    double duckAmount = 0.0;   ///< 0..1 gain dip at every kick (side-chain pumping)
    double duckRelease = 0.2;  ///< seconds for the dip to recover
    double drive = 0.0;        ///< 0..1 soft saturation

    // Tonal voices (Synth)
    Wave wave = Wave::Saw;
    int unison = 1;       ///< oscillators per note, 1..7
    double detune = 0.0;  ///< cents between the outermost unison oscillators
    double spread = 0.0;  ///< 0..1 stereo spread of the unison oscillators
    int octave = 0;       ///< transposition in octaves
    double sub = 0.0;     ///< level of a sine one octave below
    Envelope envelope;
    double cutoff = 18000.0;     ///< low-pass, Hz (Noise: start of the sweep)
    double cutoffEnd = 18000.0;  ///< Noise: cutoff at the end of the note, Hz
    double resonance = 0.0;      ///< 0..0.95
    double filterEnv = 0.0;      ///< Hz added to cutoff at the note start, decaying
    double filterDecay = 0.2;    ///< seconds
    double vibratoRate = 5.0;    ///< Hz
    double vibratoDepth = 0.0;   ///< cents
    double vibratoDelay = 0.25;  ///< seconds before vibrato sets in

    // Drums
    double pitchStart = 150.0;  ///< Kick: Hz at the hit
    double pitchEnd = 48.0;     ///< Kick: Hz it falls to
    double pitchDecay = 0.035;  ///< Kick: seconds of the fall
    double decay = 0.3;         ///< Kick, Snare tone, HiHat: seconds (time constant of the fade)
    double click = 0.3;         ///< Kick: level of the beater click
    double tone = 190.0;        ///< Snare: body frequency, Hz
    double noise = 0.8;         ///< Snare: level of the noise
    double noiseDecay = 0.15;   ///< Snare: seconds
    double highpass = 1200.0;   ///< Snare, HiHat: noise high-pass, Hz
    double metal = 0.5;         ///< HiHat: share of the metallic square cluster
};

/// One note or hit. Beats are counted from the pattern's start.
struct ScoreNote {
    double beat = 0.0;
    std::vector<int> keys;  ///< MIDI note numbers; empty for unpitched hits
    double length = 0.25;   ///< beats the note is held
    double velocity = 1.0;  ///< 0..1
};

/// A loopable phrase for one instrument.
struct Pattern {
    std::string name;
    int instrument = 0;  ///< index into Score::instruments
    int bars = 1;
    std::vector<ScoreNote> notes;
};

/// A pattern placed in a section: it loops from startBar for bars bars.
struct PatternUse {
    int pattern = 0;
    int startBar = 0;
    int bars = 0;  ///< 0: to the section's end
};

struct Section {
    std::string name;
    int bars = 1;
    std::vector<PatternUse> patterns;
    bool fadeIn = false;        ///< ramps the whole mix up across the section
    bool fadeOut = false;       ///< ramps it down
    std::vector<double> gains;  ///< per instrument; 1 unless the section sets it
};

struct Score {
    int format = 1;
    std::string name;
    double tempo = 120.0;  ///< beats per minute
    int beatsPerBar = 4;
    int beatUnit = 4;
    int stepsPerBeat = 4;  ///< resolution of step strings
    int sampleRate = 44100;
    unsigned seed = 1;   ///< noise is seeded from this: renders are identical run after run
    bool loop = false;   ///< tails wrap to the start so the clip loops seamlessly
    double tail = 0.0;   ///< seconds rendered past the last bar (ignored for loops)
    double gain = 1.0;   ///< master gain before the limiter
    double peak = -1.0;  ///< dBFS the finished mix is normalised to
    double delayBeats = 0.75;
    double delayFeedback = 0.35;
    double delayTone = 5000.0;   ///< Hz low-pass in the echo loop
    double reverbSize = 0.6;     ///< 0..1
    double reverbDamping = 0.4;  ///< 0..1
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<Section> sections;  ///< in play order (the arrangement, repeats expanded)

    double BeatSeconds() const { return 60.0 / tempo; }
    int TotalBars() const;
    double Length() const;                               ///< seconds of music, tail included (not for loops)
    int InstrumentIndex(const std::string& name) const;  ///< -1 when absent
};

/// Parses a score; source names it in errors.
Score ParseScore(const std::string& text, const std::string& source);
/// Reads and parses a score file.
Score LoadScore(const std::filesystem::path& path);
/// "A4" -> 69, "C#3" -> 49, "Bb1" -> 34; throws ScoreError for anything else.
int ParseNoteName(const std::string& name);

}  // namespace cadence
