// The game's sound in chromium: the menu's music and the effects play through the browser's own audio, each
// audio context runs only while something sounds on it, and an effect's gain, pan and pitch shape what comes
// out as on the desktop. A meter on each context measures what the game sends to the speakers. Needs the
// test build (its hooks find the menu and play sounds).
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, watchErrors, openGame, openMenu, waitSettled, waitUntil, touch, serveTestBuild } from "./browser.mjs";

const site = serveTestBuild();

// Before the page's own scripts: every audio context the page makes gets a meter between what the page sends
// to the context's speakers and the speakers, in window.kavoMeters ({ context, energy: [left, right], loud:
// [frames], ready }); an audio worklet adds up each rendered block, so a suspended context adds nothing.
function meterAudio() {
  const Native = window.AudioContext;
  const speakersOf = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, "destination").get;
  const worklet = URL.createObjectURL(new Blob([`
    registerProcessor("kavo-meter", class extends AudioWorkletProcessor {
      process([input]) {
        const energy = [0, 0], loud = [0, 0];
        input.forEach((samples, side) => {
          for (const value of samples) {
            energy[side] += value * value;
            if (Math.abs(value) > 1e-3) loud[side]++;
          }
        });
        if (input.length === 1) { energy[1] = energy[0]; loud[1] = loud[0]; }
        if (loud[0] || loud[1]) this.port.postMessage({ energy, loud });
        return true;
      }
    });`], { type: "text/javascript" }));
  window.kavoMeters = [];
  window.AudioContext = class extends Native {
    constructor(options) {
      super(options);
      const speakers = speakersOf.call(this);
      this.kavoInput = new GainNode(this);
      this.kavoInput.connect(speakers);
      const meter = { context: this, energy: [0, 0], loud: [0, 0], ready: false };
      window.kavoMeters.push(meter);
      this.audioWorklet.addModule(worklet).then(() => {
        const node = new AudioWorkletNode(this, "kavo-meter", { channelCount: 2, channelCountMode: "explicit" });
        node.port.onmessage = ({ data }) => {
          for (const side of [0, 1]) {
            meter.energy[side] += data.energy[side];
            meter.loud[side] += data.loud[side];
          }
        };
        this.kavoInput.connect(node).connect(speakers);  // the meter outputs silence, but only a node that
        meter.ready = true;                              // reaches the speakers is rendered
      });
    }
    get destination() { return this.kavoInput; }
  };
}

const meters = (page) => page.evaluate(() => window.kavoMeters.map((m) => ({
  state: m.context.state, baseLatency: m.context.baseLatency, energy: [...m.energy], loud: [...m.loud], ready: m.ready,
})));

async function openMeteredGame() {
  const game = await openGame(site.browser, site.address, phone, [meterAudio]);
  await openMenu(game.page);
  return game;
}

// Resolves with the meters once every context whose index `still` lists has been suspended a moment.
async function whenSuspended(page, still, what) {
  return waitUntil(page, async () => {
    const now = await meters(page);
    return still.every((i) => now[i] && now[i].state === "suspended") ? now : null;
  }, what, 5_000);
}

test("the menu's music plays on a context of its own, which buffers more and stops with the music", async () => {
  const { context, page, errors } = await openMeteredGame();
  // Headless chromium lets a page start sound by itself, as a person's first touch would. The music's
  // context is the one that keeps sounding (the splash's effect has ended by the menu).
  const music = await waitUntil(page, async () => {
    const before = await meters(page);
    await page.waitForTimeout(700);
    const found = (await meters(page)).findIndex((m, i) => m.loud[0] - before[i].loud[0] > 44_100 / 2);
    return found >= 0 ? found + 1 : null;
  }, "the menu's music reaching the speakers") - 1;
  const latency = await page.evaluate(async () => {
    const plain = new (Object.getPrototypeOf(window.AudioContext))();
    const base = plain.baseLatency;
    await plain.close();
    return base;
  });
  const all = await meters(page);
  assert.ok(all[music].baseLatency > latency, `the music's context: ${all[music].baseLatency} s, a default one: ${latency} s`);
  // On the still menu only the music's context runs (the effects' rests a second after the last touch).
  const others = all.map((_, i) => i).filter((i) => i !== music);
  await whenSuspended(page, others, "every other context suspended while only the music plays");

  // The menu's sound button stops the music, and its context rests.
  await touch(page, (await waitSettled(page, "name", "soundOn"))[0], true);
  const stopped = await whenSuspended(page, all.map((_, i) => i), "every context suspended with the sound off");
  await page.waitForTimeout(500);
  const after = await meters(page);
  assert.equal(after[music].loud[0], stopped[music].loud[0], "no music once the sound is off");
  assert.deepEqual(errors, []);
  await context.close();
});

