/*
 * Turns the JSON text of a score into a checked Score, stopping with a ScoreError at the first
 * field found missing, unknown or out of range. LoadScore reads a file and hands its text to
 * ParseScore, which walks the JSON tree through Reader objects that carry the path used in
 * messages. The order of work matters: timing values come first, then instruments, patterns,
 * sections and last the arrangement, because each stage uses results of the earlier ones. Names
 * are resolved to positions in the score's vectors, so those vectors must not be reordered
 * afterwards.
 */
#include "platform/audio/score.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace cadence {

namespace {

using Json = nlohmann::ordered_json;

// Walks a JSON tree keeping the path for error messages ("patterns.bass-a.notes[3]").
class Reader {
  public:
    // Keeps a reference to the node but its own copies of source and path. The JSON tree must
    // therefore outlive every Reader made from it; ParseScore ensures this by holding the root as
    // a local.
    Reader(const Json& node, std::string source, std::string path)
        : _node(node), _source(std::move(source)), _path(std::move(path)) {}

    // The noreturn mark lets functions such as ParseKind end in a Fail call without a return value
    // after it. An empty path means the root, reported as "top level".
    [[noreturn]] void Fail(const std::string& why) const {
        throw ScoreError(_source + ": " + (_path.empty() ? "top level" : _path) + ": " + why);
    }
    const Json& Node() const { return _node; }
    const std::string& Path() const { return _path; }

    // Requires that the key exists: at() throws the JSON library's own exception for an absent
    // key, not a ScoreError. Callers test Has first or pass a key taken from iterating the same
    // object.
    Reader Child(const std::string& key) const { return Reader(_node.at(key), _source, Join(key)); }
    Reader Item(std::size_t i) const {
        return Reader(_node.at(i), _source, _path + "[" + std::to_string(i) + "]");
    }
    // Gives false for a node that is not an object, so without RequireObject or AllowOnly
    // beforehand a wrong type would be reported as a missing field.
    bool Has(const std::string& key) const { return _node.contains(key); }

    void RequireObject() const {
        if (!_node.is_object()) Fail("expected an object");
    }
    // Catches misspelled fields, which Opt would otherwise silently treat as absent. The failure
    // is raised through a Reader for the offending entry, so the message path ends in the unknown
    // key.
    void AllowOnly(std::initializer_list<const char*> keys) const {
        RequireObject();
        for (auto it = _node.begin(); it != _node.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) Reader(it.value(), _source, Join(it.key())).Fail("unknown field");
        }
    }
    // Both limits are inclusive. Integers and fractions are accepted alike, but a number inside
    // quotes is not.
    double Number(double lo, double hi) const {
        if (!_node.is_number()) Fail("expected a number");
        const double v = _node.get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream s;
            s << "must be between " << lo << " and " << hi << ", got " << v;
            Fail(s.str());
        }
        return v;
    }
    // Works through Number, so 4.0 is accepted as 4 while 4.5 fails. The range check comes before
    // the cast, which keeps the value within what an int can hold.
    int Integer(int lo, int hi) const {
        const double v = Number(lo, hi);
        if (v != std::floor(v)) Fail("expected a whole number");
        return static_cast<int>(v);
    }
    bool Bool() const {
        if (!_node.is_boolean()) Fail("expected true or false");
        return _node.get<bool>();
    }
    std::string String() const {
        if (!_node.is_string()) Fail("expected a string");
        return _node.get<std::string>();
    }
    // An absent field leaves out untouched, so whatever the caller stored there beforehand is the
    // default. A field that is present must be valid; an explicit null fails as not a number.
    void Opt(const char* key, double& out, double lo, double hi) const {
        if (Has(key)) out = Child(key).Number(lo, hi);
    }
    void Opt(const char* key, int& out, int lo, int hi) const {
        if (Has(key)) out = Child(key).Integer(lo, hi);
    }

  private:
    // Avoids a leading dot at the root: "tempo" stays "tempo", while "volume" under
    // "instruments.bass" becomes "instruments.bass.volume".
    std::string Join(const std::string& key) const { return _path.empty() ? key : _path + "." + key; }
    const Json& _node;
    std::string _source;
    std::string _path;
};

