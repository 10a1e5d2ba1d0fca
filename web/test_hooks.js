// What the browser test and the benchmark read from the page, present only with ?test in the
// address: every picture shown (its cells, time and, while asked, a hash of its pixels and when
// the compositor took it up), the picture's pixels, how late the program's waits ended, how often
// the page asked the browser for its gamepads, the sound's state and the worklet's measured
// tones. `context` is the 720 x 400 picture's, before it is scaled to the canvas.

// FNV-1a over the pixels as 32-bit words, cheap enough to run on every frame of a test.
function zorbPixelHash(bytes) {
  var words = new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.length >> 2);
  var hash = 0x811c9dc5;
  for (var i = 0; i < words.length; i++) hash = Math.imul(hash ^ words[i], 0x01000193);
  return hash >>> 0;
}

function ZorbTestHooks(context) {
  var hooks = this;
  this.errors = [];
  this.frames = [];
  this.hashing = false;
  this.composing = false;
  this.sent = 0;
  this.ended = null;
  this.tones = null;
  var wire = ZorbWire;
  var cellBytes = wire.kCellRows * wire.kCellColumns * wire.kCellBytes;
  function pixels() {
    return context.getImageData(0, 0, wire.kPictureWidth, wire.kPictureHeight).data;
  }
  this.frame = function (cells, width) {
    // A copy in a typed array: the bytes that the page's collector never has to look into.
    var entry = {ms: performance.now(), width: width, cells: HEAPU8.slice(cells, cells + cellBytes)};
    if (hooks.hashing) entry.hash = zorbPixelHash(pixels());
    // When the compositor takes up the canvas that now holds the frame; while asked, since the
    // request has the compositor make a frame of its own.
    if (hooks.composing) requestAnimationFrame(function () { entry.composedMs = performance.now(); });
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
    ZorbSound.toWorklet({measure: true});
  };
  this.audioState = function () {
    var state = ZorbSound.state();
    state.sent = hooks.sent;
    return state;
  };
  this.framePixels = pixels;
  this.gamepadReads = 0;
  if (navigator.getGamepads) {
    var getGamepads = navigator.getGamepads;
    navigator.getGamepads = function () {
      hooks.gamepadReads++;
      return getGamepads.apply(navigator, arguments);
    };
  }
  this.firstFrameMs = function () { return hooks.firstFrame; };
  this.firstFrame = -1;
  window.addEventListener('error', function (event) { hooks.errors.push(String(event.message)); });
}
