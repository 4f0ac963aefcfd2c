// The page's half of the web backend: Canvas2D painting from cached bitmaps, pointer and page
// events, the browser's storage, the share sheet and the canvas read-back. Linked into the
// program with --js-library; the C++ side is in this folder.
mergeInto(LibraryManager.library, {
  $QV__postset: 'QV.warmFonts();',
  $QV: {
    canvas: null,
    ctx: null,
    bitmaps: null,       // id -> canvas, made at start (a library object holds no Map)
    pointer: null,       // the id of the one finger the game follows
    textFont: "'DejaVu Sans', 'Noto Sans', Roboto, Arial, sans-serif",
    emojiFont: "'Noto Color Emoji', 'Apple Color Emoji', 'Segoe UI Emoji', sans-serif",
    // A font's first use finds and loads it, a long task on a slow phone: each of the game's
    // fonts is used once, in a task of its own, while the program downloads.
    warmFonts: function () {
      if (typeof document === 'undefined') return;
      // The first text atlas page too: a large canvas's first drawing allocates and clears it.
      var fonts = ['16px ' + QV.textFont, 'bold 16px ' + QV.textFont, '16px ' + QV.emojiFont,
                   '16px ' + QV.textFont];
      var samples = ['Quorvane 0123', '0123', '\uD83D\uDC0C', 'Q'];
      var warm = function (i) {
        if (i >= fonts.length) return;
        setTimeout(function () {
          var page = i === 3 && !QV.atlasPages.length ? QV.atlasNewPage() : null;
          var g = page ? page.ctx : QV.surface(4, 4).getContext('2d');
          g.font = fonts[i];
          g.fillText(samples[i], 0, 4);
          g.getImageData(0, 0, 1, 1);  // drawn now, not when the canvas is next used
          if (page) QV.atlasReset(page);
          warm(i + 1);
        }, 0);
      };
      warm(0);
    },
    // The frame loop: a frame on each animation frame while the game animates; asleep
    // (no animation frames asked for) until a timer the game asked for, or until woken.
    // A woken frame that paints goes back to animation frames. At the calm pace a timer
    // comes first and then the animation frame, so the browser makes none in between.
    loopRaf: 0,
    loopTimer: 0,
    loopAt: 0,
    loopFrame: function () {
      QV.loopRaf = 0;
      QV.loopAt = performance.now();
      QV.loopSchedule(Module['_qv_web_tick']());
    },
    loopSchedule: function (wait) {
      if (QV.loopRaf || QV.loopTimer) return;
      if (wait === 0) {
        QV.loopRaf = requestAnimationFrame(QV.loopFrame);
      } else if (wait < 0) {
        QV.loopCalm(-wait);
      } else if (isFinite(wait)) {
        // The frame runs from the timer itself: a frame that finds nothing to paint then
        // costs the browser no animation frame of its own.
        QV.loopTimer = setTimeout(function () {
          QV.loopTimer = 0;
          QV.loopFrame();
        }, wait * 1000);
      }
    },
    // The next animation frame `interval` seconds after this frame began: the timer ends just
    // before then, so the animation frame after it is the one due. (Headless Chromium serves
    // a request soon after a drawn frame at once, so there the frames come 1 to 3 vsyncs
    // apart, 30 a second on average.)
    loopCalm: function (interval) {
      var delay = interval * 1000 - 1.5 - (performance.now() - QV.loopAt);
      QV.loopTimer = setTimeout(function () {
        QV.loopTimer = 0;
        QV.loopRaf = requestAnimationFrame(QV.loopFrame);
      }, Math.max(0, delay));
    },
    // Input and page events: the next animation frame runs whatever the loop waited for.
    wake: function () {
      if (QV.loopRaf || !Module['_qv_web_tick']) return;
      if (QV.loopTimer) clearTimeout(QV.loopTimer);
      QV.loopTimer = 0;
      QV.loopSchedule(0);
    },
    // Text atlases: a few large pages, packed in shelves; a page whose texts are all gone is
    // cleared and packed again.
    // A page's first drawing allocates and clears it: at 2048 square that alone is a long
    // task on a slow phone, at 1024 a short one.
    atlasPages: [],
    atlasSize: 1024,
    atlasMaxPages: 16,
    atlasReset: function (page) {
      page.shelves = [];
      page.next = 0;
      page.ctx.clearRect(0, 0, page.canvas.width, page.canvas.height);
    },
    atlasNewPage: function () {
      var c = QV.surface(QV.atlasSize, QV.atlasSize);
      var page = { canvas: c, ctx: c.getContext('2d'), shelves: [], next: 0, live: 0 };
      QV.atlasPages.push(page);
      return page;
    },
    atlasPlace: function (w, h) {
      var size = QV.atlasSize;
      if (w > size || h > size) return null;
      for (var p = 0; p <= QV.atlasPages.length; ++p) {
        var page = QV.atlasPages[p];
        if (!page) {
          if (p >= QV.atlasMaxPages) return null;
          page = QV.atlasNewPage();
        }
        var shelf = null;
        for (var k = 0; k < page.shelves.length; ++k) {
          var s = page.shelves[k];
          if (s.h >= h && s.h <= h * 1.3 + 2 && s.x + w <= size) { shelf = s; break; }
        }
        if (!shelf && page.next + h <= size) {
          shelf = { y: page.next, h: h, x: 0 };
          page.shelves.push(shelf);
          page.next += h + 1;
        }
        if (!shelf) continue;
        var at = { page: page, x: shelf.x, y: shelf.y, w: w, h: h };
        shelf.x += w + 1;
        ++page.live;
        return at;
      }
      return null;
    },
    // The picture of the first commands that partial frames copy from, of the canvas pixels
    // from (keptX, keptY) on.
    kept: null,
    keptX: 0,
    keptY: 0,
    // Paints ops into g, whose pixel (0, 0) shows canvas pixel (-dx, -dy).
    paintOps: function (g, f, count, bars, whole, dx, dy) {
      var barsColour = QV.hex(bars);
      g.save();
      g.setTransform(1, 0, 0, 1, dx, dy);
      g.globalAlpha = 1;
      g.fillStyle = barsColour;
      if (whole) g.fillRect(-dx, -dy, g.canvas.width, g.canvas.height);
      g.imageSmoothingEnabled = true;
      g.imageSmoothingQuality = 'high';
      g.save();
      var i = 0;
      while (i < count) {
        var op = f[i];
        if (op === 0) {
          g.globalAlpha = f[i + 6];
          g.fillStyle = QV.hex(f[i + 5]);
          g.fillRect(f[i + 1], f[i + 2], f[i + 3], f[i + 4]);
          i += 7;
        } else if (op === 1) {
          var b = QV.bitmaps.get(f[i + 1]);
          if (b) {
            g.globalAlpha = f[i + 6];
            if (b.page) g.drawImage(b.page.canvas, b.x, b.y, b.w, b.h, f[i + 2], f[i + 3], f[i + 4], f[i + 5]);
            else g.drawImage(b, f[i + 2], f[i + 3], f[i + 4], f[i + 5]);
          }
          i += 7;
        } else if (op === 3) {
          g.restore();
          g.save();
          g.globalAlpha = 1;
          g.fillStyle = barsColour;
          g.fillRect(f[i + 1], f[i + 2], f[i + 3], f[i + 4]);
          i += 5;
        } else if (op === 4) {
          // The same pixels, copied: no filtering, so it is a plain copy.
          g.restore();
          g.save();
          g.globalAlpha = 1;
          g.imageSmoothingEnabled = false;
          g.drawImage(QV.kept, f[i + 1] - QV.keptX, f[i + 2] - QV.keptY, f[i + 3], f[i + 4],
                      f[i + 1], f[i + 2], f[i + 3], f[i + 4]);
          g.imageSmoothingEnabled = true;
          i += 5;
        } else {
          g.restore();
          g.save();
          g.beginPath();
          g.rect(f[i + 1], f[i + 2], f[i + 3], f[i + 4]);
          g.clip();
          i += 5;
        }
      }
      g.restore();
      g.restore();
    },
    hex: function (rgb) { return '#' + (0x1000000 + rgb).toString(16).slice(1); },
    rgba: function (rgb, a) {
      return 'rgba(' + ((rgb >> 16) & 255) + ',' + ((rgb >> 8) & 255) + ',' + (rgb & 255) + ',' + a + ')';
    },
    surface: function (w, h) {
      var c = document.createElement('canvas');
      c.width = Math.max(1, w);
      c.height = Math.max(1, h);
      return c;
    },
    roundRect: function (g, x, y, w, h, r, colour) {
      r = Math.max(0, Math.min(r, w / 2, h / 2));
      g.fillStyle = colour;
      g.beginPath();
      g.moveTo(x + r, y);
      g.arcTo(x + w, y, x + w, y + h, r);
      g.arcTo(x + w, y + h, x, y + h, r);
      g.arcTo(x, y + h, x, y, r);
      g.arcTo(x, y, x + w, y, r);
      g.closePath();
      g.fill();
    },
    // One emoji, as large as fits the box, centred in it.
    emoji: function (g, glyph, x, y, w, h, alpha) {
      if (!glyph) return;
      var size = Math.min(w, h);
      g.save();
      g.globalAlpha = alpha;
      g.font = Math.max(1, Math.floor(size * 0.8)) + 'px ' + QV.emojiFont;
      g.textAlign = 'center';
      g.textBaseline = 'middle';
      g.fillText(glyph, x + w / 2, y + h / 2 + size * 0.04);
      g.restore();
    },
    number: function (g, n, x, y, w, h, colour) {
      var size = Math.max(6, Math.floor(h * 0.8));
      g.save();
      g.font = 'bold ' + size + 'px ' + QV.textFont;
      var width = g.measureText(String(n)).width;
      if (width > w) size = Math.max(4, Math.floor(size * w / width));
      g.font = 'bold ' + size + 'px ' + QV.textFont;
      g.fillStyle = colour;
      g.textAlign = 'center';
      g.textBaseline = 'middle';
      g.fillText(String(n), x + w / 2, y + h / 2);
      g.restore();
    },
    // The picture in the colour of its tint; its own transparency kept.
    tinted: function (c, tint) {
      if (tint === 0xffffff) return c;
      var out = QV.surface(c.width, c.height);
      var g = out.getContext('2d');
      g.drawImage(c, 0, 0);
      g.globalCompositeOperation = 'multiply';
      g.fillStyle = QV.hex(tint);
      g.fillRect(0, 0, c.width, c.height);
      g.globalCompositeOperation = 'destination-in';
      g.drawImage(c, 0, 0);
      return out;
    },
    binary: function (ptr, len) {
      var s = '';
      for (var i = 0; i < len; i += 8192)
        s += String.fromCharCode.apply(null, HEAPU8.subarray(ptr + i, ptr + Math.min(len, i + 8192)));
      return s;
    },
    // The real text input the phone's keyboard types into: see-through, over the field being
    // edited (the canvas draws the text, caret and count), out of the way otherwise.
    text: null,
    textOn: false,
    composing: false,
    textStart: function () {
      var input = document.createElement('input');
      input.id = 'qv-text';
      input.type = 'text';
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.setAttribute('autocapitalize', 'off');
      input.setAttribute('autocorrect', 'off');
      input.setAttribute('enterkeyhint', 'send');
      // 16 px: a phone zooms into any smaller text it focuses.
      input.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;margin:0;' +
        'padding:0 8px;border:0;outline:none;box-sizing:border-box;font-size:16px;opacity:0;' +
        'background:transparent;color:transparent;caret-color:transparent;pointer-events:none;' +
        '-webkit-user-select:text;user-select:text;';
      document.body.appendChild(input);
      QV.text = input;
      function caret() {
        var end = input.selectionStart === null ? input.value.length : input.selectionStart;
        return Array.from(input.value.slice(0, end)).length;
      }
      function send() {
        if (!QV.textOn) return;
        var v = input.value, n = lengthBytesUTF8(v) + 1, p = _malloc(n);
        stringToUTF8(v, p, n);
        Module['_qv_web_text_input'](p, caret());
        QV.wake();
        _free(p);
      }
      QV.textSend = send;
      input.addEventListener('input', send);
      input.addEventListener('compositionstart', function () { QV.composing = true; });
      input.addEventListener('compositionend', function () { QV.composing = false; send(); });
      // The caret moved without a change of text (a tap in the field, the arrow keys).
      document.addEventListener('selectionchange', function () {
        if (document.activeElement === input) send();
      });
      input.addEventListener('keydown', function (e) {
        if (!QV.textOn || e.isComposing || e.keyCode === 229) return;
        if (e.key === 'Enter' || e.key === 'Escape') {
          e.preventDefault();
          Module['_qv_web_text_key'](e.key === 'Enter' ? 0 : 1);
          QV.wake();
        }
      });
      // Leaving the input (the keyboard closed, another app) ends the editing too.
      input.addEventListener('blur', function () {
        if (QV.textOn) { Module['_qv_web_text_key'](1); QV.wake(); }
      });
    },
    textFocus: function () {
      try { QV.text.focus({ preventScroll: true }); } catch (e) {}
    },
    // The canvas fills the page, the whole screen with viewport-fit=cover; the game keeps what
    // it must show out of the safe-area insets (a notch, the home bar), which the page reads
    // through a probe element's padding. --qv-safe-* stand in for env() where a test needs it.
    safeProbe: null,
    safeArea: function (dpr) {
      var p = QV.safeProbe;
      if (!p) {
        p = document.createElement('div');
        p.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
          'pointer-events:none;padding:var(--qv-safe-top, env(safe-area-inset-top, 0px)) ' +
          'var(--qv-safe-right, env(safe-area-inset-right, 0px)) ' +
          'var(--qv-safe-bottom, env(safe-area-inset-bottom, 0px)) ' +
          'var(--qv-safe-left, env(safe-area-inset-left, 0px));';
        document.body.appendChild(p);
        QV.safeProbe = p;
      }
      var cs = getComputedStyle(p);
      var px = function (v) { return Math.max(0, (parseFloat(v) || 0) * dpr); };
      return [px(cs.paddingTop), px(cs.paddingRight), px(cs.paddingBottom), px(cs.paddingLeft)];
    },
    fitCanvas: function () {
      var canvas = QV.canvas;
      var dpr = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(window.innerWidth * dpr));
      var h = Math.max(1, Math.round(window.innerHeight * dpr));
      canvas.style.width = window.innerWidth + 'px';
      canvas.style.height = window.innerHeight + 'px';
      // Setting the size clears the canvas, so only a real change does it.
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      var safe = QV.safeArea(dpr);
      Module['_qv_web_resize'](w, h, safe[0], safe[1], safe[2], safe[3]);
      QV.wake();
    },
    fitStart: function (canvas) {
      var fit = function () { QV.fitCanvas(); };
      window.addEventListener('resize', fit);
      window.addEventListener('orientationchange', fit);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
      Module['refit'] = fit;
      fit();
    },
    toHeap: function (s, lenPtr) {
      var ptr = _malloc(Math.max(1, s.length));
      for (var i = 0; i < s.length; ++i) HEAPU8[ptr + i] = s.charCodeAt(i) & 255;
      HEAP32[lenPtr >> 2] = s.length;
      return ptr;
    },
  },

  qv_web_start__deps: ['$QV', 'malloc', 'free'],
  qv_web_start: function () {
    var canvas = Module['canvas'] || document.getElementById('canvas');
    QV.canvas = canvas;
    QV.bitmaps = new Map();
    QV.ctx = canvas.getContext('2d', { alpha: false });
    canvas.style.touchAction = 'none';
    QV.fitStart(canvas);
    function send(kind, e) {
      var r = canvas.getBoundingClientRect();
      var x = (e.clientX - r.left) * canvas.width / Math.max(1, r.width);
      var y = (e.clientY - r.top) * canvas.height / Math.max(1, r.height);
      Module['_qv_web_pointer'](kind, x, y);
      QV.wake();
    }
    canvas.addEventListener('pointerdown', function (e) {
      if (QV.pointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
      QV.pointer = e.pointerId;
      try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      send(0, e);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', function (e) {
      if (e.pointerId === QV.pointer) send(1, e);
    });
    canvas.addEventListener('pointerup', function (e) {
      if (e.pointerId !== QV.pointer) return;
      QV.pointer = null;
      send(2, e);
      // A phone opens its keyboard only for a focus made during the player's own touch: a
      // release on a text field focuses the page's input now, before the game's next frame.
      var r = canvas.getBoundingClientRect();
      var x = (e.clientX - r.left) * canvas.width / Math.max(1, r.width);
      var y = (e.clientY - r.top) * canvas.height / Math.max(1, r.height);
      if (Module['_qv_web_text_field_at'](x, y)) {
        QV.textFocus();
        // The game may not take the tap as one (a drag): then the keyboard goes again.
        setTimeout(function () {
          if (!QV.textOn && document.activeElement === QV.text) QV.text.blur();
        }, 500);
      }
    });
    canvas.addEventListener('pointercancel', function (e) {
      if (e.pointerId !== QV.pointer) return;
      QV.pointer = null;
      send(3, e);
    });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    QV.textStart();
    document.addEventListener('visibilitychange', function () {
      Module['_qv_web_lifecycle'](document.visibilityState === 'hidden' ? 0 : 1);
      QV.wake();
    });
    window.addEventListener('pagehide', function () { Module['_qv_web_lifecycle'](2); });
    window.addEventListener('online', function () { Module['_qv_web_lifecycle'](3); QV.wake(); });
    window.addEventListener('offline', function () { Module['_qv_web_lifecycle'](4); QV.wake(); });
  },

  // The field being edited, in device pixels: the input goes over it. With `reset` it takes
  // the field's text and caret (a new editing, or the field kept less than was typed).
  qv_web_text_show__deps: ['$QV'],
  qv_web_text_show: function (x, y, w, h, textPtr, caret, reset, labelPtr) {
    var input = QV.text, c = QV.canvas;
    if (!input) return;
    // Screen readers name the input after the field's placeholder ("Type a nickname").
    input.setAttribute('aria-label', UTF8ToString(labelPtr) || 'Text');
    var box = c.getBoundingClientRect(), k = c.clientWidth / Math.max(1, c.width);
    input.style.left = (box.left + x * k) + 'px';
    input.style.top = (box.top + y * k) + 'px';
    input.style.width = Math.max(1, w * k) + 'px';
    input.style.height = Math.max(1, h * k) + 'px';
    input.style.pointerEvents = 'auto';
    if (reset && !QV.composing) {
      var text = UTF8ToString(textPtr);
      input.value = text;
      var at = Array.from(text).slice(0, caret).join('').length;
      try { input.setSelectionRange(at, at); } catch (e) {}
    }
    QV.textOn = true;
    if (document.activeElement !== input) QV.textFocus();
  },

  qv_web_text_hide__deps: ['$QV'],
  qv_web_text_hide: function () {
    var input = QV.text;
    if (!input) return;
    QV.textOn = false;
    QV.composing = false;
    input.style.pointerEvents = 'none';
    input.style.width = input.style.height = '1px';
    if (document.activeElement === input) input.blur();
    input.value = '';
  },

  // The profile database's address, malloc'd: ?server= on the page's address, the build's
  // setting (Module.settings.server), else the page's own origin, for a site served beside
  // its database. A link's ?server= may only name this site or this machine: the requests
  // carry the install's secret, which a stranger's link must not be able to send elsewhere.
  qv_web_database_address__deps: ['malloc'],
  qv_web_database_address: function () {
    var own = location.origin;
    function address(v, fromLink) {
      var u;
      try { u = new URL(v, location.href); } catch (e) { return null; }
      if (u.protocol !== 'http:' && u.protocol !== 'https:') return null;
      var h = u.hostname;
      var loopback = h === 'localhost' || h === '[::1]' || /^127\.[0-9.]+$/.test(h);
      if (fromLink && u.origin !== own && !loopback) return null;
      u.search = '';
      u.hash = '';
      return u.href.charAt(u.href.length - 1) === '/' ? u.href : u.href + '/';
    }
    var v = null;
    var asked = new URLSearchParams(location.search).get('server');
    if (asked) {
      v = address(asked, true);
      if (!v) console.log('?server=' + asked + ' ignored: it may name only this site or this machine');
    }
    var built = Module['settings'] && Module['settings']['server'];
    if (!v && built) v = address(String(built), false);
    if (!v) v = own + '/';
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  qv_web_online: function () { return navigator.onLine ? 1 : 0; },

  qv_web_language: function (buf, size) {
    stringToUTF8(navigator.language || '', buf, size);
  },

  qv_web_loop_start__deps: ['$QV'],
  qv_web_loop_start: function () { QV.loopSchedule(0); },
  qv_web_wake__deps: ['$QV'],
  qv_web_wake: function () { QV.wake(); },

  // Whether another tab of the game holds the save (index.html asks the browser's locks).
  qv_web_other_tab: function () { return Module['otherTab'] ? 1 : 0; },

  qv_web_first_frame: function () {
    if (!Module['firstFrameAt']) {
      Module['firstFrameAt'] = performance.now();
      if (Module['onFirstFrame']) Module['onFirstFrame']();
    }
    var cover = document.getElementById('loading');
    if (cover) cover.remove();
  },

  qv_canvas_paint__deps: ['$QV'],
  // ops: fills, bitmap copies and clips, in canvas device pixels. target 1: a whole frame,
  // the canvas cleared first; 0: a partial one, each damaged area cleared (op 3) or the kept
  // picture copied there (op 4) before its commands; 2: the kept picture itself, painted whole
  // into a canvas of its own.
  qv_canvas_paint: function (ops, count, bars, target) {
    var f = HEAPF32.subarray(ops >> 2, (ops >> 2) + count);
    if (target === 2) {
      QV.paintOps(QV.kept.getContext('2d', { alpha: false }), f, count, bars, true, -QV.keptX,
                  -QV.keptY);
    } else {
      QV.paintOps(QV.ctx, f, count, bars, target === 1, 0, 0);
    }
  },

  // The kept picture holds canvas pixels [x, x + w) x [y, y + h).
  qv_canvas_kept_at__deps: ['$QV'],
  qv_canvas_kept_at: function (x, y, w, h) {
    if (!QV.kept) QV.kept = document.createElement('canvas');
    QV.kept.width = w;
    QV.kept.height = h;
    QV.keptX = x;
    QV.keptY = y;
  },

  qv_canvas_kept_drop__deps: ['$QV'],
  qv_canvas_kept_drop: function () {
    // A canvas set to 1 x 1 gives its pixels back at once.
    if (QV.kept) QV.kept.width = QV.kept.height = 1;
  },

  qv_canvas_make_tile__deps: ['$QV'],
  qv_canvas_make_tile: function (id, w, h, style, number, edge, fill, band, glyphPtr, tint) {
    var c = QV.surface(w, h), g = c.getContext('2d');
    var glyph = UTF8ToString(glyphPtr);
    var m = Math.min(w, h);
    var inset = Math.max(1, m * 0.035);
    var bx = inset, by = inset, bw = w - 2 * inset, bh = h - 2 * inset;
    var radius = m * 0.17;
    QV.roundRect(g, bx, by, bw, bh, radius, QV.hex(edge));
    var line = Math.max(1, m * 0.035);
    var ix = bx + line, iy = by + line, iw = bw - 2 * line, ih = bh - 2 * line;
    QV.roundRect(g, ix, iy, iw, ih, radius - line, QV.hex(fill));
    // A numbered item's band is taller: the number is the kind's level, and reads on a phone.
    var bandTop = iy + ih * (style === 0 ? 0.7 : 0.8);
    g.save();
    g.beginPath();
    g.rect(0, bandTop, w, h - bandTop);
    g.clip();
    QV.roundRect(g, ix, iy, iw, ih, radius - line, QV.hex(band));
    g.restore();
    if (style === 1) {  // the gift box: ribbons cross it behind the glyph
      var rib = m * 0.12;
      g.fillStyle = QV.hex(band);
      g.fillRect(w * 0.5 - rib * 0.5, iy, rib, bandTop - iy);
      g.fillRect(ix, iy + (bandTop - iy) * 0.5 - rib * 0.5, iw, rib);
    }
    var room = bandTop - iy;
    var size = Math.min(iw * 0.8, room * 0.9);
    var ax = w * 0.5 - size * 0.5, ay = iy + (room - size) * 0.5;
    if (glyph) QV.emoji(g, glyph, ax, ay, size, size, 1);
    else QV.number(g, number, ax, ay, size, size, QV.hex(edge));
    // Items carry their kind number in the band, so equal items are easy to tell apart.
    if (style === 0 && glyph) QV.number(g, number, ix, bandTop, iw, iy + ih - bandTop, '#fff');
    if (style === 2) {  // the video gift wants a video: a play badge in the corner
      var r = m * 0.15, cx = ix + iw - r * 0.9, cy = iy + r * 0.9;
      g.fillStyle = '#fff';
      g.beginPath();
      g.arc(cx, cy, r, 0, Math.PI * 2);
      g.fill();
      g.fillStyle = QV.hex(fill);
      g.beginPath();
      g.moveTo(cx - r * 0.35, cy - r * 0.5);
      g.lineTo(cx - r * 0.35, cy + r * 0.5);
      g.lineTo(cx + r * 0.55, cy);
      g.closePath();
      g.fill();
    }
    QV.bitmaps.set(id, QV.tinted(c, tint));
  },

  // A backdrop fills the screen: it is made as `strips` bitmaps id.. (bands from row cut(k) to
  // cut(k + 1), each starting at a multiple of 8 rows, where the gradient's dither repeats, so
  // the bands join as one picture), a band a part, each drawn at once; qv_canvas_make_more
  // makes the next. Returns the parts left.
  qv_canvas_make_era__deps: ['$QV', 'qv_canvas_make_more'],
  qv_canvas_make_era: function (id, w, h, top, bottom, glyphsPtr, tint, strips) {
    // A few large glyphs, faint, at fixed places so the backdrop never shifts.
    var places = [[0.18, 0.16, 0.30], [0.80, 0.46, 0.36], [0.28, 0.80, 0.28]];
    var glyphs = UTF8ToString(glyphsPtr).split('\n');
    var band = function (k) {
      return function () {
        var cut = function (j) { return j >= strips ? h : Math.floor(h * j / strips / 8) * 8; };
        var y0 = cut(k), y1 = cut(k + 1);
        var c = QV.surface(w, y1 - y0), g = c.getContext('2d');
        g.translate(0, -y0);
        var grad = g.createLinearGradient(0, 0, 0, h);
        grad.addColorStop(0, QV.hex(top));
        grad.addColorStop(1, QV.hex(bottom));
        g.fillStyle = grad;
        g.fillRect(0, y0, w, y1 - y0);
        for (var i = 0; i < places.length && i < glyphs.length; ++i) {
          var size = places[i][2] * w, gy = places[i][1] * h - size / 2;
          if (gy + size * 1.2 < y0 || gy - size * 0.2 > y1) continue;  // not in this band
          QV.emoji(g, glyphs[i], places[i][0] * w - size / 2, gy, size, size, 70 / 255);
        }
        var out = QV.tinted(c, tint);
        // Read back, not drawn from: the page draws it now, not in the frame that shows it.
        out.getContext('2d').getImageData(0, 0, 1, 1);
        QV.bitmaps.set(id + k, out);
      };
    };
    var parts = [];
    for (var k = 0; k < strips; ++k) parts.push(band(k));
    if (!QV.partsLeft) QV.partsLeft = new Map();
    QV.partsLeft.set(id, parts);
    return _qv_canvas_make_more(id);
  },

  // The next part of a bitmap made in parts. Returns the parts left.
  qv_canvas_make_more__deps: ['$QV'],
  qv_canvas_make_more: function (id) {
    var parts = QV.partsLeft && QV.partsLeft.get(id);
    if (!parts || !parts.length) return 0;
    parts.shift()();
    if (!parts.length) QV.partsLeft.delete(id);
    return parts.length;
  },

  qv_canvas_make_shape__deps: ['$QV'],
  qv_canvas_make_shape: function (id, w, h, radius, tint) {
    var c = QV.surface(w, h), g = c.getContext('2d');
    QV.roundRect(g, 0, 0, w, h, radius, QV.hex(tint));
    QV.bitmaps.set(id, c);
  },

  qv_canvas_make_glyph__deps: ['$QV'],
  qv_canvas_make_glyph: function (id, w, h, glyphPtr, tint) {
    var c = QV.surface(w, h), g = c.getContext('2d');
    QV.emoji(g, UTF8ToString(glyphPtr), 0, 0, w, h, 1);
    QV.bitmaps.set(id, QV.tinted(c, tint));
  },

  qv_canvas_make_gradient__deps: ['$QV'],
  qv_canvas_make_gradient: function (id, w, h, top, topAlpha, bottom, bottomAlpha) {
    var c = QV.surface(w, h), g = c.getContext('2d');
    var grad = g.createLinearGradient(0, 0, 0, h);
    grad.addColorStop(0, QV.rgba(top, topAlpha / 255));
    grad.addColorStop(1, QV.rgba(bottom, bottomAlpha / 255));
    g.fillStyle = grad;
    g.fillRect(0, 0, w, h);
    QV.bitmaps.set(id, c);
  },

  qv_canvas_make_pixels__deps: ['$QV'],
  qv_canvas_make_pixels: function (id, rgba, w, h) {
    var c = QV.surface(w, h), g = c.getContext('2d');
    var image = g.createImageData(w, h);
    image.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
    g.putImageData(image, 0, 0);
    QV.bitmaps.set(id, c);
  },

  qv_canvas_measure__deps: ['$QV'],
  qv_canvas_measure: function (textPtr, px) {
    var g = QV.ctx;
    g.font = px + 'px ' + QV.textFont;
    return g.measureText(UTF8ToString(textPtr)).width;
  },

  qv_canvas_make_text__deps: ['$QV'],
  qv_canvas_make_text: function (id, textPtr, px, rgb) {
    var text = UTF8ToString(textPtr);
    var font = px + 'px ' + QV.textFont;
    QV.ctx.font = font;
    var width = QV.ctx.measureText(text).width;
    var w = Math.ceil(width) + 2, h = Math.ceil(px * 1.3);
    // Into a shared atlas page: one canvas per label costs a phone more than the drawing.
    var at = QV.atlasPlace(w, h);
    var g, x = 0, y = 0;
    if (at) {
      g = at.page.ctx;
      x = at.x;
      y = at.y;
      QV.bitmaps.set(id, at);
    } else {
      var c = QV.surface(w, h);
      g = c.getContext('2d');
      QV.bitmaps.set(id, c);
    }
    g.font = font;
    g.fillStyle = QV.hex(rgb);
    g.textBaseline = 'middle';
    g.fillText(text, x + 1, y + h / 2);
    return width;
  },

  // Draws each bitmap once, out of sight: the page records a canvas's drawing and carries it
  // out when the canvas is first drawn from, so a frame held back for its bitmaps does that
  // work now, not in the frame that shows them.
  qv_canvas_settle__deps: ['$QV'],
  qv_canvas_settle: function (ids, count) {
    if (!QV.settleCanvas) QV.settleCanvas = QV.surface(1, 1).getContext('2d');
    var g = QV.settleCanvas;
    for (var i = 0; i < count; ++i) {
      var b = QV.bitmaps.get(HEAP32[(ids >> 2) + i]);
      if (!b) continue;
      if (b.page) g.drawImage(b.page.canvas, b.x, b.y, 1, 1, 0, 0, 1, 1);
      else g.drawImage(b, 0, 0, 1, 1, 0, 0, 1, 1);
    }
  },

  qv_canvas_drop__deps: ['$QV'],
  qv_canvas_drop: function (id) {
    var b = QV.bitmaps.get(id);
    QV.bitmaps.delete(id);
    if (b && b.page && --b.page.live === 0) QV.atlasReset(b.page);
  },

  qv_canvas_size__deps: ['$QV'],
  qv_canvas_size: function (wPtr, hPtr) {
    HEAP32[wPtr >> 2] = QV.canvas ? QV.canvas.width : 0;
    HEAP32[hPtr >> 2] = QV.canvas ? QV.canvas.height : 0;
  },

  // The canvas as it shows now, 3 bytes a pixel, top row first.
  qv_canvas_read_rgb__deps: ['$QV'],
  qv_canvas_read_rgb: function (out, w, h) {
    if (!QV.canvas || QV.canvas.width !== w || QV.canvas.height !== h) return 0;
    var data = QV.ctx.getImageData(0, 0, w, h).data;
    for (var i = 0, j = out, n = w * h * 4; i < n; i += 4) {
      HEAPU8[j++] = data[i];
      HEAPU8[j++] = data[i + 1];
      HEAPU8[j++] = data[i + 2];
    }
    return 1;
  },

  // A PNG of an RGB picture through the browser's own encoder; malloc'd, its length in lenPtr.
  qv_png_encode__deps: ['$QV', 'malloc'],
  qv_png_encode: function (rgb, w, h, lenPtr) {
    var c = QV.surface(w, h), g = c.getContext('2d');
    var image = g.createImageData(w, h);
    var d = image.data;
    for (var i = 0, j = rgb, n = w * h * 4; i < n; i += 4) {
      d[i] = HEAPU8[j++];
      d[i + 1] = HEAPU8[j++];
      d[i + 2] = HEAPU8[j++];
      d[i + 3] = 255;
    }
    g.putImageData(image, 0, 0);
    var url = c.toDataURL('image/png');
    var comma = url.indexOf(',');
    if (url.slice(0, comma) !== 'data:image/png;base64') return 0;
    return QV.toHeap(atob(url.slice(comma + 1)), lenPtr);
  },

  // The browser's storage: a copy is a string of one character per byte. Missing: 0 with the
  // length -1; unreadable: 0 with -2; the browser keeps no site data for this page (the
  // storage itself throws, as with site data blocked): 0 with -3.
  qv_store_read__deps: ['$QV', 'malloc'],
  qv_store_read: function (keyPtr, lenPtr) {
    var s, v;
    try {
      s = window.localStorage;
      if (!s) throw new Error('no storage');
    } catch (e) {
      HEAP32[lenPtr >> 2] = -3;
      return 0;
    }
    try {
      v = s.getItem(UTF8ToString(keyPtr));
    } catch (e) {
      HEAP32[lenPtr >> 2] = -2;
      return 0;
    }
    if (v === null) {
      HEAP32[lenPtr >> 2] = -1;
      return 0;
    }
    return QV.toHeap(v, lenPtr);
  },

  // 0: the main copy holds the data; 1: nothing changed; 2: it holds it, but the old main copy
  // could not be kept as the backup; 3: nothing changed, the browser keeps no site data.
  qv_store_replace__deps: ['$QV'],
  qv_store_replace: function (mainPtr, backupPtr, data, len, keepBackup) {
    var main = UTF8ToString(mainPtr), backup = UTF8ToString(backupPtr);
    var s;
    try {
      s = window.localStorage;
      if (!s) throw new Error('no storage');
    } catch (e) {
      return 3;
    }
    var kept = true;
    try {
      if (keepBackup) {
        var old = s.getItem(main);
        if (old !== null) {
          try { s.setItem(backup, old); } catch (e) { kept = false; }
        }
      }
      // One setItem replaces the whole value or nothing.
      s.setItem(main, QV.binary(data, len));
    } catch (e) {
      return 1;
    }
    return kept ? 0 : 2;
  },

  // Moves one value to a new key that is still free: 0 done, 1 the new key is taken, 2 the
  // storage refused.
  qv_store_keep_aside: function (fromPtr, toPtr) {
    var from = UTF8ToString(fromPtr), to = UTF8ToString(toPtr);
    var s = window.localStorage;
    try {
      if (s.getItem(to) !== null) return 1;
      var v = s.getItem(from);
      if (v === null) return 2;
      s.setItem(to, v);
      s.removeItem(from);
    } catch (e) {
      return 2;
    }
    return 0;
  },

  // Packs (mode 0) or unpacks (mode 1) a zlib stream with the browser's own streams; the result
  // comes back through _qv_web_deflated. Unpacking stops once it passes maxBytes.
  qv_deflate__deps: ['$QV'],
  qv_deflate: function (id, mode, ptr, len, maxBytes) {
    var input = HEAPU8.slice(ptr, ptr + len);
    var done = function (ok, bytes) {
      var p = 0, n = ok ? bytes.length : 0;
      if (n > 0) { p = _malloc(n); HEAPU8.set(bytes, p); }
      Module['_qv_web_deflated'](id, ok ? 1 : 0, p, n);
      if (p) _free(p);
      QV.wake();  // a sleeping loop takes the result now
    };
    try {
      var stream = mode === 0 ? new CompressionStream('deflate') : new DecompressionStream('deflate');
      var writer = stream.writable.getWriter();
      writer.write(input).catch(function () {});
      writer.close().catch(function () {});
      var reader = stream.readable.getReader(), parts = [], total = 0;
      var pump = function () {
        return reader.read().then(function (r) {
          if (r.done) {
            var out = new Uint8Array(total), at = 0;
            for (var i = 0; i < parts.length; ++i) { out.set(parts[i], at); at += parts[i].length; }
            done(true, out);
            return;
          }
          total += r.value.length;
          if (mode === 1 && total > maxBytes) { reader.cancel().catch(function () {}); done(false); return; }
          parts.push(r.value);
          return pump();
        });
      };
      pump().catch(function () { done(false); });
    } catch (e) {
      setTimeout(function () { done(false); }, 0);
    }
  },
  // Puts a text on the clipboard where the page may; 0 when it may not (the player then
  // selects the text shown and copies it by hand).
  qv_clipboard_copy: function (ptr) {
    var text = UTF8ToString(ptr);
    Module['lastCopy'] = text;
    if (!navigator.clipboard || !window.isSecureContext) return 0;
    navigator.clipboard.writeText(text).catch(function () { Module['copyFailed'] = true; });
    return 1;
  },
  // The share sheet with the picture as a file where the browser takes files, a download
  // otherwise.
  qv_share__deps: ['$QV'],
  qv_share: function (bytes, len, namePtr, titlePtr, textPtr) {
    var name = UTF8ToString(namePtr), title = UTF8ToString(titlePtr), text = UTF8ToString(textPtr);
    var blob = new Blob([HEAPU8.slice(bytes, bytes + len)], { type: 'image/png' });
    var file = null;
    try { file = new File([blob], name, { type: 'image/png' }); } catch (e) {}
    Module['lastShare'] = { name: name, title: title, text: text, bytes: len };
    if (file && navigator.canShare && navigator.canShare({ files: [file] })) {
      Module['lastShare'].via = 'share';
      navigator.share({ files: [file], title: title, text: text }).catch(function () {});
      return 1;
    }
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
    Module['lastShare'].via = 'download';
    return 1;
  },
});
