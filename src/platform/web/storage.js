// The page's storage: the folder where the program keeps QIL.CFG, QIL.NAM and SCREEN.VGA lives in the
// browser's IndexedDB. It is loaded before the program starts, and saved after each file the program
// writes; a save asked for while one is under way follows it. At the first save the page asks the
// browser to keep its storage for good rather than clear it when short of room. A browser without
// IndexedDB, or one that refuses it (a private window, a full disk), still plays: the folder then
// lives as long as the page, and the page says once that the child's things will not be kept.
// One tab plays at a time: the folder is loaded only once this tab holds the game's lock; a tab that
// finds it held says so and offers to play here, and the tab that holds it then saves and ends.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  FS.mkdir('/save');
  addRunDependency('numora-storage');
  Module.numoraTab.claim(function () {
    Module.numoraStorage.load(function () { removeRunDependency('numora-storage'); });
  });
});

Module.numoraStorage = {
  saving: false,
  wanted: false,
  kept: true,
  persistAsked: false,
  persisted: false,
  // Mounts the folder and reads it from IndexedDB; done() follows in any case.
  load: function (done) {
    var available = false;
    try {
      available = typeof indexedDB === 'object' && indexedDB !== null;
    } catch (error) {
      // Some browsers throw when a page merely asks for IndexedDB where it is forbidden.
    }
    if (!available) {
      Module.numoraStorage.lost('this browser has no storage for pages');
      done();
      return;
    }
    FS.mount(IDBFS, {}, '/save');
    FS.syncfs(true, function (error) {
      if (error) Module.numoraStorage.lost(error);
      Module.numoraStorage.askToPersist(false);
      Module.numoraStorage.putBackHeldOver();
      done();
    });
  },
  // What the page keeps as it is hidden or goes is also written to localStorage, which takes it at
  // once: a save to IndexedDB begun as a tab closes may be cut off. The next load puts it back in the
  // folder, unless a save begun after it has ended.
  HeldOverPrefix: 'numora-held-over/',
  heldOver: false,
  holdOver: function (name) {
    try {
      localStorage.setItem(Module.numoraStorage.HeldOverPrefix + name, Array.from(FS.readFile('/save/' + name)).join(','));
      Module.numoraStorage.heldOver = true;
    } catch (error) {
      // No localStorage, or no such file: IndexedDB's save is all there is.
    }
  },
  heldOverNames: function () {
    var names = [], prefix = Module.numoraStorage.HeldOverPrefix;
    try {
      for (var i = 0; i < localStorage.length; i++) {
        var key = localStorage.key(i);
        if (key.indexOf(prefix) === 0) names.push(key.substring(prefix.length));
      }
    } catch (error) {
      // No localStorage: nothing was held over.
    }
    return names;
  },
  putBackHeldOver: function () {
    var storage = Module.numoraStorage, names = storage.heldOverNames();
    names.forEach(function (name) {
      // Only a plain file name of the folder, whatever else localStorage holds under the prefix.
      if (!/^[A-Za-z0-9._-]+$/.test(name)) return;
      try {
        var bytes = localStorage.getItem(storage.HeldOverPrefix + name).split(',').map(Number);
        if (bytes.some(function (byte) { return !(byte >= 0 && byte <= 255); })) return;
        FS.writeFile('/save/' + name, new Uint8Array(bytes));
        storage.heldOver = true;
      } catch (error) {
        console.warn('numora: ' + name + ' kept as the page went could not be put back', error);
      }
    });
    if (names.length) storage.save();
  },
  forgetHeldOver: function () {
    Module.numoraStorage.heldOverNames().forEach(function (name) {
      localStorage.removeItem(Module.numoraStorage.HeldOverPrefix + name);
    });
    Module.numoraStorage.heldOver = false;
  },
  // Said once: nothing more is saved, so nothing more fails.
  lost: function (why) {
    var storage = Module.numoraStorage;
    if (!storage.kept) return;
    storage.kept = false;
    console.warn('numora: the browser\'s storage cannot keep the saved files', why);
    if (Module.numoraStorageLost) Module.numoraStorageLost();
  },
  // Whether the browser keeps the storage for good; asked of it (which may ask the user) at the
  // first save, and only read before.
  askToPersist: function (ask) {
    var storage = Module.numoraStorage, manager = navigator.storage;
    if (!manager || !manager.persisted || (ask && (storage.persistAsked || !manager.persist))) return;
    if (ask) storage.persistAsked = true;
    (ask ? manager.persist() : manager.persisted()).then(function (granted) {
      storage.persisted = storage.persisted || granted;
    }, function () {});
  },
  save: function () {
    var storage = Module.numoraStorage;
    if (!storage.kept) return;
    storage.askToPersist(true);
    if (storage.saving) {
      storage.wanted = true;
      return;
    }
    storage.saving = true;
    var holdsHeldOver = storage.heldOver;
    storage.heldOver = false;
    FS.syncfs(false, function (error) {
      if (error) storage.lost(error);
      else if (holdsHeldOver) storage.forgetHeldOver();
      storage.saving = false;
      if (Module.onNumoraSaved) Module.onNumoraSaved(error);
      if (storage.wanted) {
        storage.wanted = false;
        storage.save();
      } else {
        var waiting = storage.whenSaved;
        storage.whenSaved = [];
        waiting.forEach(function (then) { then(); });
      }
    });
  },
  whenSaved: [],
  // then() once no save is under way or wanted.
  afterSaves: function (then) {
    var storage = Module.numoraStorage;
    if (storage.saving || storage.wanted) storage.whenSaved.push(then);
    else then();
  },
};

