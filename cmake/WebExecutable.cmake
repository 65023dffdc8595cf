# The browser build's executable: build-web/kavo.js and kavo.wasm, with the generated assets in kavo.data,
# which the page's loader fetches (with progress) before the game starts. The page is web/index.html.
add_executable(kavo src/main/web_main.cpp)
target_compile_options(kavo PRIVATE ${KAVO_WARNINGS})
target_link_libraries(kavo PRIVATE kavo_game)
add_dependencies(kavo kavo_assets)
target_link_options(kavo PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFETCH=1
  # What emscripten's own SDL port would add: SDL's audio and main-loop code call these from JavaScript (a file,
  # since the names begin with '$', which the build tool and shell would each take for their own).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web-library-functions.json"
  # Answers always come from the network; emscripten's own IndexedDB copy of answers is not used.
  -sFETCH_SUPPORT_INDEXEDDB=0
  # The page sets up Module itself and starts the module by calling the factory.
  -sMODULARIZE=1
  -sEXPORT_NAME=createKavo
  "--preload-file=${KAVO_ASSET_DIR}@/assets")
# A changed asset repacks the data package.
get_property(kavo_asset_files GLOBAL PROPERTY KAVO_ASSET_FILES)
set_property(TARGET kavo APPEND PROPERTY LINK_DEPENDS ${kavo_asset_files}
  ${PROJECT_SOURCE_DIR}/cmake/web-library-functions.json)
# The page next to the module, so that build-web/ is the whole site.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_BINARY_DIR}/index.html
  DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html VERBATIM)
add_custom_target(kavo_page ALL DEPENDS ${PROJECT_BINARY_DIR}/index.html)
