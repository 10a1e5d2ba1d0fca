/*
 * Checks an engine that plays a queue of timed tones on a fixed tick. Entries go in with
 * try_queue, start_engine sets the time the ticks count from, and advance_to runs the ticks that
 * are due. A tick takes the next entry once the current one has had its time, and the engine stops
 * when it finds none. Speaker changes reach the sink ahead of the ticks that play them, so what
 * was foretold is compared with a run made one tick at a time.
 */
#include "console/sound_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "console/music_pitch.h"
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
  // Adding up 582 rounded ticks of 1,716,418 ns would give 998,955,276, which is 457 ns short, so
  // the time has to come from the whole tick count and be rounded once.
  EXPECT_EQ(engine_tick_ns(0, 582), 998'955'733);
  EXPECT_EQ(engine_tick_ns(0, 1'193'182), 2'048'000'000'000);
  // Here k * 2048 * 10^9 is about 2.4 * 10^21, so multiplying straight through in 64 bits would
  // overflow.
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
    // A pop from an empty queue returns false and leaves the entry as it was, so the last real
    // one, 100 + 37, is still there to check.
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
  // Tick 1 takes the 440, which lasts through tick 3; the silent entry starts at tick 4, the 800
  // at tick 6, and tick 7 finds the queue empty. A period is 1,193,182 / Hz rounded down: for 440
  // that is 2711.8, giving 2711.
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
  EXPECT_EQ(engine.ticks_run(), 0);
  EXPECT_EQ(engine.waiting_notes(), 1);
  EXPECT_EQ(sink.changes.front(), (SpeakerChange{tick(1), 2711}));  // nothing sounds before it
  engine.advance_to(tick(3));
  EXPECT_EQ(engine.ticks_run(), 3);
  EXPECT_EQ(engine.waiting_notes(), 0);
  // Tick 1 takes the entry with 5 ticks to go, and ticks 2 and 3 take one off each.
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
  // A silent entry does not count as a waiting note, so note, tail, tail is not busy at tick 0. A
  // 3-tick note has 3, 2 and 1 ticks left after ticks 1, 2 and 3, so with at most one note waiting
  // the engine stops being busy at tick 3.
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
    // The longest queue lasts 3 + 2 + 3 + 2 + 3 = 13 ticks and stops at tick 14, so 16 starting
    // points reach the end of each queue.
    for (int from = 0; from < 16; ++from) {
      RecordingToneSink sink;
      SoundEngine engine(sink);
      for (const ToneEntry& entry : queues[q]) engine.try_queue(entry);
      engine.start_engine(kStart);
      engine.advance_to(tick(from));
      if (!engine.engine_running()) break;
      const std::int64_t next_change = engine.next_change_ns();
      const std::int64_t not_busy = engine.not_busy_ns();
      const std::size_t queued_before = engine.queue().size();
      // -1 means not found yet. For two 3-tick notes seen from tick 0, the next change is tick 1
      // and the first tick that is not busy is 3, with one tick left and one note waiting.
      std::int64_t first_quiet = engine.is_busy() ? -1 : tick(from);
      std::int64_t first_change = -1;
      for (std::int64_t k = from + 1; engine.engine_running(); ++k) {
        engine.advance_to(tick(k));
        // The tick that takes the next entry, or finds none and stops.
        const bool changed = engine.queue().size() != queued_before || !engine.engine_running();
        if (first_change < 0 && changed) first_change = tick(k);
        if (first_quiet < 0 && !engine.is_busy()) first_quiet = tick(k);
      }
      EXPECT_EQ(next_change, first_change) << "queue " << q << " from tick " << from;
      EXPECT_EQ(not_busy, first_quiet) << "queue " << q << " from tick " << from;
    }
  }
}

