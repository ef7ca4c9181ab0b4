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
      done();
    });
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
    FS.syncfs(false, function (error) {
      if (error) storage.lost(error);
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

// A hidden page may be closed without another turn: the program keeps its settings at its next poll,
// which the event wakes. (pagehide comes to the window, visibilitychange to the document: the
// window's capture sees both.)
['visibilitychange', 'pagehide'].forEach(function (name) {
  window.addEventListener(name, function () {
    if (name === 'pagehide' || document.hidden) Module.numoraKeepWanted = true;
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
