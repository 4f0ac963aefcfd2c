// What the player sees of the game's canvas: the page's canvas itself only takes the touches
// and gives the size; the picture is in horizontal strips under it, each a canvas of its own.
// A browser hands every 2D canvas of the page to its compositor again on each frame, at a
// cost that grows with the canvas's size, changed or not. A strip nothing has painted for a
// moment is shown instead by a still bitmap (a 'bitmaprenderer' canvas), which costs nothing
// per frame: a small thing moving costs the strips it crosses, not the whole screen.
mergeInto(LibraryManager.library, {
  $QVS: {
    page: null,        // the page's canvas: size and touches
    host: null,        // holds the strips, under the page's canvas
    strips: [],
    width: 0,          // device pixels of the strips' layout
    height: 0,
    cssWidth: 0,
    cssHeight: 0,
    freezeTimer: 0,
    stillMs: 200,      // a strip unpainted this long is shown by a still bitmap
    canFreeze: false,
    target: 16,        // strips on a screen

    start: function (canvas) {
      QVS.page = canvas;
      // For the browser test and the console: the pixels on show, as qv_canvas_read_rgb reads them.
      Module['screenPixels'] = function () {
        return { width: QVS.width, height: QVS.height, rgba: QVS.read() };
      };
      QVS.canFreeze = typeof createImageBitmap === 'function' &&
        typeof ImageBitmapRenderingContext !== 'undefined';
      var host = document.createElement('div');
      host.id = 'qv-screen';
      host.setAttribute('aria-hidden', 'true');
      host.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;overflow:hidden;' +
        'pointer-events:none;background:#0e0e14;';
      canvas.parentNode.insertBefore(host, canvas);
      // Over the strips (positioned after them), and see-through: it has no context.
      canvas.style.position = 'relative';
      QVS.host = host;
    },

    // CSS pixels a strip is high: a whole number whose device pixels are whole too, so each
    // strip meets the next on a pixel edge. 0: no such step at this scale (one strip).
    stripCss: function (cssHeight, dpr) {
      for (var unit = 1; unit <= 64; ++unit) {
        var d = unit * dpr;
        if (Math.abs(d - Math.round(d)) < 1e-6) {
          return Math.max(unit, Math.round(cssHeight / QVS.target / unit) * unit);
        }
      }
      return 0;
    },

    // Strips for a canvas of w x h device pixels shown at the window's CSS size; kept while
    // neither changes. New strips are blank: a canvas size change paints the whole frame.
    fit: function (w, h) {
      // The CSS size the page's canvas was given (QV.fitCanvas): read without a layout.
      var cssW = parseFloat(QVS.page.style.width) || w, cssH = parseFloat(QVS.page.style.height) || h;
      if (w === QVS.width && h === QVS.height && cssW === QVS.cssWidth && cssH === QVS.cssHeight)
        return;
      QVS.width = w;
      QVS.height = h;
      QVS.cssWidth = cssW;
      QVS.cssHeight = cssH;
      for (var i = 0; i < QVS.strips.length; ++i) {
        var old = QVS.strips[i];
        old.live.remove();
        if (old.still) old.still.remove();
      }
      QVS.strips = [];
      var host = QVS.host;
      host.style.width = cssW + 'px';
      host.style.height = cssH + 'px';
      var dpr = h / Math.max(1, cssH);
      var step = QVS.canFreeze ? QVS.stripCss(cssH, dpr) : 0;
      if (step <= 0 || step >= cssH) step = cssH;
      for (var top = 0; top < cssH; top += step) {
        var y = Math.round(top * dpr);
        var bottom = top + step >= cssH ? h : Math.round((top + step) * dpr);
        if (bottom <= y) continue;
        var cssHeight = Math.min(step, cssH - top);
        var css = 'position:absolute;left:0;top:' + top + 'px;width:' + cssW + 'px;height:' +
          cssHeight + 'px;';
        var still = null;
        if (QVS.canFreeze) {
          still = QVS.canvas(w, bottom - y, css + 'display:none;');
          host.appendChild(still);
        }
        var live = QVS.canvas(w, bottom - y, css + 'display:block;');
        host.appendChild(live);
        QVS.strips.push({
          y: y, h: bottom - y, live: live, g: live.getContext('2d', { alpha: false }),
          still: still, shows: still ? still.getContext('bitmaprenderer', { alpha: false }) : null,
          frozen: false, painted: 0, version: 0, asked: false,
        });
      }
    },

    canvas: function (w, h, css) {
      var c = document.createElement('canvas');
      c.width = Math.max(1, w);
      c.height = Math.max(1, h);
      c.style.cssText = css;
      return c;
    },

    // One frame's ops (see qv_canvas_paint): a whole frame goes to every strip, each damaged
    // area only to the strips it meets; each command only where it can show.
    paint: function (f, bars, whole, draw) {
      if (!QVS.strips.length) return;
      var now = performance.now();
      var areas = [];  // [start, end) of each area's ops, and its rows
      if (whole) {
        areas.push({ start: 0, end: f.length, y0: 0, y1: QVS.height });
      } else {
        for (var i = 0; i < f.length;) {
          var op = f[i];
          if (op === 3) {
            if (areas.length) areas[areas.length - 1].end = i;
            areas.push({ start: i, end: f.length, y0: f[i + 2], y1: f[i + 2] + f[i + 4] });
          }
          i += op === 0 || op === 1 ? 7 : 5;
        }
      }
      for (var s = 0; s < QVS.strips.length; ++s) {
        var strip = QVS.strips[s], top = strip.y, bottom = strip.y + strip.h;
        var met = false;
        for (var a = 0; a < areas.length; ++a) {
          var area = areas[a];
          if (area.y1 <= top || area.y0 >= bottom) continue;
          if (!met) {
            met = true;
            strip.g.save();
            strip.g.translate(0, -top);
            if (whole) {
              strip.g.fillStyle = bars;
              strip.g.fillRect(0, top, QVS.width, strip.h);
            }
          }
          draw(strip.g, f, area.start, area.end, top, bottom, bars);
        }
        if (!met) continue;
        strip.g.restore();
        strip.painted = now;
        ++strip.version;
        if (strip.frozen) QVS.thaw(strip);
      }
      if (QVS.canFreeze && !QVS.freezeTimer)
        QVS.freezeTimer = setTimeout(QVS.freeze, QVS.stillMs + 20);
    },

    // The strip's own canvas shows again; its still bitmap is let go.
    thaw: function (strip) {
      strip.frozen = false;
      strip.live.style.display = 'block';
      strip.still.style.display = 'none';
      strip.shows.transferFromImageBitmap(null);  // its memory back
    },

    // Strips unpainted for a while are copied to still bitmaps; their canvases stop showing
    // once the copy is there, unless a paint came meanwhile.
    freeze: function () {
      QVS.freezeTimer = 0;
      if (!QVS.canFreeze) return;
      var now = performance.now(), waiting = false;
      QVS.strips.forEach(function (strip) {
        if (strip.frozen || strip.asked) return;
        if (now - strip.painted < QVS.stillMs) {
          waiting = true;
          return;
        }
        strip.asked = true;
        var version = strip.version, strips = QVS.strips;
        createImageBitmap(strip.live).then(function (bitmap) {
          strip.asked = false;
          if (strip.version !== version || strips !== QVS.strips) {
            bitmap.close();
            if (strips === QVS.strips && !QVS.freezeTimer)
              QVS.freezeTimer = setTimeout(QVS.freeze, QVS.stillMs + 20);
            return;
          }
          strip.shows.transferFromImageBitmap(bitmap);
          strip.frozen = true;
          strip.still.style.display = 'block';
          strip.live.style.display = 'none';
        }, function () {
          // A browser that cannot copy its canvases keeps every strip live, as one canvas was.
          strip.asked = false;
          QVS.canFreeze = false;
        });
      });
      if (waiting) QVS.freezeTimer = setTimeout(QVS.freeze, QVS.stillMs + 20);
    },

    // The pixels on show, RGBA, top row first: each strip as it shows, a still one from its
    // bitmap.
    read: function () {
      var w = QVS.width, out = new Uint8ClampedArray(w * QVS.height * 4);
      var scratch = null;
      QVS.strips.forEach(function (strip) {
        var data;
        if (strip.frozen) {
          if (!scratch || scratch.height !== strip.h) {
            scratch = QVS.canvas(w, strip.h, '');
          }
          var sg = scratch.getContext('2d', { alpha: false });
          sg.drawImage(strip.still, 0, 0);
          data = sg.getImageData(0, 0, w, strip.h).data;
        } else {
          data = strip.g.getImageData(0, 0, w, strip.h).data;
        }
        out.set(data, strip.y * w * 4);
      });
      return out;
    },
  },
});
