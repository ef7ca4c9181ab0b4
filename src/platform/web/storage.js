// The page's storage: the folder where the program keeps QIL.CFG, QIL.NAM and SCREEN.VGA lives in the
// browser's IndexedDB. It is loaded before the program starts, and saved after each file the program
// writes; a save asked for while one is under way follows it. A browser without IndexedDB, or one
// that refuses it (a private window, a full disk), still plays: the folder then lives as long as the
// page, and the page says once that the child's things will not be kept.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  FS.mkdir('/save');
  var available = false;
  try {
    available = typeof indexedDB === 'object' && indexedDB !== null;
  } catch (error) {
    // Some browsers throw when a page merely asks for IndexedDB where it is forbidden.
  }
  if (!available) {
    Module.numoraStorage.lost('this browser has no storage for pages');
    return;
  }
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('numora-storage');
  FS.syncfs(true, function (error) {
    if (error) Module.numoraStorage.lost(error);
    removeRunDependency('numora-storage');
  });
});

Module.numoraStorage = {
  saving: false,
  wanted: false,
  kept: true,
  // Said once: nothing more is saved, so nothing more fails.
  lost: function (why) {
    var storage = Module.numoraStorage;
    if (!storage.kept) return;
    storage.kept = false;
    console.warn('numora: the browser\'s storage cannot keep the saved files', why);
    if (Module.numoraStorageLost) Module.numoraStorageLost();
  },
  save: function () {
    var storage = Module.numoraStorage;
    if (!storage.kept) return;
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
      }
    });
  },
};