InstrumentKind ParseKind(const Reader& r) {
    const std::string s = r.String();
    if (s == "kick") return InstrumentKind::Kick;
    if (s == "snare") return InstrumentKind::Snare;
    if (s == "hihat") return InstrumentKind::HiHat;
    if (s == "noise") return InstrumentKind::Noise;
    if (s == "synth") return InstrumentKind::Synth;
    r.Fail("unknown instrument type \"" + s + "\" (kick, snare, hihat, noise, synth)");
}

Wave ParseWave(const Reader& r) {
    const std::string s = r.String();
    if (s == "sine") return Wave::Sine;
    if (s == "triangle") return Wave::Triangle;
    if (s == "saw") return Wave::Saw;
    if (s == "square") return Wave::Square;
    r.Fail("unknown wave \"" + s + "\" (sine, triangle, saw, square)");
}

// Changes only the fields given and keeps the rest of e. A noise instrument that sets just attack
// to 0.5 still has decay 0, sustain 1 and release 0.05 from its kind's defaults.
void ParseEnvelope(const Reader& r, Envelope& e) {
    r.AllowOnly({"attack", "decay", "sustain", "release"});
    r.Opt("attack", e.attack, 0.0, 30.0);
    r.Opt("decay", e.decay, 0.0, 30.0);
    r.Opt("sustain", e.sustain, 0.0, 1.0);
    r.Opt("release", e.release, 0.0, 30.0);
}

