// The page around the game (built in before the program's own script).
// The program runs with its scene files at /scenes (packed data) and its
// data folder at /data, which lives in the browser's IndexedDB: read before
// the program starts, written back after every save.
var Module = typeof Module != 'undefined' ? Module : {};
// SDL's Web Audio output hands its context to this (the toolchain's own one
// is left out of this build); the page resumes it at the first tap.
function autoResumeAudioContext(ctx) { Module['vantorAudio'] = ctx; }
// SDL's event and audio callbacks call through this, also left out here.
function dynCall(signature, pointer, args) { return getWasmTableEntry(pointer).apply(null, args || []); }
(function () {
  var query = new URLSearchParams(location.search);
  // ?args=--seed%207 passes options to the program, as on a command line.
  var extra = (query.get('args') || '').split(' ').filter(function (a) { return a; });
  Module['arguments'] = ['--scenes', '/scenes', '--data-dir', '/data'].concat(extra);
  Module['canvas'] = document.getElementById('canvas');
  Module['setStatus'] = function (text) {
    var p = document.getElementById('progress');
    if (p && text) p.textContent = text.replace(/\(.*\)/, '');
  };

  var page = (window.vantor = {
    started: performance.now(),
    firstFrameMs: null,  // from the page's start to the first frame drawn
    saves: 0,            // saves written to IndexedDB
    storing: false,      // a write to IndexedDB is under way
    // Whether a save is still on its way to IndexedDB (queued or being written).
    pending: function () { return queued || page.storing || again; },
    ready: false,        // the program runs
    state: function () {
      if (!page.ready) return null;
      return JSON.parse(Module['UTF8ToString'](Module['_vantor_page_state']()));
    },
  });

  var again = false;
  function store() {
    if (page.storing) { again = true; return; }
    page.storing = true;
    FS.syncfs(false, function (err) {
      page.storing = false;
      if (err) console.warn('vantor: the saved files could not be stored in the browser:', err);
      else page.saves++;
      if (again) { again = false; store(); }
    });
  }
  var queued = false;
  function storeSoon() {
    // A save is a write, a flush and a rename: one store after the frame for all of it.
    if (!queued) { queued = true; setTimeout(function () { queued = false; store(); }, 0); }
  }
  function inData(path) { return typeof path == 'string' && path.indexOf('/data/') == 0; }

  // After the packed data's own step (its scene files), which came first.
  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    var rename = FS.rename, close = FS.close;
    FS.rename = function (from, to) { var r = rename.apply(FS, arguments); if (inData(to)) storeSoon(); return r; };
    FS.close = function (stream) {
      var written = stream && (stream.flags & 3) != 0 && inData(stream.path);
      var r = close.apply(FS, arguments);
      if (written) storeSoon();
      return r;
    };
    addRunDependency('vantor-storage');
    FS.syncfs(true, function (err) {
      if (err) console.warn('vantor: the stored files could not be read:', err);
      removeRunDependency('vantor-storage');
    });
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  }]);
  Module['onRuntimeInitialized'] = function () {
    page.ready = true;
    document.getElementById('loading').style.display = 'none';
    (function watch() {
      var s = page.state();
      if (s && s.frames > 0) page.firstFrameMs = performance.now() - page.started;
      else requestAnimationFrame(watch);
    })();
  };

  function audioContext() { return Module['vantorAudio'] || (Module['SDL2'] && Module['SDL2'].audioContext); }
  // Sound may start only after a touch, a click or a key (the browser's rule);
  // the first tap on a phone also asks for full screen and a landscape lock.
  var tapped = false;
  function firstTap(event) {
    var ctx = audioContext();
    if (ctx && ctx.state == 'suspended' && !document.hidden) ctx.resume();
    if (tapped) return;
    tapped = true;
    var root = document.documentElement;
    var touch = event.pointerType == 'touch' || event.type == 'touchend';
    if (touch && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () {});
    }
  }
  // A touch is a touch: the browser's mouse events made from it would tell
  // the game a mouse plays (and the touch controls would step aside).
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    Module['canvas'].addEventListener(type, function (event) { if (event.cancelable) event.preventDefault(); }, { passive: false });
  });
  ['pointerup', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, firstTap, { capture: true, passive: true });
  });
  // A hidden page is silent (the game holds and pauses itself: no frames come).
  document.addEventListener('visibilitychange', function () {
    var ctx = audioContext();
    if (!ctx) return;
    if (document.hidden) ctx.suspend();
    else if (tapped) ctx.resume();
  });

  if ('serviceWorker' in navigator && location.protocol != 'file:' && !query.has('nosw'))
    navigator.serviceWorker.register('sw.js').catch(function () {});
})();
