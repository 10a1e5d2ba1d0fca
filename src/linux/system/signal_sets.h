#pragma once

#include <signal.h>

#include <algorithm>
#include <array>

namespace zorb::host {

// The signals the program handles, by what they do to a run.
inline constexpr std::array kCrashSignals{SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                          SIGABRT, SIGTRAP, SIGSYS};
// Every other signal whose default action ends the process ends the run in order; the real-time
// signals join them at run time. SIGINT is one of them: on the terminal Ctrl+C is a key and
// sends none, so any SIGINT that comes was sent from outside (kill, timeout, the Ctrl+C of a
// terminal that only started the run). SIGPIPE is ignored instead.
inline constexpr std::array kEndingSignals{SIGTERM, SIGINT,  SIGHUP,    SIGQUIT, SIGUSR1,
                                           SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                           SIGXFSZ, SIGIO,   SIGSTKFLT, SIGPWR};
inline constexpr std::array kOtherSignals{SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH};

inline bool is_crash_signal(int signal_number) {
  return std::find(kCrashSignals.begin(), kCrashSignals.end(), signal_number) !=
         kCrashSignals.end();
}

// The signals whose default action ends the process and that the program uses for no other end.
template <typename Visit>
void for_each_ending_signal(Visit visit) {
  for (int signal_number : kEndingSignals) visit(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    visit(signal_number);
  }
}

template <typename Visit>
void for_each_handled_signal(Visit visit) {
  for_each_ending_signal(visit);
  for (int signal_number : kCrashSignals) visit(signal_number);
  for (int signal_number : kOtherSignals) visit(signal_number);
}

}  // namespace zorb::host
