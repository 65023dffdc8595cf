// The game in a landscape desktop window (1280x800, a mouse, no touch) in chromium: the portrait game
// centred, the rest of the window in the game's background colour; the menu and an exercise played by mouse
// clicks to its result; the Escape key as the back key, from the result screen and from a game in play.
import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { outDir, openGame, openMenu, chooseMode, find, waitSettled, loadFloat, scoreKey, serveTestBuild } from "./browser.mjs";
import { players } from "./players.mjs";
import { readResult, checkSingleResult } from "./results.mjs";
import { decodePng } from "./png.mjs";

const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, hasTouch: false, isMobile: false };
// The game's background colour (UtilitiesColor::background), drawn where the portrait game leaves room.
const background = [240, 240, 240];
const site = serveTestBuild();

// The pixels of the columns [from, to) of a screenshot that differ from `colour`.
function pixelsUnlike(png, from, to, colour) {
  let unlike = 0;
  for (let y = 0; y < png.height; ++y)
    for (let x = from; x < to; ++x) {
      const i = (y * png.width + x) * png.channels;
      if (png.pixels[i] !== colour[0] || png.pixels[i + 1] !== colour[1] || png.pixels[i + 2] !== colour[2]) ++unlike;
    }
  return unlike;
}

async function backToMenu(page) {
  await page.keyboard.press("Escape");
  await openMenu(page, 10_000);
}

test("desktop: the game centred in its colour, the menu and game 1 by mouse, Escape as back", async () => {
  const { context, page, errors } = await openGame(site.browser, site.address, desktop);
  await openMenu(page);
  const shot = await page.screenshot({ path: join(outDir, "desktop-menu.png") });

  // The running scene spans the game's area.
  const [scene] = await find(page, "any");
  const { width, height } = desktop.viewport;
  assert.ok(Math.abs(scene.top) < 1 && Math.abs(scene.bottom - height) < 1, `the game is not as high as the window: ${scene.top}..${scene.bottom}`);
  assert.ok(Math.abs(scene.left - (width - scene.right)) < 1, `the game is not centred: ${scene.left}..${scene.right}`);
  assert.ok(Math.abs((scene.right - scene.left) / height - 9 / 16) < 0.01, "the game is not portrait 9:16");
  const png = decodePng(shot);
  const left = Math.floor(scene.left) - 1, right = Math.ceil(scene.right) + 1;
  assert.ok(left > 100, "no room beside the game");
  assert.equal(pixelsUnlike(png, 0, left, background), 0, "the left of the window is not the game's colour");
  assert.equal(pixelsUnlike(png, right, width, background), 0, "the right of the window is not the game's colour");

  await chooseMode(page, 1, false);
  await players[1](page, false);
  const result = await readResult(page);
  await page.screenshot({ path: join(outDir, "desktop-result.png") });
  await checkSingleResult(page, 1, result);
  await backToMenu(page);

  // Escape in the middle of a game leaves it without a result.
  await chooseMode(page, 3, false);
  await waitSettled(page, "name", "answer", { accept: (nodes) => nodes.length === 4 });
  await backToMenu(page);
  assert.equal(await loadFloat(page, scoreKey(3)), 0, "a game left by Escape stored a result");
  assert.deepEqual(errors, []);
  await context.close();
});
