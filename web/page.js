// The page's side of the game: the canvas (drawn by page_canvas.js), the keyboard, the gamepads,
// the touch controls (page_touch.js), the start and play-again overlay, and the waits that give the browser its turn (the sound is in
// page_sound.js). The program calls ZorbPage at its wait points (see src/page/browser/js_page.h),
// in the formats of page_wire.js; nothing here calls into the program except to wake it from a
// wait.
var ZorbPage = (function () {
  'use strict';

  var wire = ZorbWire;
  // Keys the browser keeps: reloading and its developer tools.
  var kBrowserKeys = {F5: true, F12: true};
  // A key that the game reads and ignores in play, and that goes on where it waits for any key.
  var kAnyKey = 'Enter';
  var kModifierKeys = {Shift: true, Control: true, Alt: true, Meta: true, AltGraph: true,
                       CapsLock: true, NumLock: true, ScrollLock: true, OS: true};

  var testing = /[?&]test(=|&|$)/.test(location.search);
  var picture, stage, overlay, prompt, again;
  var keys = [];
  var held = new Map();
  var wakeGame = null;
  var padsConnected = 0;
  var padsWatched = false;
  var padsListening = false;
  var startRequested = false;
  var waitingForStart = true;
  var runEndedOnce = false;
  // The program did not load, or stopped: nothing can start again until the page is reloaded.
  var broken = false;
  var test = null;
  var touch = null;

  function element(id) { return document.getElementById(id); }

  function setUp() {
    picture = ZorbCanvas(element('screen'));
    stage = element('stage');
    overlay = element('overlay');
    prompt = element('prompt');
    again = element('again');
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('keyup', onKey, true);
    window.addEventListener('blur', function () {
      focused = false;
      releaseHeldKeys();
      updateHold();
    });
    window.addEventListener('focus', function () {
      focused = true;
      updateHold();
    });
    document.addEventListener('visibilitychange', updateHold);
    touch = ZorbTouch({gameKey: gameKey, anyKey: anyKey, requestStart: requestStart});
    document.addEventListener('visibilitychange', ZorbSound.onVisibility);
    listenForGamepads();
    overlay.addEventListener('click', function (event) { event.preventDefault(); requestStart(); });
    setUpMute();
    element('fullscreen').addEventListener('click', function (event) {
      event.currentTarget.blur();
      toggleFullscreen();
    });
  }

  // Wakes the program from its wait, if it waits: a key or a gamepad has come.
  function nudge() {
    if (wakeGame) wakeGame(true);
  }

  // Chained timeouts wait at least 4 ms each, which would make the last slice of a frame's wait
  // late; the scheduler's delayed tasks keep to the millisecond.
  var later = window.scheduler && window.scheduler.postTask
      ? function (callback, ms) { window.scheduler.postTask(callback, {delay: ms}); }
      : function (callback, ms) { setTimeout(callback, ms); };

  // The program's wait: `ms` on its clock, or until a key or a gamepad comes. A held run wakes
  // only once it goes on, its wait then shortened by none of the time it was held.
  function sleep(ms, idle, wakeUp) {
    var due = ZorbHold.now() + ms;
    function wake(early) {
      if (wakeGame !== wake || ZorbHold.held()) return;
      wakeGame = null;
      if (test && early !== true) test.woke(performance.now() - (ZorbHold.now() - due));
      if (!idle || early === true) ZorbSound.wake();
      wakeUp();
    }
    wake.due = due;
    wakeGame = wake;
    if (idle) ZorbSound.restSoon();
    wakeAt(wake, ms);
  }

  var timerOfWait = 0;
  function wakeAt(wake, ms) {
    var timer = ++timerOfWait;
    later(function () { if (timer === timerOfWait) wake(); }, Math.max(0, ms));
  }

  // The run is held while the page is hidden or has lost the focus: nothing of the program runs,
  // its clock stands still, the sound stops and "Paused" shows over the picture.
  var focused = true;
  function updateHold() {
    var hold = !waitingForStart && !broken && (document.hidden || !focused);
    if (!ZorbHold.hold(hold)) return;
    element('paused').hidden = !hold;
    ZorbSound.hold(hold);
    if (hold || !wakeGame) return;
    if (keys.length > 0) {
      wakeGame(true);
    } else {
      wakeAt(wakeGame, wakeGame.due - ZorbHold.now());
    }
  }

  // The mute button silences the speaker; the choice is kept for the next visit, where the
  // browser keeps storage for the page.
  var kMutedKey = 'zorbellion.muted';
  function setUpMute() {
    var button = element('mute');
    function show(muted) {
      button.setAttribute('aria-pressed', muted ? 'true' : 'false');
      button.textContent = muted ? 'Muted' : 'Mute';
      ZorbSound.mute(muted);
    }
    var stored = null;
    try {
      stored = window.localStorage.getItem(kMutedKey);
    } catch (noStorage) {}
    show(stored === '1');
    button.addEventListener('click', function (event) {
      event.currentTarget.blur();
      var muted = button.getAttribute('aria-pressed') !== 'true';
      show(muted);
      try {
        window.localStorage.setItem(kMutedKey, muted ? '1' : '0');
      } catch (noStorage) {}
    });
  }

  // The browser looks for gamepads, some hundreds of times a second, for as long as the page
  // listens for them or has asked for them once: only while the game wants them, or one is there,
  // or the page waits for the player to start, which a pad can do.
  function watchGamepads(watch) {
    padsWatched = watch;
    listenForGamepads();
  }

  function listenForGamepads() {
    var listen = padsWatched || padsConnected > 0 || (waitingForStart && !broken);
    if (listen === padsListening) return;
    padsListening = listen;
    var change = listen ? window.addEventListener : window.removeEventListener;
    change.call(window, 'gamepadconnected', onGamepadConnected);
    change.call(window, 'gamepaddisconnected', onGamepadDisconnected);
  }

  function onGamepadConnected() {
    padsConnected++;
    watchPadsForStart();
    nudge();
  }

  function onGamepadDisconnected() {
    padsConnected = Math.max(0, padsConnected - 1);
    listenForGamepads();
    nudge();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function () {});
    }
  }

  function keyFlags(event, down) {
    return (down ? wire.kKeyDown : 0) | (event.repeat ? wire.kKeyRepeat : 0) |
           (event.shiftKey ? wire.kKeyShift : 0) | (event.ctrlKey ? wire.kKeyCtrl : 0) |
           (event.altKey ? wire.kKeyAlt : 0) | (event.metaKey ? wire.kKeyMeta : 0) |
           (event.code === 'Digit1' ? wire.kKeyAtDigit1 : 0) |
           (event.code === 'Digit2' ? wire.kKeyAtDigit2 : 0);
  }

  function onKey(event) {
    var down = event.type === 'keydown';
    // A key ends the program's wait for the player: the sound device, if it rests, wakes now,
    // ahead of whatever the key leads to.
    if (down && !event.repeat) ZorbSound.wake();
    if (event.key === 'F11') {
      event.preventDefault();
      if (down && !event.repeat) toggleFullscreen();
      return;
    }
    if (waitingForStart) {
      onKeyWhileWaiting(event, down);
      return;
    }
    // The game's keys must not scroll the page or move the focus; the browser's own shortcuts
    // (with Ctrl or the system key) stay the browser's.
    if (!(event.ctrlKey || event.metaKey || kBrowserKeys[event.key])) event.preventDefault();
    queueKey(event.key, keyFlags(event, down));
  }

  function queueKey(key, flags) {
    if (flags & wire.kKeyDown) held.set(key, flags); else held.delete(key);
    keys.push({key: key, flags: flags});
    nudge();
  }

  function anyKey() {
    gameKey(kAnyKey, true);
    gameKey(kAnyKey, false);
  }

  // A key of the touch controls or a gamepad's, pressed or let go, as the keyboard gives it.
  function gameKey(key, down) {
    if (waitingForStart) return;
    queueKey(key, down ? wire.kKeyDown : 0);
  }

  // Before the first run any key starts; after a run Enter or Space plays again, so that the
  // last key of the game does not start the next one by itself.
  function onKeyWhileWaiting(event, down) {
    if (kBrowserKeys[event.key] || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    if (!down || event.repeat || kModifierKeys[event.key]) return;
    if (runEndedOnce && event.key !== 'Enter' && event.key !== ' ') return;
    requestStart();
  }

  // A key let go while the page had no focus never reports its release.
  function releaseHeldKeys() {
    var release = ~(wire.kKeyDown | wire.kKeyRepeat);
    held.forEach(function (flags, key) { keys.push({key: key, flags: flags & release}); });
    held.clear();
    if (touch) touch.releaseAll();
    nudge();
  }

  function takeKeyEvent(buffer, capacity) {
    if (keys.length === 0) return wire.kNoKeyEvent;
    var event = keys.shift();
    stringToUTF8(event.key, buffer, capacity);
    return event.flags;
  }

  // A pad's A, B or Start pressed is a key where the game waits for any key, and starts the first
  // run; only Start plays again after a run, as only Enter and Space do on the keyboard, so that
  // the last shot of a run does not start the next one.
  var kPadA = 0, kPadB = 1, kPadStart = 9;
  var kPadGoButtons = (1 << kPadA) | (1 << kPadB) | (1 << kPadStart);
  var padGoDown = new Map();  // the browser's index -> those buttons down at the last look
  var padStartWatch = null;

  function connectedPads() {
    if (padsConnected === 0 || !navigator.getGamepads) return [];
    var pads = navigator.getGamepads();
    return Array.prototype.filter.call(pads, function (pad) { return pad && pad.connected; });
  }

  // The buttons of kPadGoButtons pressed since the last look at the pad.
  function padGoPresses(pad) {
    var down = 0;
    for (var b = 0; b < pad.buttons.length && b <= kPadStart; b++) {
      if (pad.buttons[b].pressed) down |= 1 << b;
    }
    down &= kPadGoButtons;
    var pressed = down & ~(padGoDown.get(pad.index) || 0);
    padGoDown.set(pad.index, down);
    return pressed;
  }

  // While the page waits for the player, the pads are looked at here; in a run the program looks.
  function watchPadsForStart() {
    if (padStartWatch !== null || !waitingForStart || broken) return;
    var pads = connectedPads();
    if (pads.length === 0) return;
    var wanted = runEndedOnce ? 1 << kPadStart : kPadGoButtons;
    var go = pads.some(function (pad) { return (padGoPresses(pad) & wanted) !== 0; });
    if (go) {
      requestStart();
      return;
    }
    padStartWatch = setTimeout(function () {
      padStartWatch = null;
      watchPadsForStart();
    }, 50);
  }

  function readGamepads(out, max) {
    var pads = connectedPads();
    var count = 0;
    var go = false;
    for (var i = 0; i < pads.length && count < max; i++) {
      var pad = pads[i];
      if (padGoPresses(pad) !== 0) go = true;
      var bits = 0;
      for (var b = 0; b < wire.kPadButtonCount && b < pad.buttons.length; b++) {
        if (pad.buttons[b].pressed) bits |= 1 << b;
      }
      var at = (out >> 3) + count * wire.kPadNumbers;
      HEAPF64[at + wire.kPadIndex] = pad.index;
      HEAPF64[at + wire.kPadStandard] = pad.mapping === 'standard' ? 1 : 0;
      HEAPF64[at + wire.kPadAxisX] = pad.axes.length > 0 ? pad.axes[0] : 0;
      HEAPF64[at + wire.kPadAxisY] = pad.axes.length > 1 ? pad.axes[1] : 0;
      HEAPF64[at + wire.kPadButtons] = bits >>> 0;
      count++;
    }
    if (go) anyKey();
    return count;
  }

  function present(rgba, cells, width) {
    picture.present(HEAPU8.subarray(rgba, rgba + wire.kPictureWidth * wire.kPictureHeight * 4));
    if (test) {
      if (test.firstFrame < 0) test.firstFrame = performance.now();
      test.frame(cells, width);
    }
  }

  function showOverlay(text, offerAgain) {
    prompt.textContent = text;
    again.hidden = !offerAgain;
    overlay.classList.toggle('ended', offerAgain);
    overlay.hidden = false;
    waitingForStart = true;
    listenForGamepads();
    watchPadsForStart();
  }

  function runEnded(code) {
    runEndedOnce = true;
    showOverlay(code === 0 ? 'The game has ended.' : 'The game ended after an error.', true);
    if (test) test.ended = code;
  }

  function requestStart() {
    if (!waitingForStart || broken) return;
    waitingForStart = false;
    overlay.hidden = true;
    listenForGamepads();
    releaseHeldKeys();
    keys.length = 0;
    ZorbSound.start().then(function () {
      startRequested = true;
      nudge();
    });
  }

  // What the browser said, without the build's advice to its developers.
  function technicalDetail(what) {
    return String(what).replace(/\.? *Build with -s ASSERTIONS=1 for more info\.?/, '').trim();
  }

  // Until the program has started, an abort means its file did not arrive whole.
  function onAbort(what, started) {
    if (broken) return;  // the runtime passes its own abort on once more: the first says why
    broken = true;
    waitingForStart = false;
    if (!started) {
      zorbShowLoadFailure('zorbellion.wasm', technicalDetail(what));
      return;
    }
    showOverlay('The game stopped after an error. Reload the page to play again.', false);
    waitingForStart = false;
    element('detail').textContent = technicalDetail(what);
    element('detail').hidden = false;
    overlay.classList.add('failed');
  }

  function takeStartRequest() {
    var requested = startRequested;
    startRequested = false;
    return requested;
  }

  // After one visit the page plays with no network (service_worker.js); browsers give service
  // workers to secure pages served over http(s) only.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('service_worker.js').catch(function () {});
  }

  // The script comes at the end of the page, so its elements are there.
  setUp();
  keepForOffline();
  if (testing) {
    test = new ZorbTestHooks(picture.frameContext);
    ZorbSound.setHooks(test);
    window.zorbTest = test;
  }

  return {
    sleep: sleep,
    startRequested: takeStartRequest,
    runEnded: runEnded,
    takeKeyEvent: takeKeyEvent,
    keyEventWaiting: function () { return keys.length > 0; },
    readGamepads: readGamepads,
    watchGamepads: watchGamepads,
    present: present,
    speakerChanges: ZorbSound.changes,
    onAbort: onAbort,
  };
})();

var zorbStarted = false;
Module['onRuntimeInitialized'] = function () { zorbStarted = true; };
Module['onAbort'] = function (what) { ZorbPage.onAbort(what, zorbStarted); };
