// The page around the game: the loading bar, the store in the browser's storage, sound on the
// first tap, and the numbers the browser test and the bench note read (window.gameTiming).
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var args = [];
  ['scenario', 'scene', 'seed', 'prefs'].forEach(function (k) {
    if (params.has(k)) args.push('--' + k, params.get(k));
  });
  if (params.has('verbose')) args.push('--verbose');

  var fill = document.getElementById('bar-fill');
  var note = document.getElementById('loading-note');
  var timing = (window.gameTiming = { pageStart: performance.timeOrigin, scriptStart: performance.now() });

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    setStatus: function (t) {
      // emscripten reports "Downloading data... (got/total)" while the .data file arrives.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(t);
      if (m) fill.style.width = Math.round((100 * m[1]) / m[2]) + '%';
      if (t) note.textContent = t.replace(/\s*\(.*\)/, '');
    },
    preRun: [function () {
      // The store is loaded from the browser's storage before the game opens it.
      FS.mkdir('/store');
      FS.mount(IDBFS, {}, '/store');
      Module.addRunDependency('store');
      FS.syncfs(true, function (err) {
        if (err) console.error('game: the stored preferences could not be read: ' + err);
        Module.removeRunDependency('store');
      });
    }],
    onRuntimeInitialized: function () { timing.runtimeReady = performance.now(); },
    onFirstFrame: function () {
      timing.firstFrame = performance.now();
      fill.style.width = '100%';
      document.getElementById('loading').className = 'done';
    },
  };

  // Whatever is written is saved when the page goes to the background or is closed.
  function hidden() { if (Module._game_page_hidden) Module._game_page_hidden(); }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);

  // Browsers start sound only from a gesture: the first touch or click resumes it.
  function wake() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
    var el = document.documentElement;
    if (el.requestFullscreen && !document.fullscreenElement && matchMedia('(pointer: coarse)').matches)
      el.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
  }
  ['touchstart', 'pointerdown', 'keydown'].forEach(function (k) {
    window.addEventListener(k, wake, { capture: true, passive: true });
  });
  // Nothing of the page scrolls or zooms under the fingers.
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
})();