// Works in three passes: defaults for the kind, a check of which fields that kind may have, then
// the values. The defaults must be set before the values are read, or they would overwrite what
// the score asks for.
Instrument ParseInstrument(const Reader& r, const std::string& name) {
    // Checked here because the full field check has to wait until the kind is known.
    r.RequireObject();
    if (!r.Has("type")) r.Fail("needs a \"type\"");
    Instrument in;
    in.name = name;
    in.kind = ParseKind(r.Child("type"));
    // Defaults per kind, so a score names only what it changes.
    switch (in.kind) {
        case InstrumentKind::Kick:
            in.decay = 0.3;
            break;
        case InstrumentKind::Snare:
            in.decay = 0.08;
            break;
        case InstrumentKind::HiHat:
            in.decay = 0.05;
            // Replaces the general default of 1200 Hz from Instrument, which a snare keeps.
            in.highpass = 7000.0;
            break;
        case InstrumentKind::Noise:
            in.envelope = Envelope{0.01, 0.0, 1.0, 0.05};
            in.cutoff = 300.0;
            in.cutoffEnd = 9000.0;
            break;
        case InstrumentKind::Synth:
            break;
    }
    // Each kind has its own list of fields, so a "wave" on a kick is an error instead of being
    // ignored. A new field needs an entry here as well as a read below, otherwise it is refused as
    // unknown.
    switch (in.kind) {
        case InstrumentKind::Kick:
            r.AllowOnly({"type", "volume", "pan", "delay", "reverb", "duck", "drive", "pitchStart",
                         "pitchEnd", "pitchDecay", "decay", "click"});
            break;
        case InstrumentKind::Snare:
            r.AllowOnly({"type", "volume", "pan", "delay", "reverb", "duck", "drive", "tone", "decay",
                         "noise", "noiseDecay", "highpass"});
            break;
        case InstrumentKind::HiHat:
            r.AllowOnly(
                {"type", "volume", "pan", "delay", "reverb", "duck", "drive", "decay", "highpass", "metal"});
            break;
        case InstrumentKind::Noise:
            r.AllowOnly({"type", "volume", "pan", "delay", "reverb", "duck", "drive", "envelope", "cutoff",
                         "cutoffEnd", "resonance"});
            break;
        case InstrumentKind::Synth:
            r.AllowOnly({"type", "volume", "pan", "delay", "reverb", "duck", "drive", "wave", "unison",
                         "detune", "spread", "octave", "sub", "envelope", "cutoff", "resonance", "filterEnv",
                         "filterDecay", "vibrato"});
            break;
    }
    // From here on the fields of all kinds are read without looking at the kind again. That works
    // because the lists above have already refused fields belonging to other kinds, so those reads
    // find nothing and leave the defaults.
    r.Opt("volume", in.volume, 0.0, 4.0);
    r.Opt("pan", in.pan, -1.0, 1.0);
    r.Opt("delay", in.delaySend, 0.0, 1.0);
    r.Opt("reverb", in.reverbSend, 0.0, 1.0);
    r.Opt("drive", in.drive, 0.0, 1.0);
    // The nested objects are flattened into Instrument fields. Giving only "amount" keeps the
    // default release, and the other way round.
    if (r.Has("duck")) {
        const Reader d = r.Child("duck");
        d.AllowOnly({"amount", "release"});
        d.Opt("amount", in.duckAmount, 0.0, 1.0);
        d.Opt("release", in.duckRelease, 0.01, 2.0);
    }
    if (r.Has("wave")) in.wave = ParseWave(r.Child("wave"));
    r.Opt("unison", in.unison, 1, 7);
    r.Opt("detune", in.detune, 0.0, 100.0);
    r.Opt("spread", in.spread, 0.0, 1.0);
    r.Opt("octave", in.octave, -4, 4);
    r.Opt("sub", in.sub, 0.0, 1.0);
    if (r.Has("envelope")) ParseEnvelope(r.Child("envelope"), in.envelope);
    r.Opt("cutoff", in.cutoff, 20.0, 20000.0);
    r.Opt("cutoffEnd", in.cutoffEnd, 20.0, 20000.0);
    r.Opt("resonance", in.resonance, 0.0, 0.95);
    r.Opt("filterEnv", in.filterEnv, 0.0, 20000.0);
    r.Opt("filterDecay", in.filterDecay, 0.001, 10.0);
    if (r.Has("vibrato")) {
        const Reader v = r.Child("vibrato");
        v.AllowOnly({"rate", "depth", "delay"});
        v.Opt("rate", in.vibratoRate, 0.0, 20.0);
        v.Opt("depth", in.vibratoDepth, 0.0, 100.0);
        v.Opt("delay", in.vibratoDelay, 0.0, 10.0);
    }
    r.Opt("pitchStart", in.pitchStart, 20.0, 2000.0);
    r.Opt("pitchEnd", in.pitchEnd, 20.0, 2000.0);
    r.Opt("pitchDecay", in.pitchDecay, 0.001, 1.0);
    r.Opt("decay", in.decay, 0.001, 10.0);
    r.Opt("click", in.click, 0.0, 1.0);
    r.Opt("tone", in.tone, 20.0, 2000.0);
    r.Opt("noise", in.noise, 0.0, 1.0);
    r.Opt("noiseDecay", in.noiseDecay, 0.001, 10.0);
    r.Opt("highpass", in.highpass, 20.0, 20000.0);
    r.Opt("metal", in.metal, 0.0, 1.0);
    return in;
}

// Accepts a MIDI number, a note name, an array of either, or the lone string "-", which yields an
// empty list. Inside an array "-" is not special: it goes to ParseNoteName and fails. Chord notes
// keep their order, and repeats are not removed.
std::vector<int> ParseKeys(const Reader& r) {
    std::vector<int> keys;
    auto one = [](const Reader& k) {
        if (k.Node().is_number()) return k.Integer(0, 127);
        // ParseNoteName knows nothing of the position in the score, so its message is passed on
        // through Fail to gain the source and path.
        try {
            return ParseNoteName(k.String());
        } catch (const ScoreError& e) {
            k.Fail(e.what());
        }
    };
    if (r.Node().is_array()) {
        if (r.Node().empty()) r.Fail("a chord needs at least one note");
        for (std::size_t i = 0; i < r.Node().size(); ++i) keys.push_back(one(r.Item(i)));
    } else if (r.Node().is_string() && r.Node().get<std::string>() == "-") {
        // unpitched hit
    } else {
        keys.push_back(one(r));
    }
    return keys;
}

