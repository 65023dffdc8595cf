// The browser build's figures, measured in Debian's chromium (headless, WebGL on SwiftShader, ANGLE's CPU
// renderer) on this machine, printed as a table:
//   cd web/tests && node bench.mjs [--runs N] [--only start|idle|frames]
// after `bash tools/web/test.sh` (build-web and build-web-test) and, for the desktop's frame time, a desktop
// build in build/ (build/bench/screen_bench, SDL's software renderer at 540x960).
//  - first frame: navigation to the game's first frame, each run in a fresh browser (cold: no HTTP cache, no
//    compiled code, no service worker), phone viewport; median, with the median of each phase;
//  - transfer of a first visit: every byte the page and its service worker fetch until the worker holds the
//    whole build;
//  - idle tab: CPU of all chromium's processes on the main menu once still, over 10 s, in % of one core,
//    with the game's sound on and off, and by process (renderer: the page; gpu; audio: the audio service)
//    (the test build, to find the menu and set the sound);
//  - frame time while animating: game 1's board with its running timer at 540x960: each frame's drawing, the
//    game's turn on the page's main thread and the GPU process's execution of its WebGL commands (median,
//    p99), beside the desktop's frame median (which has vsync off: the drawing's cost); also the turns alone,
//    the time between frames shown and all chromium's CPU per frame.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { root, startServer, launchChromium, findChromium, phone, waitForFirstFrame, waitFor, openMenu, chooseMode, saveInt } from "./browser.mjs";

const option = (name) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : undefined);
const runs = Number(option("--runs")) || 5;
const measures = (part) => !option("--only") || option("--only") === part;
const releaseDir = process.env.KAVO_WEB_BUILD_DIR || join(root, "build-web");
const testDir = process.env.KAVO_WEB_TEST_BUILD_DIR || join(root, "build-web-test");
const desktopBench = join(process.env.KAVO_BUILD_DIR || join(root, "build"), "bench", "screen_bench");
const desktopView = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 };

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(p * values.length))];

// CPU seconds (user + system) of chromium's processes started by this one (the browsers), from /proc, by
// process kind (chromium's --type switch, the audio service apart from the other utilities).
const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
function processKind(commandLine) {
  if (commandLine.includes("audio.mojom.AudioService")) return "audio";
  const type = /--type=([a-z-]+)/.exec(commandLine);
  return type ? type[1].replace("-process", "") : "browser";
}
function chromiumCpuSeconds() {
  const children = new Map();
  const cpu = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
      const commandLine = readFileSync(`/proc/${name}/cmdline`, "utf8").replaceAll("\0", " ");
      if (commandLine.includes("chromium"))
        cpu.set(Number(name), { kind: processKind(commandLine), seconds: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond });
    } catch { /* the process ended meanwhile */ }
  }
  const byKind = { total: 0 };
  for (const stack = [...(children.get(process.pid) || [])]; stack.length;) {
    const next = stack.pop();
    const used = cpu.get(next);
    if (used) {
      byKind.total += used.seconds;
      byKind[used.kind] = (byKind[used.kind] || 0) + used.seconds;
    }
    stack.push(...(children.get(next) || []));
  }
  return byKind;
}

// Chromium's CPU over `seconds`, in % of one core, in total and by process kind.
async function cpuOver(seconds) {
  const before = chromiumCpuSeconds(), started = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = chromiumCpuSeconds(), wall = (performance.now() - started) / 1000;
  const percent = {};
  for (const kind of Object.keys(after)) percent[kind] = (100 * (after[kind] - (before[kind] || 0))) / wall;
  return { cpu: after.total - before.total, wall, percent };
}
const byKind = (percent) => Object.entries(percent).filter(([kind, value]) => kind !== "total" && value >= 0.05)
  .sort((a, b) => b[1] - a[1]).map(([kind, value]) => `${kind} ${value.toFixed(1)}`).join(", ");

// A first visit: a new profile on disk, as a person's browser has (its HTTP cache keeps what the page
// loaded, so the service worker's install revalidates those files instead of fetching them again).
async function firstVisitProfile() {
  const profile = mkdtempSync(join(tmpdir(), "kavo-bench-"));
  // The same switches as browser.mjs's launchChromium, which has no persistent profile.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, ...phone,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])],
  });
  return { context, close: async () => { await context.close(); rmSync(profile, { recursive: true, force: true }); } };
}

