// Runs before the game starts in the page. Saves live in SDL's per-user folder under /libsdl, which is kept in
// the browser's IndexedDB: read back before the game starts, written back after each committed change.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('saved-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('saves: cannot read the saved data: ' + error);
    removeRunDependency('saved-data');
  });
});

// One write-back at a time; a change that comes while one runs starts another when it ends, so the last
// change always reaches IndexedDB.
(function () {
  var running = false;
  var again = false;
  function writeBack() {
    running = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) console.warn('saves: cannot write the saved data: ' + error);
      running = false;
      if (again) writeBack();
    });
  }
  Module['mergearmySyncSaves'] = function () {
    if (running) again = true;
    else writeBack();
  };
  // True while a change has not reached IndexedDB yet.
  Module['mergearmySavesPending'] = function () {
    return running || again;
  };
})();

// A deployment.json beside the page (the format of --deployment) takes the place of the shipped placeholder
// settings, so that a site names its collector and its remote configuration without a build of its own. It
// comes from the page's own server, which is trusted as the page's code is. Without one (a 404), the page
// runs on the shipped settings.
(function () {
  var pageArguments = Module['arguments'] = Module['arguments'] || [];  // the array main() will be given
  Module['preRun'].push(function () {
    addRunDependency('deployment');
    fetch('deployment.json', { cache: 'no-cache' })
      .then(function (response) { return response.ok ? response.text() : null; })
      .then(function (text) {
        if (text === null) return;
        FS.writeFile('/deployment.json', text);
        pageArguments.push('--deployment', '/deployment.json');
      })
      .catch(function (error) { console.warn('deployment: cannot read deployment.json: ' + error); })
      .then(function () { removeRunDependency('deployment'); });
  });
})();