// Needs score to hold its instruments, beatsPerBar and stepsPerBeat already, since the instrument
// name is looked up there and the pattern's size is worked out from them.
Pattern ParsePattern(const Reader& r, const std::string& name, const Score& score) {
    r.AllowOnly({"instrument", "bars", "steps", "stepsPerBeat", "note", "length", "notes"});
    Pattern p;
    p.name = name;
    if (!r.Has("instrument")) r.Fail("needs an \"instrument\"");
    const std::string instrument = r.Child("instrument").String();
    p.instrument = score.InstrumentIndex(instrument);
    if (p.instrument < 0) r.Child("instrument").Fail("no instrument named \"" + instrument + "\"");
    r.Opt("bars", p.bars, 1, 256);
    // The pattern's length in beats, which limits both forms of input: 2 bars of 4 beats give 8.
    const double patternBeats = static_cast<double>(p.bars) * score.beatsPerBar;
    const bool hasSteps = r.Has("steps");
    const bool hasNotes = r.Has("notes");
    // The two flags are equal when both fields are present or both are absent, so one test refuses
    // both cases.
    if (hasSteps == hasNotes) r.Fail("needs exactly one of \"steps\" or \"notes\"");
    if (hasSteps) {
        int stepsPerBeat = score.stepsPerBeat;
        r.Opt("stepsPerBeat", stepsPerBeat, 1, 64);
        std::vector<int> keys;
        if (r.Has("note")) keys = ParseKeys(r.Child("note"));
        // A hit lasts one step unless "length" is given: 0.25 beats at 4 steps per beat. The
        // pattern's own stepsPerBeat must be read first for this to come out right.
        double length = 1.0 / stepsPerBeat;
        r.Opt("length", length, 0.001, 64.0);
        const Reader s = r.Child("steps");
        const std::string text = s.String();
        int step = 0;
        // Hits and rests each advance the step counter, while spaces and bars do not. With 4 steps
        // per beat, "X..x" gives a note at beat 0 with velocity 1 and one at beat 0.75 with
        // velocity 0.8. All hits share the same keys and length.
        for (char c : text) {
            double velocity = 0.0;
            switch (c) {
                case ' ':
                case '|':
                    // Continues the for loop, not just the switch, and so skips the increment at
                    // the bottom.
                    continue;  // layout only
                case '.':
                case '-':
                    break;
                case 'X':
                    velocity = 1.0;
                    break;
                case 'x':
                    velocity = 0.8;
                    break;
                case 'o':
                    velocity = 0.5;
                    break;
                default:
                    s.Fail(std::string("unknown step '") + c + "' (use X x o for hits, . or - for rests)");
            }
            if (velocity > 0.0)
                p.notes.push_back(
                    ScoreNote{static_cast<double>(step) / stepsPerBeat, keys, length, velocity});
            ++step;
        }
        // The text must fill the pattern exactly, so a dropped or doubled character is caught
        // instead of shifting the rhythm. One bar of 4 beats at 4 steps per beat needs 16 steps.
        const int expected = static_cast<int>(patternBeats) * stepsPerBeat;
        if (step != expected)
            s.Fail("has " + std::to_string(step) + " steps, " + std::to_string(p.bars) + " bar(s) need " +
                   std::to_string(expected));
    } else {
        // These fields would have no effect on a note list, where each note carries its own
        // values, so they are refused.
        if (r.Has("note") || r.Has("length") || r.Has("stepsPerBeat"))
            r.Fail("\"note\", \"length\" and \"stepsPerBeat\" go with \"steps\"");
        const Reader list = r.Child("notes");
        if (!list.Node().is_array()) list.Fail("expected an array of notes");
        for (std::size_t i = 0; i < list.Node().size(); ++i) {
            const Reader n = list.Item(i);
            ScoreNote note;
            // The array form must state a length, and a missing velocity stays at 1. The object
            // form requires only "beat"; without "note" the keys stay empty, which means an
            // unpitched hit.
            if (n.Node().is_array()) {
                // [beat, note or chord or "-", length, velocity?]
                if (n.Node().size() < 3 || n.Node().size() > 4)
                    n.Fail("expected [beat, note, length, velocity?]");
                note.beat = n.Item(0).Number(0.0, patternBeats);
                note.keys = ParseKeys(n.Item(1));
                note.length = n.Item(2).Number(0.001, 1024.0);
                if (n.Node().size() == 4) note.velocity = n.Item(3).Number(0.0, 1.0);
            } else {
                n.AllowOnly({"beat", "note", "length", "velocity"});
                if (!n.Has("beat")) n.Fail("needs a \"beat\"");
                note.beat = n.Child("beat").Number(0.0, patternBeats);
                if (n.Has("note")) note.keys = ParseKeys(n.Child("note"));
                n.Opt("length", note.length, 0.001, 1024.0);
                n.Opt("velocity", note.velocity, 0.0, 1.0);
            }
            // Number accepts its upper limit, so a note exactly on the end must be refused here:
            // beat 4 in a one-bar pattern of 4 beats belongs to the next round. Only the start is
            // limited; a note may be held past the end.
            if (note.beat >= patternBeats) n.Fail("starts after the pattern's end");
            p.notes.push_back(std::move(note));
        }
    }
    const InstrumentKind kind = score.instruments[p.instrument].kind;
    const bool pitched = kind == InstrumentKind::Synth;
    // Runs after both input forms, so it catches steps without "note", note objects without a
    // pitch and "-" alike. A synth pattern made only of rests has no notes and passes.
    for (const ScoreNote& note : p.notes)
        if (pitched && note.keys.empty())
            r.Fail("instrument \"" + instrument + "\" needs a pitch for every note");
    return p;
}

