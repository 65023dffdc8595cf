// Reads the result screen the way a player does once its entrance is over: the panel's title, number and
// points, the stars that came in, and the star counter after the earned stars have flown into it.
import assert from "node:assert/strict";
import { find, waitUntil, waitSettled, localized, loadFloat, scoreKey } from "./browser.mjs";

// The panel text `name` once it has popped in and rests (it stays a little see-through).
async function panelText(page, name) {
  const [label] = await waitSettled(page, "name", name, { timeout: 60_000, accept: (nodes) => nodes.some((n) => n.opacity > 0) });
  return label.text;
}

export async function readResult(page) {
  // The panel's texts pop in once the chart has grown, which lasts as long as the stars take to come in.
  const points = await panelText(page, "agePoint");
  // Only the earned stars are made visible (none for a rate of nothing); each flies on to the counter.
  const icons = await find(page, "name", "starIcon");
  assert.ok(icons.every((n) => n.opacity === 255), "stars still coming in after the panel's texts");
  await waitUntil(page, async () => (await find(page, "name", "flyingStar")).length === 0, "the stars' flight", 30_000);
  const [counter] = await find(page, "name", "starCounter");
  return { title: await panelText(page, "ageTitle"), number: await panelText(page, "ageNumber"), points,
           stars: icons.length, counter: Number(counter.text) };
}

// The stars a rate earns: five times the rate against 1.5, 3, 4 and 5; none only for nothing.
function starsFor(rate) {
  const s = 5 * rate;
  if (s === 0) return 0;
  return s < 1.5 ? 1 : s < 3 ? 2 : s < 4 ? 3 : s < 5 ? 4 : 5;
}

// The stars that a rate shown rounded to `shown` out of `outOf` may stand for.
function starsForShown(shown, outOf) {
  const low = Math.max(0, shown - 0.5) / outOf, high = Math.min(outOf, shown + 0.5) / outOf;
  return new Set([starsFor(low), starsFor(high), starsFor(shown / outOf)]);
}

// A localized format with %d places as a pattern that captures each number.
export async function formatPattern(page, key) {
  const format = await localized(page, key);
  const escaped = format.replace(/[.*+?^${}()|[\]\\]/g, "\\$&").replace(/%d/g, "(\\d+)");
  assert.notEqual(escaped, format.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"), `${key} has no number: "${format}"`);
  return new RegExp(`^${escaped}$`);
}

// Checks the result screen of game `game` played alone against what the game stored: its result shown to
// the thousandth, its rate out of 100 and the stars that rate earns.
export async function checkSingleResult(page, game, result) {
  const stored = await loadFloat(page, scoreKey(game));
  assert.ok(stored > 0, `game ${game} stored no result`);
  assert.match(result.number, /^\d+\.\d{3}$/, `the result shows no result: "${result.number}"`);
  assert.ok(Math.abs(Number(result.number) - stored) <= 0.0005 + 1e-6, `the result shows ${result.number}, the game stored ${stored}`);
  const points = /^(\d+)\/100$/.exec(result.points);
  assert.ok(points, `the result shows no points: "${result.points}"`);
  assert.ok(starsForShown(Number(points[1]), 100).has(result.stars), `${result.stars} stars for ${result.points}`);
}
