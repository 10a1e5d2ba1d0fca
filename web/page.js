// The page's side of the game: the canvas, the keyboard, the gamepads, the start and play-again
// overlay and the sound worklet. The program calls ZorbPage at its wait points (see
// src/web/page/js_page.h); nothing here calls into the program except to wake it from a wait.
var ZorbPage = (function () {
  'use strict';

  var kWidth = 720;
  var kHeight = 400;
  var kCells = 25 * 80;
  // Keys the browser keeps: reloading and its developer tools.
  var kBrowserKeys = {F5: true, F12: true};
  var kModifierKeys = {Shift: true, Control: true, Alt: true, Meta: true, AltGraph: true,
                       CapsLock: true, NumLock: true, ScrollLock: true, OS: true};
  // How far ahead of what is heard the worklet may render, beyond the context's own latency:
  // the program's send interval (4 ms), one render quantum, and a margin.
  var kLeadMarginMs = 10;
  var kLongestLeadMs = 100;

  var testing = /[?&]test(=|&|$)/.test(location.search);
  var canvas, context, image, stage, overlay, prompt, again;
  var keys = [];
  var held = new Map();
  var wakeGame = null;
  var startRequested = false;
  var waitingForStart = true;
  var runEndedOnce = false;
  var audio = null;
  var firstFrameMs = -1;
  var test = null;

  function element(id) { return document.getElementById(id); }

  function setUp() {
    canvas = element('screen');
    context = canvas.getContext('2d', {alpha: false});
    image = context.createImageData(kWidth, kHeight);
    stage = element('stage');
    overlay = element('overlay');
    prompt = element('prompt');
    again = element('again');
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('keyup', onKey, true);
    window.addEventListener('blur', releaseHeldKeys);
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('gamepadconnected', nudge);
    window.addEventListener('gamepaddisconnected', nudge);
    overlay.addEventListener('click', function (event) { event.preventDefault(); requestStart(); });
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

  function sleep(ms, idle, wakeUp) {
    var due = performance.now() + ms;
    function wake(early) {
      if (wakeGame !== wake) return;
      wakeGame = null;
      if (test && early !== true) test.woke(due);
      if (!idle || early === true) wakeSound();
      wakeUp();
    }
    wakeGame = wake;
    if (idle) restSoundSoon();
    later(wake, Math.max(0, ms));
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function () {});
    }
  }

  function keyFlags(event, down) {
    return (down ? 1 : 0) | (event.repeat ? 2 : 0) | (event.shiftKey ? 4 : 0) |
           (event.ctrlKey ? 8 : 0) | (event.altKey ? 16 : 0) | (event.metaKey ? 32 : 0);
  }

  function onKey(event) {
    var down = event.type === 'keydown';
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
    var flags = keyFlags(event, down);
    if (down) held.set(event.key, flags); else held.delete(event.key);
    keys.push({key: event.key, flags: flags});
    nudge();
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
    held.forEach(function (flags, key) { keys.push({key: key, flags: flags & ~3}); });
    held.clear();
    nudge();
  }

  function takeKeyEvent(buffer, capacity) {
    if (keys.length === 0) return -1;
    var event = keys.shift();
    stringToUTF8(event.key, buffer, capacity);
    return event.flags;
  }

  function readGamepads(out, max) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var count = 0;
    for (var i = 0; i < pads.length && count < max; i++) {
      var pad = pads[i];
      if (!pad || !pad.connected) continue;
      var bits = 0;
      for (var b = 0; b < 16 && b < pad.buttons.length; b++) {
        if (pad.buttons[b].pressed) bits |= 1 << b;
      }
      var at = (out >> 3) + count * 5;
      HEAPF64[at] = pad.index;
      HEAPF64[at + 1] = pad.mapping === 'standard' ? 1 : 0;
      HEAPF64[at + 2] = pad.axes.length > 0 ? pad.axes[0] : 0;
      HEAPF64[at + 3] = pad.axes.length > 1 ? pad.axes[1] : 0;
      HEAPF64[at + 4] = bits >>> 0;
      count++;
    }
    return count;
  }

  function present(rgba, cells, width) {
    image.data.set(HEAPU8.subarray(rgba, rgba + kWidth * kHeight * 4));
    context.putImageData(image, 0, 0);
    if (firstFrameMs < 0) firstFrameMs = performance.now();
    if (test) test.frame(cells, width);
  }

  function showOverlay(text, offerAgain) {
    prompt.textContent = text;
    again.hidden = !offerAgain;
    overlay.classList.toggle('ended', offerAgain);
    overlay.hidden = false;
    waitingForStart = true;
  }

  function runEnded(code) {
    runEndedOnce = true;
    showOverlay(code === 0 ? 'The game has ended.' : 'The game ended after an error.', true);
    if (test) test.ended = code;
  }

  function requestStart() {
    if (!waitingForStart) return;
    waitingForStart = false;
    overlay.hidden = true;
    releaseHeldKeys();
    keys.length = 0;
    startAudio().then(function () {
      startRequested = true;
      nudge();
    });
  }

  function takeStartRequest() {
    var requested = startRequested;
    startRequested = false;
    return requested;
  }

  // --- Sound -----------------------------------------------------------------------------------

  // A running audio device costs a few per cent of a core even in silence. While the program
  // waits for the player with nothing sounding, the device rests after a while; the key or click
  // that ends the wait wakes it again, long before the next sound, which only the program's next
  // steps can make.
  var kRestAfterMs = 2000;
  var restTimer = null;

  function restSoundSoon() {
    if (restTimer !== null || !audio || !audio.node) return;
    restTimer = setTimeout(function () {
      restTimer = null;
      if (audio && audio.context.state === 'running') audio.context.suspend();
    }, kRestAfterMs);
  }

  // A hidden page gets its timers once a second at most, so the game's sound would hold its
  // last tone: the device rests while nobody sees the page.
  function onVisibility() {
    if (!audio || !audio.node) return;
    if (document.hidden) {
      audio.context.suspend();
    } else if (!waitingForStart) {
      audio.context.resume();
    }
  }

  function wakeSound() {
    if (restTimer !== null) {
      clearTimeout(restTimer);
      restTimer = null;
    }
    if (audio && audio.context.state === 'suspended') audio.context.resume();
  }

  function speakerModuleBytes() {
    var text = atob(zorbSpeakerModule);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // Created in the player's first click or key, as browsers require; resolves once the worklet
  // plays, or at once when the page cannot have sound (the game then plays silently).
  function startAudio() {
    if (audio) {
      return audio.context.resume().catch(function () {});
    }
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return Promise.resolve();
    // The smallest buffers the device takes ('interactive' means 40 ms or more on some): the
    // synthesis costs microseconds a quantum, so the sound can follow the picture closely.
    var ctx = new AudioContextType({latencyHint: 0});
    if (!ctx.audioWorklet) {
      // Worklets need a secure page: https, or this machine's own address.
      console.warn('No sound: the page is not served over https');
      ctx.close();
      return Promise.resolve();
    }
    audio = {context: ctx, node: null, leadMs: 0};
    var source = '(' + zorbSpeakerWorklet.toString() + ')();';
    var url = URL.createObjectURL(new Blob([source], {type: 'application/javascript'}));
    var ready = ctx.audioWorklet.addModule(url).then(function () {
      var node = new AudioWorkletNode(ctx, 'zorb-speaker', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
        processorOptions: {module: speakerModuleBytes(), testing: testing}});
      node.connect(ctx.destination);
      node.port.onmessage = function (event) { if (test) test.fromWorklet(event.data); };
      return ctx.resume().then(function () { return settleLead(node); });
    });
    return ready.catch(function (error) {
      console.warn('No sound: ' + error);
      audio = null;
    });
  }

  // Waits for the context to run, then measures how far its rendering runs ahead of what is
  // heard, and tells the worklet how long after its time a change is to sound.
  function settleLead(node) {
    return new Promise(function (resolve) { setTimeout(resolve, 120); }).then(function () {
      var ctx = audio.context;
      var stamp = ctx.getOutputTimestamp();
      var aheadMs = stamp.contextTime > 0 ? (ctx.currentTime - stamp.contextTime) * 1000
                                          : ((ctx.baseLatency || 0) + (ctx.outputLatency || 0)) * 1000;
      audio.leadMs = Math.min(kLongestLeadMs, Math.ceil(Math.max(0, aheadMs) + kLeadMarginMs));
      audio.aheadMs = aheadMs;
      node.port.postMessage({lead: audio.leadMs});
      audio.node = node;
    });
  }

  // The engine's changes, timed on the page's clock, go to the worklet timed on the context's
  // clock at the moment they are to be heard.
  function speakerChanges(pairs, count) {
    if (!audio || !audio.node) return;
    var ctx = audio.context;
    var stamp = ctx.getOutputTimestamp();
    var contextMs, pageMs;
    if (stamp.contextTime > 0) {
      contextMs = stamp.contextTime * 1000;
      pageMs = stamp.performanceTime;
    } else {
      contextMs = (ctx.currentTime - (ctx.baseLatency || 0) - (ctx.outputLatency || 0)) * 1000;
      pageMs = performance.now();
    }
    var changes = new Float64Array(count * 2);
    var at = pairs >> 3;
    for (var i = 0; i < count; i++) {
      changes[2 * i] = (contextMs + HEAPF64[at + 2 * i] - pageMs) / 1000;
      changes[2 * i + 1] = HEAPF64[at + 2 * i + 1];
    }
    audio.node.port.postMessage({changes: changes}, [changes.buffer]);
    if (test) test.sent += count;
  }

  // The worklet's source, made into a module of its own from this function's text.
  function zorbSpeakerWorklet() {
    var kCaptureFrames = 1 << 21;
    // The module asks its host only to end it, which a worklet never does.
    var kHost = {wasi_snapshot_preview1: {proc_exit: function () {}}};

    class ZorbSpeaker extends AudioWorkletProcessor {
      constructor(options) {
        super();
        var module = new WebAssembly.Module(options.processorOptions.module);
        this.exports = new WebAssembly.Instance(module, kHost).exports;
        this.exports._initialize();
        this.speaker = 0;
        this.lead = 0;
        this.capture = options.processorOptions.testing ? new Float32Array(kCaptureFrames) : null;
        this.captureStart = -1;
        this.changes = [];
        this.port.onmessage = (event) => this.receive(event.data);
      }

      receive(message) {
        if (message.lead !== undefined && !this.speaker) {
          this.lead = message.lead / 1000;
          this.speaker = this.exports.speaker_create(sampleRate, message.lead);
        }
        if (message.changes && this.speaker) {
          var list = message.changes;
          for (var i = 0; i < list.length; i += 2) {
            this.exports.speaker_change(this.speaker, list[i], list[i + 1]);
            if (this.capture) {
              // A change that comes after its time is played at once, from the next quantum.
              var due = Math.round((list[i] + this.lead) * sampleRate);
              this.changes.push({frame: Math.max(due, currentFrame), period: list[i + 1],
                                 lateMs: Math.max(0, (currentFrame - due) * 1000 / sampleRate)});
            }
          }
        }
        if (message.measure) this.port.postMessage({tones: this.measure(), rate: sampleRate});
      }

      process(inputs, outputs) {
        var out = outputs[0][0];
        if (!this.speaker) return true;
        var at = this.exports.speaker_render(this.speaker, currentTime, out.length);
        out.set(new Float32Array(this.exports.memory.buffer, at, out.length));
        if (this.capture) this.keep(out);
        return true;
      }

      keep(samples) {
        if (this.captureStart < 0) this.captureStart = currentFrame;
        var offset = currentFrame - this.captureStart;
        if (offset + samples.length <= this.capture.length) this.capture.set(samples, offset);
      }

      // The pitch of every tone heard so far, from the rising zero crossings of its middle part.
      measure() {
        var tones = [];
        var margin = Math.round(sampleRate * 0.004);
        for (var i = 0; i + 1 < this.changes.length; i++) {
          var change = this.changes[i];
          if (change.period === 0) continue;
          var from = change.frame - this.captureStart + margin;
          var to = this.changes[i + 1].frame - this.captureStart - margin;
          tones.push({period: change.period, lateMs: change.lateMs, frames: to - from + 2 * margin,
                      hz: this.crossingRate(Math.max(1, from), Math.min(to, this.capture.length))});
        }
        return tones;
      }

      crossingRate(from, to) {
        var first = -1, last = -1, count = 0;
        for (var n = from; n < to; n++) {
          var a = this.capture[n - 1], b = this.capture[n];
          if (a < 0 && b >= 0) {
            var t = n - 1 + a / (a - b);
            if (first < 0) first = t;
            last = t;
            count++;
          }
        }
        return count > 1 ? (count - 1) * sampleRate / (last - first) : 0;
      }
    }

    registerProcessor('zorb-speaker', ZorbSpeaker);
  }

  // --- Test hooks (only with ?test in the address) ----------------------------------------------

  // FNV-1a over the pixels as 32-bit words, cheap enough to run on every frame of a test.
  function pixelHash(bytes) {
    var words = new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.length >> 2);
    var hash = 0x811c9dc5;
    for (var i = 0; i < words.length; i++) hash = Math.imul(hash ^ words[i], 0x01000193);
    return hash >>> 0;
  }

  function TestHooks() {
    var hooks = this;
    this.errors = [];
    this.frames = [];
    this.hashing = false;
    this.sent = 0;
    this.ended = null;
    this.tones = null;
    this.frame = function (cells, width) {
      var entry = {ms: performance.now(), width: width,
                   cells: Array.from(HEAPU8.subarray(cells, cells + kCells * 2))};
      if (hooks.hashing) {
        entry.hash = pixelHash(context.getImageData(0, 0, kWidth, kHeight).data);
      }
      // When the compositor takes up the canvas that now holds the frame.
      requestAnimationFrame(function () { entry.composedMs = performance.now(); });
      hooks.frames.push(entry);
      if (hooks.frames.length > 4000) hooks.frames.splice(0, 1000);
    };
    this.lateness = [];
    this.woke = function (due) {
      hooks.lateness.push(performance.now() - due);
      if (hooks.lateness.length > 20000) hooks.lateness.splice(0, 10000);
    };
    this.fromWorklet = function (message) {
      if (message.tones) hooks.tones = message;
    };
    this.measureTones = function () {
      hooks.tones = null;
      audio.node.port.postMessage({measure: true});
    };
    this.audioState = function () {
      if (!audio) return {state: 'none'};
      return {state: audio.context.state, leadMs: audio.leadMs, aheadMs: audio.aheadMs,
              rate: audio.context.sampleRate, sent: hooks.sent,
              baseLatency: audio.context.baseLatency, outputLatency: audio.context.outputLatency};
    };
    this.firstFrameMs = function () { return firstFrameMs; };
    window.addEventListener('error', function (event) { hooks.errors.push(String(event.message)); });
  }

  if (testing) {
    test = new TestHooks();
    window.zorbTest = test;
  }
  // The script comes at the end of the page, so its elements are there.
  setUp();

  return {
    sleep: sleep,
    startRequested: takeStartRequest,
    runEnded: runEnded,
    takeKeyEvent: takeKeyEvent,
    keyEventWaiting: function () { return keys.length > 0; },
    readGamepads: readGamepads,
    present: present,
    speakerChanges: speakerChanges,
  };
})();

Module['onAbort'] = function (what) {
  var prompt = document.getElementById('prompt');
  if (prompt) prompt.textContent = 'The game stopped: ' + what;
  document.getElementById('overlay').hidden = false;
};
