// Plays the game in chromium by real touches at the positions the game reports, on a phone (390x844 at 3x,
// touch): splash, menu, an exercise to its result screen with its numbers,
// a reload that keeps the stored history, the back gesture, and no console error on the way. Needs the test
// build (tools/web/test.sh builds build-web-test with the query hook).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, existsSync } from "node:fs";
import { join } from "node:path";
import { root, outDir, startServer, launchChromium, phone, watchErrors, waitForFirstFrame, find,
         waitFor, touch } from "./browser.mjs";

const buildDir = process.env.KAVO_WEB_TEST_BUILD_DIR || join(root, "build-web-test");
let server, address, browser;

before(async () => {
  assert.ok(existsSync(join(buildDir, "kavo.wasm")), `no test build in ${buildDir}: run tools/web/test.sh`);
  ({ server, address } = await startServer(buildDir));
  browser = await launchChromium();
  mkdirSync(outDir, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// Game 1: touches 1 to 25 in order, found by the numbers the board shows.
async function playGame01(page, hasTouch) {
  await waitFor(page, "text", "1", { accept: (nodes) => nodes.some((n) => n.name === "number") });
  for (let number = 1; number <= 25; ++number) {
    const [label] = (await find(page, "text", number)).filter((n) => n.name === "number");
    assert.ok(label, `number ${number} is not on the board`);
    await touch(page, label, hasTouch);
    await page.waitForTimeout(150);
  }
}

async function openMenu(page) {
  return waitFor(page, "name", "mode", { timeout: 30_000, accept: (nodes) => nodes.length >= 8 });
}

for (const [shape, options] of [["phone", phone]]) {
  test(`${shape}: menu, game 1 by touch to its result, history kept over a reload, back gesture`, async () => {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    const errors = watchErrors(page);
    await page.goto(address);
    await waitForFirstFrame(page);
    await page.screenshot({ path: join(outDir, `${shape}-splash.png`) });

    const modes = await openMenu(page);
    await page.waitForTimeout(1500);  // the menu's buttons fade in
    await page.screenshot({ path: join(outDir, `${shape}-menu.png`) });
    const single = modes.find((n) => n.tag === 1);
    assert.ok(single, "no button for game 1 alone");
    await touch(page, single, options.hasTouch);
    // Touches during the fade into the game reach nobody: start once the board is in play.
    await page.waitForTimeout(2000);
    await playGame01(page, options.hasTouch);

    const [age] = await waitFor(page, "name", "ageNumber", { timeout: 60_000, accept: (nodes) => nodes.some((n) => n.opacity > 0) });
    await page.waitForTimeout(2500);  // the numbers count up
    await page.screenshot({ path: join(outDir, `${shape}-result.png`) });
    // Game 1 alone shows its time in seconds and its points.
    const [time] = await find(page, "name", "ageNumber");
    const [points] = await find(page, "name", "agePoint");
    assert.match(time.text, /^\d+\.\d{3}$/, `the result shows no time: "${age.text}"`);
    assert.ok(Number(time.text) > 0, `time ${time.text}`);
    assert.match(points.text, /^\d+\/100$/, `the result shows no points: "${points.text}"`);
    assert.equal(await page.evaluate(() => kavoStorage.idle()), true, "the result was not flushed to IndexedDB");

    // After a reload the stored game shows in the result screen's history of game 1.
    await page.reload();
    await waitForFirstFrame(page);
    await openMenu(page);
    await page.waitForTimeout(1500);
    const resultButton = (await find(page, "name", "mode")).find((n) => n.tag === 7);
    await touch(page, resultButton, options.hasTouch);
    await waitFor(page, "name", "resultPanel", { timeout: 10_000 });
    await page.screenshot({ path: join(outDir, `${shape}-result-after-reload.png`) });
    const shownAfter = await waitFor(page, "name", "ageNumber", { accept: (nodes) => nodes.some((n) => n.opacity > 0) });
    assert.ok(shownAfter.length > 0, "the result screen shows no stored result after the reload");

    // The back gesture (the browser's back) closes the result screen into the menu.
    await page.goBack();
    await waitFor(page, "name", "mode", { timeout: 10_000, accept: (nodes) => nodes.length >= 8 });
    assert.equal(await page.evaluate(() => history.state && history.state.kavo), true, "the page lost its back entry");

    assert.deepEqual(errors, []);
    await context.close();
  });
}

test("a second tab of the game is refused with a message", async () => {
  const context = await browser.newContext(phone);
  const first = await context.newPage();
  await first.goto(address);
  await waitForFirstFrame(first);
  const second = await context.newPage();
  await second.goto(address);
  await second.waitForSelector("#problem:not([hidden])", { timeout: 10_000 });
  assert.match(await second.locator("#problem").innerText(), /already open/);
  assert.equal(await second.evaluate(() => !!window.kavo), false, "the second tab started the game");
  await context.close();
});

test("once opened, the game starts with the server stopped", async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(address);
  await waitForFirstFrame(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  // The worker has cached the build once it is active.
  await page.waitForFunction(async () => (await caches.keys()).some((name) => name.startsWith("kavo-")));
  await page.close();
  await context.setOffline(true);
  const offline = await context.newPage();
  const errors = watchErrors(offline);
  await offline.goto(address);
  await waitForFirstFrame(offline);
  await openMenu(offline);
  assert.deepEqual(errors, []);
  await context.close();
});
