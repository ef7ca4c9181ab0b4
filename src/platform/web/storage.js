// The page's storage: the folder where the program keeps QIL.CFG, QIL.NAM and SCREEN.VGA lives in the
// browser's IndexedDB. It is loaded before the program starts, and saved after each file the program
// writes; a save asked for while one is under way follows it.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('numora-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('numora: the saved files could not be read from the browser\'s storage', error);
    removeRunDependency('numora-storage');
  });
});

Module.numoraStorage = {
  saving: false,
  wanted: false,
  save: function () {
    var storage = Module.numoraStorage;
    if (storage.saving) {
      storage.wanted = true;
      return;
    }
    storage.saving = true;
    FS.syncfs(false, function (error) {
      if (error) console.warn('numora: the browser\'s storage did not take the saved files', error);
      storage.saving = false;
      if (Module.onNumoraSaved) Module.onNumoraSaved(error);
      if (storage.wanted) {
        storage.wanted = false;
        storage.save();
      }
    });
  },
};
