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

  // Writes to the save folder reach IndexedDB at once: one sync at a time, another queued
  // behind it when something was written meanwhile.
  function persist() {
    if (typeof FS === 'undefined' || !Module.fwSaveMounted) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('flying-wumpet: saves not stored: ' + err);
      Module.fwSyncs = (Module.fwSyncs || 0) + 1;
      if (again) { again = false; persist(); }
    });
  }
  Module.fwPersist = persist;
  function inSave(path) { return typeof path === 'string' && path.indexOf(SAVE + '/') === 0; }
  function watchWrites() {
    var rename = FS.rename, unlink = FS.unlink, close = FS.close;
    FS.rename = function (from, to) { var r = rename(from, to); if (inSave(to)) persist(); return r; };
    FS.unlink = function (path) { var r = unlink(path); if (inSave(path)) persist(); return r; };
    FS.close = function (stream) {
      var wrote = stream && (stream.flags & 3) !== 0 && inSave(stream.path);
      var r = close(stream);
      if (wrote) persist();
      return r;
    };
  }

  Module.preRun = (Module.preRun || []).concat([function () {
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
    FS.mkdirTree('/game');
    FS.writeFile('/game/web-settings.json', JSON.stringify(settings));
    ENV.FLYING_WUMPET_HOME = '/game';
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
  Module.postRun = (Module.postRun || []).concat([function () { Module.fwGuardHistory(); }]);
  addEventListener('error', function (e) {
    if (Module.fwStop && !Module.fwFrames) Module.fwStop('The game could not start: ' + e.message);
  });
})();
