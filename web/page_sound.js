// The page's sound: the audio context, started by the player's first click or key, and the worklet
// that plays the program's speaker changes, each timed on the page's clock and played a small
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
    } else if (!ZorbHold.held()) {
      audio.context.resume();
    }
  }

  function wakeSound() {
    if (restTimer !== null) {
      clearTimeout(restTimer);
      restTimer = null;
    }
    if (audio && audio.context.state === 'suspended' && !document.hidden && !ZorbHold.held()) {
      audio.context.resume();
    }
  }

  // The run is held, or goes on: the context's clock stands still with the program's, so that
  // what was sent plays on where it stopped.
  function holdSound(held) {
    if (!audio || !audio.node) return;
    if (held) {
      audio.context.suspend();
    } else {
      wakeSound();
    }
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
    // The worklet's scope has nothing of the page's: it is given the wire's declaration too.
    var source = zorbWireFormats.toString() + '\nvar ZorbWire = zorbWireFormats();\n(' +
                 zorbSpeakerWorklet.toString() + ')();';
    var url = URL.createObjectURL(new Blob([source], {type: 'application/javascript'}));
    var ready = ctx.audioWorklet.addModule(url).then(function () {
      var node = new AudioWorkletNode(ctx, 'zorb-speaker', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
        processorOptions: {module: speakerModuleBytes(), testing: hooks !== null}});
      // Muted, the worklet plays on unheard: the game's timing does not change.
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

  // Waits for the context to run, then measures how far its rendering runs ahead of what is
  // heard, and tells the worklet how long after its time a change is to sound.
  function settleLead(node) {
    return new Promise(function (resolve) { setTimeout(resolve, 120); }).then(function () {
      var ctx = audio.context;
      var stamp = ctx.getOutputTimestamp();
      var aheadMs = wire.msOfSeconds(stamp.contextTime > 0
                                         ? ctx.currentTime - stamp.contextTime
                                         : (ctx.baseLatency || 0) + (ctx.outputLatency || 0));
      audio.leadMs = Math.min(kLongestLeadMs, Math.ceil(Math.max(0, aheadMs) + kLeadMarginMs));
      audio.aheadMs = aheadMs;
      node.port.postMessage({lead: audio.leadMs});
      audio.node = node;
    });
  }

  // The engine's changes, timed on the program's clock, go to the worklet timed on the context's
  // clock at the moment they are to be heard.
  function speakerChanges(pairs, count) {
    if (!audio || !audio.node) return;
    var ctx = audio.context;
    var stamp = ctx.getOutputTimestamp();
    var contextMs, pageMs;
    if (stamp.contextTime > 0) {
      contextMs = wire.msOfSeconds(stamp.contextTime);
      pageMs = ZorbHold.programMs(stamp.performanceTime);
    } else {
      contextMs = wire.msOfSeconds(ctx.currentTime - (ctx.baseLatency || 0) -
                                   (ctx.outputLatency || 0));
      pageMs = ZorbHold.now();
    }
    var changes = new Float64Array(count * 2);
    var at = pairs >> 3;
    for (var i = 0; i < count; i++) {
      changes[2 * i] = contextMs + HEAPF64[at + 2 * i] - pageMs;
      changes[2 * i + 1] = HEAPF64[at + 2 * i + 1];
    }
    audio.node.port.postMessage({changes: changes}, [changes.buffer]);
    if (hooks) hooks.sent += count;
  }

  function state() {
    if (!audio) return {state: 'none'};
    return {state: audio.context.state, muted: muted,
            gain: audio.gain ? audio.gain.gain.value : null, leadMs: audio.leadMs, aheadMs: audio.aheadMs,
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
