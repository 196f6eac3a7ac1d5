// Starts the game's program once the page's files are known to be of one build, and has
// the service worker keep them for play without the network.
//
// The worker (service-worker.js) keeps one build's files under that build's version and
// serves the game's files only from them, so an old stepfall.js never meets a new
// stepfall.wasm. It is registered under the page's version, so the page sees at once
// whether its worker keeps its own build. When a new build has come (this page, fetched
// from the network, carries a new version), the page waits for the new worker to keep
// the new files before it starts the game, so the first visit after a new build already
// plays it. Offline, the page comes from the worker and is of its version.
//
// Loaded in the page's head, so that the program's three files are asked for at once,
// side by side; the program starts once the page is parsed.
'use strict';
var StepfallOffline = (function () {
  var kWorker = 'service-worker.js';
  var kProgram = 'stepfall.js';
  var kProgramFiles = [{href: 'stepfall.js', as: 'script'},
                       {href: 'stepfall.wasm', as: 'fetch'},
                       {href: 'stepfall.data', as: 'fetch'}];
  // Keeping the files waits until the game has started and shows its first splash screen,
  // so that it does not slow the start of a first visit.
  var kKeepFilesAfterMs = 1000;
  var pageVersion = document.querySelector('meta[name="stepfall-version"]').content;
  var started = false;

  function startGame() {
    if (started) return;
    started = true;
    var script = document.createElement('script');
    script.src = kProgram;
    script.async = true;
    document.body.appendChild(script);
  }

  function startOncePageParsed() {
    if (document.readyState === 'loading') {
      document.addEventListener('DOMContentLoaded', startGame);
    } else {
      startGame();
    }
  }

  // Asked for now, the program's files load while the page itself is still parsed.
  function fetchProgramAhead() {
    kProgramFiles.forEach(function (file) {
      var link = document.createElement('link');
      link.rel = 'preload';
      link.href = file.href;
      link.as = file.as;
      if (file.as === 'fetch') link.crossOrigin = 'anonymous';
      document.head.appendChild(link);
    });
  }

  function register() {
    return navigator.serviceWorker.register(kWorker + '?version=' +
                                            encodeURIComponent(pageVersion));
  }

  function workerVersion(worker) {
    return new URL(worker.scriptURL).searchParams.get('version');
  }

  // The new build's worker takes the page as soon as it keeps the new files; a worker
  // that cannot keep them (the network gone half-way) leaves the old build playing.
  function startWithNewBuild() {
    navigator.serviceWorker.addEventListener('controllerchange', startOncePageParsed);
    register().then(function (registration) {
      var incoming = registration.installing || registration.waiting;
      if (!incoming) return;
      incoming.addEventListener('statechange', function () {
        if (incoming.state === 'redundant') startOncePageParsed();
      });
    }).catch(startOncePageParsed);
  }

  function start() {
    var worker = navigator.serviceWorker && navigator.serviceWorker.controller;
    if (worker && workerVersion(worker) !== pageVersion) {
      startWithNewBuild();
      return;
    }
    fetchProgramAhead();
    startOncePageParsed();
  }

  // Called once the program and its files are loaded: the worker is registered, or asked
  // to look for a new build, after the game has started.
  function keepFiles() {
    if (!navigator.serviceWorker) return;
    setTimeout(function () {
      register().catch(function (error) {
        console.warn('Stepfall: the page cannot be kept for play offline', error);
      });
    }, kKeepFilesAfterMs);
  }

  start();
  return {keepFiles: keepFiles, version: pageVersion};
})();
