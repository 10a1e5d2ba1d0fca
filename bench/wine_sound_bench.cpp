// Sound against the picture for the Windows program under Wine: the program `make windows`
// built, in a pty, plays through Wine's PulseAudio driver into a PulseAudio server of the
// benchmark's own, whose null sink's monitor is recorded. From the cannon's beam reaching the
// terminal to its tune's first note reaching the sink, beside the Linux program's figure of the
// same run (sound_sync_bench), and how many tones of the intro and the tune were off their pitch
// or length. Skipped until `make windows` has built the program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/audio/heard_game_sound.h"
#include "support/audio/pulse_server.h"
#include "support/terminal/wine_session.h"

namespace {

using namespace zorb::testing;

// As many runs as the Linux figure takes, against the same target.
constexpr int kRuns = 6;
constexpr double kTargetMs = 20.0;
const std::string kSource = ZORBELLION_SOURCE_DIR;
const std::string kProgram = kSource + "/build/windows/zorbellion.exe";
const std::string kPrefix = kSource + "/build/bench/wine-prefix";

// The benchmark's own Wine prefix and server, for its runs only.
class WineServer {
 public:
  WineServer() : started_(wine_server("start")) {}
  ~WineServer() { wine_server("stop"); }
  WineServer(const WineServer&) = delete;
  WineServer& operator=(const WineServer&) = delete;
  bool started() const { return started_; }

 private:
  static bool wine_server(const char* what) {
    const std::string command =
        kSource + "/tests/windows/wine-server.sh " + what + " '" + kPrefix + "' '" + kProgram + "'";
    return std::system(command.c_str()) == 0;
  }
  bool started_;
};

int wrong_tones(const std::vector<HeardTone>& tones) {
  return static_cast<int>(std::count_if(tones.begin(), tones.end(), [](const HeardTone& tone) {
    return !tone.heard() || !tone.right_pitch() || !tone.right_length();
  }));
}

void BM_PictureToSoundUnderWine(benchmark::State& state) {
  if (access(kProgram.c_str(), R_OK) != 0) {
    state.SkipWithError("no Windows program: make windows builds it");
    return;
  }
  const WineServer wine;
  const PulseServer server;
  if (!wine.started() || !server.running()) {
    state.SkipWithError("the benchmark's own Wine or PulseAudio server did not start");
    return;
  }
  for (auto _ : state) {
    std::vector<double> delays;
    int wrong = 0;
    int tones = 0;
    for (int i = 0; i < kRuns; ++i) {
      const HeardGameSound heard = hear_intro_and_cannon(server, wine_session(kProgram, kPrefix));
      if (!heard.failure.empty()) {
        state.SkipWithError(heard.failure.c_str());
        return;
      }
      delays.push_back(heard.picture_to_sound_ms);
      wrong += wrong_tones(heard.intro) + wrong_tones(heard.cannon);
      tones += static_cast<int>(heard.intro.size() + heard.cannon.size());
    }
    std::sort(delays.begin(), delays.end());
    const double median = delays[delays.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["max_ms"] = delays.back();
    state.counters["wrong_tones"] = wrong;
    std::printf(
        "picture to sound, the Windows program under Wine (WASAPI through Wine's PulseAudio "
        "driver), %d runs: median %.1f ms, max %.1f ms (target at most %.0f ms); %d of %d tones "
        "off their pitch or length\n",
        kRuns, median, delays.back(), kTargetMs, wrong, tones);
  }
}
BENCHMARK(BM_PictureToSoundUnderWine)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
