// The browser's sound: Web Audio. The context is made at start-up and, as browsers require,
// only starts running on the first touch (or key); sounds asked for before that are skipped,
// not queued. A hidden page suspends the context, so the music resumes where it was.
mergeInto(LibraryManager.library, {
  $QVA: {
    ctx: null,
    clips: [],        // AudioBuffers by index
    ducks: [],        // whether each clip ducks the music
    music: null,      // its AudioBuffer
    musicSource: null,
    sfx: null,        // gain nodes: sounds, music, and the duck under the music
    musicGain: null,
    duckGain: null,
    soundOn: true,
    musicOn: true,
    suspended: false,
    unlocked: false,  // a touch has let the context run
    duckUntil: 0,
    levels: { sound: 0.8, music: 0.32, ducked: 0.3125 },  // ducked: a share of the music level
    musicAt: 0,       // seconds into the loop where it was stopped
    musicSince: 0,    // context time when the playing source began, from musicAt
    startMusic: function () {
      if (!QVA.ctx || !QVA.music || QVA.musicSource || !QVA.musicOn) return;
      var src = QVA.ctx.createBufferSource();
      src.buffer = QVA.music;
      src.loop = true;
      src.connect(QVA.duckGain);
      src.start(0, QVA.musicAt % QVA.music.duration);
      QVA.musicSource = src;
      QVA.musicSince = QVA.ctx.currentTime;
    },
    // Music off stops the loop after its fade and remembers where it was, so it comes back
    // there, as it does after the page was hidden.
    stopMusic: function () {
      var src = QVA.musicSource;
      if (!src) return;
      var fade = 0.3;
      QVA.musicAt = (QVA.musicAt + QVA.ctx.currentTime + fade - QVA.musicSince) % QVA.music.duration;
      QVA.musicSource = null;
      src.stop(QVA.ctx.currentTime + fade);
    },
    apply: function () {
      if (!QVA.ctx) return;
      var t = QVA.ctx.currentTime;
      QVA.sfx.gain.setTargetAtTime(QVA.soundOn ? QVA.levels.sound : 0, t, 0.02);
      QVA.musicGain.gain.setTargetAtTime(QVA.musicOn ? QVA.levels.music : 0, t, 0.08);
      if (QVA.musicOn && QVA.unlocked) QVA.startMusic();
      if (!QVA.musicOn) QVA.stopMusic();
      if (QVA.suspended) {
        if (QVA.ctx.state === 'running') QVA.ctx.suspend();
      } else if (QVA.unlocked && QVA.ctx.state !== 'running') {
        QVA.ctx.resume();
      }
    },
  },

  qv_audio_start__deps: ['$QVA'],
  qv_audio_start: function (rate) {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    try {
      QVA.ctx = new Ctx({ latencyHint: 'interactive' });
    } catch (err) {
      return 0;
    }
    QVA.rate = rate;
    QVA.sfx = QVA.ctx.createGain();
    QVA.musicGain = QVA.ctx.createGain();
    QVA.duckGain = QVA.ctx.createGain();
    QVA.duckGain.connect(QVA.musicGain);
    QVA.sfx.connect(QVA.ctx.destination);
    QVA.musicGain.connect(QVA.ctx.destination);
    function unlock() {
      if (QVA.unlocked) return;
      QVA.unlocked = true;
      QVA.startMusic();
      QVA.apply();
      ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
        window.removeEventListener(type, unlock, true);
      });
    }
    ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
      window.addEventListener(type, unlock, true);
    });
    window.qvAudio = QVA;  // for the browser test: the context's state
    return 1;
  },

  qv_audio_clip__deps: ['$QVA'],
  qv_audio_clip: function (index, samples, length, ducks) {
    if (!QVA.ctx || length <= 0) return;
    var buffer = QVA.ctx.createBuffer(1, length, QVA.rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + length), 0);
    QVA.clips[index] = buffer;
    QVA.ducks[index] = ducks !== 0;
  },

  qv_audio_clear__deps: ['$QVA'],
  qv_audio_clear: function () {
    QVA.clips = [];
    QVA.ducks = [];
    if (QVA.musicSource) {
      QVA.musicSource.stop();
      QVA.musicSource = null;
    }
    QVA.music = null;
    QVA.musicAt = 0;
  },

  qv_audio_music__deps: ['$QVA'],
  qv_audio_music: function (samples, length) {
    if (!QVA.ctx || length <= 0) return;
    var buffer = QVA.ctx.createBuffer(1, length, QVA.rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + length), 0);
    QVA.music = buffer;
    if (QVA.unlocked) QVA.startMusic();
  },

  qv_audio_play__deps: ['$QVA'],
  qv_audio_play: function (index, pitch) {
    var buffer = QVA.clips[index];
    if (!QVA.ctx || !buffer || QVA.ctx.state !== 'running') return;
    var src = QVA.ctx.createBufferSource();
    src.buffer = buffer;
    src.playbackRate.value = pitch;
    src.connect(QVA.sfx);
    src.start();
    if (QVA.ducks[index]) {
      // The music steps back for the fanfare and comes up again after it.
      var t = QVA.ctx.currentTime;
      var end = t + buffer.duration / pitch;
      QVA.duckUntil = Math.max(QVA.duckUntil, end);
      var g = QVA.duckGain.gain;
      g.cancelScheduledValues(t);
      g.setTargetAtTime(QVA.levels.ducked, t, 0.05);
      g.setTargetAtTime(1, QVA.duckUntil, 0.2);
    }
  },

  qv_audio_switches__deps: ['$QVA'],
  qv_audio_switches: function (soundOn, musicOn, suspended) {
    QVA.soundOn = soundOn !== 0;
    QVA.musicOn = musicOn !== 0;
    QVA.suspended = suspended !== 0;
    QVA.apply();
  },
});
