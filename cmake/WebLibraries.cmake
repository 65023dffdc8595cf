# The browser build finds its libraries in the prefixes that tools/web/build-deps.sh built from Debian's source
# packages and listed in its cache's libraries.txt. Emscripten's toolchain searches only below its find roots,
# so each prefix becomes one.
if(DEFINED ENV{KAVO_WEB_CACHE})
  set(kavo_web_cache_default $ENV{KAVO_WEB_CACHE})
else()
  set(kavo_web_cache_default $ENV{HOME}/.cache/kavo-web)
endif()
set(KAVO_WEB_CACHE ${kavo_web_cache_default} CACHE PATH "Where tools/web/build-deps.sh put the browser build's libraries")
set(kavo_web_libraries ${KAVO_WEB_CACHE}/libraries.txt)
if(NOT EXISTS ${kavo_web_libraries})
  message(FATAL_ERROR "${kavo_web_libraries} is missing: run tools/web/build-deps.sh first")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kavo_web_libraries})
file(STRINGS ${kavo_web_libraries} kavo_web_prefixes)
list(PREPEND CMAKE_FIND_ROOT_PATH ${kavo_web_prefixes})

# The SDL libraries build only static archives here; the game links the usual target names.
function(kavo_alias_static_target name)
  if(NOT TARGET ${name} AND TARGET ${name}-static)
    add_library(${name} ALIAS ${name}-static)
  endif()
endfunction()
