# The browser build's executable: build-web/kavo.js and kavo.wasm, with the generated assets in kavo.data,
# which the page's loader fetches (with progress) before the game starts. The page is web/index.html.
# The data package's fonts hold only the glyphs of the four string tables, ASCII (numbers, times) and the
# arithmetic signs the games write from code (U+00D7, U+00F7): a tenth of the whole fonts' size.
find_program(KAVO_PYFTSUBSET pyftsubset REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(kavo_string_tables)
foreach(language en ja zh-Hans zh-Hant)
  list(APPEND kavo_string_tables ${PROJECT_SOURCE_DIR}/assets/strings/${language}.lproj/Localizable.strings)
endforeach()
list(TRANSFORM kavo_string_tables PREPEND "--text-file=" OUTPUT_VARIABLE kavo_text_options)
set(kavo_font_dir ${PROJECT_BINARY_DIR}/web-fonts)
set(kavo_subset_fonts)
foreach(font MTLmr3m.ttf ArialRoundedBold.ttf youyuan.ttf)
  add_custom_command(OUTPUT ${kavo_font_dir}/${font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kavo_font_dir}
    # --font-number: the first face of a collection; FFTM (a font editor's time stamps) cannot be subset.
    COMMAND ${KAVO_PYFTSUBSET} ${KAVO_ASSET_DIR}/fonts/${font} --font-number=0 ${kavo_text_options}
            --unicodes=U+0020-007E,U+00D7,U+00F7 --layout-features=* --drop-tables+=FFTM --output-file=${kavo_font_dir}/${font}
    DEPENDS ${KAVO_ASSET_DIR}/fonts/${font} ${kavo_string_tables} kavo_assets
    COMMENT "Subsetting ${font} for the browser" VERBATIM)
  list(APPEND kavo_subset_fonts ${kavo_font_dir}/${font})
endforeach()
add_custom_target(kavo_web_fonts DEPENDS ${kavo_subset_fonts})

option(KAVO_WEB_TEST_HOOKS "Build the browser tests' query of what the screen shows into the game" OFF)
set(kavo_runtime_methods FS addRunDependency removeRunDependency)
add_executable(kavo src/main/web_main.cpp)
if(KAVO_WEB_TEST_HOOKS)
  target_sources(kavo PRIVATE src/main/WebTestHooks.cpp)
  list(APPEND kavo_runtime_methods ccall)
endif()
list(JOIN kavo_runtime_methods "," kavo_runtime_methods)
target_compile_options(kavo PRIVATE ${KAVO_WARNINGS})
target_link_libraries(kavo PRIVATE kavo_game)
add_dependencies(kavo kavo_assets kavo_web_fonts)
target_link_options(kavo PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFETCH=1
  # The data directory lives in the browser's IndexedDB; the page mounts it and flushes it (web/kavo-page.js).
  -lidbfs.js
  # The sound player's browser half.
  "--js-library=${PROJECT_SOURCE_DIR}/src/engine/AudioPlayerBrowser.js"
  -sEXPORTED_RUNTIME_METHODS=${kavo_runtime_methods}
  # What emscripten's own SDL port would add: SDL's audio and main-loop code call these from JavaScript (a file,
  # since the names begin with '$', which the build tool and shell would each take for their own).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web-library-functions.json"
  # Answers always come from the network; emscripten's own IndexedDB copy of answers is not used.
  -sFETCH_SUPPORT_INDEXEDDB=0
  # The page sets up Module itself and starts the module by calling the factory.
  -sMODULARIZE=1
  -sEXPORT_NAME=createKavo
  # The image sources and the whole fonts stay out; the subset fonts take the fonts' place.
  "--exclude-file=${KAVO_ASSET_DIR}/svg"
  "--exclude-file=${KAVO_ASSET_DIR}/CMakeFiles"
  "--exclude-file=${KAVO_ASSET_DIR}/cmake_install.cmake"
  "--exclude-file=${KAVO_ASSET_DIR}/fonts"
  "--preload-file=${KAVO_ASSET_DIR}@/assets"
  "--preload-file=${kavo_font_dir}@/assets/fonts")
# A changed asset repacks the data package.
get_property(kavo_asset_files GLOBAL PROPERTY KAVO_ASSET_FILES)
set_property(TARGET kavo APPEND PROPERTY LINK_DEPENDS ${kavo_asset_files} ${kavo_subset_fonts}
  ${PROJECT_SOURCE_DIR}/cmake/web-library-functions.json ${PROJECT_SOURCE_DIR}/src/engine/AudioPlayerBrowser.js)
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
