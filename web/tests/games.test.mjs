// Plays, in chromium on a phone (390x844 at 3x, touch), by real touches at the positions the game reports:
// exercises 2 to 6 each to its result screen, the six in a row from the all-games button to the all-games
// result, and the lock puzzle of the hub (open after 11 finished runs) to its result. Each checks what the
// result screen shows against what the game stored, and that no console error came up. Independent plays
// run side by side, each in a context of its own (its own storage), in one browser. Needs the test build
// (tools/web/test.sh builds build-web-test with the query hook).
import { describe, test, after } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { outDir, phone, openGame, openMenu, chooseMode, waitSettled, atRest, waitForFirstFrame, find, touch,
         localized, saveInt, loadFloat, scoreKey, serveTestBuild } from "./browser.mjs";
import { players, playLatchbox } from "./players.mjs";
import { readResult, checkSingleResult, formatPattern } from "./results.mjs";

const site = serveTestBuild();

async function flushed(page) {
  assert.equal(await page.evaluate(() => kavoStorage.idle()), true, "the stored data was not flushed to IndexedDB");
}

// Waits until exercise `game` is on screen, as its help line tells the player.
async function reachGame(page, game) {
  const help = await localized(page, `InfoHelpCont0${game}`);
  await waitSettled(page, "name", "help", { timeout: 30_000, accept: (nodes) => nodes.some((n) => n.text === help) });
}

describe("phone: every exercise by touch", { concurrency: true }, () => {
  for (const game of [2, 3, 4, 5, 6]) {
    test(`game ${game} alone to its result: points, stars and the stored result agree`, async () => {
      const { context, page, errors } = await openGame(site.browser, site.address, phone);
      await chooseMode(page, game, true);
      await reachGame(page, game);
      await players[game](page, true);
      const result = await readResult(page);
      await page.screenshot({ path: join(outDir, `phone-result-game0${game}.png`) });

      await checkSingleResult(page, game, result);
      assert.equal(result.counter, result.stars, "a first run's stars all reach the star counter");
      for (const other of [1, 2, 3, 4, 5, 6].filter((g) => g !== game))
        assert.equal(await loadFloat(page, scoreKey(other)), 0, `game ${game} alone stored a result of game ${other}`);
      await flushed(page);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test("the all-games button: the six in a row to the all-games result", async () => {
    const { context, page, errors } = await openGame(site.browser, site.address, phone);
    await chooseMode(page, 0, true);
    for (let game = 1; game <= 6; ++game) {
      await reachGame(page, game);
      await players[game](page, true);
    }
    const result = await readResult(page);
    await page.screenshot({ path: join(outDir, "phone-result-all-games.png") });

    assert.equal(result.title, await localized(page, "MenuRankAgeTxt"));
    assert.match(result.number, await formatPattern(page, "MenuRankAgeNum"));
    const [, points, outOf] = (await formatPattern(page, "MenuRankPoint")).exec(result.points) || [];
    assert.equal(outOf, "999", `the result shows no points out of 999: "${result.points}"`);
    assert.ok(Number(points) >= 1 && Number(points) <= 999, `points ${points}`);
    assert.ok(result.stars >= 1 && result.stars <= 5, `${result.stars} stars`);
    assert.equal(result.counter, result.stars, "a first run's stars all reach the star counter");
    for (let game = 1; game <= 6; ++game)
      assert.ok(await loadFloat(page, scoreKey(game)) > 0, `the run stored no result of game ${game}`);
    await flushed(page);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the hub after 11 finished runs: the lock puzzle opened from the menu and played to its result", async () => {
    const { context, page, errors } = await openGame(site.browser, site.address, phone);
    await openMenu(page);
    // What 11 runs leave stored, and the lock puzzle as the only one in the draw of today's puzzle (the others
    // left out, as the hub's check screen lets a player do); the draw is made at the next start.
    await saveInt(page, "UDKEY_GAME_CLEAR_COUNT", 11);
    for (const [key, mark] of [["UDKEY_VANTU_NINEGRID", 1], ["UDKEY_VANTU_SUMTILE", 1], ["UDKEY_VANTU_GAPSTEP", 1],
                               ["UDKEY_VANTU_LATCHBOX", 2]])
      await saveInt(page, key, mark);
    await flushed(page);
    await page.reload();
    await waitForFirstFrame(page);
    await openMenu(page);
    const [hub] = await waitSettled(page, "name", "vantuButton", { timeout: 30_000 });
    await page.screenshot({ path: join(outDir, "phone-menu-with-hub.png") });
    await touch(page, hub, true);

    const taps = await playLatchbox(page, true);
    assert.ok(taps >= 1);
    const stars = await waitSettled(page, "name", "vantuStar", { timeout: 30_000, accept: (nodes) => nodes.length > 0 && nodes.every((n) => n.opacity === 255) });
    // The history's rows and the buttons under them come in one after the other.
    await atRest(page, 10_000);
    await page.screenshot({ path: join(outDir, "phone-hub-result.png") });
    assert.equal(stars.length, 5, "the fewest taps earn five stars");
    const [newest] = await find(page, "name", "vantuHistoryTime");
    assert.equal(newest?.text, await localized(page, "date.justnow"), "the play is not the newest in the history");
    await flushed(page);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
