// The screen's safe areas in chromium: the page passes CSS env(safe-area-inset-top/-bottom) to the game, which
// fills the whole screen and keeps its bars out of the insets (the design's band, or the inset where that is
// deeper). Chromium emulates a phone's insets through its DevTools protocol. Needs the test build (its
// query hook finds the help screen's title bar).
import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { outDir, phone, watchErrors, waitForFirstFrame, waitFor, touch, openMenu, serveTestBuild } from "./browser.mjs";

const site = serveTestBuild();

// The design's top band (132 of 1280 units) on the phone's 390 CSS pixels.
const designBand = (132 * phone.viewport.width) / 1280;

// insets in CSS pixels; the title bar's top edge the game must keep.
const cases = [
  { name: "no insets: no band", insets: { top: 0, bottom: 0 }, barTop: 0 },
  { name: "a shallow inset: the design's band", insets: { top: 20, bottom: 20 }, barTop: designBand },
  { name: "a notch deeper than the band: the notch's depth", insets: { top: 59, bottom: 34 }, barTop: 59 },
];

for (const { name, insets, barTop } of cases) {
  test(`safe areas, ${name}`, async () => {
    const context = await site.browser.newContext(phone);
    const page = await context.newPage();
    const errors = watchErrors(page);
    const devtools = await context.newCDPSession(page);
    await devtools.send("Emulation.setSafeAreaInsetsOverride", { insets });
    await page.goto(site.address);
    await waitForFirstFrame(page);

    const canvas = await page.locator("#canvas").boundingBox();
    assert.deepEqual(canvas, { x: 0, y: 0, ...phone.viewport }, "the canvas does not fill the screen");
    await openMenu(page);
    const [help] = await waitFor(page, "name", "optionHelp");
    await touch(page, help, true);
    const [bar] = await waitFor(page, "name", "titleBar", { timeout: 10_000 });
    await page.waitForTimeout(500);  // the screen's fade ends
    await page.screenshot({ path: join(outDir, `safe-area-top-${insets.top}.png`) });
    assert.ok(Math.abs(bar.top - barTop) < 1, `the title bar's top is at ${bar.top} px, not ${barTop}`);
    assert.deepEqual(errors, []);
    await context.close();
  });
}
