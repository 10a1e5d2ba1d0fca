/*
 * Plays one fixed run of input calls through a journaling wrapper, checks the text it writes, then
 * parses that text and replays the journal. Each call passes through the wrapper to scripted
 * controls that answer from queues, and the answer is stored under the current frame. A key poll
 * or key wait opens the next frame, so frame 0 holds what comes earlier. Replay needs the same
 * calls in the same order.
 */
#include "support/input_journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "support/scripted_controls.h"

namespace zorb::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Two frames of play as the frame loop makes its calls, after one stray reading before any poll.
class Journal : public ::testing::Test {
 protected:
  Journal() {
    // The explicit length keeps the H, since a plain literal would end at the zero byte. The third
    // key holds the quote, backslash and semicolon that the journal's own syntax uses.
    scripted.keys = {"x", std::string("\0H", 2), "\"\\;\xff"};
    // There are five axis calls for these four readings: the first goes to axis 1, and the last
    // finds the queue empty and gets 75.
    scripted.axis_readings = {75, 0, 0, 150};
    scripted.press(2);
  }

  template <class Controls>
  static void play_two_frames_and_a_wait(Controls& controls) {
    controls.joystick_axis(1);
    for (int frame = 0; frame < 2; ++frame) {
      controls.read_key();
      controls.joystick_axis(0);
      controls.joystick_axis(0);
      controls.joystick_button(0);
      controls.joystick_button(4);
    }
    controls.wait_key();
  }

  EventLog log;
  ScriptedControls scripted{log};
  InputJournal journal;
  JournalingControls journaling{scripted, journal};
};

TEST_F(Journal, WritesEachCallWithWhatItReturnedALineAFrame) {
  play_two_frames_and_a_wait(journaling);
  EXPECT_EQ(journal.text(),
            "frame 0: axis 1 = 75\n"
            "frame 1: key \"x\"; axis 0 = 0; axis 0 = 0; button 0 = 0; button 4 = -1\n"
            "frame 2: key \"\\x00H\"; axis 0 = 150; axis 0 = 75; button 0 = 0; button 4 = 0\n"
            "frame 3: wait \"\\x22\\x5c\\x3b\\xff\"\n");
}

TEST_F(Journal, OpensAFrameAtEveryKeyPollBeforeThePollIsMade) {
  std::vector<std::string> seen;
  // The log has one stray reading before frame 1, then five calls a frame, hence 1, 6 and 11.
  // Counting the poll itself would give 2, 7 and 12.
  journaling.on_frame = [&](int frame) {
    seen.push_back(std::to_string(frame) + " after " + std::to_string(log.size()) + " calls");
  };
  play_two_frames_and_a_wait(journaling);
  EXPECT_THAT(seen, ElementsAre("1 after 1 calls", "2 after 6 calls", "3 after 11 calls"));
}

TEST_F(Journal, ItsTextReadsBackAsTheSameJournal) {
  play_two_frames_and_a_wait(journaling);
  EXPECT_EQ(InputJournal::parse(journal.text()).frames(), journal.frames());
  journaling.read_key();  // a last poll with nothing in the queue: ""
  EXPECT_EQ(InputJournal::parse(journal.text()).frames(), journal.frames());
}

TEST_F(Journal, ReplayReturnsWhatWasRecordedAndOpensTheSameFrames) {
  play_two_frames_and_a_wait(journaling);
  const InputJournal recorded = journal;
  InputJournal again;
  ReplayControls replay(recorded);
  JournalingControls rewritten(replay, again);
  std::vector<int> frames;
  replay.on_frame = [&](int frame) { frames.push_back(frame); };
  play_two_frames_and_a_wait(rewritten);
  EXPECT_EQ(again.frames(), recorded.frames());
  EXPECT_THAT(frames, ElementsAre(1, 2, 3));
}

TEST_F(Journal, ReplayEndsTheRunWhenNoCallIsLeftForAKeyPoll) {
  play_two_frames_and_a_wait(journaling);
  ReplayControls replay(journal);
  play_two_frames_and_a_wait(replay);
  EXPECT_THROW(replay.read_key(), ProgramEnd);
}

TEST_F(Journal, ReplayRefusesACallOtherThanTheOneRecordedNamingTheFrame) {
  play_two_frames_and_a_wait(journaling);
  ReplayControls replay(journal);
  replay.joystick_axis(1);
  replay.read_key();
  replay.joystick_axis(0);
  try {
    // The second axis 0 reading of frame 1 is next in the journal, so this call must throw.
    replay.joystick_button(0);
    FAIL() << "a button read where the journal has a stick reading";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "frame 1: the game called button 0 where the journal has axis 0 = 0");
  }
}

TEST(JournalText, ParseNamesTheLineItCannotRead) {
  // The first line of each text is good; the second has an unknown call, a skipped frame number or
  // a bad hex digit.
  for (const char* text :
       {"frame 1: key \"x\"\nframe 2: stick 0 = 1\n", "frame 1: key \"x\"\nframe 3: key \"y\"\n",
        "frame 1: key \"x\"\nframe 2: key \"\\xg0\"\n"}) {
    try {
      InputJournal::parse(text);
      FAIL() << "accepted " << text;
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(), HasSubstr("journal line 2: ")) << text;
    }
  }
}

}  // namespace
}  // namespace zorb::testing
