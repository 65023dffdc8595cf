// Pictures of every screen of the build from chromium at phone size (390x844 at 3x, touch), in the four
// languages, chosen as a player chooses them: by the browser's language. They go to
// build-web-test/pictures/<screen>_<language>.png to be looked at. Each language runs in a context of its own,
// side by side in one browser; each checks that the game speaks the browser's language, that every picture
// shows a drawn screen, that every text shown has all its characters in its font, and that no console error
// came up.
import { describe, test, before } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { root, phone, openGame, openMenu, screenNames, openScreen, hold, find, localized, atRest, undrawn,
         serveTestBuild, testBuildDir } from "./browser.mjs";
import { decodePng, distinctColours } from "./png.mjs";

const pictureDir = join(testBuildDir, "pictures");
// The game's languages and a browser language that picks each.
const languages = [["en", "en-US"], ["ja", "ja-JP"], ["zh-Hans", "zh-CN"], ["zh-Hant", "zh-TW"]];
const site = serveTestBuild();

before(() => mkdirSync(pictureDir, { recursive: true }));

// The value of `key` in the string table of `language` in the sources.
function tableString(language, key) {
  const table = readFileSync(join(root, "assets/strings", `${language}.lproj`, "Localizable.strings"), "utf8");
  const line = new RegExp(`^"${key}"\\s*=\\s*"(.*)";`, "m").exec(table);
  assert.ok(line, `no ${key} in the ${language} table`);
  return line[1];
}

// What the game shows once a screen has come to rest, with its texts that lack a glyph of their font.
async function picture(page, path) {
  const shot = await page.screenshot({ path });
  assert.ok(distinctColours(decodePng(shot)) > 200, `${path} shows nothing drawn`);
  return (await find(page, "any")).filter((n) => n.drawn !== undefined && n.opacity > 0 && undrawn(n))
    .map((n) => `"${n.text}" lacks "${undrawn(n)}"`);
}

// Holds the game (the page keeps showing its last frame) in the first frame in which the splash's title is
// fully in, checked on each of the page's animation frames: the splash moves on by itself a second later,
// sooner than a test's round trips can be relied on to come under load. False when it never came.
function holdOnceTheTitleIsIn(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const kavo = window.kavo, until = performance.now() + 20_000;
    const check = () => {
      const title = JSON.parse(kavo.ccall("kavo_test_find", "string", ["string", "string"], ["name", "title"]));
      if (kavo.ccall("kavo_test_fading", "number", [], []) === 0 && title.some((n) => n.opacity === 255)) {
        kavo.ccall("kavo_test_hold", null, ["number"], [1]);
        resolve(true);
      } else if (performance.now() > until) resolve(false);
      else requestAnimationFrame(check);
    };
    check();
  }));
}

// The splash is taken held once its title is in; every other screen at rest.
async function shoot(page, screen, path) {
  await openScreen(page, screen);
  if (screen !== "splash") {
    await atRest(page);
    return picture(page, path);
  }
  assert.ok(await holdOnceTheTitleIsIn(page), "the splash's title did not come in");
  try {
    assert.ok((await find(page, "name", "gear")).length > 0, "the splash had moved on when held");
    return await picture(page, path);
  } finally {
    await hold(page, false);
  }
}

describe("pictures of every screen at phone size", { concurrency: true }, () => {
  for (const [language, locale] of languages) test(`in ${language} (browser language ${locale})`, async () => {
    const { context, page, errors } = await openGame(site.browser, site.address, { ...phone, locale });
    assert.equal(await localized(page, "MenuAll"), tableString(language, "MenuAll"), `the game does not speak ${language}`);
    // The start's own splash goes to the menu at the end of its intro: had it not yet, it would take the
    // splash opened for its picture along.
    await openMenu(page);
    const screens = await screenNames(page);
    assert.ok(screens.includes("splash") && screens.includes("menu") && screens.includes("result"), `screens: ${screens}`);
    const missing = [];
    for (const screen of screens) {
      missing.push(...(await shoot(page, screen, join(pictureDir, `${screen}_${language}.png`))).map((m) => `${screen}: ${m}`));
    }
    assert.deepEqual(missing, [], "texts shown without some of their characters");
    assert.deepEqual(errors, []);
    await context.close();
  });
});
