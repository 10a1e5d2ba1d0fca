// The program's clock: the page's (performance.now()) less the time for which the run was held
// while the player looked away, so that a held run, like a suspended one in a terminal, finds on
// its return that no time has passed. The sound's times are on this clock too.
var ZorbHold = (function () {
  'use strict';

  var heldSinceMs = null;  // the page's time at which the hold began, while it lasts
  var heldForMs = 0;  // how long the holds before it lasted, together

  // The program's time at a moment on the page's clock; during a hold, the time it began.
  function programMs(pageMs) {
    return (heldSinceMs === null ? pageMs : heldSinceMs) - heldForMs;
  }

  return {
    programMs: programMs,
    now: function () { return programMs(performance.now()); },
    held: function () { return heldSinceMs !== null; },
    // Holds the run or lets it go on; false when that is how it was already.
    hold: function (held) {
      if (held === (heldSinceMs !== null)) return false;
      if (held) {
        heldSinceMs = performance.now();
      } else {
        heldForMs += performance.now() - heldSinceMs;
        heldSinceMs = null;
      }
      return true;
    },
  };
})();
