// Players of the six exercises and of the lock puzzle in the browser: each reads the board the way a player
// sees it (texts, ink colours, the pictures shown, through the test build's query) and gives right answers
// only, by real touches (or mouse clicks) at the positions the game reports. Each starts on its game's screen
// and returns right after the answer that ends it.
import assert from "node:assert/strict";
import { find, waitUntil, waitSettled, waitStable, nextFrame, touch, localized, fading, undrawn } from "./browser.mjs";

// Waits until the game's screen has faded in and its nodes named `name` are at rest.
async function boardInPlay(page, name, count) {
  return waitSettled(page, "name", name, { timeout: 30_000, accept: (nodes) => nodes.length >= count });
}

async function textOf(page, name) {
  const [node] = await find(page, "name", name);
  return node ? node.text : null;
}

// Touches `node` and waits until the counter of right answers moves on.
async function answer(page, node, hasTouch) {
  const before = await textOf(page, "counter");
  await touch(page, node, hasTouch);
  await waitUntil(page, async () => (await textOf(page, "counter")) !== before, "the counter after an answer");
}

// Game 1: touches 1 to 25 in order, found by the numbers the board shows.
export async function playGame01(page, hasTouch) {
  await boardInPlay(page, "number", 25);
  for (let number = 1; number <= 25; ++number) {
    const [label] = (await find(page, "text", number)).filter((n) => n.name === "number");
    assert.ok(label, `number ${number} is not on the board`);
    await touch(page, label, hasTouch);
    await nextFrame(page);
  }
}

// Game 2: turns each card alone to learn the board, then opens the pairs one after the other.
export async function playGame02(page, hasTouch) {
  const cards = (await boardInPlay(page, "cardButton", 20)).sort((a, b) => a.tag - b.tag);
  assert.equal(cards.length, 20);
  const digitOf = async (card) => (await find(page, "name", "cardNumber")).find((n) => n.tag === card.tag).text;
  const pairs = new Map();
  for (const card of cards) {
    await touch(page, card, hasTouch);
    const digit = await waitUntil(page, () => digitOf(card), `the digit of card ${card.tag}`);
    pairs.set(digit, [...(pairs.get(digit) || []), card]);
    await touch(page, card, hasTouch);
    await waitUntil(page, async () => (await digitOf(card)) === "", `card ${card.tag} turned back`);
  }
  assert.equal(pairs.size, 10, "ten digits seen");
  for (const [digit, [first, second, ...more]] of pairs) {
    assert.ok(second && more.length === 0, `digit ${digit} is on two cards`);
    await touch(page, first, hasTouch);
    await waitUntil(page, () => digitOf(first), `card ${first.tag} open`);
    await touch(page, second, hasTouch);
    await waitUntil(page, () => digitOf(second), `card ${second.tag} paired`);
  }
}

// Game 3: the ink the question word is printed in, named by the game's own word for that colour.
const inks = { "#000000": "Kavo03Black", "#ff0000": "Kavo03Red", "#ff7f00": "Kavo03Orange", "#ffff00": "Kavo03Yellow",
               "#00ff00": "Kavo03Green", "#0000ff": "Kavo03Blue", "#800080": "Kavo03Purple", "#ffffff": "Kavo03White" };

export async function playGame03(page, hasTouch) {
  await boardInPlay(page, "answer", 4);
  for (let question = 1; question <= 10; ++question) {
    const [word] = await find(page, "name", "question");
    assert.ok(word && inks[word.color], `cannot tell the ink of question ${question}: ${word && word.color}`);
    const inkName = await localized(page, inks[word.color]);
    const right = (await find(page, "name", "answer")).find((n) => n.text === inkName);
    assert.ok(right, `no answer names ${inkName}`);
    await answer(page, right, hasTouch);
  }
}

// Game 4: five stops, each when the shown target's seconds have passed since the touch before, the first
// touch starting the clock.
export async function playGame04(page, hasTouch) {
  const [button] = await boardInPlay(page, "button", 1);
  await touch(page, button, hasTouch);
  for (let trial = 1; trial <= 5; ++trial) {
    const started = Date.now();
    const [target] = await find(page, "name", "target");
    const seconds = Number(target.text);
    assert.ok(seconds >= 5 && seconds <= 9.5, `target ${target.text}`);
    await page.waitForTimeout(Math.max(0, seconds * 1000 - (Date.now() - started)));
    await answer(page, button, hasTouch);
  }
}

// The result of a task line as shown ("84 ÷ 7 = "), or null.
function solve(task) {
  const parts = /^\s*(\d+)\s*(\S)\s*(\d+)/.exec(task);
  if (!parts) return null;
  const [a, b] = [Number(parts[1]), Number(parts[3])];
  const results = { "+": a + b, "-": a - b, "\u00d7": a * b, "\u00f7": b ? Math.trunc(a / b) : null };
  return results[parts[2]] ?? null;
}

