// The result screen's promotion feed in chromium, fetched by the browser build from the game's real feed
// address, which chromium resolves to an HTTPS server the test starts on loopback with a certificate made
// now. For a working feed server (with the CORS header a page of another origin needs) the button promotes
// the feed's title with its downloaded icon; for each fault (no CORS header, 404, 500, a body that is no
// feed, a response that never comes, a refused connection) it leads to the maker's page, and the feed's
// answer is cached as the game caches it. The only console errors are chromium's own network messages
// about the feed's address for that fault. Needs the test build (its query hook finds the buttons).
import { describe, test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { root, outDir, startServer, launchChromium, phone, waitForFirstFrame, find, waitFor, openMenu, chooseMode } from "./browser.mjs";
import { playGame01 } from "./players.mjs";
import { feedUrl, iconPath, promotedTitle, makeCertificate, startFeedServer, refusedPort, feedSwitches } from "./feed-server.mjs";

const buildDir = process.env.KAVO_WEB_TEST_BUILD_DIR || join(root, "build-web-test");
let site, certificate;

before(async () => {
  assert.ok(existsSync(join(buildDir, "kavo.wasm")), `no test build in ${buildDir}: run tools/web/test.sh`);
  site = await startServer(buildDir);
  certificate = makeCertificate();
  mkdirSync(outDir, { recursive: true });
});

after(() => site?.server.kill());

// Chromium's messages about the feed's address that each fault gives; anything else is an error.
const networkMessages = {
  feed: [],
  "no-cors": [/blocked by CORS policy: No 'Access-Control-Allow-Origin' header/, /^Failed to load resource: net::ERR_FAILED$/],
  404: [/^Failed to load resource: the server responded with a status of 404\b/],
  500: [/^Failed to load resource: the server responded with a status of 500\b/],
  "not-feed": [],
  stall: [],
  refused: [/^Failed to load resource: net::ERR_CONNECTION_REFUSED$/],
};

function isExpected(message, fault) {
  const aboutFeed = message.location().url === feedUrl.href || message.text().includes(`'${feedUrl.href}'`);
  return aboutFeed && networkMessages[fault].some((pattern) => pattern.test(message.text()));
}

function watchUnexpectedErrors(page, fault) {
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error" && !isExpected(message, fault)) errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  return errors;
}

async function readSettings(page) {
  return page.evaluate(() => JSON.parse(window.kavo.FS.readFile("/data/settings.json", { encoding: "utf8" })));
}

// A player who took the reward video's stars a moment ago: the result screen offers no reward, so it asks
// for the feed. The settings are written as the game writes them, and stored before the page reloads.
async function startAfterReward(page) {
  await page.goto(site.address);
  await waitForFirstFrame(page);
  await openMenu(page);
  const stored = await page.evaluate(async (now) => {
    const path = "/data/settings.json";
    const settings = JSON.parse(window.kavo.FS.readFile(path, { encoding: "utf8" }));
    settings.UDKEY_REWARD_STAR_TIME = { type: "float", value: now };
    window.kavo.FS.writeFile(path, JSON.stringify(settings));
    return kavoStorage.idle();
  }, Math.floor(Date.now() / 1000));
  assert.equal(stored, true, "the settings were not stored");
  await page.reload();
  await waitForFirstFrame(page);
}

// Game 1 alone, played to its result screen.
async function playGame01ToResult(page) {
  await chooseMode(page, 1, true);
  await playGame01(page, true);
  await waitFor(page, "name", "ageNumber", { timeout: 60_000, accept: (nodes) => nodes.some((n) => n.opacity > 0) });
}

// The more-apps button once it is built: "promoted" or "developer". A stalled feed takes the game's whole
// time-out (15 s) to end.
async function promotionButton(page) {
  for (const until = Date.now() + 60_000; Date.now() < until; await page.waitForTimeout(200)) {
    if ((await find(page, "name", "app2appButton")).length) return "promoted";
    if ((await find(page, "name", "app2devloperButton")).length) return "developer";
  }
  assert.fail("the result screen shows no more-apps button");
}

// fault: how the server answers; shows: the button; cached: the feed body the game keeps for four hours.
const cases = [
  { fault: "feed", shows: "promoted", cached: "feed" },
  { fault: "no-cors", shows: "developer", cached: "" },
  { fault: "404", shows: "developer", cached: "" },
  { fault: "500", shows: "developer", cached: "" },
  { fault: "not-feed", shows: "developer", cached: "<!DOCTYPE html><p>Moved</p>" },
  { fault: "stall", shows: "developer", cached: "" },
  { fault: "refused", shows: "developer", cached: "" },
];

describe("the promotion feed over HTTPS", { concurrency: 4 }, () => {
  for (const { fault, shows, cached } of cases) {
    test(`${fault}: the result screen's button ${shows === "promoted" ? "promotes the feed's title" : "leads to the maker's page"}`, async () => {
      const server = fault === "refused" ? null : await startFeedServer(certificate, fault, join(buildDir, "icon-192.png"));
      const port = server ? server.port : await refusedPort();
      const browser = await launchChromium(feedSwitches(port, certificate));
      try {
        const context = await browser.newContext(phone);
        const page = await context.newPage();
        const errors = watchUnexpectedErrors(page, fault);
        await startAfterReward(page);
        await playGame01ToResult(page);
        if (server) {
          await waitFor(page, "name", "resultPanel", { accept: () => server.requests.includes(feedUrl.pathname) });
          // The request is under way (or, stalled, will not end before the game's time-out), and the page
          // still turns frames: the fetch never holds the main thread.
          assert.equal(await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true)))), true);
        }

        assert.equal(await promotionButton(page), shows);
        await page.waitForTimeout(500);  // the badge pops up
        await page.screenshot({ path: join(outDir, `feed-${fault}.png`) });
        if (shows === "promoted") {
          assert.ok(server.requests.includes(`${iconPath}${promotedTitle.icon_image}.png`), "the title's icon was not downloaded");
          assert.equal((await find(page, "name", "app2appIcon")).length, 1, "the promotion shows no icon");
          const [badge] = await find(page, "name", "app2appBadgeText");
          assert.equal(badge?.text, promotedTitle.badge_title);
        } else {
          assert.equal((await find(page, "name", "app2devloperIcon")).length, 1, "the developer button shows no face");
        }
        const settings = await readSettings(page);
        const body = settings.UDKEY_APP2APP_JSON?.value;
        if (cached === "feed") assert.equal(JSON.parse(body).app_info[0].google_play, promotedTitle.google_play);
        else assert.equal(body, cached);
        assert.ok(settings.UDKEY_APP2APP_TIME?.value > 0, "the time of the fetch was not stored");
        assert.deepEqual(errors, []);
        await context.close();
      } finally {
        await browser.close();
        await server?.close();
      }
    });
  }
});