// Runs the engine one tick at a time and writes down what each tick does to the speaker: it takes
// an entry, or finds none and stops.
class TickByTick {
 public:
  explicit TickByTick(SoundEngine& engine) : engine_(engine) {}
  void run_to(std::int64_t now_ns) {
    while (engine_.engine_running() && engine_.next_tick_ns() <= now_ns) {
      const std::size_t queued = engine_.queue().size();
      // Read before the tick, because the tick removes the entry and its frequency is needed
      // afterwards.
      const ToneEntry next = queued > 0 ? engine_.queue().at(0) : ToneEntry{};
      engine_.engine_tick();
      const std::int64_t at = engine_tick_ns(engine_.start_ns(), engine_.ticks_run());
      if (!engine_.engine_running()) {
        played.speaker_change(at, 0);
      } else if (engine_.queue().size() < queued) {
        // The period comes from the frequency alone, so an entry whose first field is false still
        // sounds when it carries a pitch.
        played.speaker_change(at, timer_period(next.frequency));
      }
    }
  }
  void stop_all_sound(std::int64_t now_ns) {
    // Recorded first, because the engine no longer reports that it is running once it has been
    // stopped.
    if (engine_.engine_running()) played.speaker_change(now_ns, 0);
    engine_.stop_all_sound(now_ns);
  }
  RecordingToneSink played;

 private:
  SoundEngine& engine_;
};

// Random scripts of queueing, starting, time passing and stopping, as the game's calls make
// them: the time line the sink was given ahead of time is exactly what the ticks then play.
TEST(SoundEngine, TheTimeLineGivenAheadIsTheOneItsTicksPlay) {
  // A fixed seed lets a failing script be run again; the message gives its number.
  std::mt19937 random(20261221);
  const auto pick = [&](int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(random);
  };
  const std::array<int, 4> pitches = {0, 440, 800, 2000};
  for (int script = 0; script < 300; ++script) {
    RecordingToneSink sink;
    SoundEngine engine(sink);
    TickByTick ticks(engine);
    std::int64_t now = kStart;
    for (int step = 0; step < 40; ++step) {
      const int action = pick(0, 9);
      if (action < 5) {
        const int hz = pitches[static_cast<std::size_t>(pick(0, 3))];
        engine.try_queue(ToneEntry{pick(0, 3) > 0, static_cast<std::uint16_t>(pick(1, 6)), hz});
      } else if (action < 7) {
        engine.start_engine(now);
      } else if (action < 9) {
        // Up to 12 ticks' worth of time passes without being lined up to a tick, so starts and
        // stops can fall between ticks.
        now += pick(0, 12 * 1'716'418);
        ticks.run_to(now);
      } else {
        ticks.stop_all_sound(now);
      }
    }
    // The sink may hold changes later than now; the closing stop has to take them back, or the two
    // lists would differ.
    ticks.stop_all_sound(now);
    EXPECT_EQ(sink.changes, ticks.played.changes) << "script " << script;
  }
}

TEST(SoundEngine, StopAllSoundEmptiesTheQueueAndSilencesAtOnce) {
  RecordingToneSink sink;
  SoundEngine engine(sink);
  for (int i = 0; i < 4; ++i) engine.try_queue(ToneEntry{true, 10, 440});
  engine.start_engine(kStart);
  engine.advance_to(tick(5));
  engine.stop_all_sound(tick(5) + 300);
  // The three waiting notes would have changed the speaker at ticks 11, 21 and 31; nothing of that
  // may remain after this silence.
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
  // Ticks count afresh from the new start, so the 800 sounds one tick after kStart although the
  // engine had already run from time 0.
  engine.start_engine(kStart);
  engine.advance_to(tick(1));
  ASSERT_GE(sink.changes.size(), 2U);
  EXPECT_EQ(sink.changes[sink.changes.size() - 2], (SpeakerChange{tick(1), 1491}));
  EXPECT_EQ(sink.changes.back(), (SpeakerChange{tick(2), 0}));
}

}  // namespace
}  // namespace zorb