// Game 5: ten tasks read from the task line, typed on the pad and confirmed.
export async function playGame05(page, hasTouch) {
  await boardInPlay(page, "caption", 11);
  for (let task = 1; task <= 10; ++task) {
    const [taskLine] = await find(page, "name", "task");
    const line = taskLine.text;
    const result = solve(line);
    assert.ok(result !== null && result >= 0, `cannot read task "${line}"`);
    assert.equal(undrawn(taskLine), "", `the task line "${line}" lacks glyphs`);
    const keys = await find(page, "name", "caption");
    for (const digit of String(result)) {
      const key = keys.find((n) => n.text === digit);
      assert.ok(key, `no key ${digit}`);
      const typed = await textOf(page, "typed");
      await touch(page, key, hasTouch);
      await waitUntil(page, async () => (await textOf(page, "typed")) !== typed, `key ${digit} typed`);
    }
    const ok = keys.find((n) => n.text === "OK");
    assert.ok(ok, "no OK key");
    await answer(page, ok, hasTouch);
  }
}

// Game 6: hands by their picture's letter (rock o, scissors v, paper w); rock blunts scissors, scissors cut
// paper, paper wraps rock.
const hands = ["o", "v", "w"];
const beats = (mine, theirs) => (mine === "o" && theirs === "v") || (mine === "v" && theirs === "w") || (mine === "w" && theirs === "o");
const obeys = [(mine, shown) => beats(mine, shown), (mine, shown) => mine === shown, (mine, shown) => beats(shown, mine)];

export async function playGame06(page, hasTouch) {
  await boardInPlay(page, "handButton", 3);
  const orders = await Promise.all(["Kavo06Order00", "Kavo06Order01", "Kavo06Order02"].map((key) => localized(page, key)));
  for (let question = 1; question <= 10; ++question) {
    const order = orders.indexOf(await textOf(page, "order"));
    assert.ok(order >= 0, `cannot read the order of question ${question}`);
    let shown = null;
    for (const hand of hands)
      if ((await find(page, "image", `game06_img_${hand}.png`)).some((n) => n.name === "shownHand")) shown = hand;
    assert.ok(shown, `cannot see the hand of question ${question}`);
    const mine = hands.find((hand) => obeys[order](hand, shown));
    const [button] = (await find(page, "image", `game06_btn_${mine}.png`)).filter((n) => n.name === "handButton");
    assert.ok(button, `no button for hand ${mine}`);
    await answer(page, button, hasTouch);
  }
}

export const players = [null, playGame01, playGame02, playGame03, playGame04, playGame05, playGame06];

// The lock puzzle: each tile shows how many of the taps to come cross it (its row and column); the smallest
// set of tiles whose crosses make the shown dots opens the lock, in any order.
async function shownDots(page) {
  const dots = new Map();
  for (const tile of await find(page, "name", "latchboxWidget")) dots.set(tile.tag, 0);
  for (let n = 1; n <= 9; ++n) {
    const picture = `vantu_latchbox_dot_${String(n).padStart(2, "0")}.png`;
    for (const node of await find(page, "image", picture)) if (node.name === "latchboxDots") dots.set(node.tag, n);
  }
  return dots;
}

function crosses(set, side) {
  const dots = new Map();
  for (let p = 0; p < side * side; ++p) {
    let n = 0;
    for (const q of set) if (Math.floor(p / side) === Math.floor(q / side) || p % side === q % side) ++n;
    dots.set(p, n);
  }
  return dots;
}

const sameDots = (a, b) => a.size === b.size && [...a].every(([p, n]) => b.get(p) === n);

function solveLock(dots) {
  const side = Math.round(Math.sqrt(dots.size));
  let best = null;
  for (let bits = 0; bits < 1 << (side * side); ++bits) {
    const set = [...dots.keys()].filter((p) => bits & (1 << p));
    if ((!best || set.length < best.length) && sameDots(crosses(set, side), dots)) best = set;
  }
  return { side, taps: best };
}

// The dots once the panel has filled: shown somewhere and the same over a few polls.
async function filledDots(page) {
  const dots = await waitStable(page, async () => [...await shownDots(page)], {
    accept: (entries) => entries.some(([, n]) => n > 0), timeout: 30_000, what: "the lock's panel filled" });
  return new Map(dots);
}

export async function playLatchbox(page, hasTouch) {
  const { side, taps } = solveLock(await filledDots(page));
  assert.ok(taps, "the shown dots are no sum of crosses");
  const widgets = await find(page, "name", "latchboxWidget");
  // Backwards, as any order opens it; the last tap opens the lock and the tiles go.
  const left = [...taps];
  for (const position of [...taps].reverse()) {
    left.splice(left.indexOf(position), 1);
    await touch(page, widgets.find((w) => w.tag === position), hasTouch);
    if (left.length === 0) break;
    const expected = crosses(left, side);
    await waitUntil(page, async () => !(await fading(page)) && sameDots(await shownDots(page), expected),
                    `the dots after tapping tile ${position}`);
  }
  return taps.length;
}
