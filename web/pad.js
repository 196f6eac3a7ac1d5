// A pad with the browser's standard mapping plays as the keys: the d-pad and the left
// stick as the arrow keys, the bottom face button and Start as space, Back (Select) as
// ESC. While a pad is connected the page looks at it once a frame, and a pad connected
// while the page is open plays at once; with none, the page does no work for pads. Pads
// of other mappings are left alone, since their numbers mean nothing known.
// The game itself opens no joystick on the page (NoJoystick.cpp): the raw numbers of a
// pad's buttons are not the handheld's.
'use strict';
(function () {
  var kStandardButtons = {Up: [12], Down: [13], Left: [14], Right: [15], Start: [0, 9],
                          Back: [8]};
  var kStickX = 0;
  var kStickY = 1;
  // How far the stick must lean before it counts as a direction.
  var kStickThreshold = 0.5;
  var kHolder = 'pad';
  var wasHeld = {};
  var looking = false;

  function buttonHeld(pad, index) {
    var button = pad.buttons[index];
    return Boolean(button && (button.pressed || button.value > kStickThreshold));
  }

  // The stick gives one direction, the one it leans furthest towards, so that a stick held
  // a little off straight does not hop twice.
  function stickDirection(pad) {
    var x = pad.axes[kStickX] || 0;
    var y = pad.axes[kStickY] || 0;
    if (Math.max(Math.abs(x), Math.abs(y)) < kStickThreshold) return null;
    if (Math.abs(x) >= Math.abs(y)) return x < 0 ? 'Left' : 'Right';
    return y < 0 ? 'Up' : 'Down';
  }

  function connectedPads() {
    var pads = navigator.getGamepads ? Array.prototype.slice.call(navigator.getGamepads()) : [];
    return pads.filter(function (pad) { return pad && pad.connected !== false; });
  }

  function heldNow(pads) {
    var held = {};
    for (var i = 0; i < pads.length; i++) {
      var pad = pads[i];
      if (pad.mapping !== 'standard') continue;
      Object.keys(kStandardButtons).forEach(function (name) {
        if (kStandardButtons[name].some(function (b) { return buttonHeld(pad, b); })) {
          held[name] = true;
        }
      });
      var direction = stickDirection(pad);
      if (direction) held[direction] = true;
    }
    return held;
  }

  function look() {
    var pads = connectedPads();
    var held = heldNow(pads);
    StepfallKeys.names.forEach(function (name) {
      if (held[name] && !wasHeld[name]) StepfallKeys.hold(name, kHolder);
      if (!held[name] && wasHeld[name]) StepfallKeys.release(name, kHolder);
    });
    wasHeld = held;
    looking = pads.length > 0;
    if (looking) requestAnimationFrame(look);
  }

  function startLooking() {
    if (!looking) look();
  }

  // A hidden page sees no frames: what the pad held is let go, and taken again on return.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      StepfallKeys.releaseAll(kHolder);
      wasHeld = {};
    }
  });
  window.addEventListener('gamepadconnected', startLooking);
  startLooking();
})();
