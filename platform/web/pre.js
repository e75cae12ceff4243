// The page side of the browser build, run before the program: options from the page's
// address, the data folder on the page's persistent storage (IndexedDB) and the copies back
// to it, and the page's visibility handed to the game as going to the background.
(function () {
  var DIR = '/save';
  var st = {mounted: false, writable: false, busy: false, again: false, loadError: ''};
  Module['orrivaleStorage'] = st;

  // Only the options a person may reasonably put in a link, and only well-formed values:
  // anything else is ignored rather than stopping the game.
  var args = [];
  try {
    var q = new URLSearchParams(location.search);
    // server: an origin only (scheme, host, port), no path, user or query to smuggle in.
    var allowed = {lang: /^[A-Za-z]{2,3}$/, country: /^[A-Za-z]{2}$/, seed: /^[0-9]{1,12}$/,
                   server: /^https?:\/\/[A-Za-z0-9.-]+(:[0-9]{1,5})?$/};
    Object.keys(allowed).forEach(function (k) {
      var v = q.get(k);
      if (v !== null && allowed[k].test(v)) args.push('--' + k, v);
    });
    // A shared game: .../#replay=<base64url>. The game checks it before showing it.
    var h = new URLSearchParams(location.hash.replace(/^#/, '')).get('replay');
    if (h !== null && /^[A-Za-z0-9_-]{1,400000}$/.test(h)) args.push('--replay-link', h);
  } catch (e) {}
  Module['arguments'] = args;

  function describe(err) {
    if (!err) return 'unknown error';
    if (typeof err === 'string') return err;
    return (err.name ? err.name + ': ' : '') + (err.message || String(err));
  }
  function report(ok, message) {
    if (Module['calledRun'] && Module['_orrivale_web_storage_result'])
      Module['ccall']('orrivale_web_storage_result', null, ['number', 'string'], [ok ? 1 : 0, message]);
    else if (!ok)
      console.error('Storage: ' + message);
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir(DIR);
    FS.mount(IDBFS, {}, DIR);
    st.mounted = true;
    addRunDependency('orrivale-storage');
    var settled = false;
    var timer = setTimeout(function () { loaded('the browser storage did not answer'); }, 5000);
    function loaded(err) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (err) {
        // Saved progress that could not be read must not be overwritten by this session's.
        st.loadError = describe(err);
        console.error('Storage: saved progress could not be read (' + st.loadError +
                      '); this session plays without keeping progress');
        if (Module['onStorageUnavailable']) Module['onStorageUnavailable'](st.loadError);
      } else {
        st.writable = true;
      }
      removeRunDependency('orrivale-storage');
    }
    // IDBFS stops the whole program when there is no IndexedDB (private modes may lack it,
    // or refuse to touch it): ask first.
    var idb = null;
    try { idb = typeof indexedDB !== 'undefined' ? indexedDB : null; } catch (e) {}
    if (!idb) { loaded('IndexedDB is not available'); return; }
    try { FS.syncfs(true, loaded); } catch (e) { loaded(e); }
  });

  // The urgent copy, for a page being hidden or closed: every file of the folder written in
  // one transaction issued before this returns (the usual copy first reads what is stored,
  // and a closing page is gone before that answers). Removed files stay until the next
  // usual copy. False when the storage was never opened.
  function copyNow() {
    var db = IDBFS.dbs[DIR];
    if (!db) return false;
    var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    var failure = null;
    (function walk(p) {
      IDBFS.loadLocalEntry(p, function (err, entry) {
        if (err) { failure = failure || err; return; }
        store.put(entry, p);
        if (FS.isDir(entry.mode))
          FS.readdir(p).forEach(function (n) { if (n !== '.' && n !== '..') walk(PATH.join2(p, n)); });
      });
    })(DIR);
    // Committed now rather than when this task ends: a closing page has no later task.
    if (tx.commit) tx.commit();
    tx.oncomplete = function () { report(!failure, failure ? describe(failure) : ''); };
    tx.onabort = function () { report(false, describe(tx.error || 'transaction aborted')); };
    return true;
  }

  // Copies the data folder to storage in one transaction; a copy asked for while one runs
  // follows it. A storage that never answers (an aborted transaction) counts as failed.
  Module['orrivaleSync'] = function (urgent) {
    if (!st.mounted) return;
    if (!st.writable) { report(false, 'storage unavailable: ' + st.loadError); return; }
    if (urgent) {
      try { if (copyNow()) return; } catch (e) { report(false, describe(e)); return; }
    }
    if (st.busy) { st.again = true; return; }
    st.busy = true;
    var finished = false;
    var watchdog = setTimeout(function () { finish('the browser storage did not answer'); }, 4000);
    function finish(err) {
      if (finished) return;
      finished = true;
      clearTimeout(watchdog);
      st.busy = false;
      report(!err, err ? describe(err) : '');
      if (st.again) { st.again = false; Module['orrivaleSync'](); }
    }
    try { FS.syncfs(false, finish); } catch (e) { finish(e); }
  };

  function hidden(h) {
    if (Module['calledRun'] && Module['_orrivale_web_page_hidden']) Module['_orrivale_web_page_hidden'](h ? 1 : 0);
  }
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () { hidden(document.visibilityState === 'hidden'); });
    // A reload or a closed tab may skip the hidden state: the game saves on the way out too
    // (beforeunload comes first and leaves the storage the most time).
    window.addEventListener('beforeunload', function () { hidden(true); });
    window.addEventListener('pagehide', function () { hidden(true); });
    window.addEventListener('pageshow', function (e) { if (e.persisted) hidden(false); });
    // The game service sends what it owes only while the page is online.
    var network = function (up) {
      if (Module['calledRun'] && Module['_orrivale_web_network']) Module['_orrivale_web_network'](up ? 1 : 0);
    };
    window.addEventListener('online', function () { network(true); });
    window.addEventListener('offline', function () { network(false); });
  }
})();
