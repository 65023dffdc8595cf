import { startServer, launchChromium, phone, waitForFirstFrame } from "./browser.mjs";
const s = await startServer("/tmp/wn/prof");
const b = await launchChromium();
const ctx = await b.newContext(phone);
const page = await ctx.newPage();
const cdp = await ctx.newCDPSession(page);
await cdp.send("Profiler.enable");
await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
await cdp.send("Profiler.start");
await page.goto(s.address); await waitForFirstFrame(page);
const { profile } = await cdp.send("Profiler.stop");
const marks = await page.evaluate(() => performance.getEntriesByType("mark").map(e => [e.name, Math.round(e.startTime)]));
console.log(JSON.stringify(marks));
const self = new Map(); const byId = new Map(profile.nodes.map(n => [n.id, n]));
const dt = profile.timeDeltas; let counts = new Map();
profile.samples.forEach((id, i) => counts.set(id, (counts.get(id) || 0) + (dt[i] || 0)));
for (const [id, us] of counts) { const n = byId.get(id); const k = n.callFrame.functionName || n.callFrame.url.split("/").pop() || "(anon)"; self.set(k, (self.get(k) || 0) + us); }
// inclusive time per function
const parent = new Map(); for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
const incl = new Map();
for (const [id, us] of counts) { const seen = new Set(); for (let x = id; x !== undefined; x = parent.get(x)) { const k = byId.get(x).callFrame.functionName || "(anon)"; if (!seen.has(k)) { seen.add(k); incl.set(k, (incl.get(k) || 0) + us); } } }
console.log("SELF", [...self].sort((a, b) => b[1] - a[1]).slice(0, 25).map(([k, v]) => `${(v / 1000).toFixed(0)} ${k}`).join("\n"));
console.log("INCL", [...incl].sort((a, b) => b[1] - a[1]).slice(0, 60).map(([k, v]) => `${(v / 1000).toFixed(0)} ${k}`).join("\n"));
await b.close(); s.server.kill();
