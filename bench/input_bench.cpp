// The cost of read_key when no key waits: the game pays it once per frame, the game-over wait in
// a loop. Once over the core alone, once over the real terminal key source on a pseudo-terminal.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <memory>

#include "console/game_port.h"
#include "console/input_devices.h"
#include "linux/system/monotonic_clock.h"
#include "support/fake_key_source.h"
#include "terminal/terminal.h"
#include "terminal/terminal_keys.h"

namespace {

class NoRefresh final : public zorb::ScreenRefresh {
 public:
  void refresh() override {}
};

void BM_ReadKeyNothingWaitingCore(benchmark::State& state) {
  zorb::testing::FakeKeySource keys;
  zorb::GamePort port;
  zorb::host::MonotonicClock clock;
  NoRefresh refresh;
  zorb::InputDevices input(keys, port, clock, refresh, true);
  for (auto _ : state) benchmark::DoNotOptimize(input.read_key());
}
BENCHMARK(BM_ReadKeyNothingWaitingCore);

void BM_ReadKeyNothingWaitingTerminal(benchmark::State& state) {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    state.SkipWithError("openpty failed");
    return;
  }
  {
    auto terminal = std::make_unique<zorb::host::Terminal>(slave);
    terminal->take_over();
    zorb::host::MonotonicClock clock;
    zorb::host::TerminalKeys keys(*terminal, clock);
    zorb::GamePort port;
    NoRefresh refresh;
    zorb::InputDevices input(keys, port, clock, refresh, true);
    for (auto _ : state) benchmark::DoNotOptimize(input.read_key());
  }
  close(master);
}
BENCHMARK(BM_ReadKeyNothingWaitingTerminal);

}  // namespace

BENCHMARK_MAIN();
