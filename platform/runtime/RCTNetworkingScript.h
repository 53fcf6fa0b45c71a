#pragma once

// The scripts' fetch, Headers, Response, AbortController and XMLHttpRequest, on the
// "Networking" native module (RCTNetworking); evaluated into every fresh context after the
// prelude.
extern const char* const RCTNetworkingScriptSource;
extern const char* const RCTNetworkingScriptSourceURL;
