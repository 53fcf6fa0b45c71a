# Precompiled headers. Most sources include the JSON library (through ScriptValue.h) and the
# big standard headers, every test source GoogleTest and GoogleMock; parsing them once per
# tree instead of once per source is most of a sanitized build's time. Only system headers
# go in: a header of ours in here would hide a missing include and rebuild every source
# whenever it changes.
#
# One target of each kind builds the header and the others of that kind reuse it, which
# needs the same compile flags and definitions throughout a kind: -pthread (which defines
# _REENTRANT) comes with some libraries' pkg-config flags, so every target gets it.
# -Winvalid-pch reports a source that could not use the header.
option(CVX_PCH "Precompile the most included system headers" ON)

set(cvx_pch_headers
  <algorithm> <atomic> <cmath> <cstdint> <cstdio> <filesystem> <fstream> <functional>
  <map> <memory> <mutex> <optional> <set> <string> <string_view> <vector>
  <nlohmann/json.hpp>)
set(cvx_pch_test_headers ${cvx_pch_headers} <gtest/gtest.h> <gmock/gmock.h>)

# cvx_precompile(TARGET KIND): KIND is "library" (libraries and the programs built from them)
# or "test" (sources that link the test support). The first target of a kind owns its header.
function(cvx_precompile target kind)
  if(NOT CVX_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY cvx_pch_owner_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set_property(GLOBAL PROPERTY cvx_pch_owner_${kind} ${target})
    if(kind STREQUAL "test")
      target_precompile_headers(${target} PRIVATE ${cvx_pch_test_headers})
    else()
      target_precompile_headers(${target} PRIVATE ${cvx_pch_headers})
    endif()
  endif()
  target_compile_options(${target} PRIVATE -pthread -Winvalid-pch)
endfunction()