// One cold start: the marks of the page (web/index.html) and the timings of the build's files.
async function coldStart(address, withTransfer) {
  const { context, close } = await firstVisitProfile();
  try {
    const page = await context.newPage();
    await page.goto(address);
    await waitForFirstFrame(page);
    const timing = await page.evaluate(() => {
      const at = (name) => performance.getEntriesByName(name)[0]?.startTime;
      const ended = (file) => performance.getEntriesByType("resource").find((e) => e.name.endsWith("/" + file))?.responseEnd;
      return {
        "page": performance.getEntriesByType("navigation")[0].responseEnd,
        "kavo.js": ended("kavo.js"), "kavo.wasm": ended("kavo.wasm"), "kavo.data": ended("kavo.data"),
        "compiled": at("kavo-compiled"), "storage read": at("kavo-storage-read"), "main": at("kavo-main"),
        "first frame": at("kavo-first-frame"),
      };
    });
    let transfer = null;
    if (withTransfer) {
      // The worker is active once its install has stored every file of the build; its fetches are in its
      // own performance timeline.
      await page.evaluate(() => navigator.serviceWorker.ready);
      const [worker] = context.serviceWorkers();
      const sum = (entries) => entries.reduce((total, e) => total + (e.transferSize || 0), 0);
      const pageBytes = await page.evaluate(() => [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")]
        .map((e) => ({ name: e.name, transferSize: e.transferSize })));
      const workerBytes = await worker.evaluate(() => performance.getEntriesByType("resource").map((e) => ({ name: e.name, transferSize: e.transferSize })));
      transfer = { page: sum(pageBytes), worker: sum(workerBytes) };
    }
    return { timing, transfer };
  } finally {
    await close();
  }
}

// Times each animation-frame callback (the game's turns) into window.kavoTurns; with `finish`, also each turn
// with the GPU's work on what it drew into window.kavoFrames: gl.finish() returns once chromium's GPU process
// has executed the turn's WebGL commands, so that figure is the whole cost of drawing a frame, as the
// desktop's frame time is (neither counts putting the picture on screen: the page's compositing here).
function timeTurns(finish) {
  const request = window.requestAnimationFrame.bind(window);
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    const context = getContext.apply(this, args);
    if (String(args[0]).startsWith("webgl")) window.kavoGl = context;
    return context;
  };
  window.kavoTurns = [];
  window.kavoFrames = [];
  window.requestAnimationFrame = (callback) => request((time) => {
    const started = performance.now();
    callback(time);
    window.kavoTurns.push(performance.now() - started);
    if (finish && window.kavoGl) {
      window.kavoGl.finish();
      window.kavoFrames.push(performance.now() - started);
    }
  });
}

// Chromium's own share: the same browser on an empty page.
async function blankPageCpu() {
  const browser = await launchChromium();
  try {
    const page = await (await browser.newContext(phone)).newPage();
    await page.goto("about:blank");
    await page.waitForTimeout(2000);
    return (await cpuOver(10)).percent;
  } finally {
    await browser.close();
  }
}

// Keeps every audio context the page makes in window.kavoAudioContexts.
function recordAudioContexts() {
  const Native = window.AudioContext;
  window.kavoAudioContexts = [];
  window.AudioContext = class extends Native {
    constructor(options) {
      super(options);
      window.kavoAudioContexts.push(this);
    }
  };
}

// The still main menu, with the game's music and effects on (the save's default) or off; chromium counts the
// benchmark's calls into the page as gestures, so the music plays as after a person's first touch.
async function idleCpu(address, soundOn) {
  const browser = await launchChromium();
  try {
    const context = await browser.newContext(phone);
    await context.addInitScript(timeTurns);
    await context.addInitScript(recordAudioContexts);
    const page = await context.newPage();
    await page.goto(address);
    await waitForFirstFrame(page);
    if (!soundOn) {
      await saveInt(page, "UDKEY_PLAY_BGM", 0);
      await saveInt(page, "UDKEY_PLAY_SE", 0);
      await page.reload();
      await waitForFirstFrame(page);
    }
    await openMenu(page);
    await page.waitForTimeout(2000);
    const audio = await page.evaluate(() => window.kavoAudioContexts.map((c) => c.state).join(" ") || "none");
    await page.evaluate(() => { window.kavoTurns = []; });
    const { percent } = await cpuOver(10);
    return { percent, audio, turns: await page.evaluate(() => window.kavoTurns.length) };
  } finally {
    await browser.close();
  }
}

