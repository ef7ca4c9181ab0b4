// The page's song player. SDL's ScriptProcessorNode wakes the page to mix every buffer, which costs a
// tablet or a Chromebook more than all the rest of a waiting screen. While a song plays alone (nothing
// else sounding, its volume steady, its recording whole) the browser plays the recording itself, an
// AudioBufferSourceNode on SDL's audio context, and the processor is let go.
//
// The seams are crossfades between two copies of the same music, so neither clicks. At the hand-over
// the browser's copy rises over the end of what the processor had mixed, as the processor's path
// falls. At the hand-back a new processor takes SDL's place (an old one connected again would first
// play buffers it still holds from before); the program's mix brings the song back rising as the
// browser's copy falls, from the frame the browser had reached where the new processor's first buffer
// begins.
//
// Where a buffer plays: each processor event says when (playbackTime), but late by the time the event
// waited for the page, in whole render quanta. A processor's buffers follow each other without a gap,
// so its earliest-placed buffer so far gives them all their places.
Module.numoraSongPlayer = {
  CrossfadeFrames: 256,          // the hand-over's crossfade
  SettleFrames: 128,             // a render quantum: where the processor's last buffer ends may be this early
  FallSeconds: 0.005,            // the program's mixer glides its gains with this time constant
  heardUntil: 0,                 // when the last buffer SDL mixed ends, in the audio context's time
  channels: 2,
  recording: null,               // the song's recording as the browser holds it (an AudioBuffer)
  playing: null,                 // { source, level, fromTime }: the song the browser plays
  played: 0,                     // frames of the song the browser played, for the program's mix

  // The processor SDL opened goes through a gain of its own, and its buffers are followed.
  watch: function () {
    const audio = Module.SDL2 && Module.SDL2.audio, node = audio && audio.scriptProcessorNode;
    if (!node || node.numoraMix) return;
    node.disconnect();
    this.follow(node, node.onaudioprocess);
  },

  // A processor on the way to the speakers through its own gain, each buffer's place noted as SDL
  // mixes it; once let go it plays silence and is disconnected after its last mixed buffer.
  follow: function (node, mix) {
    const player = this, audio = Module.SDL2.audioContext;
    node.numoraMix = mix;
    node.numoraPath = audio.createGain();
    node.connect(node.numoraPath);
    node.numoraPath.connect(audio.destination);
    node.onaudioprocess = function (event) {
      const output = event.outputBuffer, size = output.length, rate = output.sampleRate;
      if (!Number.isFinite(event.playbackTime)) {
        // A browser that does not say where a buffer plays keeps the song in the program's mix.
        mix.call(node, event);
        return;
      }
      const frame = Math.round(event.playbackTime * rate);
      if (node.numoraFirstFrame === undefined) node.numoraFirstFrame = frame;
      const index = Math.round((frame - node.numoraFirstFrame) / size);
      node.numoraFirstFrame = Math.min(node.numoraFirstFrame, frame - index * size);
      const begins = (node.numoraFirstFrame + index * size) / rate;
      if (node.numoraRetiredAt !== undefined) {
        for (let channel = 0; channel < output.numberOfChannels; channel++) output.getChannelData(channel).fill(0);
        if (begins >= node.numoraRetiredAt + output.duration) {
          node.disconnect();
          node.numoraPath.disconnect();
        }
        return;
      }
      player.channels = output.numberOfChannels;
      player.heardUntil = begins + output.duration;
      mix.call(node, event);
    };
  },

  // Room for a recording of so many frames, which fill then copies in.
  prepare: function (frames, rate) {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    this.recording = audio ? audio.createBuffer(2, frames, rate) : null;
  },

  // The recording's frames at..at+count, interleaved 16-bit stereo from the program's memory.
  fill: function (samples, at, count) {
    if (!this.recording) return;
    const left = this.recording.getChannelData(0), right = this.recording.getChannelData(1);
    const start = samples >> 1;
    for (let i = 0; i < count; i++) {
      left[at + i] = HEAP16[start + 2 * i] / 32768;
      right[at + i] = HEAP16[start + 2 * i + 1] / 32768;
    }
  },

  // Plays the recording on from frame `from`, where SDL's last mixed buffer ends, with the mix's gains
  // on each side; false when it cannot take the song over now (no audio, or that buffer too near).
  play: function (from, repeat, leftGain, rightGain) {
    const audio = Module.SDL2 && Module.SDL2.audioContext, node = Module.SDL2.audio.scriptProcessorNode;
    if (!audio || !node || !node.numoraPath || !this.recording) return false;
    const buffer = this.recording;
    const lead = (this.CrossfadeFrames + this.SettleFrames) / audio.sampleRate;
    const startsAt = this.heardUntil - lead, fadedAt = startsAt + this.CrossfadeFrames / audio.sampleRate;
    let offset = from - Math.round(lead * buffer.sampleRate);
    if (offset < 0 && repeat) offset += buffer.length;
    if (startsAt <= audio.currentTime || offset < 0) return false;
    const source = audio.createBufferSource(), split = audio.createChannelSplitter(2);
    const merge = audio.createChannelMerger(2), left = audio.createGain(), right = audio.createGain();
    const level = audio.createGain();
    source.buffer = buffer;
    source.loop = repeat;
    left.gain.value = leftGain;
    right.gain.value = rightGain;
    source.connect(split);
    split.connect(left, 0);
    split.connect(right, 1);
    left.connect(merge, 0, 0);
    right.connect(merge, 0, 1);
    merge.connect(level);
    level.connect(audio.destination);
    level.gain.setValueAtTime(0, startsAt);
    level.gain.linearRampToValueAtTime(1, fadedAt);
    node.numoraPath.gain.setValueAtTime(1, startsAt);
    node.numoraPath.gain.linearRampToValueAtTime(0, fadedAt);
    source.start(startsAt, offset / buffer.sampleRate);
    node.numoraRetiredAt = this.heardUntil;
    this.playing = { source: source, level: level, fromTime: this.heardUntil };
    return true;
  },

  // A new processor takes SDL's place; where its first buffer begins the browser's copy falls away.
  giveBack: function () {
    const audio = Module.SDL2 && Module.SDL2.audioContext, old = Module.SDL2 && Module.SDL2.audio.scriptProcessorNode;
    const playing = this.playing, player = this;
    if (!audio || !old || !playing) return;
    const fresh = audio.createScriptProcessor(old.bufferSize, 0, this.channels);
    this.follow(fresh, old.numoraMix);
    const mixing = fresh.onaudioprocess;
    fresh.onaudioprocess = function (event) {
      const at = Math.max(event.playbackTime, audio.currentTime);
      playing.level.gain.cancelScheduledValues(at);
      playing.level.gain.setTargetAtTime(0, at, player.FallSeconds);
      playing.source.onended = function () { playing.level.disconnect(); };
      playing.source.stop(at + 10 * player.FallSeconds);
      player.played = Math.max(0, Math.round((at - playing.fromTime) * playing.source.buffer.sampleRate));
      player.playing = null;
      fresh.onaudioprocess = mixing;
      mixing(event);
    };
    Module.SDL2.audio.scriptProcessorNode = fresh;
  },

  // Taken by the program's mix in the new processor's first buffer.
  takePlayed: function () {
    const played = this.played;
    this.played = 0;
    return played;
  },
};
