/*
 * Drives MusicPlayer with a clock moved by hand, a sink that records the speaker's changes and a
 * counter of screen refreshes. Texts, tones and beeps are queued as entries, the engine plays them
 * on numbered ticks, and the tests compare both the recorded changes and the time at which a call
 * returns. Calls move the clock only when they wait, for an earlier sound to near its end or for
 * room in the queue. Settings made by one text stay in the player for the next.
 */
#include "console/music_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/music_sites.h"
#include "console/runtime_error.h"
#include "support/counting_refresh.h"
#include "support/manual_clock.h"
#include "support/recording_tone_sink.h"

namespace zorb {
namespace {

using testing::SpeakerChange;

// Time of the k-th tick of an engine started at time 0. After a stop the engine counts from a new
// start, so expected times there add this to the restart time.
std::int64_t tick(std::int64_t k) {
  return engine_tick_ns(0, k);
}

constexpr std::uint32_t kC4 = 1139;  // timer periods of 1047 Hz, 1175 Hz, 500 Hz, 600 Hz, 800 Hz
constexpr std::uint32_t kD4 = 1015;
constexpr std::uint32_t k500 = 2386;
constexpr std::uint32_t k600 = 1988;
constexpr std::uint32_t k800 = 1491;

class MusicPlayerTest : public ::testing::Test {
 protected:
  // Lets everything queued play out and gives the speaker's changes.
  const std::vector<SpeakerChange>& played_out() {
    // Far longer than the music these tests queue. Moving the clock runs no ticks by itself, so
    // the status() call brings the engine up to the new time.
    clock.advance(1'000 * kNanosPerSecond);
    player.status();
    return sink.changes;
  }

  // Members are built in this order, so the three that the player's constructor takes have to
  // stand above it.
  testing::ManualClock clock{0};
  testing::RecordingToneSink sink;
  testing::CountingRefresh screen;
  MusicPlayer player{clock, sink, screen};
};

TEST_F(MusicPlayerTest, NineNoteTextReturnsOnTick56WithTheNinthStillToCome) {
  // Tempo 255 and length 62 give 6 units, of which 5 sound, or 7 ticks, with no silent tail. Eight
  // notes fill ticks 1 to 56, so the call returns on the eighth note's last tick.
  player.play_music("t255 l62 o1 fcdefcefd");
  EXPECT_EQ(clock.now_ns(), tick(56));
  const EngineStatus status = player.status();
  EXPECT_EQ(status.waiting_notes, 1);
  EXPECT_EQ(status.remaining_ticks, 1);
  EXPECT_EQ(clock.sleeps(), 1);  // one sleep, straight to the tick it returns on
  EXPECT_EQ(screen.refreshes, 1);
  const std::vector<SpeakerChange>& changes = played_out();
  // Nine note starts and one closing silence; with no tails the notes follow each other directly.
  ASSERT_EQ(changes.size(), 10U);
  std::int64_t k = 1;  // every note lasts 7 ticks
  for (std::size_t i = 0; i < 9; ++i, k += 7) EXPECT_EQ(changes[i].at_ns, tick(k));
  EXPECT_EQ(changes.back(), (SpeakerChange{tick(64), 0}));
}

// The speaker can take a whole text in one piece: each call hands on what it queued once it has
// queued it all, also behind music already playing, and before it waits.
TEST_F(MusicPlayerTest, EachCallHandsItsChangesOnWholeBeforeItWaits) {
  player.play_music("mb c");
  // handed_on_at is compared with the number of changes recorded at each hand-on, so equality with
  // the current size means that nothing was added afterwards.
  const std::size_t first = sink.changes.size();
  ASSERT_EQ(sink.handed_on_at, (std::vector<std::size_t>{first}));
  player.play_music("mb t255 l62 cdefgab");
  EXPECT_EQ(sink.handed_on_at, (std::vector<std::size_t>{first, sink.changes.size()}));
  // This text waits in the foreground. Its hand-on count still equals the final size after the
  // call, which shows that the wait added no changes.
  player.play_music("mf t255 l62 o1 fcdefcefd");
  EXPECT_EQ(sink.handed_on_at.at(2), sink.changes.size());
  EXPECT_GE(clock.sleeps(), 1);
  player.stop_all_sound();
  EXPECT_EQ(sink.handed_on_at.back(), sink.changes.size());
}

// Wakes up two and a half ticks after every deadline.
class LateClock final : public Clock {
 public:
  std::int64_t now_ns() const override { return now_; }
  void sleep_until(std::int64_t deadline_ns) override {
    // The max keeps time from running backwards when the deadline has already passed.
    now_ = std::max(now_, deadline_ns) + tick(5) / 2;
  }

