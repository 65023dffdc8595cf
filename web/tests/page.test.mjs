// Loads the browser build's page in Debian's chromium, headless on its software WebGL, and checks that the
// game draws its first frame without a console error. The screenshot goes to out/web/ to be looked at.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync, existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { decodePng, distinctColours } from "./png.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const buildDir = process.env.KAVO_WEB_BUILD_DIR || join(root, "build-web");
const outDir = join(root, "out", "web");
const firstFrameTimeoutMs = 60_000;

function findChromium() {
  if (process.env.KAVO_CHROMIUM) return process.env.KAVO_CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    return "/usr/bin/chromium";
  }
}

// Starts the project's server on a free port and resolves with its address once it listens.
function startServer() {
  const server = spawn("python3", [join(root, "tools/web/serve.py"), buildDir, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolveAddress, reject) => {
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`server ended with ${code}`)));
    server.stdout.on("data", (chunk) => {
      const address = /http:\/\/[^\s]+/.exec(String(chunk));
      if (address) resolveAddress({ server, address: address[0] });
    });
  });
}

let server, address, browser;

before(async () => {
  assert.ok(existsSync(join(buildDir, "kavo.wasm")), `no browser build in ${buildDir}: run tools/web.sh --build-only`);
  ({ server, address } = await startServer());
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

test("the page shows the game's first frame without console errors", async () => {
  const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
  const errors = [];
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  page.on("pageerror", (error) => errors.push(String(error)));

  const started = Date.now();
  await page.goto(address);
  await page.waitForFunction(() => document.body.dataset.firstFrame === "shown" || !document.getElementById("problem").hidden,
                             null, { timeout: firstFrameTimeoutMs });
  const problem = await page.locator("#problem").isVisible() ? await page.locator("#problem").innerText() : "";
  assert.equal(problem, "", "the page shows a problem instead of the game");
  console.log(`first frame ${Date.now() - started} ms after navigation`);

  assert.equal(await page.locator("#loading").isVisible(), false, "the loading bar stays over the game");
  const shot = await page.screenshot();
  mkdirSync(outDir, { recursive: true });
  writeFileSync(join(outDir, "first-frame.png"), shot);
  // The loading screen is one flat colour and a bar; a drawn screen has art, shading and text.
  const colours = distinctColours(decodePng(shot));
  assert.ok(colours > 200, `the screenshot has only ${colours} colours: nothing was drawn`);
  assert.deepEqual(errors, []);
  await page.close();
});