// Game 1's board: the game's turns are the animation-frame callbacks; the page's wrapper times each.
async function animatingFrames(address) {
  const browser = await launchChromium();
  try {
    const context = await browser.newContext({ ...desktopView, hasTouch: true });
    await context.addInitScript(timeTurns, true);
    const page = await context.newPage();
    await page.goto(address);
    await waitForFirstFrame(page);
    await chooseMode(page, 1, true);
    await waitFor(page, "text", "1", { accept: (nodes) => nodes.some((n) => n.name === "number") });
    await page.waitForTimeout(2000);  // past the fade: only the running timer moves
    await page.evaluate(() => { window.kavoTurns = []; window.kavoFrames = []; });
    const { cpu, wall } = await cpuOver(3);
    const { turns, drawn } = await page.evaluate(() => ({ turns: window.kavoTurns, drawn: window.kavoFrames }));
    return { median: median(turns), p99: percentile(turns, 0.99), drawnMedian: median(drawn), drawnP99: percentile(drawn, 0.99),
             cpuPerFrame: (1000 * cpu) / turns.length, frames: turns.length, interval: (1000 * wall) / turns.length };
  } finally {
    await browser.close();
  }
}

function desktopFrameMedian() {
  if (!existsSync(desktopBench)) return null;
  const table = execFileSync(desktopBench, ["--screen", "game01", "--frames", "120", "--idle-seconds", "1"], { encoding: "utf8" });
  const row = table.split("\n").find((line) => line.startsWith("| game01 "));
  return row ? Number(row.split("|")[4]) : null;
}

const rows = [];
const release = await startServer(releaseDir);
try {
  if (measures("start")) {
  const starts = [];
  for (let i = 0; i < runs; ++i) starts.push(await coldStart(release.address, i === 0));
  const phases = Object.keys(starts[0].timing);
  for (const phase of phases) rows.push([`cold start: ${phase} (ms after navigation)`, median(starts.map((s) => s.timing[phase])).toFixed(0)]);
  rows.push(["first frame, each run (ms)", starts.map((s) => s.timing["first frame"].toFixed(0)).join(" ")]);
  const { page, worker } = starts[0].transfer;
  rows.push(["first visit transfer: page (MB)", (page / 1e6).toFixed(2)]);
  rows.push(["first visit transfer: service worker (MB)", (worker / 1e6).toFixed(2)]);
  rows.push(["first visit transfer: total (MB)", ((page + worker) / 1e6).toFixed(2)]);
  }
} finally {
  release.server.kill();
}
// The test build is the release build plus the query hook that finds the menu's buttons; the hook is not
// called while measuring.
const test = await startServer(testDir);
try {
  for (const soundOn of measures("idle") ? [true, false] : []) {
    const idle = await idleCpu(test.address, soundOn);
    const sound = soundOn ? "sound on" : "sound off";
    rows.push([`idle tab on the menu, ${sound}, 10 s (% of one core)`, idle.percent.total.toFixed(1)]);
    rows.push([`idle tab on the menu, ${sound}: by process (% of one core)`, byKind(idle.percent)]);
    rows.push([`idle tab on the menu, ${sound}: frames drawn / audio contexts`, `${idle.turns} / ${idle.audio}`]);
  }
  if (measures("idle")) {
  const blank = await blankPageCpu();
  rows.push(["chromium alone on an empty page, 10 s (% of one core)", `${blank.total.toFixed(1)} (${byKind(blank)})`]);
  }
  if (measures("frames")) {
  const frames = await animatingFrames(test.address);
  rows.push(["game 1 animating: turn median / p99 (ms, page main thread)", `${frames.median.toFixed(2)} / ${frames.p99.toFixed(2)}`]);
  rows.push(["game 1 animating: frame drawn, turn + GPU finish, median / p99 (ms)", `${frames.drawnMedian.toFixed(2)} / ${frames.drawnP99.toFixed(2)}`]);
  rows.push(["game 1 animating: time between frames (ms, 3 s / frames shown)", `${frames.interval.toFixed(2)} (${frames.frames} frames)`]);
  rows.push(["game 1 animating: chromium CPU per frame, all processes (ms)", frames.cpuPerFrame.toFixed(2)]);
  const desktop = desktopFrameMedian();
  rows.push(["game 1 animating: desktop frame median (ms, SDL software)", desktop === null ? "no build/bench/screen_bench" : desktop.toFixed(2)]);
  if (desktop) {
    rows.push(["browser frame drawn median / desktop frame median (target at most 1.2)", (frames.drawnMedian / desktop).toFixed(2)]);
    rows.push(["browser turn median / desktop frame median", (frames.median / desktop).toFixed(2)]);
    rows.push(["browser time between frames / desktop frame median", (frames.interval / desktop).toFixed(2)]);
  }
  }
} finally {
  test.server.kill();
}

console.log(`| figure (${runs} cold runs, chromium headless on SwiftShader) | value |\n|---|---|`);
for (const [name, value] of rows) console.log(`| ${name} | ${value} |`);
