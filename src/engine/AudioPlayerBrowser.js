// The browser build's sound, on the browser's own audio: each file decoded once by the browser, each sound a
// buffer source node, the mixing on the browser's audio thread. Two audio contexts, each running only while
// something sounds on it (a running context renders silence all the same, waking the browser's audio threads
// every few milliseconds): the music's buffers a fifth of a second ahead, which nobody hears; the effects'
// the browser's lowest latency, so that a tap's sound follows the tap. Browsers start a context only after
// the page's first gesture, so each gesture also resumes the contexts that have something to play.

mergeInto(LibraryManager.library, {
  $KavoSound: {
    kEffectSlots: 32,
    // How long the effects' context runs on after its last sound, so that a run of taps does not stop and
    // start it at each one.
    kEffectsRest: 1000,
    outputs: null,
    decoded: null,  // [effects, music]: file -> { buffer, waiting } while decoding, then { buffer }
    music: null,
    slots: null,

    open: function () {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      if (KavoSound.outputs) return true;
      KavoSound.outputs = {
        music: KavoSound.output(Context, 0.2, 0),
        effects: KavoSound.output(Context, "interactive", KavoSound.kEffectsRest),
      };
      KavoSound.decoded = [new Map(), new Map()];
      KavoSound.music = { file: null, source: null, wanted: null };
      KavoSound.slots = new Array(KavoSound.kEffectSlots).fill(null);
      KavoSound.resumeOnGestures();
      return true;
    },

    close: function () {
      if (!KavoSound.outputs) return;
      KavoSound.stopMusicSource();
      KavoSound.stopEffects();
      var outputs = KavoSound.outputs;
      KavoSound.gestures.forEach(function (type) { window.removeEventListener(type, outputs.resume, true); });
      [outputs.music, outputs.effects].forEach(function (output) {
        clearTimeout(output.timer);
        if (output.context) output.context.close().catch(function () {});
      });
      KavoSound.outputs = null;
      KavoSound.decoded = null;
    },

    // One audio context, made when first needed; `sounding` tells whether anything plays on it.
    output: function (Context, latencyHint, restMs) {
      var output = { context: null, timer: 0, sounding: function () { return false; } };
      output.get = function () {
        if (!output.context) {
          output.context = new Context({ latencyHint: latencyHint });
          output.rest();  // made to decode, or where the browser lets a page start sound by itself
        }
        return output.context;
      };
      output.wake = function () {
        clearTimeout(output.timer);
        var context = output.get();
        // "interrupted": a phone's call or another app took the sound; a gesture may take it back.
        if (context.state === "suspended" || context.state === "interrupted") context.resume().catch(function () {});
      };
      output.rest = function () {
        clearTimeout(output.timer);
        output.timer = setTimeout(function () {
          if (output.context && !output.sounding() && output.context.state === "running")
            output.context.suspend().catch(function () {});
        }, restMs);
      };
      return output;
    },

    gestures: ["pointerdown", "touchend", "keydown"],

    resumeOnGestures: function () {
      var outputs = KavoSound.outputs;
      outputs.music.sounding = function () { return KavoSound.musicPlaying(); };
      outputs.effects.sounding = function () { return KavoSound.slots.some(function (slot) { return slot; }); };
      var resume = function () {
        if (KavoSound.outputs !== outputs) return;
        // The effects' too: a tap usually asks for its sound a frame later, outside the gesture, where some
        // browsers refuse to resume a context.
        outputs.effects.wake();
        outputs.effects.rest();
        if (outputs.music.sounding()) outputs.music.wake();
      };
      KavoSound.gestures.forEach(function (type) { window.addEventListener(type, resume, true); });
      outputs.resume = resume;
    },

    // Starts the browser's decoding of `bytes`; plays that were asked for while it decodes start after it.
    decode: function (track, file, bytes) {
      var decoded = KavoSound.decoded, files = decoded[track];
      var entry = { buffer: null, waiting: [] };
      files.set(file, entry);
      var output = track ? KavoSound.outputs.music : KavoSound.outputs.effects;
      var settle = function (buffer) {
        if (KavoSound.decoded !== decoded || files.get(file) !== entry) return;  // closed or unloaded meanwhile
        if (buffer) entry.buffer = buffer;
        else files.delete(file);
        if (buffer && track) KavoSound.musicLoaded(file);
        var waiting = entry.waiting;
        entry.waiting = null;
        waiting.forEach(function (start) { start(buffer); });
      };
      output.get().decodeAudioData(bytes).then(settle, function () { settle(null); });
    },

    // Calls `start` with the decoded buffer of `file` (null when it did not decode), now or once decoded.
    whenDecoded: function (track, file, start) {
      var entry = KavoSound.decoded[track].get(file);
      if (!entry) start(null);
      else if (entry.waiting) entry.waiting.push(start);
      else start(entry.buffer);
    },

    musicPlaying: function () {
      var music = KavoSound.music;
      return music.source !== null || music.wanted !== null;
    },

    stopMusicSource: function () {
      var music = KavoSound.music;
      if (!music.source) return;
      music.source.onended = null;
      music.source.stop();
      music.source.disconnect();
      music.source = null;
    },

    // One music track is kept: a newly decoded one stops and replaces the one before.
    musicLoaded: function (file) {
      var music = KavoSound.music;
      if (music.file === file) return;
      KavoSound.stopMusicSource();
      if (music.file) KavoSound.decoded[1].delete(music.file);
      music.file = file;
    },

    // Plays `file` from its start; the music before it plays on until the new one has decoded, and on for
    // good when it does not decode.
    playMusic: function (file, loop) {
      var music = KavoSound.music;
      var wanted = { file: file, loop: loop };
      music.wanted = wanted;
      KavoSound.whenDecoded(1, file, function (buffer) {
        if (music.wanted !== wanted) return;
        music.wanted = null;
        if (!buffer) return;
        KavoSound.stopMusicSource();
        KavoSound.startMusic(buffer, loop);
      });
    },

    startMusic: function (buffer, loop) {
      var music = KavoSound.music, output = KavoSound.outputs.music;
      output.wake();
      var context = output.get();
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(context.destination);
      source.onended = function () {
        if (music.source !== source) return;
        music.source = null;
        output.rest();
      };
      music.source = source;
      source.start();
    },

    stopMusic: function (release) {
      var music = KavoSound.music;
      music.wanted = null;
      KavoSound.stopMusicSource();
      if (release && music.file) {
        KavoSound.decoded[1].delete(music.file);
        music.file = null;
      }
      KavoSound.outputs.music.rest();
    },

    // The slot's sound: its source through a gain that also spreads a mono file over both sides, then, off
    // the centre, each side's own volume.
    startEffect: function (id, slot, buffer) {
      var output = KavoSound.outputs.effects;
      output.wake();
      var context = output.get();
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = slot.loop;
      source.playbackRate.value = slot.rate;
      var gain = context.createGain();
      gain.gain.value = slot.gain;
      gain.channelCount = 2;
      gain.channelCountMode = "explicit";
      gain.channelInterpretation = "speakers";
      source.connect(gain);
      var nodes = [source, gain];
      if (slot.left !== 1 || slot.right !== 1) {
        var split = context.createChannelSplitter(2), merge = context.createChannelMerger(2);
        gain.connect(split);
        [slot.left, slot.right].forEach(function (volume, side) {
          var sideGain = context.createGain();
          sideGain.gain.value = volume;
          split.connect(sideGain, side);
          sideGain.connect(merge, 0, side);
          nodes.push(sideGain);
        });
        merge.connect(context.destination);
        nodes.push(split, merge);
      } else {
        gain.connect(context.destination);
      }
      source.onended = function () {
        if (KavoSound.slots[id] === slot) KavoSound.stopEffect(id);
      };
      slot.source = source;
      slot.nodes = nodes;
      source.start();
    },

    stopEffect: function (id) {
      var slot = KavoSound.slots[id];
      if (!slot) return;
      KavoSound.slots[id] = null;
      if (slot.source) {
        slot.source.onended = null;
        slot.source.stop();
        slot.nodes.forEach(function (node) { node.disconnect(); });
      }
      KavoSound.outputs.effects.rest();
    },

    // Stops every play of `file` and forgets its decoding.
    unloadEffect: function (file) {
      KavoSound.slots.forEach(function (slot, id) {
        if (slot && slot.file === file) KavoSound.stopEffect(id);
      });
      KavoSound.decoded[0].delete(file);
    },

    stopEffects: function () {
      KavoSound.slots.forEach(function (slot, id) { KavoSound.stopEffect(id); });
    },

    playEffect: function (file, loop, rate, left, right, gain) {
      var id = KavoSound.slots.indexOf(null);
      if (id < 0 || !KavoSound.decoded[0].has(file)) return -1;
      var slot = { file: file, loop: loop, rate: rate, left: left, right: right, gain: gain, source: null };
      KavoSound.slots[id] = slot;
      KavoSound.whenDecoded(0, file, function (buffer) {
        if (KavoSound.slots[id] !== slot) return;
        if (buffer) KavoSound.startEffect(id, slot, buffer);
        else KavoSound.stopEffect(id);
      });
      return id;
    },
  },

  kavo_sound_open__deps: ["$KavoSound"],
  kavo_sound_open: function () {
    return KavoSound.open() ? 1 : 0;
  },
  kavo_sound_close__deps: ["$KavoSound"],
  kavo_sound_close: function () {
    KavoSound.close();
  },
  kavo_sound_has__deps: ["$KavoSound"],
  kavo_sound_has: function (music, file) {
    return KavoSound.decoded[music].has(UTF8ToString(file)) ? 1 : 0;
  },
  kavo_sound_decode__deps: ["$KavoSound"],
  kavo_sound_decode: function (music, file, bytes, length) {
    // A copy: the browser's decoder takes the buffer it is given away from the page.
    KavoSound.decode(music, UTF8ToString(file), HEAPU8.slice(bytes, bytes + length).buffer);
  },
  kavo_sound_play_music__deps: ["$KavoSound"],
  kavo_sound_play_music: function (file, loop) {
    KavoSound.playMusic(UTF8ToString(file), loop !== 0);
  },
  kavo_sound_stop_music__deps: ["$KavoSound"],
  kavo_sound_stop_music: function (release) {
    KavoSound.stopMusic(release !== 0);
  },
  kavo_sound_music_playing__deps: ["$KavoSound"],
  kavo_sound_music_playing: function () {
    return KavoSound.musicPlaying() ? 1 : 0;
  },
  kavo_sound_play_effect__deps: ["$KavoSound"],
  kavo_sound_play_effect: function (file, loop, rate, left, right, gain) {
    return KavoSound.playEffect(UTF8ToString(file), loop !== 0, rate, left, right, gain);
  },
  kavo_sound_unload_effect__deps: ["$KavoSound"],
  kavo_sound_unload_effect: function (file) {
    KavoSound.unloadEffect(UTF8ToString(file));
  },
  kavo_sound_stop_effects__deps: ["$KavoSound"],
  kavo_sound_stop_effects: function () {
    KavoSound.stopEffects();
  },
  kavo_sound_effect_playing__deps: ["$KavoSound"],
  kavo_sound_effect_playing: function (id) {
    return id >= 0 && id < KavoSound.kEffectSlots && KavoSound.slots[id] ? 1 : 0;
  },
});
