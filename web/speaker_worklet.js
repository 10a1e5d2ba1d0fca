// The sound worklet's source: the page makes it into a module of its own from this function's
// text and the wire's declaration (see page_sound.js), so that the page fetches no file for it.
// It plays the speaker's changes through the embedded speaker module, and with ?test keeps what
// it played so that the tones' pitches can be measured. Its times are the wire's milliseconds on
// the audio context's clock. `scope` is the worklet's global scope, or where the page has no
// worklet, a stand-in on the page's own thread (speaker_buffers.js) that runs the same processor.
function zorbSpeakerWorklet(scope) {
  var wire = ZorbWire;
  var sampleRate = scope.sampleRate;
  var kCaptureFrames = 1 << 21;
  // The module asks its host only to end it, which a worklet never does.
  var kHost = {wasi_snapshot_preview1: {proc_exit: function () {}}};

  class ZorbSpeaker extends scope.AudioWorkletProcessor {
    constructor(options) {
      super();
      var module = new WebAssembly.Module(options.processorOptions.module);
      this.exports = new WebAssembly.Instance(module, kHost).exports;
      this.exports._initialize();
      this.speaker = 0;
      this.leadMs = 0;
      this.capture = options.processorOptions.testing ? new Float32Array(kCaptureFrames) : null;
      this.captureStart = -1;
      this.changes = [];
      this.port.onmessage = (event) => this.receive(event.data);
    }

    receive(message) {
      if (message.lead !== undefined && !this.speaker) {
        this.leadMs = message.lead;
        this.speaker = this.exports.speaker_create(sampleRate, message.lead);
      }
      if (message.changes && this.speaker) {
        var list = message.changes;
        for (var i = 0; i < list.length; i += 2) {
          // A stop: silence from its time, the changes sent for later taken back.
          var stop = list[i + 1] === wire.kSilenceFrom;
          if (stop) {
            this.exports.speaker_silence(this.speaker, list[i]);
          } else {
            this.exports.speaker_change(this.speaker, list[i], list[i + 1]);
          }
          if (this.capture) this.note(list[i], stop ? 0 : list[i + 1], stop);
        }
      }
      if (message.measure) this.port.postMessage({tones: this.measure(), rate: sampleRate});
    }

    // What the speaker will play, for the test's measurements: the engine gives its time line
    // ahead, so a change that comes after its time is played at once, from the next quantum.
    note(atMs, period, stop) {
      var now = scope.currentFrame;
      var due = Math.round(wire.secondsOfMs(atMs + this.leadMs) * sampleRate);
      var frame = Math.max(due, now);
      if (stop) this.changes = this.changes.filter(function (change) { return change.frame < frame; });
      // A change at the time of the one before replaces it (a tone queued behind the silence
      // that was to follow the last one).
      var last = this.changes[this.changes.length - 1];
      if (last && last.frame === frame) this.changes.pop();
      this.changes.push({frame: frame, period: period,
                         lateMs: Math.max(0, wire.msOfSeconds((now - due) / sampleRate))});
    }

    process(inputs, outputs) {
      var out = outputs[0][0];
      if (!this.speaker) return true;
      var nowMs = wire.msOfSeconds(scope.currentTime);
      var at = this.exports.speaker_render(this.speaker, nowMs, out.length);
      out.set(new Float32Array(this.exports.memory.buffer, at, out.length));
      if (this.capture) this.keep(out);
      return true;
    }

    keep(samples) {
      if (this.captureStart < 0) this.captureStart = scope.currentFrame;
      var offset = scope.currentFrame - this.captureStart;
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

  scope.registerProcessor('zorb-speaker', ZorbSpeaker);
}
