// The browser host's calls reach the page: the main menu's rate button opens the game's store page in a new
// tab, its leaderboard button and its share button say what they did in the page's notice line (headless
// chromium has no share sheet: the text goes to the clipboard and the picture is offered as a download).
// Needs the test build (its query hook finds the menu's buttons).
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, watchErrors, waitForFirstFrame, waitFor, touch, openMenu, serveTestBuild } from "./browser.mjs";

const site = serveTestBuild();

async function menuButton(page, name) {
  await openMenu(page);
  const [button] = await waitFor(page, "name", name);
  return button;
}

test("the rate button opens the game's store page in a new tab", async () => {
  const context = await site.browser.newContext(phone);
  // No store on loopback: the new tab's request is answered here.
  await context.route("https://play.google.com/**", (route) => route.fulfill({ contentType: "text/html", body: "<p>store</p>" }));
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(site.address);
  await waitForFirstFrame(page);
  const rate = await menuButton(page, "optionRate");
  const opened = context.waitForEvent("page", { timeout: 10_000 });
  await touch(page, rate, true);
  const store = await opened;
  await store.waitForLoadState();
  assert.match(store.url(), /^https:\/\/play\.google\.com\/.*id=org\.kavo\.game/);
  assert.deepEqual(errors, []);
  await context.close();
});

// A fresh game has no score on its local leaderboard; the share copies its text and offers the screenshot.
for (const [name, said] of [["optionRank", /^No scores yet\.$/], ["optionShare", /^The text is copied\. Save the picture$/]]) {
  test(`the menu's ${name} button says what it did in the page's notice line`, async () => {
    const context = await site.browser.newContext({ ...phone, permissions: ["clipboard-read", "clipboard-write"] });
    const page = await context.newPage();
    const errors = watchErrors(page);
    await page.goto(site.address);
    await waitForFirstFrame(page);
    assert.equal(await page.locator("#notice").isVisible(), false);
    await touch(page, await menuButton(page, name), true);
    await page.waitForSelector("#notice:not([hidden])", { timeout: 10_000 });
    assert.match((await page.locator("#notice-text").innerText()).trim(), said);
    assert.deepEqual(errors, []);
    await context.close();
  });
}
