// Starts the game's program once the page's files are known to be of one build, and has
// the service worker keep them for play without the network.
//
// The worker (service-worker.js) keeps one build's files under that build's version and
// serves the game's files only from them, so an old stepfall.js never meets a new
// stepfall.wasm. This page asks its worker which version it keeps: when a new build has
// come (this page, fetched from the network, carries a new version), it waits for the new
// worker to keep the new files before it starts the game, so the first visit after a new
// build already plays it. Offline, the page comes from the worker and is of its version.
'use strict';
var StepfallOffline = (function () {
  var kWorker = 'service-worker.js';
  var kWorkerVersion = 'worker-version';
  var kProgram = 'stepfall.js';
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

  function register() {
    return navigator.serviceWorker.register(kWorker);
  }

  // The new build's worker takes the page as soon as it keeps the new files; a worker
  // that cannot keep them (the network gone half-way) leaves the old build playing.
  function startWithNewBuild() {
    navigator.serviceWorker.addEventListener('controllerchange', startGame);
    register().then(function (registration) {
      var incoming = registration.installing || registration.waiting;
      if (!incoming) return registration.update();
      incoming.addEventListener('statechange', function () {
        if (incoming.state === 'redundant') startGame();
      });
    }).catch(startGame);
  }

  function start() {
    var worker = navigator.serviceWorker && navigator.serviceWorker.controller;
    if (!worker) {
      startGame();
      return;
    }
    fetch(kWorkerVersion).then(function (response) { return response.text(); })
      .then(function (kept) {
        if (kept === pageVersion) startGame();
        else startWithNewBuild();
      })
      .catch(startGame);
  }

  // Once the program and its files are loaded (and so in the browser's cache), the
  // worker is registered, or asked to look for a new build: keeping the files then costs
  // next to nothing on a first visit.
  function keepFiles() {
    if (navigator.serviceWorker) {
      register().catch(function (error) {
        console.warn('Stepfall: the page cannot be kept for play offline', error);
      });
    }
  }

  start();
  return {keepFiles: keepFiles, version: pageVersion};
})();
