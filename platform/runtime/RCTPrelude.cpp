/*
 * Holds the script that sets up a fresh context, as one raw string literal, and the URL it is
 * evaluated under. The text is a parenthesised function, so evaluating it yields a function that
 * the native side calls with the global object and its host functions. That call installs the
 * script-facing objects on the global and returns the entry points by which native code comes back
 * in: settling calls, emitting events, firing timers, rendering and reporting errors. Both
 * directions share maps keyed by running numbers, for timers, pending calls and callback scopes,
 * so what crosses the boundary is a number while the functions stay in the script.
 */
#include "platform/runtime/RCTPrelude.h"

const char* const RCTPreludeSourceURL = "runtime://prelude.js";

// A function of (global, native) that installs the script-facing objects and answers the
// entry points the native side calls. `native` holds the host functions of RCTInstance.
const char* const RCTPreludeSource = R"JS((function (global, native) {
  'use strict';

  // --- console -------------------------------------------------------------------
  function format(value) {
    if (typeof value === 'string') return value;
    if (value instanceof Error) return value.stack ? value.message + '\n' + value.stack : String(value);
    if (typeof value === 'function') return '[Function ' + (value.name || 'anonymous') + ']';
    if (value === undefined) return 'undefined';
    try {
      const json = JSON.stringify(value);
      return json === undefined ? String(value) : json;
    } catch (e) {
      return String(value);
    }
  }
  function logger(level) {
    return function () {
      const parts = [];
      for (let i = 0; i < arguments.length; i++) parts.push(format(arguments[i]));
      native.log(level, parts.join(' '));
    };
  }
  global.console = {
    debug: logger(0), log: logger(1), info: logger(1), warn: logger(2), error: logger(3),
  };

  // --- errors ------------------------------------------------------------------------
  // The default handler reports to the native side, which logs the error with its script
  // file and line and tells the app that a script error went unhandled.
  function reportToNative(error) { native.reportError(error, 'Uncaught '); }
  let errorHandler = reportToNative;
  function handleError(error, prefix) {
    try {
      if (errorHandler === reportToNative) native.reportError(error, prefix || 'Uncaught ');
      else errorHandler(error);
    } catch (failure) {
      native.reportError(error, prefix || 'Uncaught ');
      native.reportError(failure, 'Uncaught ');
    }
  }
  // A rejection nothing handled by the end of the engine's job queue is as lost as an
  // uncaught exception: it goes to the same handler.
  function unhandledRejection(promise, reason) {
    handleError(reason, 'Unhandled promise rejection: ');
  }
  global.ErrorHandler = Object.freeze({
    setGlobalHandler(handler) {
      if (typeof handler !== 'function') throw new TypeError('ErrorHandler.setGlobalHandler: the handler must be a function');
      errorHandler = handler;
    },
    getGlobalHandler() { return errorHandler; },
  });

  // --- timers ------------------------------------------------------------------------
  const timers = new Map();
  let nextTimer = 1;
  function setTimer(name, callback, delay, args, repeats) {
    if (typeof callback !== 'function') throw new TypeError(name + ': the callback must be a function');
    const id = nextTimer++;
    timers.set(id, { callback, args, repeats });
    const ms = Number(delay);
    native.setTimer(id, ms > 0 ? ms : 0, repeats);
    return id;
  }
  function clearTimer(id) {
    if (timers.delete(id)) native.clearTimer(id);
  }
  global.setTimeout = function (callback, delay, ...args) { return setTimer('setTimeout', callback, delay, args, false); };
  global.setInterval = function (callback, delay, ...args) { return setTimer('setInterval', callback, delay, args, true); };
  global.clearTimeout = clearTimer;
  global.clearInterval = clearTimer;
  function fireTimer(id) {
    const timer = timers.get(id);
    if (!timer) return;
    if (!timer.repeats) timers.delete(id);
    timer.callback.apply(undefined, timer.args);
  }

  // --- native modules ----------------------------------------------------------------
  const pending = new Map();
  let nextCall = 1;

  // A rejection's error names the script line that made the call rather than the prelude,
  // where it is made: the stack of the call, less the prelude's frames.
  const preludeFrame = /@runtime:\/\/prelude\.js:/;
  const frameLocation = /@(.*):(\d+):\d+$/;
  function placeAtCallSite(error, site) {
    if (!site || typeof site.stack !== 'string') return;
    const frames = site.stack.split('\n').filter((frame) => !preludeFrame.test(frame));
    if (frames.length === 0) return;
    let location = null;
    for (const frame of frames) {
      if ((location = frameLocation.exec(frame))) break;
    }
    try {
      error.stack = frames.join('\n');
      if (location) {
        error.sourceURL = location[1];
        error.line = Number(location[2]);
      }
    } catch (e) {
      // A frozen error keeps its own place.
    }
  }

  function makeError(info, site) {
    const error = new Error(info.message);
    placeAtCallSite(error, site);
    error.code = info.code;
    if (info.domain !== undefined) error.domain = info.domain;
    if (info.nativeCode !== undefined) error.nativeCode = info.nativeCode;
    error.userInfo = info.userInfo === undefined ? null : info.userInfo;
    return error;
  }

  function makeMethod(moduleId, methodId, moduleName, methodName, kind) {
    switch (kind) {
      case 'promise':
        return function (...args) {
          const site = new Error();
          return new Promise(function (resolve, reject) {
            const id = nextCall++;
            pending.set(id, { resolve, reject, site });
            try {
              native.call(moduleId, methodId, args, id);
            } catch (error) {
              pending.delete(id);
              placeAtCallSite(error, site);
              reject(error);
            }
          });
        };
      case 'callback':
        return function (...args) {
          const callback = args.pop();
          if (typeof callback !== 'function') {
            throw new TypeError(moduleName + '.' + methodName + ': the last argument must be a callback function');
          }
          const id = nextCall++;
          pending.set(id, { callback });
          try {
            native.call(moduleId, methodId, args, id);
          } catch (error) {
            pending.delete(id);
            throw error;
          }
        };
      case 'sync':
        return function (...args) { return native.callSync(moduleId, methodId, args); };
      default:
        return function (...args) { native.call(moduleId, methodId, args, 0); };
    }
  }

  const modules = new Map();
  function loadModule(name) {
    if (modules.has(name)) return modules.get(name);
    const config = native.moduleConfig(name);
    let module;
    if (config) {
      module = {};
      const constants = config.constants;
      if (constants && typeof constants === 'object') Object.assign(module, constants);
      config.methods.forEach(function (entry, index) {
        module[entry[0]] = makeMethod(config.id, index, name, entry[0], entry[1]);
      });
      Object.defineProperty(module, '__moduleName', { value: name });
    }
    modules.set(name, module);
    return module;
  }

  global.NativeModules = new Proxy({}, {
    get(target, property) { return typeof property === 'string' ? loadModule(property) : undefined; },
    has(target, property) { return typeof property === 'string' && loadModule(property) !== undefined; },
    ownKeys() { return native.moduleNames(); },
    getOwnPropertyDescriptor(target, property) {
      const module = typeof property === 'string' ? loadModule(property) : undefined;
      return module === undefined ? undefined : { value: module, enumerable: true, configurable: true, writable: false };
    },
    set() { return false; },
  });
  global.requireNativeModule = function (name) {
    const module = loadModule(String(name));
    if (module === undefined) throw new Error("Native module '" + name + "' is not registered");
    return module;
  };

  function settle(id, ok, value) {
    const entry = pending.get(id);
    if (!entry || !entry.resolve) return;
    pending.delete(id);
    if (ok) entry.resolve(value); else entry.reject(makeError(value, entry.site));
  }
  function invokeCallback(id, args) {
    const entry = pending.get(id);
    if (!entry || !entry.callback) return;
    pending.delete(id);
    entry.callback.apply(undefined, Array.isArray(args) ? args : [args]);
  }

  // --- events --------------------------------------------------------------------------
  const listeners = new Map();
  function listenerKey(moduleName, eventType) { return moduleName + '\u0000' + eventType; }

  class NativeEventEmitter {
    constructor(nativeModule) {
      if (!nativeModule || typeof nativeModule.addListener !== 'function' ||
          typeof nativeModule.removeListeners !== 'function') {
        throw new TypeError('NativeEventEmitter needs a native module that sends events');
      }
      this._module = nativeModule;
      this._name = nativeModule.__moduleName;
    }
    addListener(eventType, listener, context) {
      if (typeof listener !== 'function') throw new TypeError('NativeEventEmitter.addListener: the listener must be a function');
      const key = listenerKey(this._name, String(eventType));
      let list = listeners.get(key);
      if (!list) listeners.set(key, list = []);
      const entry = { listener, context };
      list.push(entry);
      this._module.addListener(String(eventType));
      const module = this._module;
      let removed = false;
      return {
        remove() {
          if (removed) return;
          removed = true;
          const current = listeners.get(key);
          const index = current ? current.indexOf(entry) : -1;
          if (index >= 0) {
            current.splice(index, 1);
            module.removeListeners(1);
          }
        },
      };
    }
    removeAllListeners(eventType) {
      const key = listenerKey(this._name, String(eventType));
      const list = listeners.get(key);
      if (!list || list.length === 0) return;
      listeners.delete(key);
      this._module.removeListeners(list.length);
    }
    listenerCount(eventType) {
      const list = listeners.get(listenerKey(this._name, String(eventType)));
      return list ? list.length : 0;
    }
  }
  global.NativeEventEmitter = NativeEventEmitter;

  function emit(moduleName, eventType, body) {
    const list = listeners.get(listenerKey(moduleName, eventType));
    if (!list) return;
    for (const entry of list.slice()) {
      try {
        entry.listener.call(entry.context, body);
      } catch (error) {
        handleError(error);
      }
    }
  }

  // --- components ----------------------------------------------------------------------
  const components = new Map();
  global.AppRegistry = Object.freeze({
    registerComponent(name, provider) {
      if (typeof name !== 'string' || name === '') throw new TypeError('AppRegistry.registerComponent: the name must be a non-empty string');
      if (typeof provider !== 'function') throw new TypeError('AppRegistry.registerComponent: the provider must be a function');
      components.set(name, provider);
      return name;
    },
    getAppKeys() { return Array.from(components.keys()); },
  });
  // Function props of a rendered tree (the callbacks of native views) stay here, one scope
  // per render, and travel as handles { __callback: { scope, index } }; the tree carries its
  // scope as __callbacks. The native side calls them and lets a scope go with its tree.
  const callbackScopes = new Map();
  let nextCallbackScope = 1;
  function captureCallbacks(node, callbacks, scope, depth) {
    if (node === null || typeof node !== 'object' || Array.isArray(node) || depth > 128) return node;
    let result = node;
    const props = node.props;
    if (props !== null && typeof props === 'object' && !Array.isArray(props)) {
      let copy = null;
      for (const key of Object.keys(props)) {
        if (typeof props[key] !== 'function') continue;
        if (!copy) copy = Object.assign({}, props);
        copy[key] = { __callback: { scope, index: callbacks.length } };
        callbacks.push(props[key]);
      }
      if (copy) result = Object.assign({}, node, { props: copy });
    }
    if (Array.isArray(node.children)) {
      const children = node.children.map((child) => captureCallbacks(child, callbacks, scope, depth + 1));
      if (children.some((child, i) => child !== node.children[i])) result = Object.assign({}, result, { children });
    }
    return result;
  }
  listeners.set(listenerKey('RCTViewEvents', 'callback'), [{
    listener(body) {
      const callbacks = callbackScopes.get(body.scope);
      const callback = callbacks && callbacks[body.index];
      if (typeof callback === 'function') callback(body.event);
    },
  }]);
  listeners.set(listenerKey('RCTViewEvents', 'release'), [{
    listener(body) { callbackScopes.delete(body.scope); },
  }]);
  function render(name, props) {
    const provider = components.get(name);
    if (!provider) {
      const names = Array.from(components.keys()).map((known) => '"' + known + '"');
      throw new Error('No component is registered under the name "' + name + '"; ' +
                      (names.length ? 'the registered names are ' + names.join(', ') : 'none is registered'));
    }
    const component = provider();
    if (typeof component !== 'function') throw new TypeError('The provider of "' + name + '" did not answer a component function');
    const tree = component(props);
    const callbacks = [];
    const scope = nextCallbackScope;
    const captured = captureCallbacks(tree, callbacks, scope, 0);
    if (callbacks.length === 0) return tree;
    nextCallbackScope++;
    callbackScopes.set(scope, callbacks);
    return Object.assign({}, captured, { __callbacks: scope });
  }

  global.global = global;
  return { settle, invokeCallback, emit, fireTimer, render, handleError, unhandledRejection };
}))JS";
