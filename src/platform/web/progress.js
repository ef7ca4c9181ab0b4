// The grown-ups' Progress control of the page: a small panel beside the game that opens the progress
// report in a new tab (made by the program's own code from the history in this browser's storage,
// printable and saved like any page), downloads it, downloads the history itself, and loads a
// history brought from another computer into this one's (the visits it lacks are added). The program
// makes the report and adds the visits (numoraMakeReport, numoraLoadHistory in numora_web_main.cpp).
(function () {
  'use strict';
  var button = document.getElementById('progress');
  if (!button) return;
  var HistoryPath = '/save/history.tsv';
  // Where a history to load is put for the program to read (numora_web_main.cpp reads it there).
  var BroughtPath = '/tmp/brought-history.tsv';

  var style = document.createElement('style');
  style.textContent =
    '#progress-panel { position: fixed; left: 50%; top: 50%; transform: translate(-50%, -50%); z-index: 10;' +
    '  width: min(26em, calc(100% - 24px)); max-height: calc(100% - 24px); overflow: auto; box-sizing: border-box;' +
    '  padding: 14px; background: #1b2440; color: #fff; border: 2px solid #9fb4e6; border-radius: 12px; }' +
    '#progress-panel p { margin: 0 0 10px; font-size: 16px; }' +
    '#progress-panel .choices { display: flex; flex-direction: column; gap: 8px; }' +
    '#progress-panel button { min-height: 44px; border-radius: 10px; background: #2c3e66; color: #fff;' +
    '  border: 2px solid #9fb4e6; font-size: 16px; }' +
    '#progress-panel button:focus-visible { outline: 3px solid #ffd75e; outline-offset: 2px; }' +
    '#progress-panel .said { margin: 10px 0 0; min-height: 1.2em; color: #ffd75e; }';
  document.head.appendChild(style);

  var panel = document.createElement('div');
  panel.id = 'progress-panel';
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-label', 'Progress');
  panel.hidden = true;
  panel.innerHTML =
    '<p>For grown-ups: how the child is doing, from the visits this browser keeps.</p>' +
    '<div class="choices">' +
    '<button type="button" data-do="open">See the progress report</button>' +
    '<button type="button" data-do="save-report">Download the report</button>' +
    '<button type="button" data-do="save-history">Download the history (to move it)</button>' +
    '<button type="button" data-do="load-history">Load a history from another computer</button>' +
    '<button type="button" data-do="close">Close</button>' +
    '</div><p class="said" role="status"></p>' +
    '<input type="file" accept=".tsv,text/tab-separated-values,text/plain" hidden>';
  document.body.appendChild(panel);
  var said = panel.querySelector('.said');
  var chooser = panel.querySelector('input[type=file]');

  function say(text) { said.textContent = text; }
  function gameReady() {
    return typeof Module === 'object' && typeof Module._numoraMakeReport === 'function' && Module.FS;
  }
  // The date on the grown-up's calendar, which the UTC date is not for half the world's evening or morning.
  function todayText() {
    var now = new Date();
    return [now.getFullYear(), now.getMonth() + 1, now.getDate()].map(function (part) { return String(part).padStart(2, '0'); }).join('-');
  }

  // The program hands the page back at once, within the call.
  function makeReport() {
    var made = null;
    Module.numoraReportMade = function (page) { made = page; };
    Module.numoraReportFailed = function (why) { say(why); };
    Module._numoraMakeReport();
    return made;
  }

  var actions = {
    'open': function () {
      var page = makeReport();
      if (page === null) return;
      var address = URL.createObjectURL(new Blob([page], { type: 'text/html' }));
      var tab = window.open(address, '_blank');
      say(tab ? 'The report is open in a new tab; print it from there.'
              : 'The browser kept the new tab from opening: download the report instead.');
      setTimeout(function () { URL.revokeObjectURL(address); }, 60000);
    },
    'save-report': function () {
      var page = makeReport();
      if (page === null) return;
      numoraFolderFile.offer('numora-progress-' + todayText() + '.html', new Blob([page], { type: 'text/html' }));
      say('The report is downloaded.');
    },
    'save-history': function () {
      var bytes;
      try {
        bytes = Module.FS.readFile(HistoryPath);
      } catch (error) {
        say('No visits are kept yet: a visit is kept when the child leaves an area.');
        return;
      }
      numoraFolderFile.offer('numora-history-' + todayText() + '.tsv', new Blob([bytes], { type: 'text/tab-separated-values' }));
      say('The history is downloaded. Load it on the other computer with this panel, or give it to numora --report.');
    },
    'load-history': function () { chooser.click(); },
    'close': function () { closePanel(); },
  };

  chooser.addEventListener('change', function () {
    var file = chooser.files && chooser.files[0];
    chooser.value = '';
    if (!file || !gameReady()) return;
    file.arrayBuffer().then(function (contents) {
      Module.numoraHistoryLoaded = function (added, leftOut, trouble) {
        if (trouble) say(trouble);
        else say((added === 1 ? '1 visit was' : added + ' visits were') + ' added to this browser\'s history' +
                 (leftOut ? '; ' + leftOut + (leftOut === 1 ? ' line was' : ' lines were') + ' not visits.' : '.'));
      };
      Module.FS.writeFile(BroughtPath, new Uint8Array(contents));
      Module._numoraLoadHistory();
      Module.FS.unlink(BroughtPath);
    }, function () { say('The file could not be read.'); });
  });

  panel.addEventListener('click', function (event) {
    var choice = event.target.closest && event.target.closest('button[data-do]');
    if (!choice) return;
    if (!gameReady()) {
      say('The game is still loading; try again in a moment.');
      return;
    }
    actions[choice.dataset.do]();
  });
  // Keys pressed on the panel are the panel's, not the game's; Esc closes it.
  ['keydown', 'keyup', 'keypress'].forEach(function (name) {
    panel.addEventListener(name, function (event) {
      event.stopPropagation();
      if (name === 'keydown' && event.key === 'Escape') closePanel();
    });
  });

  function closePanel() {
    panel.hidden = true;
    say('');
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.focus();
  }
  // In an area the strip is the child's (Pause is shown there): the grown-ups' control waits outside.
  var pauseButton = document.getElementById('pause');
  if (pauseButton) {
    new MutationObserver(function () {
      button.hidden = !pauseButton.hidden;
      if (button.hidden) closePanel();
    }).observe(pauseButton, { attributes: true, attributeFilter: ['hidden'] });
  }
  button.addEventListener('click', function () {
    panel.hidden = !panel.hidden;
    if (!panel.hidden) panel.querySelector('button').focus();
  });
})();
