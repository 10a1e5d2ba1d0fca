#pragma once

#include <exception>
#include <new>

#include "console/program_end.h"
#include "console/runtime_error.h"
#include "frame/fatal_report.h"

namespace zorb {

// Any failure that is neither a console service's nor a lack of memory: reported under a number
// of its own, which has no message ("Unprintable error").
inline constexpr int kInternalError = 51;
inline constexpr ErrorSite kInternalErrorSite{site_module::kProgram, 0x0002};

// Runs the game and turns the way it ended into the run's exit code: an orderly end goes to `end`
// with how it ended, a failure to `report` with its error number and site. The one place where the
// program frames of every front end catch what ends a run.
template <typename Game, typename End, typename Report>
int run_until_the_end(Game&& game, End&& end, Report&& report) {
  try {
    game();
    return end(ProgramEnd::exit_code(0));  // the game never returns; were it to, as by the quit
  } catch (const ProgramEnd& program_end) {
    return end(program_end);
  } catch (const RuntimeError& error) {
    return report(error.number(), error.site());
  } catch (const std::bad_alloc&) {
    return report(kOutOfStringSpace, kOutOfMemorySite);
  } catch (const std::exception&) {
    return report(kInternalError, kInternalErrorSite);
  }
}

}  // namespace zorb
