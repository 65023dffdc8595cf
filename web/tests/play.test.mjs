// Plays the game in chromium by real touches at the positions the game reports, on a phone (390x844 at 3x,
// touch): splash, menu, game 1 to its result screen with its numbers,
// a reload that keeps the stored history, the back gesture, and no console error on the way. Needs the test
// build (tools/web/test.sh builds build-web-test with the query hook).
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { outDir, phone, watchErrors, waitForFirstFrame, waitFor, openMenu, chooseMode, serveTestBuild } from "./browser.mjs";
import { playGame01 } from "./players.mjs";
import { readResult, checkSingleResult } from "./results.mjs";

const site = serveTestBuild();

for (const [shape, options] of [["phone", phone]]) {
  test(`${shape}: menu, game 1 by touch to its result, history kept over a reload, back gesture`, async () => {
    const context = await site.browser.newContext(options);
    const page = await context.newPage();
    const errors = watchErrors(page);
    await page.goto(site.address);
    await waitForFirstFrame(page);
    await page.screenshot({ path: join(outDir, `${shape}-splash.png`) });

    await openMenu(page);
    await page.screenshot({ path: join(outDir, `${shape}-menu.png`) });
    await chooseMode(page, 1, options.hasTouch);
    await playGame01(page, options.hasTouch);

    const result = await readResult(page);
    await page.screenshot({ path: join(outDir, `${shape}-result.png`) });
    // Game 1 alone shows its time in seconds, as stored, its points and the stars they earn.
    await checkSingleResult(page, 1, result);
    assert.equal(await page.evaluate(() => kavoStorage.idle()), true, "the result was not flushed to IndexedDB");

    // After a reload the result screen, opened from the menu, shows the stored game's result.
    await page.reload();
    await waitForFirstFrame(page);
    await chooseMode(page, 7, options.hasTouch);
    await waitFor(page, "name", "resultPanel", { timeout: 10_000 });
    await page.screenshot({ path: join(outDir, `${shape}-result-after-reload.png`) });
    const shownAfter = await waitFor(page, "name", "ageNumber", { accept: (nodes) => nodes.some((n) => n.opacity > 0) });
    assert.equal(shownAfter[0].text, result.number, "the result screen shows another result after the reload");

    // The back gesture (the browser's back) closes the result screen into the menu.
    await page.goBack();
    await waitFor(page, "name", "mode", { timeout: 10_000, accept: (nodes) => nodes.length >= 8 });
    assert.equal(await page.evaluate(() => history.state && history.state.kavo), true, "the page lost its back entry");

    assert.deepEqual(errors, []);
    await context.close();
  });
}

test("a second tab of the game is refused with a message", async () => {
  const context = await site.browser.newContext(phone);
  const first = await context.newPage();
  await first.goto(site.address);
  await waitForFirstFrame(first);
  const second = await context.newPage();
  await second.goto(site.address);
  await second.waitForSelector("#problem:not([hidden])", { timeout: 10_000 });
  assert.match(await second.locator("#problem").innerText(), /already open/);
  assert.equal(await second.evaluate(() => !!window.kavo), false, "the second tab started the game");
  await context.close();
});

test("once opened, the game starts with the server stopped", async () => {
  const context = await site.browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(site.address);
  await waitForFirstFrame(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  // The worker has cached the build once it is active.
  await page.waitForFunction(async () => (await caches.keys()).some((name) => name.startsWith("kavo-")));
  await page.close();
  await context.setOffline(true);
  const offline = await context.newPage();
  const errors = watchErrors(offline);
  await offline.goto(site.address);
  await waitForFirstFrame(offline);
  await openMenu(offline);
  assert.deepEqual(errors, []);
  await context.close();
});
