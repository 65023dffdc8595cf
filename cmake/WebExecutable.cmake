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
  # The data directory lives in the browser's IndexedDB; the page mounts it and flushes it (web/kavo-page.js).
  -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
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
# The page, its script, the manifest with its icons and the service worker next to the module, so that
# build-web/ is the whole site.
set(kavo_site_files index.html kavo-page.js manifest.webmanifest)
set(kavo_site_outputs)
foreach(name IN LISTS kavo_site_files)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${name} ${PROJECT_BINARY_DIR}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${name} VERBATIM)
  list(APPEND kavo_site_outputs ${PROJECT_BINARY_DIR}/${name})
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(kavo_icon_svg ${PROJECT_BINARY_DIR}/web-icon.svg)
add_custom_command(OUTPUT ${kavo_icon_svg}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assets/app_icon.py ${kavo_icon_svg}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/assets/app_icon.py ${PROJECT_SOURCE_DIR}/tools/assets/svgkit.py VERBATIM)
foreach(size 192 512)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/icon-${size}.png
    COMMAND ${KAVO_RSVG_CONVERT} -w ${size} -h ${size} -o ${PROJECT_BINARY_DIR}/icon-${size}.png ${kavo_icon_svg}
    DEPENDS ${kavo_icon_svg} VERBATIM)
  list(APPEND kavo_site_outputs ${PROJECT_BINARY_DIR}/icon-${size}.png)
  list(APPEND kavo_site_files icon-${size}.png)
endforeach()
set(kavo_cached_files ${kavo_site_files} kavo.js kavo.wasm kavo.data)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DDIR=${PROJECT_BINARY_DIR} "-DFILES=${kavo_cached_files}"
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js -DOUT=${PROJECT_BINARY_DIR}/sw.js
          -P ${PROJECT_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  DEPENDS kavo ${kavo_site_outputs} ${PROJECT_SOURCE_DIR}/web/sw.js ${PROJECT_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  VERBATIM)
add_custom_target(kavo_page ALL DEPENDS ${kavo_site_outputs} ${PROJECT_BINARY_DIR}/sw.js)