// A hidden page may be closed without another turn of the program, and a tab closed in front gives
// it none: the program keeps its settings from the event's handler, the folder's save starts there,
// and the settings are held over in localStorage in case that save is cut off. (pagehide comes to the window, visibilitychange to the document: the window's capture sees
// both.)
['visibilitychange', 'pagehide'].forEach(function (name) {
  window.addEventListener(name, function () {
    if ((name === 'pagehide' || document.hidden) && Module.calledRun && Module._numoraKeepSettings) {
      Module._numoraKeepSettings();
      Module.numoraStorage.holdOver('QIL.CFG');
    }
  }, true);
});

// The game's lock (Web Locks), held while this tab plays; a message on a broadcast channel asks the
// tab that holds it to leave. A browser without them lets every tab play.
Module.numoraTab = {
  LockName: 'numora-game',
  holding: false,
  release: null,
  claim: function (ours) {
    var tab = Module.numoraTab;
    if (!navigator.locks || typeof BroadcastChannel !== 'function') {
      ours();
      return;
    }
    var channel = new BroadcastChannel('numora');
    channel.onmessage = function (event) {
      if (event.data === 'play here' && tab.holding && !Module.numoraLeaving) {
        Module.numoraLeaving = true;
        if (Module.numoraWakeRest) Module.numoraWakeRest();
        if (Module.numoraLeave) Module.numoraLeave();
      }
    };
    var hold = function (lock) {
      if (!lock) return null;
      tab.holding = true;
      ours();
      return new Promise(function (resolve) { tab.release = resolve; });
    };
    var playHere = function () {
      navigator.locks.request(tab.LockName, hold);
      channel.postMessage('play here');
    };
    // The page was started anew to take the game back from another tab.
    var takeBack = false;
    try {
      takeBack = sessionStorage.getItem('numora-play-here') === '1';
      sessionStorage.removeItem('numora-play-here');
    } catch (error) {
      // No session storage: the page asks.
    }
    if (takeBack) {
      playHere();
      return;
    }
    navigator.locks.request(tab.LockName, { ifAvailable: true }, function (lock) {
      if (lock) return hold(lock);
      // Another tab plays: this one waits for the lock once asked to play here.
      Module.numoraElsewhere(playHere);
      return null;
    });
  },
  // The game has ended in this tab: another may play once the folder is saved.
  done: function () {
    var tab = Module.numoraTab;
    Module.numoraStorage.afterSaves(function () {
      if (tab.release) tab.release();
      tab.release = null;
      tab.holding = false;
    });
  },
};

// The songs' recordings (a minute of music is about 11 MB), kept in a database of their own so that
// each song is synthesised once per browser rather than at every start. They are not the child's
// things: the folder's copies and the files carried to another device leave them out, and a browser
// that refuses them only synthesises the songs again. Every call settles, with null where nothing
// could be read.
Module.numoraSongShelf = {
  opened: null,
  database: function () {
    var shelf = Module.numoraSongShelf;
    if (!shelf.opened) {
      shelf.opened = new Promise(function (resolve) {
        try {
          var request = indexedDB.open('numora-songs', 1);
          request.onupgradeneeded = function () { request.result.createObjectStore('recordings'); };
          request.onsuccess = function () { resolve(request.result); };
          request.onerror = function () { resolve(null); };
          request.onblocked = function () { resolve(null); };
        } catch (error) {
          resolve(null);
        }
      });
    }
    return shelf.opened;
  },
  // What to do with the recordings, in one transaction; settles with the result of the last request.
  withRecordings: function (mode, act) {
    return Module.numoraSongShelf.database().then(function (database) {
      if (!database) return null;
      return new Promise(function (resolve) {
        try {
          var transaction = database.transaction('recordings', mode), result = null;
          var request = act(transaction.objectStore('recordings'));
          if (request) request.onsuccess = function () { result = request.result; };
          transaction.oncomplete = function () { resolve(result); };
          transaction.onerror = transaction.onabort = function () { resolve(null); };
        } catch (error) {
          resolve(null);
        }
      });
    });
  },
  // The program waits for a recording as a song starts: a storage that never answers costs the song
  // its recording (it is synthesised), never the game its turn.
  LongestWaitMs: 3000,
  get: function (name) {
    var reading = Module.numoraSongShelf.withRecordings('readonly', function (recordings) { return recordings.get(name); })
      .then(function (bytes) { return bytes instanceof Uint8Array ? bytes : null; });
    var late = new Promise(function (resolve) { setTimeout(function () { resolve(null); }, Module.numoraSongShelf.LongestWaitMs); });
    return Promise.race([reading, late]);
  },
  put: function (name, bytes) {
    return Module.numoraSongShelf.withRecordings('readwrite', function (recordings) { return recordings.put(bytes, name); });
  },
  keepOnly: function (names) {
    return Module.numoraSongShelf.withRecordings('readwrite', function (recordings) {
      var keys = recordings.getAllKeys();
      keys.onsuccess = function () {
        keys.result.forEach(function (key) { if (names.indexOf(key) < 0) recordings.delete(key); });
      };
      return null;
    });
  },
};
