// Installs window.__VELMOR__, the bridge between the Velmor page and its host.
// Injected by the host before any page script (a WebKit user script in the desktop
// shell, an init script in the browser tests). The transport is the WebKit script
// message handler "velmor" (postMessage resolves with the reply) or, when a host has
// no such handler, a function window.__velmorTransport(message) returning a promise
// of the reply. Request {cmd, args}; reply {ok: true, value} | {ok: false, error}.
// Events: the host calls window.__VELMOR__.__emit({event, payload}).
(function () {
  'use strict';
  if (typeof window === 'undefined' || window.__VELMOR__) return;

  function transport() {
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (handlers && handlers.velmor) {
      return function (message) { return handlers.velmor.postMessage(message); };
    }
    if (typeof window.__velmorTransport === 'function') return window.__velmorTransport;
    return null;
  }
  if (!transport()) return;

  function invoke(cmd, args) {
    var post = transport();
    if (!post) return Promise.reject('Velmor host is not available');
    var message = { cmd: String(cmd), args: args && typeof args === 'object' ? args : {} };
    return Promise.resolve(post(message)).then(function (reply) {
      if (reply && reply.ok === true) return reply.value === undefined ? null : reply.value;
      if (reply && reply.ok === false) throw typeof reply.error === 'string' ? reply.error : String(reply.error);
      throw 'Malformed reply to ' + message.cmd;
    });
  }

  var listeners = Object.create(null);
  function listen(event, handler) {
    var name = String(event);
    var list = listeners[name] || (listeners[name] = []);
    var entry = { handler: handler };
    list.push(entry);
    return Promise.resolve(function unlisten() {
      var index = list.indexOf(entry);
      if (index >= 0) list.splice(index, 1);
    });
  }
  function emit(message) {
    if (!message || typeof message.event !== 'string') return;
    var list = (listeners[message.event] || []).slice();
    var record = { event: message.event, payload: message.payload === undefined ? null : message.payload };
    for (var i = 0; i < list.length; i++) {
      try { list[i].handler(record); } catch (error) { console.error('Velmor event handler failed:', error); }
    }
  }

  function plugin(area, command) {
    return function (args) { return invoke('plugin:' + area + '|' + command, args || {}); };
  }
  var startDragging = plugin('window', 'start_dragging');

  var bridge = {
    invoke: invoke,
    listen: listen,
    __emit: emit,
    dialog: {
      open: function (options) { return plugin('dialog', 'open')({ options: options || {} }); },
      save: function (options) { return plugin('dialog', 'save')({ options: options || {} }); },
    },
    updater: {
      check: function () { return plugin('updater', 'check')({}); },
      // Progress arrives as "velmor://updater-download" events while the command runs.
      downloadAndInstall: function (update, onEvent) {
        return listen('velmor://updater-download', function (record) {
          if (typeof onEvent === 'function') onEvent(record.payload);
        }).then(function (unlisten) {
          return plugin('updater', 'download_and_install')({ version: update && update.version }).then(
            function () { unlisten(); },
            function (error) { unlisten(); throw error; });
        });
      },
    },
    // Desktop notifications through the shell's notification service.
    notification: {
      isPermissionGranted: function () { return plugin('notification', 'is_permission_granted')({}); },
      requestPermission: function () { return plugin('notification', 'request_permission')({}); },
      sendNotification: function (options) {
        var o = typeof options === 'string' ? { title: options } : options || {};
        return plugin('notification', 'notify')({ options: o });
      },
    },
    process: { relaunch: function () { return plugin('process', 'restart')({}).then(function () {}); } },
    opener: {
      openUrl: function (url) { return plugin('opener', 'open_url')({ url: url }); },
      openPath: function (path) { return plugin('opener', 'open_path')({ path: path }); },
      revealItemInDir: function (path) { return plugin('opener', 'reveal_item_in_dir')({ path: path }); },
    },
    window: { startDragging: function () { return startDragging({}); } },
  };
  Object.defineProperty(window, '__VELMOR__', { value: Object.freeze(bridge), configurable: false });

  // Window dragging: a press on a drag region that is not on a no-drag control moves the window.
  document.addEventListener('mousedown', function (event) {
    if (event.button !== 0 || event.detail > 1) return;
    var target = event.target;
    if (!target || typeof target.closest !== 'function') return;
    if (!target.closest('[data-velmor-drag-region]')) return;
    if (target.closest('.no-drag, button, a, input, textarea, select, [contenteditable], [role="button"]')) return;
    startDragging({}).catch(function () {});
  }, true);
})();
