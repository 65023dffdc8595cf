// What the browser tests share: the project's server on a free port, Debian's chromium headless on its
// software WebGL, and the game's query hook (the test build's kavo_test_find) to touch what the game shows.
import { spawn, execFileSync } from "node:child_process";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const outDir = join(root, "out", "web");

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

// The visible nodes whose name, text or tag (kind) equals value, with centres in page CSS pixels.
export async function find(page, kind, value) {
  return page.evaluate(([k, v]) => {
    const nodes = JSON.parse(window.kavo.ccall("kavo_test_find", "string", ["string", "string"], [k, v]));
    const canvas = document.getElementById("canvas").getBoundingClientRect();
    return nodes.map((n) => ({ ...n, x: n.x + canvas.left, y: n.y + canvas.top }));
  }, [kind, String(value)]);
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
