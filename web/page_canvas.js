// The page's canvas: the program's 720 x 400 pictures shown at 4:3, as large as the page lets
// the canvas be. The canvas is given as many pixels as it covers on the screen, so that what it
// holds is what shows: at whole multiples of 720 x 540 the picture's own pixels, which the
// browser enlarges as sharp blocks; at any other size the picture enlarged by whole factors and
// filtered down to the canvas, so that no glyph loses a pixel row or column.
function ZorbCanvas(canvas) {
  'use strict';

  var kWidth = ZorbWire.kPictureWidth;
  var kHeight = ZorbWire.kPictureHeight;
  // The picture's shape on a PC monitor, 4:3, at one screen pixel per picture pixel across.
  var kShownWidth = 720;
  var kShownHeight = 540;

  var context = canvas.getContext('2d', {alpha: false});
  var frame = offscreenCanvas(kWidth, kHeight);  // the picture as the program drew it
  var frameContext = frame.getContext('2d', {alpha: false});
  var image = frameContext.createImageData(kWidth, kHeight);
  var enlarged = offscreenCanvas(kWidth, kHeight);
  var enlargedContext = enlarged.getContext('2d', {alpha: false});
  var smooth = false;

  function offscreenCanvas(width, height) {
    var made = document.createElement('canvas');
    made.width = width;
    made.height = height;
    return made;
  }

  function fitTo(width, height) {
    var whole = width % kShownWidth === 0 && height * kShownWidth === width * kShownHeight;
    smooth = !whole && width > 0 && height > 0;
    canvas.width = smooth ? width : kWidth;
    canvas.height = smooth ? height : kHeight;
    canvas.style.imageRendering = smooth ? 'auto' : 'pixelated';
    if (smooth) {
      enlarged.width = kWidth * Math.ceil(width / kWidth);
      enlarged.height = kHeight * Math.ceil(height / kHeight);
    }
    show();
  }

  function show() {
    if (!smooth) {
      context.drawImage(frame, 0, 0);
      return;
    }
    enlargedContext.imageSmoothingEnabled = false;
    enlargedContext.drawImage(frame, 0, 0, enlarged.width, enlarged.height);
    context.imageSmoothingEnabled = true;
    context.drawImage(enlarged, 0, 0, canvas.width, canvas.height);
  }

  var observer = new ResizeObserver(function (entries) {
    var entry = entries[entries.length - 1];
    var box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    fitTo(box ? box.inlineSize : Math.round(entry.contentRect.width * devicePixelRatio),
          box ? box.blockSize : Math.round(entry.contentRect.height * devicePixelRatio));
  });
  try {
    observer.observe(canvas, {box: 'device-pixel-content-box'});
  } catch (notKnown) {
    observer.observe(canvas);  // a browser that counts only CSS pixels
  }

  return {
    // Shows a picture: its 720 x 400 pixels as the bytes R, G, B, A.
    present: function (rgba) {
      image.data.set(rgba);
      frameContext.putImageData(image, 0, 0);
      show();
    },
    // The picture's own 720 x 400 pixels, before they are scaled to the canvas.
    frameContext: frameContext,
  };
}
