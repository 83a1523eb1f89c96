// Runs on the page's thread for FetchTransport.cpp: one transfer, its body
// handed to the waiting worker in pieces. Outcomes: 0 done, 2 canceled,
// 3 timed out, 4 network failure, 5 too large, 7 refused (redirected to plain
// http off the page's origin).
Module.vpFetch = function (id, url, method, bodyPtr, bodyLen, type, connectMs, totalMs, lowBytes, lowSecs, maxBytes,
                           anyHttp) {
  const heap = () => new Uint8Array(wasmMemory.buffer);
  const body = bodyLen > 0 ? heap().slice(bodyPtr, bodyPtr + bodyLen) : undefined;
  const ctrl = new AbortController();
  let outcome = -1;
  const stop = (why) => { if (outcome < 0) outcome = why; ctrl.abort(); };
  const totalTimer = setTimeout(() => stop(3), totalMs);
  let connectTimer = setTimeout(() => stop(3), connectMs);
  // Under lowBytes a second for lowSecs seconds counts as a stall.
  let windowBytes = 0, windowStart = performance.now();
  const watch = setInterval(() => {
    if (Module._vp_fetch_canceled(id)) stop(2);
    if (connectTimer || lowBytes <= 0 || lowSecs <= 0) return;
    const secs = (performance.now() - windowStart) / 1000;
    if (secs >= lowSecs) {
      if (windowBytes < lowBytes * secs) stop(3);
      windowBytes = 0;
      windowStart = performance.now();
    }
  }, 250);
  const finish = (code, status) => {
    clearTimeout(totalTimer);
    clearTimeout(connectTimer);
    clearInterval(watch);
    Module._vp_fetch_done(id, outcome >= 0 ? outcome : code, status || 0);
  };
  const headers = type ? { "Content-Type": type } : {};
  fetch(url, { method, body, headers, signal: ctrl.signal, redirect: "follow", cache: "no-store" })
    .then(async (resp) => {
      clearTimeout(connectTimer);
      connectTimer = 0;
      windowStart = performance.now();
      const landed = new URL(resp.url || url);
      if (!anyHttp && landed.protocol !== "https:" && landed.origin !== location.origin) { stop(7); return finish(7, 0); }
      const total = Number(resp.headers.get("Content-Length") || 0);
      if (total > maxBytes) { stop(5); return finish(5, resp.status); }
      Module._vp_fetch_head(id, resp.status, total);
      let received = 0;
      const reader = resp.body ? resp.body.getReader() : null;
      while (reader) {
        const { done, value } = await reader.read();
        if (done) break;
        received += value.length;
        windowBytes += value.length;
        if (received > maxBytes) { stop(5); break; }
        const ptr = Module._malloc(value.length);
        heap().set(value, ptr);
        if (!Module._vp_fetch_chunk(id, ptr, value.length)) { stop(2); break; }
      }
      finish(0, resp.status);
    })
    .catch(() => finish(4, 0));
};
