// What the browser tests share: the project's server on a free port, Debian's chromium headless on its
// software WebGL, and the game's query hook (the test build's kavo_test_find) to touch what the game shows.
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";
import assert from "node:assert/strict";
import { chromium } from "playwright-core";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const outDir = join(root, "out", "web");
export const testBuildDir = process.env.KAVO_WEB_TEST_BUILD_DIR || join(root, "build-web-test");

export function findChromium() {
  if (process.env.KAVO_CHROMIUM) return process.env.KAVO_CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    return "/usr/bin/chromium";
  }
}

// Starts the project's server for `folder` on a free port; resolves with it and its address once it listens.
export function startServer(folder) {
  const server = spawn("python3", [join(root, "tools/web/serve.py"), folder, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolveAddress, reject) => {
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`server ended with ${code}`)));
    server.stdout.on("data", (chunk) => {
      const address = /http:\/\/[^\s]+/.exec(String(chunk));
      if (address) resolveAddress({ server, address: address[0] });
    });
  });
}

// The test build served and one chromium for the tests of a file: called at the top of a test file, it
// registers the hooks; the object it returns holds `server`, `address` and `browser` once they have run.
export function serveTestBuild() {
  const site = {};
  before(async () => {
    assert.ok(existsSync(join(testBuildDir, "kavo.wasm")), `no test build in ${testBuildDir}: run tools/web/test.sh`);
    Object.assign(site, await startServer(testBuildDir));
    site.browser = await launchChromium();
    mkdirSync(outDir, { recursive: true });
  });
  after(async () => {
    await site.browser?.close();
    site.server?.kill();
  });
  return site;
}

export function launchChromium(extraArgs = []) {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", ...extraArgs];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: findChromium(), headless: true, args });
}

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Collects console errors and page errors of `page`.
export function watchErrors(page) {
  const errors = [];
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  page.on("pageerror", (error) => errors.push(String(error)));
  return errors;
}

export async function waitForFirstFrame(page, timeout = 60_000) {
  await page.waitForFunction(() => document.body.dataset.firstFrame === "shown" || !document.getElementById("problem").hidden,
                             null, { timeout });
  const problem = await page.locator("#problem").isVisible() ? await page.locator("#problem").innerText() : "";
  if (problem) throw new Error(`the page shows a problem: ${problem}`);
}

// The visible nodes whose name, text, tag or shown image file (kind) equals value, with centres and bounds in
// page CSS pixels.
export async function find(page, kind, value = "") {
  return page.evaluate(([k, v]) => {
    const nodes = JSON.parse(window.kavo.ccall("kavo_test_find", "string", ["string", "string"], [k, v]));
    const canvas = document.getElementById("canvas").getBoundingClientRect();
    const dx = canvas.left, dy = canvas.top;
    return nodes.map((n) => ({ ...n, x: n.x + dx, y: n.y + dy, left: n.left + dx, right: n.right + dx,
                               top: n.top + dy, bottom: n.bottom + dy }));
  }, [kind, String(value)]);
}

// The other questions the test build answers (src/main/WebTestHooks.cpp).
function call(page, name, returnType, argTypes, args) {
  return page.evaluate(([n, r, t, a]) => window.kavo.ccall(n, r, t, a), [name, returnType, argTypes, args]);
}
export const localized = (page, key) => call(page, "kavo_test_localized", "string", ["string"], [key]);
export const saveInt = (page, key, value) => call(page, "kavo_test_save_int", null, ["string", "number"], [key, value]);
export const loadInt = (page, key) => call(page, "kavo_test_load_int", "number", ["string"], [key]);
export const loadFloat = (page, key) => call(page, "kavo_test_load_float", "number", ["string"], [key]);
export const screenNames = async (page) => JSON.parse(await call(page, "kavo_test_screens", "string", [], []));
export const fading = async (page) => (await call(page, "kavo_test_fading", "number", [], [])) === 1;
export const hold = (page, held) => call(page, "kavo_test_hold", null, ["number"], [held ? 1 : 0]);
export async function openScreen(page, name) {
  assert.equal(await call(page, "kavo_test_open", "number", ["string"], [name]), 1, `no screen ${name}`);
}
export const scoreKey = (game) => `UDKEY_GAME0${game}_SCORE`;

