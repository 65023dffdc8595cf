// A still screen in chromium draws nothing: once the menu's entrance has ended the game asks the browser
// for no animation frame until something moves again (a touch here). Needs the test build (its query hook
// finds the menu).
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, openGame, openMenu, chooseMode, serveTestBuild } from "./browser.mjs";

const site = serveTestBuild();

// Counts the page's animation-frame callbacks (the game's turns) in window.kavoFrames.
function countFrames() {
  const request = window.requestAnimationFrame.bind(window);
  window.kavoFrames = 0;
  window.requestAnimationFrame = (callback) => request((time) => { window.kavoFrames++; callback(time); });
}

// Resolves once a whole second passes with no turn; gives up (false) after `timeout` ms.
async function becomesStill(page, timeout = 30_000) {
  for (const until = Date.now() + timeout; Date.now() < until;) {
    const before = await page.evaluate(() => window.kavoFrames);
    await page.waitForTimeout(1000);
    if (await page.evaluate(() => window.kavoFrames) === before) return true;
  }
  return false;
}

test("the still menu turns no frames, and a touch wakes it", async () => {
  const { context, page, errors } = await openGame(site.browser, site.address, phone, [countFrames]);
  await openMenu(page);
  assert.equal(await becomesStill(page), true, "the menu keeps asking for frames while nothing moves");

  // Touching game 1's button opens the game: the loop wakes for it.
  const before = await page.evaluate(() => window.kavoFrames);
  await chooseMode(page, 1, true);
  await page.waitForFunction((count) => window.kavoFrames > count, before, { timeout: 10_000 });
  assert.deepEqual(errors, []);
  await context.close();
});
