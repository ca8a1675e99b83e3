// The page's side of the web backend: the save folder in IndexedDB, the page's settings and
// command line, page life (hidden, back gesture), the audio unlock and the frame hooks.

// SDL's audio asks the toolchain for this helper, which this emscripten does not have; the
// unlock below resumes the context on the first gesture.
function autoResumeAudioContext(ctx) {
  Module.fwAudioContext = ctx;
}
// SDL's audio calls back into the program through this, which this emscripten leaves out.
function dynCall(sig, ptr, args) {
  return wasmTable.get(ptr).apply(null, args || []);
}
(function () {
  var SAVE = '/save';
  var syncing = false, again = false;
  function loopback(host) {
    return host === 'localhost' || host === '[::1]' || /^127\./.test(host);
  }

  // Writes to the save folder reach IndexedDB right after the frame that made them (a file is
  // written beside its target and renamed over it within one frame): one sync at a time,
  // another behind it when something was written meanwhile. A sync that met a file renamed
  // under it goes again.
  var scheduled = false, failures = 0;
  function persist() {
    if (typeof FS === 'undefined' || !Module.fwSaveMounted) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        if (++failures <= 3) again = true;
        else console.warn('flying-wumpet: saves not stored: ' + err);
      } else {
        failures = 0;
        Module.fwSyncs = (Module.fwSyncs || 0) + 1;
      }
      if (again) { again = false; schedule(); }
    });
  }
  function schedule() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(function () { scheduled = false; persist(); }, 0);
  }
  Module.fwPersist = persist;
  function inSave(path) { return typeof path === 'string' && path.indexOf(SAVE + '/') === 0; }
  function watchWrites() {
    var rename = FS.rename, unlink = FS.unlink, close = FS.close;
    FS.rename = function (from, to) { var r = rename(from, to); if (inSave(to)) schedule(); return r; };
    FS.unlink = function (path) { var r = unlink(path); if (inSave(path)) schedule(); return r; };
    FS.close = function (stream) {
      var wrote = stream && (stream.flags & 3) !== 0 && inSave(stream.path);
      var r = close(stream);
      if (wrote) schedule();
      return r;
    };
  }

  // WebGL drawn on the CPU (no GPU, or a blocked one) costs several times SDL's own software
  // renderer, as OpenGL on Mesa's rasteriser does on the desktop.
  function softwareWebGL() {
    try {
      var gl = document.createElement('canvas').getContext('webgl');
      if (!gl) return true;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      if (/swiftshader|llvmpipe|softpipe|software/i.test(name)) {
        console.log('flying-wumpet: WebGL runs in software here (' + name + '); drawing with SDL\'s software renderer');
        return true;
      }
    } catch (e) { /* no WebGL: SDL picks what there is */ }
    return false;
  }

  Module.preRun = (Module.preRun || []).concat([function () {
    Module.fwTimes = { preRun: performance.now() };
    FS.mkdir(SAVE);
    FS.mount(IDBFS, {}, SAVE);
    addRunDependency('fw-save');
    FS.syncfs(true, function (err) {
      if (err) console.warn('flying-wumpet: saved data not read: ' + err);
      Module.fwSaveMounted = true;
      watchWrites();
      removeRunDependency('fw-save');
    });
    // The bucket is served beside the page; plain http only for a page on this machine.
    var here = new URL('.', location.href);
    var settings = {
      bucketUrl: new URL('bucket/', here).href,
      allowHttp: here.protocol === 'http:' && loopback(here.hostname),
      connectivityHost: here.hostname
    };
    // Tests and debugging: settings from the address (?settings={"adsAutoClose":true}).
    var extra = new URLSearchParams(location.search).get('settings');
    if (extra) {
      try { Object.assign(settings, JSON.parse(extra)); } catch (e) { console.warn('flying-wumpet: ?settings= is not JSON'); }
    }
    FS.mkdirTree('/game');
    FS.writeFile('/game/web-settings.json', JSON.stringify(settings));
    ENV.FLYING_WUMPET_HOME = '/game';
    var renderer = new URLSearchParams(location.search).get('renderer') || (softwareWebGL() ? 'software' : '');
    if (renderer) ENV.SDL_RENDER_DRIVER = renderer;
    // The software renderer straight into the canvas, not through a WebGL texture, in CSS
    // pixels: a phone's three device pixels per CSS pixel would cost nine times the drawing.
    if (renderer === 'software') {
      ENV.SDL_FRAMEBUFFER_ACCELERATION = '0';
      ENV.SDL_VIDEO_HIGHDPI_DISABLED = '1';
      // Every pixel presented is opaque: an opaque canvas spares the page's compositor a blend
      // of the whole canvas each frame. SDL's own request for a 2D context gets this one.
      if (Module.canvas) Module.canvas.getContext('2d', { alpha: false });
    }
    Module.fwRenderer = renderer || 'default';
  }]);

  var args = ['--data-dir', SAVE, '--config', '/game/web-settings.json',
              '--window', Math.max(96, innerWidth) + 'x' + Math.max(128, innerHeight)];
  // Tests and debugging: extra command-line words from the address (?args=--seed%207).
  var extra = new URLSearchParams(location.search).get('args');
  if (extra) args = args.concat(extra.split(' ').filter(Boolean));
  Module.arguments = args;

  Module.fwFrames = 0;
  Module.fwFrame = function () {
    if (Module.fwFrames++ === 0) {
      Module.fwFirstFrameAt = performance.now();
      Module.fwTimes.firstFrame = Module.fwFirstFrameAt;
      if (Module.fwShowGame) Module.fwShowGame();
    }
  };

  // Hidden: one frame at once so the game pauses (and saves) before the browser stops
  // calling back, then the save folder goes to storage.
  function hidden() {
    if (Module._fw_web_hidden) Module._fw_web_hidden();
    persist();
  }
  document.addEventListener('visibilitychange', function () { if (document.hidden) hidden(); });
  addEventListener('pagehide', hidden);

  // The back gesture stays in the page: a guard entry, each pop a back press.
  Module.fwGuardHistory = function () {
    if (!history.state || !history.state.fw) history.pushState({ fw: true }, '');
  };
  addEventListener('popstate', function () {
    if (Module.fwQuit) return;
    if (Module._fw_web_back) Module._fw_web_back();
    history.pushState({ fw: true }, '');
  });

  // The first audio context of a page can take a third of a second to make: make it now, while
  // the code and data download, for SDL to find when it opens the sound device.
  setTimeout(function () {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || (Module.SDL2 && Module.SDL2.audioContext)) return;
    try {
      Module.SDL2 = Module.SDL2 || {};
      Module.SDL2.audioContext = new Context();
    } catch (e) { /* SDL tries again, and plays silently without */ }
  }, 0);

  // Browsers start sound only after a gesture: resume SDL's audio context on each until it runs.
  function unlock() {
    var ctx = Module.fwAudioContext || (Module.SDL2 && Module.SDL2.audioContext);
    if (ctx && ctx.state !== 'running') ctx.resume().catch(function () {});
  }
  ['pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
    addEventListener(type, unlock, { capture: true, passive: true });
  });

  Module.fwEnded = function (code) {
    Module.fwQuit = true;
    persist();
    if (Module.fwStop) Module.fwStop(code === 0 ? 'Thanks for flying! Reload the page to play again.'
                                                : 'The game stopped. Reload the page to try again.');
    // Leave the page as a phone app would on quitting, past the guard entry.
    if (code === 0 && history.state && history.state.fw) history.go(-2);
  };
  Module.onRuntimeInitialized = function () { if (Module.fwTimes) Module.fwTimes.runtime = performance.now(); };
  Module.postRun = (Module.postRun || []).concat([function () {
    Module.fwTimes.mainReturned = performance.now();
    Module.fwGuardHistory();
  }]);
  addEventListener('error', function (e) {
    if (Module.fwStop && !Module.fwFrames) Module.fwStop('The game could not start: ' + e.message);
  });
})();
