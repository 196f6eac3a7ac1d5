// The game's keys pressed by the page itself, for the touch controls and a pad: the same
// key events the keyboard gives the game's screen. A held direction repeats as a held
// arrow key does in the game (after half a second, then every 30 ms); Start and Back give
// one press however long they are held, so that a long press never leaves a game and then
// quits at the menu as well.
'use strict';
var StepfallKeys = (function () {
  var kRepeatDelayMs = 500;
  var kRepeatIntervalMs = 30;
  // keyCode is what emscripten's SDL reads; key and code are what the page's own handlers
  // and other scripts read.
  var keys = {
    Up: {key: 'ArrowUp', code: 'ArrowUp', keyCode: 38, repeats: true},
    Down: {key: 'ArrowDown', code: 'ArrowDown', keyCode: 40, repeats: true},
    Left: {key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37, repeats: true},
    Right: {key: 'ArrowRight', code: 'ArrowRight', keyCode: 39, repeats: true},
    Start: {key: ' ', code: 'Space', keyCode: 32, repeats: false},
    Back: {key: 'Escape', code: 'Escape', keyCode: 27, repeats: false}
  };
  // For each key held: who holds it (a finger, a pad) and its repeat timer.
  var held = {};

  function send(type, key, repeat) {
    var event = new KeyboardEvent(type, {key: key.key, code: key.code, repeat: repeat,
                                         bubbles: true, cancelable: true});
    Object.defineProperty(event, 'keyCode', {value: key.keyCode});
    Object.defineProperty(event, 'which', {value: key.keyCode});
    document.getElementById('canvas').dispatchEvent(event);
  }

  function startRepeating(state, key) {
    state.timer = setTimeout(function () {
      send('keydown', key, true);
      state.timer = setInterval(function () { send('keydown', key, true); },
                                kRepeatIntervalMs);
    }, kRepeatDelayMs);
  }

  // The key goes down when its first holder takes it and up when its last one lets go.
  function hold(name, holder) {
    var state = held[name];
    if (state) {
      state.holders[holder] = true;
      return;
    }
    state = held[name] = {holders: {}, timer: null};
    state.holders[holder] = true;
    send('keydown', keys[name], false);
    if (keys[name].repeats) startRepeating(state, keys[name]);
  }

  function release(name, holder) {
    var state = held[name];
    if (!state || !state.holders[holder]) return;
    delete state.holders[holder];
    if (Object.keys(state.holders).length > 0) return;
    clearTimeout(state.timer);
    clearInterval(state.timer);
    delete held[name];
    send('keyup', keys[name], false);
  }

  // Everything one holder holds, let go at once (a pad gone, a page hidden).
  function releaseAll(holder) {
    Object.keys(held).forEach(function (name) { release(name, holder); });
  }

  // One press and release, as a tap on a key.
  function press(name) {
    hold(name, 'press');
    release(name, 'press');
  }

  return {names: Object.keys(keys), hold: hold, release: release, releaseAll: releaseAll,
          press: press};
})();
