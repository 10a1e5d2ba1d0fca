#include "console/sound_engine.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/recording_tone_sink.h"

namespace zorb {
namespace {

using testing::RecordingToneSink;
using testing::SpeakerChange;

constexpr std::int64_t kStart = 5'000'000'000;

std::int64_t tick(std::int64_t k) {
  return engine_tick_ns(kStart, k);
}

TEST(EngineTickTime, TicksFallOnTheTimerClockWithoutDrift) {
  EXPECT_EQ(engine_tick_ns(0, 0), 0);
  EXPECT_EQ(engine_tick_ns(0, 1), 1'716'418);  // 2048 / 1,193,182 s, rounded down
  EXPECT_EQ(engine_tick_ns(0, 582), 998'955'733);
  EXPECT_EQ(engine_tick_ns(0, 1'193'182), 2'048'000'000'000);
  EXPECT_EQ(engine_tick_ns(7, 1'193'182 * 1'000 + 1), 2'048'000'000'000'000 + 7 + 1'716'418);
}

TEST(NoteQueue, HoldsThirtyEightEntriesFirstInFirstOut) {
  NoteQueue queue;
  ToneEntry entry;
  for (int round = 0; round < 3; ++round) {  // wraps around the fixed store
    for (int i = 0; i < 38; ++i) EXPECT_TRUE(queue.push_back(ToneEntry{true, 1, 100 + i}));
    EXPECT_TRUE(queue.full());
    EXPECT_FALSE(queue.push_back(ToneEntry{}));
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(queue.pop_front(entry));
    EXPECT_EQ(entry.frequency, 124);
    while (queue.pop_front(entry)) {
    }
    EXPECT_EQ(entry.frequency, 137);
    EXPECT_TRUE(queue.empty());
  }
}

TEST(SoundEngine, EntriesJoinWithoutAGapAndEachSoundsItsTicks) {
  RecordingToneSink sink;
  SoundEngine engine(sink);
  engine.try_queue(ToneEntry{true, 3, 440});
  engine.try_queue(ToneEntry{false, 2, 0});
  engine.try_queue(ToneEntry{true, 1, 800});
  engine.start_engine(kStart);
  engine.advance_to(tick(100));
  EXPECT_EQ(sink.changes, (std::vector<SpeakerChange>{
                              {tick(1), 2711}, {tick(4), 0}, {tick(6), 1491}, {tick(7), 0}}));
  EXPECT_FALSE(engine.engine_running());
  EXPECT_EQ(engine.ticks_run(), 7);
}

TEST(SoundEngine, RunsOnlyTheTicksThatAreDue) {
  RecordingToneSink sink;
  SoundEngine engine(sink);
  engine.try_queue(ToneEntry{true, 5, 440});
  engine.start_engine(kStart);
  engine.advance_to(tick(1) - 1);
  EXPECT_TRUE(sink.changes.empty());
  EXPECT_EQ(engine.waiting_notes(), 1);
  engine.advance_to(tick(3));
  EXPECT_EQ(engine.ticks_run(), 3);
  EXPECT_EQ(engine.waiting_notes(), 0);
  EXPECT_EQ(engine.remaining_ticks(), 3);
  EXPECT_EQ(engine.next_tick_ns(), tick(4));
}

TEST(SoundEngine, BusyWhileTwoNotesWaitOrTwoTicksRemain) {
  struct Case {
    std::vector<ToneEntry> queued;
    int ticks_run;
    bool busy;
  };
  const ToneEntry note{true, 3, 440};
  const ToneEntry tail{false, 3, 0};
  for (const Case& c :
       {Case{{}, 0, false}, Case{{note}, 0, false}, Case{{note, note}, 0, true},
        Case{{note, tail, tail}, 0, false}, Case{{note}, 1, true}, Case{{note}, 2, true},
        Case{{note}, 3, false}, Case{{note, note}, 3, false}, Case{{note, note}, 2, true}}) {
    RecordingToneSink sink;
    SoundEngine engine(sink);
    for (const ToneEntry& entry : c.queued) engine.try_queue(entry);
    engine.start_engine(kStart);
    engine.advance_to(tick(c.ticks_run));
    EXPECT_EQ(engine.is_busy(), c.busy) << c.queued.size() << " queued, " << c.ticks_run;
  }
}

// The deadlines the engine gives out agree with running it tick by tick: the next change of the
// speaker, and the first tick that leaves it not busy, from every tick of every queue.
TEST(SoundEngine, PredictsItsNextChangeAndItsNotBusyTickFromAnyTick) {
  const ToneEntry note{true, 3, 440};
  const ToneEntry one_tick{true, 1, 600};
  const ToneEntry tail{false, 2, 0};
  const std::vector<std::vector<ToneEntry>> queues = {
      {note},       {note, note}, {note, tail, note, tail, note},  {one_tick, one_tick, one_tick},
      {note, tail}, {tail, note}, {one_tick, note, one_tick, tail}};
  for (std::size_t q = 0; q < queues.size(); ++q) {
    for (int from = 0; from < 16; ++from) {
      RecordingToneSink sink;
      SoundEngine engine(sink);
      for (const ToneEntry& entry : queues[q]) engine.try_queue(entry);
      engine.start_engine(kStart);
      engine.advance_to(tick(from));
      if (!engine.engine_running()) break;
      const std::int64_t next_change = engine.next_change_ns();
      const std::int64_t not_busy = engine.not_busy_ns();
      const std::size_t changes_before = sink.changes.size();
      std::int64_t first_quiet = engine.is_busy() ? -1 : tick(from);
      std::int64_t first_change = -1;
      for (std::int64_t k = from + 1; engine.engine_running(); ++k) {
        engine.advance_to(tick(k));
        if (first_change < 0 && sink.changes.size() > changes_before) first_change = tick(k);
        if (first_quiet < 0 && !engine.is_busy()) first_quiet = tick(k);
      }
      EXPECT_EQ(next_change, first_change) << "queue " << q << " from tick " << from;
      EXPECT_EQ(not_busy, first_quiet) << "queue " << q << " from tick " << from;
    }
  }
}

TEST(SoundEngine, StopAllSoundEmptiesTheQueueAndSilencesAtOnce) {
  RecordingToneSink sink;
  SoundEngine engine(sink);
  for (int i = 0; i < 4; ++i) engine.try_queue(ToneEntry{true, 10, 440});
  engine.start_engine(kStart);
  engine.advance_to(tick(5));
  engine.stop_all_sound(tick(5) + 300);
  EXPECT_EQ(sink.changes.back(), (SpeakerChange{tick(5) + 300, 0}));
  EXPECT_FALSE(engine.engine_running());
  EXPECT_TRUE(engine.queue().empty());
  EXPECT_EQ(engine.waiting_notes(), 0);
  EXPECT_EQ(engine.remaining_ticks(), 0);
}

TEST(SoundEngine, RestartsFromTheNewStartTime) {
  RecordingToneSink sink;
  SoundEngine engine(sink);
  engine.try_queue(ToneEntry{true, 1, 440});
  engine.start_engine(0);
  engine.advance_to(kStart);
  engine.try_queue(ToneEntry{true, 1, 800});
  engine.start_engine(kStart);
  engine.advance_to(tick(1));
  EXPECT_EQ(sink.changes.back(), (SpeakerChange{tick(1), 1491}));
}

}  // namespace
}  // namespace zorb