// Returns -1 for an unknown name, which the caller must turn into an error before using it as an
// index.
int PatternIndex(const Score& score, const std::string& name) {
    for (std::size_t i = 0; i < score.patterns.size(); ++i)
        if (score.patterns[i].name == name) return static_cast<int>(i);
    return -1;
}

// Needs score's instruments and patterns to be complete, as names are resolved against both.
// "patterns" may be left out, which gives a section that plays nothing.
Section ParseSection(const Reader& r, const std::string& name, const Score& score) {
    r.AllowOnly({"bars", "patterns", "fade", "gain"});
    Section s;
    s.name = name;
    if (!r.Has("bars")) r.Fail("needs \"bars\"");
    s.bars = r.Child("bars").Integer(1, 1024);
    // One entry per instrument at the same index as in score.instruments, so naming a single
    // instrument under "gain" leaves the others at 1.
    s.gains.assign(score.instruments.size(), 1.0);
    if (r.Has("patterns")) {
        const Reader list = r.Child("patterns");
        if (!list.Node().is_array()) list.Fail("expected an array of pattern names");
        for (std::size_t i = 0; i < list.Node().size(); ++i) {
            const Reader item = list.Item(i);
            PatternUse use;
            std::string patternName;
            if (item.Node().is_object()) {
                item.AllowOnly({"pattern", "startBar", "bars"});
                if (!item.Has("pattern")) item.Fail("needs \"pattern\"");
                patternName = item.Child("pattern").String();
                item.Opt("startBar", use.startBar, 0, s.bars - 1);
                // The limit depends on startBar, so that must be read first. In an 8-bar section
                // with startBar 6, bars may be 1 or 2. If it is absent, bars stays 0 and the
                // pattern runs to the section's end.
                item.Opt("bars", use.bars, 1, s.bars - use.startBar);
            } else {
                // A plain name is short for the object form with startBar 0 and the whole section.
                patternName = item.String();
            }
            use.pattern = PatternIndex(score, patternName);
            if (use.pattern < 0) item.Fail("no pattern named \"" + patternName + "\"");
            s.patterns.push_back(use);
        }
    }
    if (r.Has("fade")) {
        const std::string fade = r.Child("fade").String();
        if (fade == "in")
            s.fadeIn = true;
        else if (fade == "out")
            s.fadeOut = true;
        else
            r.Child("fade").Fail("expected \"in\" or \"out\"");
    }
    if (r.Has("gain")) {
        const Reader g = r.Child("gain");
        g.RequireObject();
        for (auto it = g.Node().begin(); it != g.Node().end(); ++it) {
            const int index = score.InstrumentIndex(it.key());
            // Made before the index is tested so that an unknown instrument is reported under its
            // own name in the path.
            const Reader item = g.Child(it.key());
            if (index < 0) item.Fail("no instrument of that name");
            s.gains[index] = item.Number(0.0, 4.0);
        }
    }
    return s;
}

}  // namespace

