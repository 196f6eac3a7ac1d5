// The page's sound switch: the Sound button (pressed while sound is on) and the M key turn
// the game's sound effects off and on, and the browser remembers the choice for the next
// visit. The game asks Module.soundOn before it starts an effect (WebPlatform.cpp). On a
// touch screen the button stands with Start and Back, elsewhere at the end of the keys'
// line.
'use strict';
var StepfallSound = (function () {
  var kStorageKey = 'stepfall-sound';
  var button = document.createElement('button');
  button.type = 'button';
  button.id = 'sound';
  button.textContent = 'Sound';

  // Storage that cannot be had (a private window, blocked storage) leaves sound on.
  function remembered() {
    try {
      return window.localStorage.getItem(kStorageKey) !== 'off';
    } catch (error) {
      return true;
    }
  }

  function set(on) {
    Module.soundOn = on;
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    try {
      window.localStorage.setItem(kStorageKey, on ? 'on' : 'off');
    } catch (error) {
      // Kept for this visit only.
    }
  }

  function toggle() {
    set(!Module.soundOn);
  }

  button.addEventListener('click', toggle);
  // M is the page's, not the game's: it never reaches the game's keys.
  canvas.addEventListener('keydown', function (event) {
    if ((event.key === 'm' || event.key === 'M') && !event.ctrlKey && !event.altKey &&
        !event.metaKey) {
      event.stopImmediatePropagation();
      event.preventDefault();
      if (!event.repeat) toggle();
    }
  });

  // The browser lets the page sound from the player's first touch, click or key on. The
  // game's SDL asks for sound only at the first event of each kind, which may be one of
  // the page's own keys (the touch controls', a pad's) that a browser does not count: so
  // the page asks again at every real one until sound runs.
  ['keydown', 'mousedown', 'touchstart', 'pointerdown'].forEach(function (type) {
    document.addEventListener(type, function (event) {
      var context = typeof SDL !== 'undefined' ? SDL.audioContext : null;
      if (event.isTrusted && context && context.state === 'suspended') context.resume();
    }, true);
  });

  if (navigator.maxTouchPoints > 0) {
    button.className = 'touch-button touch-sound';
    document.getElementById('touch-actions').appendChild(button);
  } else {
    document.querySelector('.controls').appendChild(button);
  }
  Module.soundOn = remembered();
  button.setAttribute('aria-pressed', Module.soundOn ? 'true' : 'false');
  return {toggle: toggle};
})();
