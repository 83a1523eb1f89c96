// Runs on the page's thread for WebPermissions.cpp and WebCameras.cpp: the
// browser's camera and microphone permissions, and live camera pictures from
// getUserMedia through a <video> into the app's camera texture.

// "granted", "denied" or "prompt" (not yet asked, or the browser cannot
// say), read before the app starts and kept current while it runs.
const vpPermissions = { camera: "prompt", microphone: "prompt" };
// Cameras the browser lists (it may list one before the camera is allowed).
let vpCameraCount = 0;

function vpCountCameras() {
  const media = navigator.mediaDevices;
  if (!media || !media.enumerateDevices) { vpCameraCount = 0; return Promise.resolve(); }
  return media.enumerateDevices()
    .then((list) => { vpCameraCount = list.filter((d) => d.kind === "videoinput").length; })
    .catch(() => { vpCameraCount = 0; });
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency("permissions");
  const query = (kind) => {
    if (!navigator.permissions || !navigator.permissions.query) return Promise.resolve();
    return navigator.permissions.query({ name: kind }).then((status) => {
      vpPermissions[kind] = status.state;
      status.onchange = () => { vpPermissions[kind] = status.state; };
    }).catch(() => {});
  };
  Promise.all([query("camera"), query("microphone"), vpCountCameras()]).then(() => removeRunDependency("permissions"));
  if (navigator.mediaDevices) navigator.mediaDevices.addEventListener("devicechange", vpCountCameras);
});

Module.vpPermission = (kind) => vpPermissions[kind];
Module.vpCameraCount = () => vpCameraCount;

// The browser's prompt, by asking for the device; its outcome is the answer.
// No such device (or no getUserMedia at all) counts as allowed: the app then
// finds no device, and says that instead of a refusal.
Module.vpAskPermission = function (kind) {
  const answer = (state) => {
    vpPermissions[kind] = state;
    Module._vp_web_permission(kind === "camera" ? 1 : 0, state === "granted" ? 1 : 2);
  };
  // A refusal the browser keeps is not asked again: only the site's
  // settings change it.
  if (vpPermissions[kind] === "denied") return Promise.resolve().then(() => answer("denied"));
  const media = navigator.mediaDevices;
  if (!media || !media.getUserMedia) {
    vpCameraCount = 0;
    return Promise.resolve().then(() => answer("granted"));
  }
  media.getUserMedia(kind === "camera" ? { video: true } : { audio: true }).then((stream) => {
    stream.getTracks().forEach((t) => t.stop());
    // Only now does the browser list every camera.
    vpCountCameras().then(() => answer("granted"));
  }).catch((e) => {
    if (e && (e.name === "NotAllowedError" || e.name === "SecurityError")) return answer("denied");
    console.warn("[warning] The " + kind + " cannot be asked for: " + (e && e.name));
    vpCountCameras().then(() => answer("granted"));
  });
};

// Open cameras by the app's stream id: 1 starting, 2 playing, 3 failed.
const vpCameras = new Map();

Module.vpCameraOpen = function (id, facing, width, height, fps) {
  const cam = { state: 1, fresh: false, closed: false, stream: null, video: null, canvas: null, ctx: null };
  vpCameras.set(id, cam);
  const fail = (why) => {
    cam.state = 3;
    console.warn("[warning] Camera: cannot start: " + why);
  };
  const media = navigator.mediaDevices;
  if (!media || !media.getUserMedia) return fail("this browser gives no camera");
  const video = { width: { ideal: width }, height: { ideal: height }, frameRate: { ideal: fps } };
  if (facing) video.facingMode = { ideal: facing };
  media.getUserMedia({ video, audio: false }).then((stream) => {
    if (cam.closed) { stream.getTracks().forEach((t) => t.stop()); return; }
    cam.stream = stream;
    const v = document.createElement("video");
    v.muted = true;
    v.playsInline = true;
    v.srcObject = stream;
    cam.video = v;
    // A new picture is marked when the browser has one; without that call,
    // every app frame copies the video's current picture.
    if (v.requestVideoFrameCallback) {
      const mark = () => { cam.fresh = true; if (!cam.closed) v.requestVideoFrameCallback(mark); };
      v.requestVideoFrameCallback(mark);
    } else {
      cam.always = true;
    }
    v.play().then(() => { if (!cam.closed) cam.state = 2; }).catch((e) => fail(e && e.name));
  }).catch((e) => {
    if (e && (e.name === "NotAllowedError" || e.name === "SecurityError")) vpPermissions.camera = "denied";
    fail(e && e.name);
  });
};

Module.vpCameraState = (id) => { const c = vpCameras.get(id); return c ? c.state : 0; };

// When a new picture came since the last call: draws it, writes its size to
// the two ints at sizePtr and returns 1.
Module.vpCameraFrame = function (id, sizePtr) {
  const cam = vpCameras.get(id);
  if (!cam || cam.state !== 2 || !(cam.fresh || cam.always)) return 0;
  const v = cam.video, w = v.videoWidth, h = v.videoHeight;
  if (!w || !h) return 0;
  cam.fresh = false;
  if (!cam.canvas) {
    cam.canvas = document.createElement("canvas");
    cam.ctx = cam.canvas.getContext("2d", { willReadFrequently: true });
  }
  if (cam.canvas.width !== w || cam.canvas.height !== h) { cam.canvas.width = w; cam.canvas.height = h; }
  cam.ctx.drawImage(v, 0, 0, w, h);
  const size = new Int32Array(wasmMemory.buffer, sizePtr, 2);
  size[0] = w;
  size[1] = h;
  return 1;
};

// The picture drawn by vpCameraFrame, RGBA, into the app's memory.
Module.vpCameraCopy = function (id, ptr) {
  const cam = vpCameras.get(id);
  if (!cam || !cam.canvas) return;
  const pixels = cam.ctx.getImageData(0, 0, cam.canvas.width, cam.canvas.height).data;
  new Uint8Array(wasmMemory.buffer, ptr, pixels.length).set(pixels);
};

Module.vpCameraClose = function (id) {
  const cam = vpCameras.get(id);
  if (!cam) return;
  cam.closed = true;
  if (cam.stream) cam.stream.getTracks().forEach((t) => t.stop());
  if (cam.video) cam.video.srcObject = null;
  vpCameras.delete(id);
};