test("an effect's gain, pan and pitch shape what reaches the speakers, as on the desktop", async () => {
  const { context, page, errors } = await openMeteredGame();
  await touch(page, (await waitSettled(page, "name", "soundOn"))[0], true);  // the music off: only effects
  const file = "se_vantu_touch_done.wav";
  // Plays the effect to its end; resolves with what its context's meter added up meanwhile.
  const play = (pitch, pan, gain) => page.evaluate(async ([f, p, a, g]) => {
    const id = window.kavo.ccall("kavo_test_play_effect", "number", ["string", "number", "number", "number", "number"], [f, 0, p, a, g]);
    if (id < 0) return null;
    const started = performance.now();
    while (window.kavo.ccall("kavo_test_effect_playing", "number", ["number"], [id])) await new Promise((r) => setTimeout(r, 10));
    const seconds = (performance.now() - started) / 1000;
    await new Promise((r) => setTimeout(r, 300));  // the last blocks' sums arrive from the audio thread
    return { seconds, meters: window.kavoMeters.map((m) => ({ energy: [...m.energy], loud: [...m.loud], ready: m.ready })) };
  }, [file, pitch, pan, gain]);

  // A first play makes the effects' context; its meter is ready before the measured plays.
  assert.ok(await play(1, 0, 1), `${file} did not play`);
  await waitUntil(page, async () => (await meters(page)).every((m) => m.ready), "the meters ready");
  const measure = async (pitch, pan, gain) => {
    const before = await meters(page);
    const after = await play(pitch, pan, gain);
    assert.ok(after, `${file} did not play at pitch ${pitch}, pan ${pan}, gain ${gain}`);
    const sum = (key, side) => after.meters.reduce((total, m, i) => total + m[key][side] - before[i][key][side], 0);
    return { seconds: after.seconds, energy: [sum("energy", 0), sum("energy", 1)], loud: sum("loud", 0) };
  };
  const centre = await measure(1, 0, 1);
  assert.ok(centre.energy[0] > 0 && Math.abs(centre.energy[0] - centre.energy[1]) < 0.01 * centre.energy[0],
            `both sides alike at the centre: ${centre.energy}`);
  // Each side's level as a share of the centred, full-gain play's (energy goes with the square of level).
  const cases = [
    { pan: -1, gain: 1, left: 1, right: 0 },
    { pan: 1, gain: 1, left: 0, right: 1 },
    { pan: -0.5, gain: 1, left: 1, right: 0.5 },
    { pan: 0, gain: 0.5, left: 0.5, right: 0.5 },
    { pan: 5, gain: 3, left: 0, right: 1 },  // clamped: fully right, full gain
  ];
  for (const c of cases) {
    const got = await measure(1, c.pan, c.gain);
    const level = got.energy.map((e, side) => Math.sqrt(e / centre.energy[side]));
    assert.ok(Math.abs(level[0] - c.left) < 0.05 && Math.abs(level[1] - c.right) < 0.05,
              `pan ${c.pan}, gain ${c.gain}: levels ${level.map((l) => l.toFixed(3))}, expected ${c.left}, ${c.right}`);
  }
  // Pitch resamples: twice the pitch, half as long.
  for (const pitch of [2, 0.5]) {
    const got = await measure(pitch, 0, 1);
    const ratio = got.loud / centre.loud;
    assert.ok(Math.abs(ratio - 1 / pitch) < 0.1 / pitch, `pitch ${pitch}: ${ratio.toFixed(3)} of the length`);
  }
  assert.equal((await measure(1, 0, 0)).loud, 0, "gain 0 is silent");
  // Once the effects have ended their context rests too.
  await whenSuspended(page, (await meters(page)).map((_, i) => i), "every context suspended after the effects");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a sound that cannot be decoded ends its play and leaves the music playing", async () => {
  const { context, page, errors } = await openMeteredGame();
  const result = await page.evaluate(async () => {
    const call = (name, type, types, args) => window.kavo.ccall(name, type, types, args);
    window.kavo.FS.writeFile("/tmp/broken.wav", new Uint8Array([82, 73, 70, 70, 0, 0]));
    const wait = (ms) => new Promise((r) => setTimeout(r, ms));
    const id = call("kavo_test_play_effect", "number", ["string", "number", "number", "number", "number"], ["/tmp/broken.wav", 0, 1, 0, 1]);
    const musicBefore = call("kavo_test_music_playing", "number", [], []);
    call("kavo_test_play_music", null, ["string"], ["/tmp/broken.wav"]);
    const musicWhileDecoding = call("kavo_test_music_playing", "number", [], []);
    await wait(1000);
    return {
      id, musicBefore, musicWhileDecoding,
      effect: call("kavo_test_effect_playing", "number", ["number"], [id]),
      music: call("kavo_test_music_playing", "number", [], []),
      missing: call("kavo_test_play_effect", "number", ["string", "number", "number", "number", "number"], ["absent.wav", 0, 1, 0, 1]),
    };
  });
  assert.deepEqual(result, { id: result.id, musicBefore: 1, musicWhileDecoding: 1, effect: 0, music: 1, missing: -1 });
  assert.ok(result.id >= 0, "a file still to be decoded plays meanwhile");
  const before = (await meters(page)).map((m) => m.loud[0]);
  await page.waitForTimeout(500);
  const after = (await meters(page)).map((m) => m.loud[0]);
  assert.ok(after.some((loud, i) => loud > before[i]), "the menu's music still reaches the speakers");
  assert.deepEqual(errors, []);
  await context.close();
});