int Score::TotalBars() const {
    int bars = 0;
    for (const Section& s : sections) bars += s.bars;
    return bars;
}

// For 8 bars of 4 beats at 120 beats per minute, 32 beats of 0.5 seconds make 16 seconds. A tail
// of 2 makes it 18, or still 16 when loop is set. The beat unit plays no part, so a 6/8 bar counts
// as six beats.
double Score::Length() const {
    const double music = static_cast<double>(TotalBars()) * beatsPerBar * BeatSeconds();
    return loop ? music : music + tail;
}

// The result is the position used by Pattern::instrument and Section::gains. Matching is exact and
// case-sensitive.
int Score::InstrumentIndex(const std::string& name) const {
    for (std::size_t i = 0; i < instruments.size(); ++i)
        if (instruments[i].name == name) return static_cast<int>(i);
    return -1;
}

// Reads a capital letter, an optional # or b, an optional minus and exactly one digit. The lowest
// name accepted is "C-1" for 0 and the highest "G9" for 127; "G#9" would be 128 and is refused.
int ParseNoteName(const std::string& name) {
    // Semitones above C, indexed from A. Octave numbers change at C, so A and B have the largest
    // values although they come first in the alphabet.
    static const int letters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    auto bad = [&] { return ScoreError("\"" + name + "\" is not a note name (like A4, C#3, Bb1)"); };
    if (name.size() < 2) throw bad();
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') throw bad();
    int semitone = letters[letter - 'A'];
    std::size_t i = 1;
    // The accidental may push semitone outside 0..11, which needs no special handling because the
    // sum below carries it over: "Cb4" is 60 - 1 = 59, the same as "B3".
    if (name[i] == '#')
        semitone += 1, ++i;
    else if (name[i] == 'b')
        semitone -= 1, ++i;
    if (i >= name.size()) throw bad();
    bool negative = false;
    if (name[i] == '-') negative = true, ++i;
    // Refuses a missing digit, a second character after the digit and a non-digit, so "C10" fails.
    if (i >= name.size() || i + 1 < name.size() || name[i] < '0' || name[i] > '9') throw bad();
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    // Octave -1 starts at 0, hence the added 1. For "Bb1" this is 12 * 2 + 10 = 34.
    const int midi = 12 * (octave + 1) + semitone;
    if (midi < 0 || midi > 127) throw bad();
    return midi;
}

