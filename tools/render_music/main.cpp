// cadence-render-music: renders a music score to a WAV file, for listening and checking levels.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/score.h"
#include "platform/audio/synth.h"

namespace {

// The caller picks the stream: requested help goes to standard output, and help after a mistake
// goes to standard error.
void Usage(std::FILE* to) {
    std::fputs(
        "usage: cadence-render-music SCORE.json --out FILE.wav [--solo NAME]... [--mute NAME]... [--raw]\n"
        "  --out FILE.wav  where to write the 16-bit stereo WAV\n"
        "  --solo NAME     render only this instrument (repeatable)\n"
        "  --mute NAME     leave this instrument out (repeatable)\n"
        "  --raw           do not normalise the mix to the score's peak\n"
        "  --events        list every note the synth played\n",
        to);
}

}  // namespace

int main(int argc, char** argv) {
    std::string scorePath, outPath;
    cadence::RenderOptions options;
    bool listEvents = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference and advances it, so the loop does not meet the value again as an
        // argument. Whatever follows is taken, even if it starts with a dash: --out --raw names
        // the file "--raw". A missing value ends the process here with status 2.
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "cadence-render-music: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--out") {
            outPath = value("--out");
        } else if (arg == "--solo") {
            options.solo.push_back(value("--solo"));
        } else if (arg == "--mute") {
            options.mute.push_back(value("--mute"));
        } else if (arg == "--raw") {
            options.normalize = false;
        } else if (arg == "--events") {
            // The known options have to be tested before the next branch, which refuses everything
            // else that starts with a dash, a lone "-" included.
            listEvents = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "cadence-render-music: unknown option %s\n", arg.c_str());
            Usage(stderr);
            return 2;
        } else if (scorePath.empty()) {
            scorePath = arg;
        } else {
            std::fprintf(stderr, "cadence-render-music: more than one score given (%s)\n", arg.c_str());
            return 2;
        }
    }
    if (scorePath.empty() || outPath.empty()) {
        Usage(stderr);
        return 2;
    }
    try {
        const cadence::Score score = cadence::LoadScore(scorePath);
        // The clock covers rendering only, not loading the score or writing the WAV.
        const auto start = std::chrono::steady_clock::now();
        const cadence::RenderResult result = cadence::RenderScore(score, options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cadence::SaveWav(*result.clip, outPath);
        // Summed in double because a long clip adds very many small squares, which a float total
        // would start to lose.
        double sum = 0.0;
        float peak = 0.0f;
        for (float s : result.clip->Samples()) {
            sum += static_cast<double>(s) * s;
            peak = std::max(peak, std::fabs(s));
        }
        // An empty clip divides by 1 instead of 0 and gives an RMS of 0.
        const double rms = std::sqrt(sum / std::max<std::size_t>(1, result.clip->Samples().size()));
        // Levels are 20 times the base-10 logarithm, so a peak of 0.5 prints as -6.0 dBFS. The
        // floor of 1e-9 makes silence print as -180.0 instead of minus infinity.
        std::printf(
            "%s: \"%s\", %.1f BPM, %d bars, %.3f s, %zu notes; peak %.1f dBFS, RMS %.1f dBFS; rendered in "
            "%.3f s\n",
            outPath.c_str(), score.name.c_str(), score.tempo, score.TotalBars(), result.clip->Length(),
            result.events.size(), 20 * std::log10(std::max(peak, 1e-9f)),
            20 * std::log10(std::max(rms, 1e-9)), seconds);
        // Each event holds an index into the score's instruments, so names are looked up in the
        // same score that was rendered.
        if (listEvents)
            for (const cadence::SynthEvent& e : result.events)
                std::printf("%10.4f s  %-10s key %4d  %.3f s  vel %.2f\n", e.time,
                            score.instruments[e.instrument].name.c_str(), e.key, e.length, e.velocity);
    } catch (const std::exception& e) {
        // A failure to load, render or save exits with 1, which a script can tell from the 2 of a
        // bad command line.
        std::fprintf(stderr, "cadence-render-music: %s\n", e.what());
        return 1;
    }
    return 0;
}
