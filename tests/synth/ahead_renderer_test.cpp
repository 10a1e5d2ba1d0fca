#include "synth/ahead_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/manual_clock.h"
#include "synth/synth_reference.h"

namespace zorb::host {
namespace {

constexpr std::uint32_t kRate = 48'000;
constexpr std::int64_t kStartNs = 10 * kNanosPerSecond;
constexpr std::int64_t kTickNs = 2048 * kNanosPerSecond / 1'193'182;
constexpr std::int64_t kLeadNs = 5 * kNanosPerMilli;
constexpr std::int64_t kLatencyNs = 200 * kNanosPerMilli;
constexpr std::int64_t kLingerNs = 100 * kNanosPerMilli;
constexpr std::int64_t kAheadNs = 1 * kNanosPerSecond;
// What the first sample written plays, when a sound starts the stream at kStartNs.
constexpr std::int64_t kFirstNs = kStartNs - kLeadNs;

std::int64_t samples(std::int64_t ns) {
  return (ns * kRate + kNanosPerSecond / 2) / kNanosPerSecond;
}

// A playback stream as the renderer drives it: what it holds to play, in order, and how often it
// was started and stopped.
class Stream {
 public:
  void play(const AheadRenderer::Piece& piece) {
    ++pieces_;
    if (piece.stop) {
      EXPECT_TRUE(running_) << "stopped while stopped";
      running_ = false;
      ++stops_;
    }
    ASSERT_LE(piece.rewind_samples, static_cast<std::int64_t>(written_.size()));
    written_.resize(written_.size() - static_cast<std::size_t>(piece.rewind_samples));
    written_.insert(written_.end(), piece.samples.begin(), piece.samples.end());
    if (piece.start) {
      EXPECT_FALSE(running_) << "started while running";
      running_ = true;
      ++starts_;
      start_at_.push_back(written_.size() - piece.samples.size());
    }
  }

  const std::vector<float>& written() const { return written_; }
  bool running() const { return running_; }
  int starts() const { return starts_; }
  int stops() const { return stops_; }
  int pieces() const { return pieces_; }
  // Where in what was written each start began.
  const std::vector<std::size_t>& start_at() const { return start_at_; }

 private:
  std::vector<float> written_;
  std::vector<std::size_t> start_at_;
  bool running_ = false;
  int starts_ = 0;
  int stops_ = 0;
  int pieces_ = 0;
};

class AheadRendering : public ::testing::Test {
 protected:
  AheadRendering() { renderer_.prepare(); }

  // One call, as the stream's thread makes it when woken; the time it asked to be woken.
  std::int64_t step() {
    const AheadRenderer::Piece piece = renderer_.next();
    stream_.play(piece);
    return piece.wake_ns;
  }
  // Calls whenever asked, up to `until_ns` on the clock.
  void run_until(std::int64_t until_ns) {
    for (std::int64_t wake = step(); wake <= until_ns; wake = step()) {
      clock_.set(std::max(wake, clock_.now_ns()));
    }
    clock_.set(until_ns);
  }
  // Notes of `ticks` each from `at_ns` on, as the engine gives them: each change as the entry is
  // queued, then the silence after the last.
  void queue_notes(std::int64_t at_ns, const std::vector<std::uint32_t>& periods, int ticks) {
    for (const std::uint32_t period : periods) {
      inbox_.push(at_ns, period);
      at_ns += ticks * kTickNs;
    }
    inbox_.push(at_ns, 0);
  }
  // The changes queue_notes() gives, at their samples in a stream whose sample `first_sample`
  // plays the clock time `first_ns`.
  static std::vector<SampleChange> notes_at(std::int64_t at_ns,
                                            const std::vector<std::uint32_t>& periods, int ticks,
                                            std::int64_t first_sample = 0,
                                            std::int64_t first_ns = kFirstNs) {
    std::vector<SampleChange> changes;
    for (std::size_t i = 0; i <= periods.size(); ++i) {
      const std::int64_t note_ns = at_ns + static_cast<std::int64_t>(i) * ticks * kTickNs;
      changes.push_back(
          {first_sample + samples(note_ns - first_ns), i < periods.size() ? periods[i] : 0u});
    }
    return changes;
  }

