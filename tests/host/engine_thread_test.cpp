#include "host/engine_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "console/music_player.h"
#include "host/monotonic_clock.h"
#include "support/counting_refresh.h"
#include "support/recording_tone_sink.h"

namespace zorb::host {
namespace {

using testing::SpeakerChange;

// A speaker that another thread may watch while the engine thread plays into it.
class WatchedToneSink final : public ToneSink {
 public:
  void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) override {
    std::lock_guard lock(mutex_);
    changes_.push_back(SpeakerChange{at_ns, period_clocks});
    changed_.notify_all();
  }
  // The changes once there are at least `count`, or those so far after a generous time.
  std::vector<SpeakerChange> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return changes_.size() >= count; });
    return changes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<SpeakerChange> changes_;
};

class EngineThreadTest : public ::testing::Test {
 protected:
  MonotonicClock clock;
  WatchedToneSink sink;
  testing::CountingRefresh screen;
  MusicPlayer player{clock, sink, screen};
  EngineThread thread{player, clock};
};

TEST_F(EngineThreadTest, PlaysQueuedMusicOnItsTicksWithoutGameCalls) {
  thread.start();
  player.play_music("mb t255 l62 cdefg");
  const std::vector<SpeakerChange> changes = sink.wait_for(6);
  ASSERT_EQ(changes.size(), 6U);
  const std::int64_t start = changes[0].at_ns - engine_tick_ns(0, 1);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].at_ns, engine_tick_ns(start, 1 + 7 * static_cast<std::int64_t>(i)));
  }
  EXPECT_EQ(changes.back().period_clocks, 0U);
  EXPECT_GE(clock.now_ns(), changes.back().at_ns);
}

TEST_F(EngineThreadTest, GameCallsAndTheEngineThreadShareTheQueue) {
  thread.start();
  for (int round = 0; round < 6; ++round) {
    player.play_music("t255 l62 o3 cdefgab");
    EXPECT_LE(player.status().waiting_notes, 1);
    player.play_tone(500, 0.2F);
    player.beep();
    player.play_music("mb o4 c d e mf");
    if (round % 2 == 1) player.stop_all_sound();
  }
  player.play_music("");
  player.stop_all_sound();
  const std::vector<SpeakerChange> changes = sink.wait_for(1);
  for (std::size_t i = 1; i < changes.size(); ++i) {
    EXPECT_LE(changes[i - 1].at_ns, changes[i].at_ns) << "change " << i;
  }
  EXPECT_EQ(changes.back().period_clocks, 0U);
}

// The thread sleeps from one change of the speaker to the next; a stop and a new start during a
// long note must not leave it asleep until that note's end.
TEST_F(EngineThreadTest, MusicStartedAfterAStopDuringALongNotePlaysOnItsTicks) {
  thread.start();
  player.play_music("mb t32 l1 ml c..");  // 13 s
  ASSERT_EQ(sink.wait_for(1).size(), 1U);
  const std::int64_t long_note_end = sink.wait_for(1)[0].at_ns + 13 * kNanosPerSecond;
  player.stop_all_sound();
  player.play_music("mb t255 l62 cd");
  const std::vector<SpeakerChange> changes = sink.wait_for(5);
  ASSERT_EQ(changes.size(), 5U);
  const std::int64_t start = changes[2].at_ns - engine_tick_ns(0, 1);
  // Legato from the text before: 9 ticks a note.
  EXPECT_EQ(changes[3].at_ns, engine_tick_ns(start, 10));
  EXPECT_EQ(changes[4], (SpeakerChange{engine_tick_ns(start, 19), 0}));
  EXPECT_LT(clock.now_ns(), long_note_end);
}

TEST_F(EngineThreadTest, StopsWhileIdleAndWhileMusicPlays) {
  thread.start();
  thread.start();
  thread.stop();
  thread.start();
  player.play_music("mb t32 l1 ml c");
  sink.wait_for(1);
  thread.stop();
  thread.stop();
  EXPECT_TRUE(player.status().engine_running);
}

}  // namespace
}  // namespace zorb::host
