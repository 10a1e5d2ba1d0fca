// The touch controls around the picture: steering (left and right, held for as long as a finger
// stays on it, sliding from one to the other without lifting), the three weapons and quit. Each
// control gives the keys the keyboard would (the arrows, 1, 2, Space, E), so that the game sees
// one keyboard whatever the player touches. A touch on the picture is the page's any key, which
// the game ignores in play and which goes on where it waits for any key. Every finger is followed by
// itself, so steering and firing go together.
function ZorbTouch(page) {
  'use strict';

  // Quit ends the game: a finger that only brushes it does not.
  var kQuitHoldMs = 500;

  var root = document.documentElement;
  var steer = document.getElementById('steer');
  var stage = document.getElementById('stage');
  var overlay = document.getElementById('overlay');
  var fingers = new Map();  // touch identifier -> what it does
  var steering = null;  // the arrow held for the steering fingers

  // Controls are shown on a touch screen, or from the first touch on another; the start prompt
  // then asks for a tap.
  function showControls() {
    if (root.classList.contains('touch')) return;
    root.classList.add('touch');
    var prompt = document.getElementById('prompt');
    if (prompt.textContent === 'Click or press a key to start') {
      prompt.textContent = 'Tap or press a key to start';
    }
  }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showControls();

  function control(target) {
    return target && target.closest ? target.closest('.control') : null;
  }

  // The arrow under a steering finger: which half of the control it is on.
  function arrowAt(x) {
    var box = steer.getBoundingClientRect();
    return x < box.left + box.width / 2 ? 'ArrowLeft' : 'ArrowRight';
  }

  function mark(key, held) {
    var button = steer.querySelector('[data-key="' + key + '"]');
    if (button) button.classList.toggle('held', held);
  }

  // The arrow of the steering finger that came last, or none.
  function updateSteering() {
    var arrow = null;
    fingers.forEach(function (finger) { if (finger.arrow) arrow = finger.arrow; });
    if (arrow === steering) return;
    if (steering) {
      page.gameKey(steering, false);
      mark(steering, false);
    }
    steering = arrow;
    if (steering) {
      page.gameKey(steering, true);
      mark(steering, true);
    }
  }

  function pressButton(finger, button) {
    var key = button.getAttribute('data-key');
    button.classList.add('held');
    finger.button = button;
    if (key !== 'e') {
      finger.key = key;
      page.gameKey(key, true);
      return;
    }
    finger.timer = setTimeout(function () {
      finger.timer = null;
      page.gameKey(key, true);
      page.gameKey(key, false);
    }, kQuitHoldMs);
  }

  function start(touch) {
    var target = document.elementFromPoint(touch.clientX, touch.clientY) || touch.target;
    var finger = {arrow: null, key: null, button: null, timer: null, start: false};
    fingers.set(touch.identifier, finger);
    var button = control(target);
    if (button && steer.contains(button)) {
      finger.arrow = arrowAt(touch.clientX);
    } else if (button) {
      pressButton(finger, button);
    } else if (!overlay.hidden && overlay.contains(target)) {
      finger.start = true;  // on its release, which browsers let start the sound
    } else if (stage.contains(target)) {
      page.anyKey();
    }
  }

  function move(touch) {
    var finger = fingers.get(touch.identifier);
    if (finger && finger.arrow) finger.arrow = arrowAt(touch.clientX);
  }

  function end(touch, cancelled) {
    var finger = fingers.get(touch.identifier);
    if (!finger) return;
    fingers.delete(touch.identifier);
    if (finger.timer !== null) clearTimeout(finger.timer);
    if (finger.button) finger.button.classList.remove('held');
    if (finger.key) page.gameKey(finger.key, false);
    if (finger.start && !cancelled) page.requestStart();
  }

  function each(event, handle, cancelled) {
    for (var i = 0; i < event.changedTouches.length; i++) {
      handle(event.changedTouches[i], cancelled);
    }
  }

  // Every touch of the picture or a control is the game's: none scrolls, zooms, selects or
  // becomes a click. Other elements (the fullscreen button) keep the browser's handling.
  function ours(target) {
    return stage.contains(target) || control(target) !== null;
  }

  function followed(event) {
    for (var i = 0; i < event.changedTouches.length; i++) {
      if (fingers.has(event.changedTouches[i].identifier)) return true;
    }
    return false;
  }

  function listen(type, handler) {
    document.addEventListener(type, function (event) {
      showControls();
      if (type === 'touchstart' ? !ours(event.target) : !followed(event)) return;
      if (event.cancelable) event.preventDefault();
      handler(event);
      updateSteering();
    }, {passive: false});
  }

  listen('touchstart', function (event) { each(event, start, false); });
  listen('touchmove', function (event) { each(event, move, false); });
  listen('touchend', function (event) { each(event, end, false); });
  listen('touchcancel', function (event) { each(event, end, true); });
  document.addEventListener('contextmenu', function (event) {
    if (ours(event.target)) event.preventDefault();
  });

  return {
    // The page lost the focus: every finger's key is let go, as the keyboard's are.
    releaseAll: function () {
      fingers.forEach(function (finger) {
        if (finger.timer !== null) clearTimeout(finger.timer);
        if (finger.button) finger.button.classList.remove('held');
      });
      fingers.clear();
      if (steering) mark(steering, false);
      steering = null;
    },
  };
}
