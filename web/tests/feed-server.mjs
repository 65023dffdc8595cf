// The promotion feed's side of the browser tests: a certificate made for the feed's own host name at test
// time, an HTTPS server on loopback that answers the feed address and its icons the way one server fault
// or a working feed server would, and the chromium switches that send the game's real feed address there
// and trust that one certificate only.
import https from "node:https";
import net from "node:net";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// The game's built-in feed address (src/results/ResultPromotion.h); the test sends its host to loopback.
export const feedUrl = new URL("https://promo.kavo-games.org/app2app/feed.json");
export const iconPath = "/app2app/icons/";

// A self-signed certificate for the feed's host and the base64 SHA-256 of its public key, which chromium
// is told to accept (for this key only; every other certificate is checked as usual).
export function makeCertificate() {
  const dir = mkdtempSync(join(tmpdir(), "kavo-feed-"));
  try {
    const key = join(dir, "key.pem"), cert = join(dir, "cert.pem");
    execFileSync("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                             "-days", "2", "-subj", `/CN=${feedUrl.hostname}`,
                             "-addext", `subjectAltName=DNS:${feedUrl.hostname}`, "-keyout", key, "-out", cert],
                 { stdio: "ignore" });
    const publicKey = execFileSync("openssl", ["x509", "-in", cert, "-pubkey", "-noout"]);
    const der = execFileSync("openssl", ["pkey", "-pubin", "-outform", "der"], { input: publicKey });
    const spki = execFileSync("openssl", ["dgst", "-sha256", "-binary"], { input: der }).toString("base64");
    return { key: readFileSync(key), cert: readFileSync(cert), spki };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// What a real feed server must send for a page of another origin to read its answers.
const cors = { "Access-Control-Allow-Origin": "*" };

// A feed promoting one other title whose icon this server also serves.
export const promotedTitle = { icon_image: "puzzle", google_play: "org.kavo.puzzle", badge_title: "N", percent: 100 };
function feedBody() {
  return JSON.stringify({
    enable: 1, update_start: "", update_end: "",
    app_icon_domain: `https://${feedUrl.hostname}${iconPath}`, app_icon_ext: ".png",
    app_info: [promotedTitle],
  });
}

// How the server answers the feed address, by fault. Icons are always served (with the CORS header).
const answers = {
  feed: (response) => { response.writeHead(200, { ...cors, "Content-Type": "application/json" }); response.end(feedBody()); },
  "no-cors": (response) => { response.writeHead(200, { "Content-Type": "application/json" }); response.end(feedBody()); },
  404: (response) => { response.writeHead(404, { ...cors, "Content-Type": "text/plain" }); response.end("not found"); },
  500: (response) => { response.writeHead(500, { ...cors, "Content-Type": "text/plain" }); response.end("server error"); },
  "not-feed": (response) => { response.writeHead(200, { ...cors, "Content-Type": "text/html" }); response.end("<!DOCTYPE html><p>Moved</p>"); },
  // Headers never come: only the game's own time-out ends the request.
  stall: () => {},
};
export const faults = Object.keys(answers);

// Starts the server for one fault on a free loopback port; `requests` lists the paths asked so far.
export async function startFeedServer(certificate, fault, iconFile) {
  const requests = [];
  const open = new Set();
  const server = https.createServer({ key: certificate.key, cert: certificate.cert }, (request, response) => {
    requests.push(request.url);
    if (request.method === "OPTIONS") {
      response.writeHead(204, { ...cors, "Access-Control-Allow-Methods": "GET", "Access-Control-Max-Age": "600" });
      response.end();
    } else if (request.url === feedUrl.pathname) {
      answers[fault](response);
    } else if (request.url === `${iconPath}${promotedTitle.icon_image}.png`) {
      response.writeHead(200, { ...cors, "Content-Type": "image/png" });
      response.end(readFileSync(iconFile));
    } else {
      response.writeHead(404, cors);
      response.end();
    }
  });
  server.on("connection", (socket) => { open.add(socket); socket.on("close", () => open.delete(socket)); });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    port: server.address().port,
    requests,
    close: () => new Promise((resolve) => { for (const socket of open) socket.destroy(); server.close(resolve); }),
  };
}

// A loopback port nobody listens on: a connection there is refused.
export async function refusedPort() {
  const probe = net.createServer();
  await new Promise((resolve) => probe.listen(0, "127.0.0.1", resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// Chromium's switches: the feed's host resolves to 127.0.0.1:`port`, and the test's certificate is taken.
export function feedSwitches(port, certificate) {
  return [`--host-resolver-rules=MAP ${feedUrl.hostname} 127.0.0.1:${port}`,
          `--ignore-certificate-errors-spki-list=${certificate.spki}`];
}
