// Sound where the page gets no worklet (a page served over plain http from another machine, or a
// browser without AudioWorklet): the worklet's own processor runs on the page's thread, with the
// same speaker module, and renders short buffers that play one after another on the audio
// context's clock. It stands in for the worklet's node: `port` takes and gives the same messages,
// `connect` joins it to the sound's way out. Buffers are rendered only while the context runs, so
// a resting context costs nothing here either.
function zorbBufferSpeaker(context, processorOptions) {
  'use strict';

  var kBufferFrames = 512;
  // How far ahead of the context's clock the buffers are rendered: a timer of the page's thread
  // comes late by a frame or two when the page is busy.
  var kAheadSeconds = 0.06;
  var kPumpMs = 15;

  var rate = context.sampleRate;
  var channel = new MessageChannel();
  // The worklet's global scope as the processor reads it: the frame about to be rendered.
  var scope = {
    sampleRate: rate,
    currentFrame: 0,
    currentTime: 0,
    AudioWorkletProcessor: function () { this.port = channel.port1; },
    registerProcessor: function (name, type) { scope.processor = type; },
  };
  zorbSpeakerWorklet(scope);
  var processor = new scope.processor({processorOptions: processorOptions});
  channel.port1.start();
  var output = context.createGain();
  var nextFrame = 0;
  var timer = null;

  function render() {
    var now = context.currentTime;
    // After a rest or a late timer the buffers go on from a little after now, not from the past.
    if (nextFrame < Math.ceil((now + 0.005) * rate)) nextFrame = Math.ceil((now + 0.005) * rate);
    while (nextFrame / rate < now + kAheadSeconds) {
      var buffer = context.createBuffer(1, kBufferFrames, rate);
      scope.currentFrame = nextFrame;
      scope.currentTime = nextFrame / rate;
      processor.process([], [[buffer.getChannelData(0)]]);
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(output);
      source.start(scope.currentTime);
      nextFrame += kBufferFrames;
    }
    scope.currentFrame = nextFrame;
    scope.currentTime = nextFrame / rate;
  }

  function follow() {
    if (context.state === 'running' && timer === null) {
      render();
      timer = setInterval(render, kPumpMs);
    } else if (context.state !== 'running' && timer !== null) {
      clearInterval(timer);
      timer = null;
    }
  }
  context.addEventListener('statechange', follow);
  follow();

  return {
    port: channel.port2,
    connect: function (destination) { output.connect(destination); },
    // What the rendering ahead adds to the time between a change and its sound.
    aheadMs: (kAheadSeconds * 1000) + kPumpMs,
  };
}
