/*
 * Supplies, as JavaScript text, the web-style request API that scripts use over the native
 * networking module. fetch and XMLHttpRequest both pass through the script's send(), which numbers
 * each request ("request-1", "request-2") and turns the native promise into one callback. Answers
 * arrive with base64 bodies, which are decoded to bytes and become text or JSON only when read.
 * Aborting merely calls abortRequest; the caller learns of it when the request is rejected with
 * "EABORTED". XMLHttpRequest gives its timeout in milliseconds and the native side takes seconds,
 * so 1500 is sent as 1.5.
 */
#include "platform/runtime/RCTNetworkingScript.h"

// The script below is a raw literal: backslashes reach the engine as written, and the text must
// not contain the closing delimiter. Its outer parentheses make it an expression, so evaluating it
// yields a function and installs nothing until that function is called with the global object. The
// native module is looked up at each request, not at installation. As an example of its base64
// step, the single byte 77 splits into 19 and 16 and becomes "TQ=="; decoding strips the padding,
// sizes the result as floor(2 * 3 / 4) = 1 byte and gets 77 back.
const char* const RCTNetworkingScriptSourceURL = "runtime://networking.js";

// A function of (global) that installs fetch, Headers, Response, AbortController and
// XMLHttpRequest on the "Networking" native module. Bodies cross as text, or as base64 for
// binary data, since script values carry no bytes.
const char* const RCTNetworkingScriptSource = R"JS((function (global) {
  'use strict';

  let nextRequest = 1;
  function networking() {
    const module = global.NativeModules.Networking;
    if (!module) throw new TypeError('Network request failed: the app has no networking');
    return module;
  }

  // --- bytes -----------------------------------------------------------------------
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  const lookup = new Map(Array.from(alphabet, (c, i) => [c, i]));
  function bytesToBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 3) {
      const n = (bytes[i] << 16) | ((bytes[i + 1] || 0) << 8) | (bytes[i + 2] || 0);
      text += alphabet[(n >> 18) & 63] + alphabet[(n >> 12) & 63] +
        (i + 1 < bytes.length ? alphabet[(n >> 6) & 63] : '=') + (i + 2 < bytes.length ? alphabet[n & 63] : '=');
    }
    return text;
  }
  function base64ToBytes(text) {
    const clean = text.replace(/=+$/, '');
    const bytes = new Uint8Array(Math.floor(clean.length * 3 / 4));
    let bits = 0, count = 0, at = 0;
    for (const c of clean) {
      bits = (bits << 6) | lookup.get(c);
      count += 6;
      if (count >= 8) {
        count -= 8;
        bytes[at++] = (bits >> count) & 255;
      }
    }
    return bytes;
  }
  function utf8Bytes(text) {
    const bytes = [];
    for (const c of String(text)) {
      let code = c.codePointAt(0);
      if (code >= 0xd800 && code <= 0xdfff) code = 0xfffd;
      if (code < 0x80) bytes.push(code);
      else if (code < 0x800) bytes.push(0xc0 | (code >> 6), 0x80 | (code & 63));
      else if (code < 0x10000) bytes.push(0xe0 | (code >> 12), 0x80 | ((code >> 6) & 63), 0x80 | (code & 63));
      else bytes.push(0xf0 | (code >> 18), 0x80 | ((code >> 12) & 63), 0x80 | ((code >> 6) & 63), 0x80 | (code & 63));
    }
    return new Uint8Array(bytes);
  }
  function utf8Text(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length;) {
      const b = bytes[i];
      const length = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
      let code = length === 1 ? (b < 0x80 ? b : 0xfffd) : b & (0xff >> (length + 1));
      for (let k = 1; k < length; k++) code = (code << 6) | ((bytes[i + k] || 0) & 63);
      text += String.fromCodePoint(code > 0x10ffff ? 0xfffd : code);
      i += length;
    }
    return text;
  }
  // The body of a request as the native module takes it.
  function requestBody(body) {
    if (body === undefined || body === null) return undefined;
    if (body instanceof ArrayBuffer) return { base64: bytesToBase64(new Uint8Array(body)) };
    if (ArrayBuffer.isView(body)) return { base64: bytesToBase64(new Uint8Array(body.buffer, body.byteOffset, body.byteLength)) };
    return { text: String(body) };
  }

  // --- Headers -------------------------------------------------------------------------
  // Names compare without regard to case; a request goes out with each name as the script
  // first wrote it (the app's interception reads some header names exactly).
  class Headers {
    constructor(init) {
      this._map = new Map();
      if (init instanceof Headers) init._map.forEach((entry) => this.append(entry.name, entry.value));
      else if (Array.isArray(init)) init.forEach((pair) => this.append(pair[0], pair[1]));
      else if (init && typeof init === 'object') Object.keys(init).forEach((name) => this.append(name, init[name]));
    }
    append(name, value) {
      const key = String(name).toLowerCase();
      const old = this._map.get(key);
      this._map.set(key, old ? { name: old.name, value: old.value + ', ' + String(value) } : { name: String(name), value: String(value) });
    }
    set(name, value) { this._map.set(String(name).toLowerCase(), { name: String(name), value: String(value) }); }
    get(name) { const entry = this._map.get(String(name).toLowerCase()); return entry === undefined ? null : entry.value; }
    has(name) { return this._map.has(String(name).toLowerCase()); }
    delete(name) { this._map.delete(String(name).toLowerCase()); }
    forEach(callback, thisArg) { for (const [key, entry] of this._map) callback.call(thisArg, entry.value, key, this); }
    *entries() { for (const [key, entry] of this._map) yield [key, entry.value]; }
    keys() { return this._map.keys(); }
    *values() { for (const entry of this._map.values()) yield entry.value; }
    [Symbol.iterator]() { return this.entries(); }
    _object() { const object = {}; for (const entry of this._map.values()) object[entry.name] = entry.value; return object; }
  }

  // --- AbortController -------------------------------------------------------------------
  class AbortSignal {
    constructor() { this.aborted = false; this.reason = undefined; this.onabort = null; this._listeners = []; }
    addEventListener(type, listener) { if (type === 'abort') this._listeners.push(listener); }
    removeEventListener(type, listener) { this._listeners = this._listeners.filter((l) => l !== listener); }
    _abort(reason) {
      if (this.aborted) return;
      this.aborted = true;
      this.reason = reason;
      const event = { type: 'abort', target: this };
      if (typeof this.onabort === 'function') this.onabort(event);
      this._listeners.slice().forEach((listener) => listener(event));
    }
  }
  class AbortController {
    constructor() { this.signal = new AbortSignal(); }
    abort(reason) { this.signal._abort(reason === undefined ? abortError() : reason); }
  }
  function abortError() {
    const error = new Error('The operation was aborted.');
    error.name = 'AbortError';
    return error;
  }

  // --- fetch -------------------------------------------------------------------------------
  class Response {
    constructor(answer) {
      this.status = answer.status;
      this.ok = answer.status >= 200 && answer.status < 300;
      this.statusText = '';
      this.url = answer.url;
      this.headers = new Headers(answer.headers);
      this.bodyUsed = false;
      this._bytes = base64ToBytes(answer.body);
    }
    _consume() {
      if (this.bodyUsed) return Promise.reject(new TypeError('Already read'));
      this.bodyUsed = true;
      return Promise.resolve(this._bytes);
    }
    arrayBuffer() { return this._consume().then((bytes) => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)); }
    text() { return this._consume().then(utf8Text); }
    json() { return this.text().then(JSON.parse); }
  }

  function send(query, onEnd) {
    const id = 'request-' + nextRequest++;
    query.id = id;
    networking().sendRequest(query).then((answer) => onEnd(null, answer), (error) => onEnd(error, null));
    return id;
  }

  global.fetch = function (input, init) {
    init = init || {};
    return new Promise(function (resolve, reject) {
      const signal = init.signal;
      if (signal && signal.aborted) return reject(abortError());
      const headers = new Headers(init.headers);
      let id;
      try {
        id = send({
          url: String(input && input.url !== undefined ? input.url : input),
          method: init.method || 'GET',
          headers: headers._object(),
          body: requestBody(init.body),
          timeout: 0,
        }, function (error, answer) {
          if (error) {
            if (error.code === 'EABORTED') return reject(abortError());
            const failure = new TypeError('Network request failed: ' + error.message);
            failure.code = error.code;
            return reject(failure);
          }
          resolve(new Response(answer));
        });
      } catch (error) {
        return reject(error);
      }
      if (signal) signal.addEventListener('abort', () => networking().abortRequest(id));
    });
  };

  // --- XMLHttpRequest ------------------------------------------------------------------------
  class XMLHttpRequest {
    constructor() {
      this.readyState = XMLHttpRequest.UNSENT;
      this.status = 0;
      this.statusText = '';
      this.responseType = '';
      this.responseURL = '';
      this.timeout = 0;
      this.withCredentials = false;
      this._headers = new Headers();
      this._answerHeaders = new Headers();
      this._bytes = null;
      this._id = null;
      for (const name of ['onreadystatechange', 'onload', 'onerror', 'onabort', 'ontimeout', 'onloadend', 'onloadstart'])
        this[name] = null;
    }
    _event(name) {
      const handler = this['on' + name];
      if (typeof handler === 'function') handler.call(this, { type: name, target: this });
    }
    _state(state) {
      this.readyState = state;
      this._event('readystatechange');
    }
    open(method, url) {
      this._method = String(method);
      this._url = String(url);
      this._headers = new Headers();
      this._id = null;
      this._state(XMLHttpRequest.OPENED);
    }
    setRequestHeader(name, value) {
      if (this.readyState !== XMLHttpRequest.OPENED) throw new Error('InvalidStateError: open() first');
      this._headers.append(name, value);
    }
    send(body) {
      if (this.readyState !== XMLHttpRequest.OPENED || this._id) throw new Error('InvalidStateError: open() first');
      this._event('loadstart');
      this._id = send({
        url: this._url,
        method: this._method,
        headers: this._headers._object(),
        body: requestBody(body),
        timeout: this.timeout > 0 ? this.timeout / 1000 : 0,
      }, (error, answer) => {
        if (this.readyState === XMLHttpRequest.UNSENT) return;
        if (error) {
          this.status = 0;
          this._state(XMLHttpRequest.DONE);
          this._event(error.code === 'EABORTED' ? 'abort' : error.code === 'ETIMEDOUT' ? 'timeout' : 'error');
          this._event('loadend');
          return;
        }
        this.status = answer.status;
        this.responseURL = answer.url;
        this._answerHeaders = new Headers(answer.headers);
        this._state(XMLHttpRequest.HEADERS_RECEIVED);
        this._bytes = base64ToBytes(answer.body);
        this._state(XMLHttpRequest.LOADING);
        this._state(XMLHttpRequest.DONE);
        this._event('load');
        this._event('loadend');
      });
    }
    abort() {
      if (this._id && this.readyState !== XMLHttpRequest.DONE) networking().abortRequest(this._id);
    }
    getResponseHeader(name) { return this._answerHeaders.get(name); }
    getAllResponseHeaders() {
      let text = '';
      this._answerHeaders.forEach((value, name) => { text += name + ': ' + value + '\r\n'; });
      return text;
    }
    get responseText() {
      if (this.responseType !== '' && this.responseType !== 'text') throw new Error('InvalidStateError: responseType is ' + this.responseType);
      return this._bytes ? utf8Text(this._bytes) : '';
    }
    get response() {
      if (!this._bytes || this.readyState !== XMLHttpRequest.DONE) return this.responseType === '' || this.responseType === 'text' ? '' : null;
      switch (this.responseType) {
        case 'arraybuffer': return this._bytes.buffer.slice(this._bytes.byteOffset, this._bytes.byteOffset + this._bytes.byteLength);
        case 'json': try { return JSON.parse(utf8Text(this._bytes)); } catch (e) { return null; }
        default: return utf8Text(this._bytes);
      }
    }
  }
  Object.assign(XMLHttpRequest, { UNSENT: 0, OPENED: 1, HEADERS_RECEIVED: 2, LOADING: 3, DONE: 4 });

  global.Headers = Headers;
  global.Response = Response;
  if (typeof global.AbortController !== 'function') {
    global.AbortController = AbortController;
    global.AbortSignal = AbortSignal;
  }
  global.XMLHttpRequest = XMLHttpRequest;
}))JS";