 private:
  std::int64_t now_ = 0;
};

TEST(MusicPlayerLateWakeUps, WaitEndsAtTheFirstWakeUpAfterTheTickThatEndedIt) {
  LateClock clock;
  testing::RecordingToneSink sink;
  testing::CountingRefresh screen;
  MusicPlayer player(clock, sink, screen);
  player.play_music("t255 l62 o1 fcdefcefd");
  // Tick 56 left the engine not busy; by tick 57 the ninth note keeps it busy again. The wait
  // slept once, to tick 56, and woke late.
  EXPECT_EQ(clock.now_ns(), tick(56) + tick(5) / 2);
  EXPECT_TRUE(player.status().busy);
}

TEST_F(MusicPlayerTest, OneNoteTextReturnsAtOnceAndPlaysOn) {
  player.play_music("c");
  EXPECT_EQ(clock.now_ns(), 0);
  EXPECT_EQ(clock.sleeps(), 0);
  EXPECT_EQ(screen.refreshes, 0);
  // The note is 200 units, split into 175 sounding and 25 silent, or 262 and 37 ticks. The
  // sounding part starts on tick 1 and ends at 263, the tail ends at 300, and the end of the queue
  // records silence once more.
  EXPECT_EQ(played_out(),
            (std::vector<SpeakerChange>{{tick(1), kC4}, {tick(263), 0}, {tick(300), 0}}));
}

TEST_F(MusicPlayerTest, EmptyTextWaitsForEarlierSoundToComeWithinANoteOfItsEnd) {
  player.play_music("c");
  clock.set(tick(5));
  // The sounding part covers ticks 1 to 262 and the wait ends on the last of them; the silent tail
  // is not waited for.
  player.play_music("");
  EXPECT_EQ(clock.now_ns(), tick(262));
}

TEST_F(MusicPlayerTest, BackgroundModeReturnsAsSoonAsAllIsQueued) {
  player.play_music("mb c d e");
  // The empty text is still in background mode, because the setting outlives the text that made
  // it. No tick has run yet, so the three notes are all waiting.
  player.play_music("");
  EXPECT_EQ(clock.now_ns(), 0);
  EXPECT_EQ(player.status().waiting_notes, 3);
}

// The speaker's whole time line is in the sink as soon as the music is queued: it plays on its
// ticks however late any thread wakes, and no thread has to run the ticks for it.
TEST_F(MusicPlayerTest, QueuedMusicReachesTheSpeakerWholeWithoutFurtherCalls) {
  player.play_music("mb t255 l62 ml cdefg");
  EXPECT_EQ(clock.now_ns(), 0);
  // Legato turns 6 units into 9 ticks without a tail, so the notes start on ticks 1, 10, 19, 28
  // and 37 and the silence comes at 46.
  ASSERT_EQ(sink.changes.size(), 6U);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(sink.changes[i].at_ns, tick(1 + 9 * static_cast<std::int64_t>(i)));
  }
  EXPECT_EQ(sink.changes.back(), (SpeakerChange{tick(46), 0}));
}

TEST_F(MusicPlayerTest, NotesQueuedBehindASoundingNoteReachTheSpeakerAtOnceOnTheirTicks) {
  player.play_music("mb c");
  // The new text arrives in mid-note. Its first note starts at tick 300, where the first note's
  // tail ends, so no closing silence stands there as it does when that note plays alone.
  clock.set(tick(100));
  player.play_music("mb t255 l62 ml cd");
  EXPECT_EQ(
      sink.changes,
      (std::vector<SpeakerChange>{
          {tick(1), kC4}, {tick(263), 0}, {tick(300), kC4}, {tick(309), kD4}, {tick(318), 0}}));
}

// A stop in a long note takes back its end; music after it plays on ticks of its own.
TEST_F(MusicPlayerTest, MusicAfterAStopDuringALongNotePlaysOnItsOwnTicks) {
  player.play_music("mb t32 l1 ml c..");  // 13 s
  // The extra 7 ns put the stop between two ticks, which tells an engine counting from the stop
  // apart from one that keeps its old ticks.
  clock.set(tick(1000) + 7);
  player.stop_all_sound();
  player.play_music("mb t255 l62 cd");  // legato from the text before: 9 ticks a note
  const std::int64_t restart = tick(1000) + 7;
  EXPECT_EQ(sink.changes, (std::vector<SpeakerChange>{{tick(1), kC4},
                                                      {restart, 0},
                                                      {restart + tick(1), kC4},
                                                      {restart + tick(10), kD4},
                                                      {restart + tick(19), 0}}));
}

// Waits, queue-full retries, beeps and stops in any mix keep the sink's order (the recording
// sink checks it) and end in silence.
TEST_F(MusicPlayerTest, GameCallsOfEveryKindKeepTheSpeakersTimeLineInOrder) {
  for (int round = 0; round < 6; ++round) {
    player.play_music("t255 l62 o3 cdefgab");
    EXPECT_LE(player.status().waiting_notes, 1);
    player.play_tone(500, 0.2F);
    player.beep();
    // These 43 notes are one entry each, more than the queue holds, so the call has to retry; the
    // switch to mf in the middle also makes it wait at the end.
    player.play_music("mb o4 c d e mf " + std::string(40, 'c'));
    clock.advance(tick(3 * round));
    if (round % 2 == 1) player.stop_all_sound();
  }
  player.play_music("");
  // After the stop the last change must be silence and must not lie in the future, or a sound
  // could still follow.
  player.stop_all_sound();
  EXPECT_EQ(sink.changes.back().period_clocks, 0U);
  EXPECT_LE(sink.changes.back().at_ns, clock.now_ns());
}

TEST_F(MusicPlayerTest, GameSideCallsSeeTheEngineBroughtUpToNow) {
  player.play_music("mb c");
  clock.set(tick(100));
  const EngineStatus status = player.status();
  // The tick now running counts as remaining: ticks 1 to 99 are done, and 262 - 99 = 163.
  EXPECT_EQ(status.remaining_ticks, 163);
  EXPECT_EQ(status.ticks_run, 100);
}

TEST_F(MusicPlayerTest, IntroPairsOfTonesTake66TicksAndJoinWithoutAGap) {
  std::vector<std::int64_t> returns;
  for (int c = 1; c <= 10; ++c) {
    player.play_tone(100 * c, 1);
    returns.push_back(clock.now_ns());
    player.play_tone(500, 1);
    returns.push_back(clock.now_ns());
  }
  EXPECT_EQ(returns[0], 0);
  EXPECT_EQ(returns[1], 0);
  // A tone of duration 1 is 22 units, or 33 ticks. From the third call on, each returns on the
  // last tick of the tone before the one still waiting, so the next joins on without a gap.
  for (std::size_t i = 2; i < returns.size(); ++i) {
    EXPECT_EQ(returns[i], tick(33 * static_cast<std::int64_t>(i - 1))) << "call " << i;
  }
  const std::vector<SpeakerChange>& changes = played_out();
  ASSERT_EQ(changes.size(), 21U);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(changes[i].at_ns, tick(1 + 33 * static_cast<std::int64_t>(i)));
  }
  EXPECT_EQ(changes.back(), (SpeakerChange{tick(661), 0}));
}

TEST_F(MusicPlayerTest, ToneWhileNothingSoundsReturnsAtOnceAndSounds33Ticks) {
  player.play_tone(500, 1);
  EXPECT_EQ(clock.now_ns(), 0);
  EXPECT_EQ(played_out(), (std::vector<SpeakerChange>{{tick(1), k500}, {tick(34), 0}}));
}

TEST_F(MusicPlayerTest, ToneWaitsForTheLastTickOfTheToneSounding) {
  player.play_tone(500, 1);
  clock.set(tick(10));
  player.play_tone(600, 1);
  EXPECT_EQ(clock.now_ns(), tick(33));
  EXPECT_EQ(played_out(),
            (std::vector<SpeakerChange>{{tick(1), k500}, {tick(34), k600}, {tick(67), 0}}));
}

TEST_F(MusicPlayerTest, ZeroDurationSilencesAtOnceInTheMiddleOfMusic) {
  player.play_music("mb c d e");
  // The 5 ns past the tick show that the silence takes effect at the moment of the call and not on
  // the next tick.
  clock.set(tick(100) + 5);
  player.play_tone(440, 0);
  EXPECT_EQ(sink.changes.back(), (SpeakerChange{tick(100) + 5, 0}));
  const EngineStatus status = player.status();
  EXPECT_FALSE(status.engine_running);
  EXPECT_EQ(status.queued_entries, 0U);
  EXPECT_EQ(status.waiting_notes, 0);
}

TEST_F(MusicPlayerTest, TooShortToneDoesNothingAndDoesNotWait) {
  player.play_tone(500, 1);
  player.play_tone(500, 1);
  // The engine has to be busy here, or the short tone's immediate return would prove nothing. Its
  // 0.22 units round to 0, so it is neither queued nor waited for.
  ASSERT_TRUE(player.status().busy);
  player.play_tone(440, 0.01F);
  EXPECT_EQ(clock.now_ns(), 0);
  EXPECT_EQ(player.status().queued_entries, 2U);
}

TEST(MusicPlayerTones, FrequencyRules) {
  struct Case {
    int frequency;
    float duration;
    bool fatal;
    std::vector<SpeakerChange> played;
  };
  // Frequency 0 is a pause that still takes its 33 ticks, and 37 to 32767 is the range that
  // sounds. The duration is looked at first: 20 passes when it is zero or too short to queue, and
  // fails when the tone would sound.
  const std::vector<Case> cases{{0, 1, false, {{tick(1), 0}, {tick(34), 0}}},
                                {37, 1, false, {{tick(1), 32'248}, {tick(34), 0}}},
                                {32'767, 1, false, {{tick(1), 36}, {tick(34), 0}}},
                                {20, 0.01F, false, {}},
                                {20, 0, false, {}},
                                {20, 1, true, {}},
                                {36, 1, true, {}},
                                {1, 1, true, {}},
                                {-5, 1, true, {}},
                                {-32'768, 1, true, {}},
                                {32'768, 1, true, {}}};
  for (const Case& c : cases) {
    // Each case gets a player of its own, so no queued tone carries over into the next.
    testing::ManualClock clock;
    testing::RecordingToneSink sink;
    testing::CountingRefresh screen;
    MusicPlayer player(clock, sink, screen);
    try {
      player.play_tone(c.frequency, c.duration);
      EXPECT_FALSE(c.fatal) << c.frequency << " was accepted";
    } catch (const RuntimeError& error) {
      EXPECT_TRUE(c.fatal) << c.frequency << " failed";
      EXPECT_EQ(error.site().offset, music_site::kToneFrequency);
    }
    clock.advance(kNanosPerSecond);
    player.status();
    EXPECT_EQ(sink.changes, c.played) << c.frequency;
  }
}

TEST_F(MusicPlayerTest, FullQueueRetriesUntilThereIsRoom) {
  // Each note is one entry of 7 ticks and the queue holds 38. The 39th goes in when the first
  // starts on tick 1, the 40th on tick 8, so even background mode can wait here.
  player.play_music("mb t255 l64 ml " + std::string(40, 'c'));
  EXPECT_EQ(clock.now_ns(), tick(8));  // the second entry starts and leaves room for the 40th
  EXPECT_EQ(player.status().queued_entries, 38U);
  const std::vector<SpeakerChange>& changes = played_out();
  ASSERT_EQ(changes.size(), 41U);
  for (std::size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(changes[i], (SpeakerChange{tick(1 + 7 * static_cast<std::int64_t>(i)), kC4}));
  }
}

TEST_F(MusicPlayerTest, FullQueueRetryQueuesOnlyTheTailWhenTheSoundingPartWentIn) {
  // 1 + 18 * 2 entries, then a note whose sounding part is the 38th entry.
  player.play_music("mb t255 l8 ml c mn " + std::string(19, 'c'));
  EXPECT_EQ(clock.now_ns(), tick(1));
  std::vector<std::uint32_t> periods;
  for (const SpeakerChange& change : played_out()) periods.push_back(change.period_clocks);
  // Queueing the whole last note again after the retry would show up as one more kC4. The final 0
  // is the end of the queue, after the last tail's own 0.
  std::vector<std::uint32_t> expected{kC4};
  for (int i = 0; i < 19; ++i) expected.insert(expected.end(), {kC4, 0});
  expected.push_back(0);
  EXPECT_EQ(periods, expected);
  EXPECT_EQ(sink.changes.back().at_ns, tick(1 + 70 + 19 * (61 + 7)));
}

TEST_F(MusicPlayerTest, FailedTextLeavesItsEarlierNotesQueued) {
  EXPECT_THROW(player.play_music("mb c d o9 e"), RuntimeError);
  const EngineStatus status = player.status();
  // Two notes with a tail each. The failure comes before the engine is started, so they stay
  // queued without playing.
  EXPECT_EQ(status.queued_entries, 4U);
  EXPECT_EQ(status.waiting_notes, 2);
  EXPECT_FALSE(status.engine_running);
  // A later wait starts them rather than waiting forever.
  player.play_music("mf");
  // The wait ends on the last tick of the first note, with only the second still waiting.
  EXPECT_EQ(clock.now_ns(), tick(262));
}

TEST_F(MusicPlayerTest, BeepSoundsOnceTheMusicPlayingHasEnded) {
  player.play_music("mb c");
  player.beep();
  EXPECT_EQ(clock.now_ns(), 0);
  // The beep starts at tick 300, after the note's silent tail, and lasts 146 ticks with no tail of
  // its own.
  EXPECT_EQ(played_out(), (std::vector<SpeakerChange>{
                              {tick(1), kC4}, {tick(263), 0}, {tick(300), k800}, {tick(446), 0}}));
}

TEST_F(MusicPlayerTest, BeepWaitsForRoomWithoutRefreshingTheScreenItIsWritingTo) {
  // These 38 notes fill the queue exactly, so the beep gets in when the first one starts on tick
  // 1.
  player.play_music("mb t255 l64 ml " + std::string(38, 'c'));
  player.beep();
  EXPECT_EQ(clock.now_ns(), tick(1));
  EXPECT_EQ(screen.refreshes, 0);
}

TEST_F(MusicPlayerTest, BeepAloneSoundsAtOnceForAQuarterSecond) {
  player.beep();
  EXPECT_EQ(played_out(), (std::vector<SpeakerChange>{{tick(1), k800}, {tick(147), 0}}));
}

}  // namespace
}  // namespace zorb
