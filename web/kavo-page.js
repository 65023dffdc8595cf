// The page's side of the browser build: the single-tab lock, the data directory kept in IndexedDB and
// flushed after each write, the back gesture, the host calls the game makes
// (kavoPage.*), one notice line, and the service worker that keeps the game available offline.
"use strict";

// The data directory. Every write the game finishes (a file closed after writing, a rename, a removal) is
// flushed to IndexedDB; flushes coalesce: writes arriving while one runs are taken by one more.
const kavoStorage = (() => {
  const mountPoint = "/data";
  let fs = null, queued = false, running = false, again = false, refused = false;
  let idleWaiters = [];

  function under(path) {
    return typeof path === "string" && (path === mountPoint || path.startsWith(mountPoint + "/"));
  }

  function settle() {
    if (queued || running) return;
    const waiters = idleWaiters;
    idleWaiters = [];
    waiters.forEach((resolve) => resolve(!refused));
  }

  function flush() {
    queued = false;
    running = true;
    fs.syncfs(false, (error) => {
      running = false;
      if (error) report(error);
      if (again) {
        again = false;
        schedule();
      }
      settle();
    });
  }

  function schedule() {
    if (!fs) return;
    if (running) {
      again = true;
      return;
    }
    if (queued) return;
    queued = true;
    setTimeout(flush, 0);
  }

  // Said once: what IndexedDB holds stays as it was (a refused transaction changes nothing).
  function report(error) {
    console.warn("Kavo could not save to the browser's storage:", error);
    if (refused) return;
    refused = true;
    kavoPage.notice("This browser refused to store Kavo's progress (its storage is full or switched off). " +
                    "What was saved before is kept; new progress will be lost when the page closes.");
  }

  // Wraps the file system calls that end a write, so that each schedules a flush.
  function watchWrites(FS) {
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = (stream.flags & 3) !== 0 && under(stream.path);
      const result = close.apply(this, arguments);
      if (wrote) schedule();
      return result;
    };
    for (const name of ["rename", "unlink", "rmdir", "mkdir", "truncate"]) {
      const original = FS[name];
      FS[name] = function (path) {
        const result = original.apply(this, arguments);
        if (under(path)) schedule();
        return result;
      };
    }
  }

  // Mounts the directory and fills it from IndexedDB before the game starts.
  function mount(module) {
    const FS = module.FS;
    module.addRunDependency("kavo-storage");
    FS.mkdir(mountPoint);
    FS.mount(FS.filesystems.IDBFS, {}, mountPoint);
    FS.syncfs(true, (error) => {
      performance.mark("kavo-storage-read");
      if (error) report(error);
      fs = FS;
      watchWrites(FS);
      module.removeRunDependency("kavo-storage");
    });
  }

  // Resolves once every write so far is in IndexedDB (true) or was refused (false).
  function idle() {
    return new Promise((resolve) => {
      idleWaiters.push(resolve);
      settle();
    });
  }

  window.addEventListener("pagehide", schedule);
  return { mount, idle };
})();

// The host calls of BrowserHost, and the page's notice line.
const kavoPage = (() => {
  let leaving = false;

  function notice(text, link) {
    const box = document.getElementById("notice");
    const body = document.getElementById("notice-text");
    body.textContent = text;
    if (link) {
      const anchor = document.createElement("a");
      anchor.href = link.href;
      anchor.download = link.download;
      anchor.textContent = link.text;
      body.append(" ", anchor);
    }
    box.hidden = false;
  }

  async function share(text, bytes) {
    const file = bytes ? new File([bytes], "kavo.png", { type: "image/png" }) : null;
    const withFile = file ? { text, files: [file] } : { text };
    try {
      if (navigator.share && (!navigator.canShare || navigator.canShare(withFile))) {
        await navigator.share(withFile);
        return;
      }
    } catch (error) {
      if (error && error.name === "AbortError") return;  // the player closed the share sheet
    }
    let copied = false;
    try {
      await navigator.clipboard.writeText(text);
      copied = true;
    } catch (error) {
      console.warn("Kavo could not copy the text:", error);
    }
    const said = copied ? "The text is copied." : text;
    notice(said, file ? { href: URL.createObjectURL(file), download: "kavo.png", text: "Save the picture" } : null);
  }

  // Only addresses the game built from validated store ids arrive here; "noopener" keeps the page apart.
  function openPage(url) {
    window.open(url, "_blank", "noopener");
  }

  function vibrate(milliseconds) {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
  }

  function showText(text) {
    notice(text);
  }

  // The phone's back gesture and the back button come back to the page as the game's back key: the page
  // keeps one history entry of its own in front of where it was opened.
  function keepBackEntry(module) {
    history.pushState({ kavo: true }, "");
    window.addEventListener("popstate", () => {
      if (leaving) return;
      history.pushState({ kavo: true }, "");
      module._kavo_press_back();
    });
  }

  // The game's exit: back past the page's own entry to where the player came from.
  function leave() {
    leaving = true;
    if (history.length > 2) history.go(-2);
    else notice("Kavo has ended. You can close this tab.");
  }

  // The share of the canvas's height that the screen's inset covers at `edge` ("top" or "bottom").
  function safeAreaShare(edge) {
    const inset = parseFloat(getComputedStyle(document.getElementById("safe-area"))["padding-" + edge]) || 0;
    const height = document.getElementById("canvas").getBoundingClientRect().height;
    return height > 0 ? Math.min(inset / height, 0.5) : 0;
  }

  return { notice, share, openPage, vibrate, showText, keepBackEntry, leave, safeAreaShare };
})();

// Resolves true when this tab holds the game's lock, false when another tab of the same origin has it. The
// lock is held for the page's life. A browser without the lock API runs the game unguarded.
function kavoTakeTabLock() {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise((resolve) => {
    navigator.locks.request("kavo-game", { ifAvailable: true }, (lock) => {
      resolve(lock !== null);
      return lock ? new Promise(() => {}) : undefined;
    });
  });
}

function kavoRegisterServiceWorker() {
  if (!("serviceWorker" in navigator)) return;
  navigator.serviceWorker.register("sw.js").catch((error) => console.warn("Kavo works online only:", error));
}