// Polls `probe` until it answers something truthy; resolves with that answer.
export async function waitUntil(page, probe, what, timeout = 20_000) {
  const until = Date.now() + timeout;
  for (;;) {
    const answer = await probe();
    if (answer) return answer;
    if (Date.now() > until) throw new Error(`${what}: not within ${timeout} ms`);
    await page.waitForTimeout(50);
  }
}

// Resolves after the page's next animation frame has run (the game draws on the page's animation frames).
export function nextFrame(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

// Polls `read` until its answer is accepted and the same over three polls in a row (no fade between screens
// running); resolves with that answer. With `orAfter` (ms), resolves with the latest answer once that time
// has passed instead of failing, for screens where something moves for ever.
export async function waitStable(page, read, { accept = () => true, timeout = 20_000, what = "the screen at rest", orAfter } = {}) {
  const until = Date.now() + (orAfter ?? timeout);
  let last = null, same = 0, answer;
  for (;;) {
    answer = !(await fading(page)) ? await read() : undefined;
    const now = answer !== undefined && accept(answer) ? JSON.stringify(answer) : null;
    same = now !== null && now === last ? same + 1 : 0;
    last = now;
    if (same >= 3) return answer;
    if (Date.now() > until) {
      if (orAfter !== undefined) return answer;
      throw new Error(`${what}: not within ${timeout} ms`);
    }
    await page.waitForTimeout(50);
  }
}

// Waits until the matching nodes stay where they are, as they are, over a few polls (buttons that slide or
// fade in take touches only where they end); resolves with the nodes.
export function waitSettled(page, kind, value, { timeout = 20_000, accept = (nodes) => nodes.length > 0 } = {}) {
  return waitStable(page, () => find(page, kind, value), { accept, timeout, what: `${kind} ${value} settled` });
}

// Resolves once nothing on screen has moved, changed or faded over a few polls, or after `longestMs` (a
// screen's longest entrance) when something keeps moving.
export async function atRest(page, longestMs = 3000) {
  await waitUntil(page, async () => !(await fading(page)), "the fade into the screen");
  await waitStable(page, () => find(page, "any"), { orAfter: longestMs });
}

// The characters of a label's text that its font could not draw (left out of its drawn lines).
export function undrawn(label) {
  const drawn = new Set(label.drawn ?? "");
  return [...new Set(label.text)].filter((c) => !/\s/.test(c) && !drawn.has(c)).join("");
}

// Opens the game in a new context of `browser`, with `initScripts` run before the page's own, and waits for
// its first frame.
export async function openGame(browser, address, options, initScripts = []) {
  const context = await browser.newContext(options);
  for (const script of initScripts) await context.addInitScript(script);
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(address);
  await waitForFirstFrame(page);
  return { context, page, errors };
}

// The main menu with its eight mode buttons at rest.
export function openMenu(page, timeout = 30_000) {
  return waitSettled(page, "name", "mode", { timeout, accept: (nodes) => nodes.length >= 8 && nodes.every((n) => n.opacity === 255) });
}

// Touches the menu's mode button `tag` (0 all games, 1 to 6 one game, 7 the results).
export async function chooseMode(page, tag, hasTouch) {
  const button = (await openMenu(page)).find((n) => n.tag === tag);
  assert.ok(button, `no mode button ${tag}`);
  await touch(page, button, hasTouch);
}

// Waits until some visible node matches and `accept` takes it; resolves with the matches.
export async function waitFor(page, kind, value, { timeout = 20_000, accept = (nodes) => nodes.length > 0 } = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    const nodes = await page.evaluate(() => !!window.kavo) ? await find(page, kind, value) : [];
    if (accept(nodes)) return nodes;
    if (Date.now() > until) throw new Error(`no visible node with ${kind} ${value} within ${timeout} ms`);
    await page.waitForTimeout(100);
  }
}

// A real touch (touchstart, touchend) or, on a page without touch, a mouse click at a node's centre.
export async function touch(page, node, hasTouch) {
  if (hasTouch) await page.touchscreen.tap(node.x, node.y);
  else {
    await page.mouse.move(node.x, node.y);
    await page.mouse.down();
    await page.waitForTimeout(30);
    await page.mouse.up();
  }
}