// Chromium lets a page's audio start only after a gesture (a touch's end, a click, a key), as phones do; the
// test's own calls into the page would count as gestures, so until the touch it only listens to the page.
test("the music waits for the player's first touch, then plays", async () => {
  const context = await site.browser.newContext(phone);
  await context.addInitScript(meterAudio);
  await context.addInitScript(() => {
    const Metered = window.AudioContext;
    let made = 0;
    window.AudioContext = class extends Metered {
      constructor(options) {
        super(options);
        const index = made++;
        console.log(`kavo-audio ${index} made ${this.state}`);
        this.addEventListener("statechange", () => console.log(`kavo-audio ${index} ${this.state}`));
      }
    };
  });
  const page = await context.newPage();
  const errors = watchErrors(page);
  const states = [];
  page.on("console", (message) => { if (message.text().startsWith("kavo-audio ")) states.push(message.text()); });
  await page.goto(site.address);
  await page.waitForTimeout(8000);  // past the splash: its effect and the menu's music have been asked for
  assert.ok(states.length > 0, "the game made no audio context");
  assert.ok(states.every((line) => !line.endsWith("running")), `before any touch: ${states}`);

  await page.touchscreen.tap(phone.viewport.width / 2, 20);  // the background, away from every button
  await openMenu(page);
  await waitUntil(page, async () => {
    const before = await meters(page);
    await page.waitForTimeout(500);
    return (await meters(page)).some((m, i) => m.state === "running" && m.loud[0] - before[i].loud[0] > 44_100 / 4);
  }, "the music reaching the speakers after the first touch");
  assert.deepEqual(errors, []);
  await context.close();
});