  testing::ManualClock clock_{kStartNs};
  ToneInbox inbox_;
  AheadRenderer renderer_{clock_, kRate, inbox_, {kLeadNs, kLatencyNs, kLingerNs, kAheadNs}};
  Stream stream_;
};

const std::vector<std::uint32_t> kTune = {2711, 2152, 1809, 1355, 1809};

TEST_F(AheadRendering, WritesASoundWholeInOnePieceAndStopsTheStreamOnceItHasPlayed) {
  queue_notes(kStartNs + kTickNs, kTune, 7);
  const std::int64_t wake = step();
  EXPECT_EQ(stream_.starts(), 1);
  const std::int64_t end_ns = kStartNs + kTickNs + 35 * kTickNs + kLatencyNs + kLingerNs;
  EXPECT_EQ(static_cast<std::int64_t>(stream_.written().size()), samples(end_ns - kFirstNs));
  EXPECT_EQ(stream_.written(),
            reference(kRate, notes_at(kStartNs + kTickNs, kTune, 7), stream_.written().size()));
  // Stopped while what it takes ahead is still silence that was written.
  EXPECT_NEAR(static_cast<double>(wake), static_cast<double>(end_ns - kLatencyNs), 1e5);
  clock_.set(wake - kNanosPerMilli);
  EXPECT_EQ(step(), wake);  // not yet played: nothing to do
  EXPECT_TRUE(stream_.running());
  clock_.set(wake);
  EXPECT_EQ(step(), AheadRenderer::kNever);
  EXPECT_EQ(stream_.stops(), 1);
  EXPECT_EQ(step(), AheadRenderer::kNever);  // stopped, nothing comes: nothing runs
  EXPECT_EQ(stream_.pieces(), 4);
}

// The engine queues the next tune while the last note of one still sounds: it starts where that
// one ends, over the silence already written after it, and the stream plays on.
TEST_F(AheadRendering, AnEntryQueuedBehindTheLastJoinsItWithoutAStop) {
  queue_notes(kStartNs + kTickNs, kTune, 7);
  step();
  clock_.advance(30 * kTickNs);
  const std::int64_t second_ns = kStartNs + kTickNs + 35 * kTickNs;
  queue_notes(second_ns, {1000, 1100}, 9);
  run_until(kStartNs + 2 * kNanosPerSecond);
  EXPECT_EQ(stream_.starts(), 1);
  EXPECT_EQ(stream_.stops(), 1);
  std::vector<SampleChange> expected = notes_at(kStartNs + kTickNs, kTune, 7);
  expected.pop_back();
  for (const SampleChange& change : notes_at(second_ns, {1000, 1100}, 9)) {
    expected.push_back(change);
  }
  EXPECT_EQ(stream_.written(), reference(kRate, expected, stream_.written().size()));
}

TEST_F(AheadRendering, ASoundSoonAfterAnotherPlaysAtItsTimeInTheSameRun) {
  queue_notes(kStartNs + kTickNs, kTune, 7);
  step();
  const std::int64_t later_ns = kStartNs + 80 * kTickNs;  // 76 ms after the first ends
  clock_.set(later_ns - kTickNs);
  queue_notes(later_ns, {1000}, 33);
  run_until(kStartNs + 2 * kNanosPerSecond);
  EXPECT_EQ(stream_.starts(), 1);
  std::vector<SampleChange> expected = notes_at(kStartNs + kTickNs, kTune, 7);
  for (const SampleChange& change : notes_at(later_ns, {1000}, 33)) {
    expected.push_back(change);
  }
  EXPECT_EQ(stream_.written(), reference(kRate, expected, stream_.written().size()));
}

// play_tone(f, 0) in the middle of music: silent from that moment, whatever was written for
// later.
TEST_F(AheadRendering, SilenceTakesBackWhatWasWrittenForLater) {
  queue_notes(kStartNs + kTickNs, {2711, 1809}, 300);
  step();
  const std::int64_t stop_ns = kStartNs + 333 * kNanosPerMilli;
  clock_.set(stop_ns);
  inbox_.silence_from(stop_ns);
  run_until(kStartNs + 2 * kNanosPerSecond);
  EXPECT_EQ(stream_.stops(), 1);
  const std::vector<SampleChange> expected = {{samples(kTickNs + kLeadNs), 2711},
                                              {samples(stop_ns - kFirstNs), 0}};
  ASSERT_EQ(static_cast<std::int64_t>(stream_.written().size()),
            samples(stop_ns - kFirstNs + kLatencyNs + kLingerNs));
  EXPECT_EQ(stream_.written(), reference(kRate, expected, stream_.written().size()));
}

TEST_F(AheadRendering, ALongSoundIsWrittenAheadOfTheClockInTurns) {
  queue_notes(kStartNs + kTickNs, {2711, 1809, 1355}, 2000);  // 3.4 s each
  std::int64_t wake = step();
  std::size_t longest = stream_.written().size();
  while (wake != AheadRenderer::kNever) {
    clock_.set(wake);
    const std::size_t before = stream_.written().size();
    wake = step();
    longest = std::max(longest, stream_.written().size() - before);
    EXPECT_LE(static_cast<std::int64_t>(stream_.written().size()),
              samples(clock_.now_ns() - kFirstNs + kAheadNs + kLatencyNs + kLingerNs));
  }
  EXPECT_LE(static_cast<std::int64_t>(longest),
            samples(kLeadNs + kAheadNs + kLatencyNs + kLingerNs));
  EXPECT_LE(stream_.pieces(), 25);
  EXPECT_EQ(stream_.written(),
            reference(kRate, notes_at(kStartNs + kTickNs, {2711, 1809, 1355}, 2000),
                      stream_.written().size()));
}

TEST_F(AheadRendering, SilenceAloneStartsNothing) {
  inbox_.push(kStartNs + kTickNs, 0);
  inbox_.silence_from(kStartNs);
  inbox_.push(kStartNs + kTickNs, 20);  // above hearing: silent
  EXPECT_EQ(step(), AheadRenderer::kNever);
  EXPECT_EQ(stream_.starts(), 0);
  EXPECT_TRUE(stream_.written().empty());
}

// The stream was stopped: the next sound starts it again with its first change on the first
// sample written, so the stream's latency is all that delays it.
TEST_F(AheadRendering, AfterAStopTheNextSoundStartsAtItsFirstSample) {
  queue_notes(kStartNs + kTickNs, kTune, 7);
  run_until(kStartNs + 10 * kNanosPerSecond);
  const std::size_t first_run = stream_.written().size();
  const std::int64_t again_ns = clock_.now_ns();
  queue_notes(again_ns + kTickNs, {1000, 1200}, 7);
  run_until(kStartNs + 20 * kNanosPerSecond);
  ASSERT_EQ(stream_.starts(), 2);
  ASSERT_EQ(stream_.stops(), 2);
  EXPECT_EQ(stream_.start_at()[1], first_run);
  std::vector<SampleChange> expected = notes_at(kStartNs + kTickNs, kTune, 7);
  for (const SampleChange& change :
       notes_at(again_ns + kTickNs, {1000, 1200}, 7, static_cast<std::int64_t>(first_run),
                again_ns - kLeadNs)) {
    expected.push_back(change);
  }
  EXPECT_EQ(stream_.written(), reference(kRate, expected, stream_.written().size()));
}

// The stream opened late: what is over is not heard, what still sounds is heard for the rest
// of its length.
TEST_F(AheadRendering, ASoundFoundLongAfterItBeganPlaysFromWhereItsTimeLineStands) {
  inbox_.push(kStartNs - kNanosPerSecond, 1355);
  inbox_.push(kStartNs + 200 * kNanosPerMilli, 0);
  run_until(kStartNs + 2 * kNanosPerSecond);
  EXPECT_EQ(stream_.written(),
            reference(kRate, {{0, 1355}, {samples(kLeadNs + 200 * kNanosPerMilli), 0}},
                      stream_.written().size()));
}

TEST_F(AheadRendering, AFullInboxStillEndsInTheLastStatePushed) {
  for (std::size_t i = 0; i < 2 * ToneInbox::kRingSize; ++i) {
    inbox_.push(kStartNs + static_cast<std::int64_t>(i) * kTickNs, i % 2 == 0 ? 2711 : 0);
  }
  inbox_.push(kStartNs + 5 * kNanosPerSecond, 0);
  run_until(kStartNs + 10 * kNanosPerSecond);
  EXPECT_FALSE(stream_.running());
}

}  // namespace
}  // namespace zorb::host
