// The touch controls: a d-pad and the Start (space) and Back (ESC) buttons, made for every
// page and shown by the style only on a device with a touch screen. Each finger holds the
// key of the button it came down on until it lifts, so a direction can be held while the
// other thumb presses Start.
'use strict';
(function () {
  var kButtons = [
    {name: 'Up', face: '\u25B2', group: 'touch-cross'},
    {name: 'Left', face: '\u25C0', group: 'touch-cross'},
    {name: 'Right', face: '\u25B6', group: 'touch-cross'},
    {name: 'Down', face: '\u25BC', group: 'touch-cross'},
    {name: 'Start', face: 'Start', group: 'touch-actions'},
    {name: 'Back', face: 'Back', group: 'touch-actions'}
  ];
  var main = document.querySelector('main');

  function group(id) {
    var element = document.getElementById(id);
    if (!element) {
      element = document.createElement('div');
      element.id = id;
      element.className = 'touch-group';
      main.appendChild(element);
    }
    return element;
  }

  function makeButton(control) {
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'touch-button touch-' + control.name.toLowerCase();
    button.setAttribute('aria-label', control.name);
    var face = document.createElement('span');
    face.setAttribute('aria-hidden', 'true');
    face.textContent = control.face;
    button.appendChild(face);
    var fingers = {};

    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      if (fingers[event.pointerId]) return;
      fingers[event.pointerId] = true;
      button.classList.add('held');
      StepfallKeys.hold(control.name, 'finger-' + event.pointerId);
    });
    function lift(event) {
      if (!fingers[event.pointerId]) return;
      delete fingers[event.pointerId];
      if (Object.keys(fingers).length === 0) button.classList.remove('held');
      StepfallKeys.release(control.name, 'finger-' + event.pointerId);
    }
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (type) {
      button.addEventListener(type, lift);
    });
    // A long press opens no menu; a switch or a keyboard on the button presses it once
    // (a tap's own click, which has a detail, was already given as the finger's press).
    button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    button.addEventListener('click', function (event) {
      if (event.detail === 0) StepfallKeys.press(control.name);
    });
    group(control.group).appendChild(button);
  }

  kButtons.forEach(makeButton);
})();
