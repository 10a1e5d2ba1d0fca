// The page's sound: the audio context, started by the player's first click or key, and the worklet
// that plays the program's speaker changes (or, where the page gets no worklet, the same speaker
// rendering buffers on the page's thread), each timed on the page's clock and played a small
// measured lead after its time.
var ZorbSound = (function () {
  'use strict';

  var wire = ZorbWire;

  // How far ahead of what is heard the worklet may render, beyond the context's own latency:
  // the program's send interval (4 ms), one render quantum, and a margin.
  var kLeadMarginMs = 10;
  var kLongestLeadMs = 100;

  var audio = null;
  var muted = false;
  var hooks = null;  // the test hooks, with ?test

  // A running audio device costs several per cent of a core even in silence. While the program
  // waits for the player with nothing sounding, the device rests once what was played has been
  // heard; the key or click that ends the wait wakes it again, ahead of the next sound, which
  // only the program's next steps can make. Changes that come while it rests wake it too, and
  // are sent once it runs.
  var kRestMarginMs = 50;
  var restTimer = null;
  var heardUntilMs = 0;  // the program's time when the last change sent has been heard
  var pending = [];      // changes (program time, period) that came while the device rested

  function restSoundSoon() {
    if (restTimer !== null || !audio || !audio.node) return;
    var wait = Math.max(0, heardUntilMs - ZorbHold.now()) + kRestMarginMs;
    restTimer = setTimeout(function () {
      restTimer = null;
      if (!audio || pending.length > 0) return;
      if (ZorbHold.now() < heardUntilMs) {
        restSoundSoon();
      } else if (audio.context.state === 'running') {
        rest();
      }
    }, wait);
  }

  // From the call on, changes wait for the device to run again: sent now, they would be played
  // late, after the rest.
  function rest() {
    audio.resting = true;
    audio.rests++;
    audio.context.suspend();
  }

  // A hidden page gets its timers once a second at most, so the game's sound would hold its
  // last tone: the device rests while nobody sees the page.
  function onVisibility() {
    if (!audio || !audio.node) return;
    if (document.hidden) {
      rest();
    } else {
      wakeSound();
    }
  }

  function wakeSound() {
    if (restTimer !== null) {
      clearTimeout(restTimer);
      restTimer = null;
    }
    if (!audio || !audio.node || !audio.resting || document.hidden || ZorbHold.held()) return;
    var rests = audio.rests;
    audio.context.resume().then(function () {
      if (audio.rests !== rests) return;  // rested again meanwhile
      audio.resting = false;
      sendPending();
    });
  }

  // The run is held, or goes on: the context's clock stands still with the program's, so that
  // what was sent plays on where it stopped.
  function holdSound(held) {
    if (!audio || !audio.node) return;
    if (!held) {
      wakeSound();
    } else if (!audio.resting) {
      rest();
    }
  }

  function speakerModuleBytes() {
    var text = atob(zorbSpeakerModule);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // Created in the player's first click or key, as browsers require; resolves once the speaker
  // plays, or at once when the page cannot have sound (the game then plays silently).
  function startAudio() {
    if (audio) {
      wakeSound();
      return audio.context.resume().catch(function () {});
    }
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return Promise.resolve();
    // The smallest buffers the device takes ('interactive' means 40 ms or more on some): the
    // synthesis costs microseconds a quantum, so the sound can follow the picture closely.
    var ctx = new AudioContextType({latencyHint: 0});
    audio = {context: ctx, node: null, leadMs: 0, resting: false, rests: 0};
    var options = {module: speakerModuleBytes(), testing: hooks !== null};
    // Worklets need a secure page (https, or this machine's own address) and a browser that has
    // them; elsewhere the same speaker renders buffers on the page's thread.
    audio.worklet = Boolean(ctx.audioWorklet);
    var made = ctx.audioWorklet ? workletSpeaker(ctx, options)
                                : Promise.resolve(zorbBufferSpeaker(ctx, options));
    var ready = made.then(function (node) {
      // Muted, the speaker plays on unheard: the game's timing does not change.
      audio.gain = ctx.createGain();
      audio.gain.gain.value = muted ? 0 : 1;
      audio.gain.connect(ctx.destination);
      node.connect(audio.gain);
      node.port.onmessage = function (event) { if (hooks) hooks.fromWorklet(event.data); };
      return ctx.resume().then(function () { return settleLead(node); });
    });
    return ready.catch(function (error) {
      console.warn('No sound: ' + error);
      audio = null;
    });
  }

  function workletSpeaker(ctx, options) {
    // The worklet's scope has nothing of the page's: it is given the wire's declaration too.
    var source = zorbWireFormats.toString() + '\nvar ZorbWire = zorbWireFormats();\n(' +
                 zorbSpeakerWorklet.toString() + ')(globalThis);';
    // A page opened from a file (the one-file page) may not load a worklet from a blob: URL; a
    // data: URL it may.
    var url = location.protocol === 'file:'
        ? 'data:text/javascript;charset=utf-8,' + encodeURIComponent(source)
        : URL.createObjectURL(new Blob([source], {type: 'application/javascript'}));
    return ctx.audioWorklet.addModule(url).then(function () {
      return new AudioWorkletNode(ctx, 'zorb-speaker', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
        processorOptions: options});
    });
  }

  // Waits for the context to run, then measures how far its rendering runs ahead of what is
  // heard, and tells the worklet how long after its time a change is to sound.
  function settleLead(node) {
    return new Promise(function (resolve) { setTimeout(resolve, 120); }).then(function () {
      var ctx = audio.context;
      var stamp = ctx.getOutputTimestamp();
      var aheadMs = wire.msOfSeconds(stamp.contextTime > 0
                                         ? ctx.currentTime - stamp.contextTime
                                         : (ctx.baseLatency || 0) + (ctx.outputLatency || 0));
      // Buffers rendered ahead on the page's thread sound that much later again.
      aheadMs += node.aheadMs || 0;
      audio.leadMs = Math.min(kLongestLeadMs + (node.aheadMs || 0),
                              Math.ceil(Math.max(0, aheadMs) + kLeadMarginMs));
      audio.aheadMs = aheadMs;
      node.port.postMessage({lead: audio.leadMs});
      audio.node = node;
    });
  }

  // Where the context's clock stands against the program's: the moment now being heard. Right
  // after a resume the output's time stamp may still be the one from before the rest.
  function clockPair() {
    var ctx = audio.context;
    var stamp = ctx.getOutputTimestamp();
    if (stamp.contextTime > 0 && performance.now() - stamp.performanceTime < 100) {
      return {contextMs: wire.msOfSeconds(stamp.contextTime),
              programMs: ZorbHold.programMs(stamp.performanceTime)};
    }
    var latency = (ctx.baseLatency || 0) + (ctx.outputLatency || 0);
    return {contextMs: wire.msOfSeconds(ctx.currentTime - latency), programMs: ZorbHold.now()};
  }

  // The engine's changes, timed on the program's clock, go to the worklet timed on the context's
  // clock at the moment they are to be heard.
  function speakerChanges(pairs, count) {
    if (!audio || !audio.node) return;
    var at = pairs >> 3;
    for (var i = 0; i < count; i++) pending.push(HEAPF64[at + 2 * i], HEAPF64[at + 2 * i + 1]);
    if (hooks) hooks.sent += count;
    if (audio.resting) {
      wakeSound();
    } else {
      sendPending();
    }
  }

  function sendPending() {
    if (!audio || !audio.node || audio.resting || pending.length === 0) return;
    var clock = clockPair();
    var changes = new Float64Array(pending.length);
    for (var i = 0; i < pending.length; i += 2) {
      changes[i] = clock.contextMs + pending[i] - clock.programMs;
      changes[i + 1] = pending[i + 1];
      heardUntilMs = Math.max(heardUntilMs, pending[i] + audio.leadMs);
    }
    pending = [];
    audio.node.port.postMessage({changes: changes}, [changes.buffer]);
  }

  function state() {
    if (!audio) return {state: 'none'};
    return {state: audio.context.state, rests: audio.rests, muted: muted, worklet: audio.worklet,
            gain: audio.gain ? audio.gain.gain.value : null, leadMs: audio.leadMs,
            aheadMs: audio.aheadMs,
            rate: audio.context.sampleRate, baseLatency: audio.context.baseLatency,
            outputLatency: audio.context.outputLatency};
  }

  function toWorklet(message) {
    if (audio && audio.node) audio.node.port.postMessage(message);
  }

  return {
    start: startAudio,
    changes: speakerChanges,
    restSoon: restSoundSoon,
    wake: wakeSound,
    hold: holdSound,
    mute: function (mute) {
      muted = mute;
      if (audio && audio.gain) audio.gain.gain.value = mute ? 0 : 1;
    },
    onVisibility: onVisibility,
    state: state,
    toWorklet: toWorklet,
    setHooks: function (testHooks) { hooks = testHooks; },
  };
})();