// Builds the score in dependency order and returns it only if every check passes, so a caller
// never sees a half-read one.
Score ParseScore(const std::string& text, const std::string& source) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ScoreError(source + ": not valid JSON: " + e.what());
    }
    const Reader r(root, source, "");
    r.AllowOnly({"format", "name", "tempo", "timeSignature", "stepsPerBeat", "sampleRate", "seed", "loop",
                 "tail", "bars", "master", "delay", "reverb", "instruments", "patterns", "sections",
                 "arrangement"});
    Score score;
    if (!r.Has("format")) r.Fail("needs \"format\": 1");
    score.format = r.Child("format").Integer(1, 1000);
    // The wide range above lets a score with a higher format number reach this clearer message
    // instead of a range error.
    if (score.format != 1) r.Child("format").Fail("this build reads format 1 only");
    if (r.Has("name")) score.name = r.Child("name").String();
    if (!r.Has("tempo")) r.Fail("needs \"tempo\"");
    score.tempo = r.Child("tempo").Number(20.0, 400.0);
    if (r.Has("timeSignature")) {
        // Must be read before the patterns, whose length in beats comes from beatsPerBar.
        const Reader ts = r.Child("timeSignature");
        if (!ts.Node().is_array() || ts.Node().size() != 2) ts.Fail("expected [beats per bar, beat unit]");
        score.beatsPerBar = ts.Item(0).Integer(1, 32);
        score.beatUnit = ts.Item(1).Integer(1, 32);
    }
    r.Opt("stepsPerBeat", score.stepsPerBeat, 1, 64);
    r.Opt("sampleRate", score.sampleRate, 8000, 192000);
    if (r.Has("seed")) score.seed = static_cast<unsigned>(r.Child("seed").Integer(0, 2147483647));
    if (r.Has("loop")) score.loop = r.Child("loop").Bool();
    r.Opt("tail", score.tail, 0.0, 60.0);
    if (r.Has("master")) {
        const Reader m = r.Child("master");
        m.AllowOnly({"gain", "peak"});
        m.Opt("gain", score.gain, 0.0, 8.0);
        m.Opt("peak", score.peak, -40.0, 0.0);
    }
    if (r.Has("delay")) {
        const Reader d = r.Child("delay");
        d.AllowOnly({"beats", "feedback", "tone"});
        d.Opt("beats", score.delayBeats, 0.01, 8.0);
        d.Opt("feedback", score.delayFeedback, 0.0, 0.95);
        d.Opt("tone", score.delayTone, 200.0, 20000.0);
    }
    if (r.Has("reverb")) {
        const Reader v = r.Child("reverb");
        v.AllowOnly({"size", "damping"});
        v.Opt("size", score.reverbSize, 0.0, 1.0);
        v.Opt("damping", score.reverbDamping, 0.0, 1.0);
    }

    if (!r.Has("instruments")) r.Fail("needs \"instruments\"");
    const Reader instruments = r.Child("instruments");
    instruments.RequireObject();
    // The ordered JSON type keeps the order of the text, so instrument indices follow the order in
    // which the score lists them.
    for (auto it = instruments.Node().begin(); it != instruments.Node().end(); ++it)
        score.instruments.push_back(ParseInstrument(instruments.Child(it.key()), it.key()));
    if (score.instruments.empty()) instruments.Fail("needs at least one instrument");

    if (!r.Has("patterns")) r.Fail("needs \"patterns\"");
    const Reader patterns = r.Child("patterns");
    patterns.RequireObject();
    for (auto it = patterns.Node().begin(); it != patterns.Node().end(); ++it)
        score.patterns.push_back(ParsePattern(patterns.Child(it.key()), it.key(), score));

    if (!r.Has("sections")) r.Fail("needs \"sections\"");
    const Reader sections = r.Child("sections");
    sections.RequireObject();
    // Sections are first collected by definition and only enter the score through the arrangement.
    // One that is never arranged is still checked in full but does not appear in the result.
    std::vector<Section> defined;
    for (auto it = sections.Node().begin(); it != sections.Node().end(); ++it)
        defined.push_back(ParseSection(sections.Child(it.key()), it.key(), score));

    if (!r.Has("arrangement")) r.Fail("needs \"arrangement\"");
    const Reader arrangement = r.Child("arrangement");
    if (!arrangement.Node().is_array() || arrangement.Node().empty())
        arrangement.Fail("expected a non-empty array of section names");
    for (std::size_t i = 0; i < arrangement.Node().size(); ++i) {
        const Reader item = arrangement.Item(i);
        const std::string name = item.String();
        const Section* found = nullptr;
        for (const Section& s : defined)
            if (s.name == name) found = &s;
        if (!found) item.Fail("no section named \"" + name + "\"");
        // Copies the section at each mention, so an arrangement of A, B, A yields three entries in
        // play order, and a repeat counts again in TotalBars.
        score.sections.push_back(*found);
    }
    // An optional cross-check that is not stored: it catches an arrangement whose total length has
    // changed by accident. It must follow the arrangement, since TotalBars sums the sections added
    // there.
    if (r.Has("bars")) {
        const int bars = r.Child("bars").Integer(1, 100000);
        if (bars != score.TotalBars())
            r.Child("bars").Fail("says " + std::to_string(bars) + " but the arrangement has " +
                                 std::to_string(score.TotalBars()));
    }
    return score;
}

// The path doubles as the source name in messages. An empty file opens normally and then fails in
// ParseScore as invalid JSON.
Score LoadScore(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScoreError(path.string() + ": cannot open file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ScoreError(path.string() + ": read failed");
    return ParseScore(text.str(), path.string());
}

}  // namespace cadence
