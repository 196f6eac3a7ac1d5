// Lays the page out for the screen it is on, and again whenever the window changes (a
// phone turned, a window resized), without touching the game. The 320 x 240 picture is as
// large as the room allows at a whole number of the screen's own pixels to each of its
// pixels, so that it stays sharp on any screen: a whole multiple of its size, or on a
// screen of several device pixels to a CSS pixel a whole number of those (800 x 600 CSS
// pixels on a tablet of two). On a touch device the controls
// stand beside the picture (landscape) or below it (portrait), never over it, and are as
// large as they can be without making the picture smaller.
'use strict';
var StepfallLayout = (function () {
  var kScreenWidth = 320;
  var kScreenHeight = 240;
  // Room kept around the picture, the title and the keys' line on a desktop.
  var kRoomAroundPx = 32;
  var kSmallestButtonPx = 44;
  var kLargestButtonPx = 80;
  var kButtonStepPx = 4;
  var root = document.documentElement;
  var main = document.querySelector('main');

  function isTouchDevice() {
    return navigator.maxTouchPoints > 0;
  }

  function cssPx(value) {
    return parseFloat(value) || 0;
  }

  // The room left for the picture, in CSS pixels, as the rest of the page now stands.
  function roomForPicture(touch, landscape) {
    var title = document.querySelector('h1');
    if (!touch) {
      var around = title.offsetHeight + document.querySelector('.controls').offsetHeight +
                   kRoomAroundPx;
      return {width: window.innerWidth, height: window.innerHeight - around};
    }
    var style = getComputedStyle(main);
    var gap = cssPx(style.columnGap);
    var edgeX = cssPx(style.paddingLeft) + cssPx(style.paddingRight);
    var edgeY = cssPx(style.paddingTop) + cssPx(style.paddingBottom);
    var cross = document.getElementById('touch-cross');
    var actions = document.getElementById('touch-actions');
    if (landscape) {
      return {width: window.innerWidth - edgeX - cross.offsetWidth - actions.offsetWidth -
                     2 * gap,
              height: window.innerHeight - edgeY};
    }
    return {width: window.innerWidth - edgeX,
            height: window.innerHeight - edgeY - title.offsetHeight - 2 * gap -
                    Math.max(cross.offsetHeight, actions.offsetHeight)};
  }

  // Whether the controls fit across (portrait) or down (landscape) the window.
  function controlsFit(landscape) {
    var style = getComputedStyle(main);
    var cross = document.getElementById('touch-cross');
    var actions = document.getElementById('touch-actions');
    if (landscape) {
      var roomDown = window.innerHeight - cssPx(style.paddingTop) - cssPx(style.paddingBottom);
      return Math.max(cross.offsetHeight, actions.offsetHeight) <= roomDown;
    }
    var roomAcross = window.innerWidth - cssPx(style.paddingLeft) -
                     cssPx(style.paddingRight) - cssPx(style.columnGap);
    return cross.offsetWidth + actions.offsetWidth <= roomAcross;
  }

  // Whether the page's layout, which keeps lengths in 64ths of a CSS pixel, holds the
  // picture's size at this scale exactly: 4/3 of a CSS pixel it cannot, and the browser
  // then draws some of the picture's pixels a device pixel wider than others.
  function exactLayout(scale) {
    var kLayoutSteps = 64;
    return [kScreenWidth, kScreenHeight].every(function (pixels) {
      var steps = pixels * scale * kLayoutSteps;
      return Math.abs(steps - Math.round(steps)) < 1e-6;
    });
  }

  // The picture's scale in CSS pixels: the largest whole multiple that fits (at least
  // one), or a larger one of a whole number of device pixels to each of the picture's
  // pixels where the layout holds it exactly (2.5 on a screen of two device pixels to a
  // CSS pixel).
  function pictureScale(room) {
    var ratio = window.devicePixelRatio || 1;
    var whole = Math.max(1, Math.floor(Math.min(room.width / kScreenWidth,
                                                room.height / kScreenHeight)));
    var devicePixels = Math.floor(Math.min(room.width * ratio / kScreenWidth,
                                           room.height * ratio / kScreenHeight));
    for (; devicePixels / ratio > whole; --devicePixels) {
      if (exactLayout(devicePixels / ratio)) return devicePixels / ratio;
    }
    return whole;
  }

  // Centred, the picture may start part way into a CSS pixel, and the browser may then
  // round its two edges to device pixels differently: it is moved onto a whole CSS pixel.
  function placeOnWholePixels(picture) {
    picture.style.left = picture.style.top = '';
    var box = picture.getBoundingClientRect();
    picture.style.left = (Math.round(box.left) - box.left) + 'px';
    picture.style.top = (Math.round(box.top) - box.top) + 'px';
  }

  function setButtonPx(px) {
    root.style.setProperty('--button-px', px + 'px');
  }

  function fit() {
    var touch = isTouchDevice();
    var landscape = window.innerWidth > window.innerHeight;
    document.body.classList.toggle('touch', touch);
    document.body.classList.toggle('landscape', landscape);
    document.body.classList.toggle('portrait', !landscape);
    var scale;
    if (touch) {
      // The largest picture the smallest controls leave room for, then the largest
      // controls that still leave that much.
      setButtonPx(kSmallestButtonPx);
      scale = pictureScale(roomForPicture(true, landscape));
      for (var px = kLargestButtonPx; px > kSmallestButtonPx; px -= kButtonStepPx) {
        setButtonPx(px);
        var room = roomForPicture(true, landscape);
        if (controlsFit(landscape) && room.width >= kScreenWidth * scale &&
            room.height >= kScreenHeight * scale) {
          break;
        }
      }
      if (px <= kSmallestButtonPx) setButtonPx(kSmallestButtonPx);
    } else {
      scale = pictureScale(roomForPicture(false, landscape));
    }
    root.style.setProperty('--picture-width', kScreenWidth * scale + 'px');
    root.style.setProperty('--picture-height', kScreenHeight * scale + 'px');
    placeOnWholePixels(document.getElementById('screen'));
    root.dataset.laidOutFor = window.innerWidth + 'x' + window.innerHeight + '@' +
                              (window.devicePixelRatio || 1);
  }

  window.addEventListener('resize', fit);
  fit();
  return {fit: fit};
})();
