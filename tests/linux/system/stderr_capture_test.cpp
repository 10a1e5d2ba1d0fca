/*
 * Checks what is left to show of the standard error text held back during a run: lines that begin
 * with "ALSA lib" are taken out, whether or not a log is enabled, while an enabled log gets all
 * the lines.
 */
#include "linux/system/stderr_capture.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "linux/system/run_log.h"
#include "support/file_text.h"

namespace zorb::host {
namespace {

TEST(StderrCapture, TheSoundLibrarysChatterIsDroppedAndEveryLineLogged) {
  const int file = memfd_create("log", 0);
  ASSERT_GE(file, 0);
  RunLog log(dup(file));
  const std::string held_back =
      "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n"
      "a library complains\n"
      "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\r\n"
      "not ALSA lib at the start\n"
      "no line end";
  // The last line stays without a line end in the shown text but gains one in the log, where the
  // "\r" before a line end is also gone.
  EXPECT_EQ(shown_after_the_run(held_back, log),
            "a library complains\nnot ALSA lib at the start\nno line end");
  log.finish();
  EXPECT_EQ(testing::whole_file(file),
            "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n"
            "a library complains\n"
            "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n"
            "not ALSA lib at the start\n"
            "no line end\n");
  close(file);
}

TEST(StderrCapture, WithoutALogTheChatterIsDroppedAllTheSame) {
  RunLog no_log;
  EXPECT_FALSE(no_log.enabled());
  EXPECT_EQ(shown_after_the_run("ALSA lib x\nkept\n", no_log), "kept\n");
}

}  // namespace
}  // namespace zorb::host
