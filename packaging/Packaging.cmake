# The Debian package of the desktop game: what `cmake --install` puts where, and CPack's DEB settings.
# `cpack -G DEB` in the build folder (or tools/package.sh) makes kavo_<version>_<arch>.deb.
#
# Layout under /usr: games/kavo; share/games/kavo (the assets, found from the binary as
# ../share/games/kavo); the desktop entry, hicolor icons, AppStream metadata, man page and docs; and
# /etc/xdg/autostart/kavo-reminders.desktop, which starts the reminder agent at login.

set(KAVO_APP_ID org.kavo.game)
set(KAVO_HOMEPAGE "https://kavo.example.org" CACHE STRING "Web site named by the package and its AppStream metadata")
set(KAVO_PACKAGE_PREFIX /usr)
set(KAVO_INSTALLED_BINARY ${KAVO_PACKAGE_PREFIX}/games/kavo)
set(packaging_src ${CMAKE_CURRENT_LIST_DIR})
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_out})

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(KAVO_HELP2MAN help2man REQUIRED)
find_program(KAVO_GZIP gzip REQUIRED)

# --- Desktop entries and AppStream metadata, with the installed paths filled in -------------------------
configure_file(${packaging_src}/org.kavo.game.desktop.in ${packaging_out}/${KAVO_APP_ID}.desktop @ONLY)
configure_file(${packaging_src}/kavo-reminders.desktop.in ${packaging_out}/kavo-reminders.desktop @ONLY)
configure_file(${packaging_src}/org.kavo.game.metainfo.xml.in ${packaging_out}/${KAVO_APP_ID}.metainfo.xml @ONLY)

# --- Icons: the asset pipeline's SVG, rendered at every hicolor size ---------------------------------
set(KAVO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icon_svg ${packaging_out}/icons/hicolor/scalable/apps/${KAVO_APP_ID}.svg)
add_custom_command(OUTPUT ${icon_svg}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/hicolor/scalable/apps
                   COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assets/app_icon.py ${icon_svg}
                   DEPENDS ${PROJECT_SOURCE_DIR}/tools/assets/app_icon.py ${PROJECT_SOURCE_DIR}/tools/assets/svgkit.py
                   COMMENT "Writing the application icon" VERBATIM)
set(icon_files ${icon_svg})
foreach(size IN LISTS KAVO_ICON_SIZES)
  set(dir ${packaging_out}/icons/hicolor/${size}x${size}/apps)
  add_custom_command(OUTPUT ${dir}/${KAVO_APP_ID}.png
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                     COMMAND ${KAVO_RSVG_CONVERT} -w ${size} -h ${size} -o ${dir}/${KAVO_APP_ID}.png ${icon_svg}
                     DEPENDS ${icon_svg}
                     COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
  list(APPEND icon_files ${dir}/${KAVO_APP_ID}.png)
endforeach()

# --- Man page from --help and --version; changelog compressed as Debian wants --------------------------
set(man_page ${packaging_out}/kavo.6.gz)
add_custom_command(OUTPUT ${man_page}
                   COMMAND ${KAVO_HELP2MAN} --no-info --section=6 "--name=brain-training game"
                           --output=${packaging_out}/kavo.6 $<TARGET_FILE:kavo>
                   COMMAND ${KAVO_GZIP} -9nf ${packaging_out}/kavo.6
                   DEPENDS kavo
                   COMMENT "Writing the man page" VERBATIM)
set(changelog ${packaging_out}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND ${KAVO_GZIP} -9nc ${packaging_src}/changelog > ${changelog}
                   DEPENDS ${packaging_src}/changelog
                   COMMENT "Compressing the changelog")
add_custom_target(kavo_package_files ALL DEPENDS ${icon_files} ${man_page} ${changelog})

# --- Fonts: links to the Debian font packages the package depends on, not copies -------------------------
set(font_links ${packaging_out}/fonts)
file(MAKE_DIRECTORY ${font_links})
foreach(font IN ITEMS MTLmr3m.ttf ArialRoundedBold.ttf youyuan.ttf)
  file(CREATE_LINK ${font_source_${font}} ${font_links}/${font} SYMBOLIC)
endforeach()

# Debian's hardening for the shipped binary: the whole relocation table read-only after start-up.
target_link_options(kavo PRIVATE -Wl,-z,relro -Wl,-z,now)

# --- What goes where --------------------------------------------------------------------------------
install(TARGETS kavo RUNTIME DESTINATION games)
# Exactly the assets the game names (assets/manifest.txt), not the pipeline's intermediate files.
file(STRINGS ${PROJECT_SOURCE_DIR}/assets/manifest.txt asset_manifest REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/manifest.txt)
foreach(asset IN LISTS asset_manifest)
  get_filename_component(asset_dir ${asset} DIRECTORY)
  if(asset_dir STREQUAL "fonts")
    install(FILES ${packaging_out}/${asset} DESTINATION share/games/kavo/fonts)
  else()
    install(FILES ${KAVO_ASSET_DIR}/${asset} DESTINATION share/games/kavo/${asset_dir})
  endif()
endforeach()
install(FILES ${packaging_out}/${KAVO_APP_ID}.desktop DESTINATION share/applications)
install(DIRECTORY ${packaging_out}/icons DESTINATION share)
install(FILES ${packaging_out}/${KAVO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${man_page} DESTINATION share/man/man6)
install(FILES ${changelog} ${packaging_src}/copyright DESTINATION share/doc/kavo)
install(FILES ${packaging_src}/lintian-overrides DESTINATION share/lintian/overrides RENAME kavo)
set(autostart_entry /etc/xdg/autostart/kavo-reminders.desktop)
install(FILES ${packaging_out}/kavo-reminders.desktop DESTINATION /etc/xdg/autostart)
# Files under /etc are the administrator's to change: dpkg keeps their changes.
file(WRITE ${packaging_out}/conffiles "${autostart_entry}\n")

# --- CPack: the Debian package ----------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kavo developers")
set(CPACK_PACKAGE_CONTACT "Kavo Developers <team@kavo.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${KAVO_PACKAGE_PREFIX})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "brain-training game of short timed exercises")
# CPack puts the summary above this text.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kavo trains the mind in six short timed exercises: tap the numbers 1 to 25
in order, find ten pairs of cards, name the ink colour of a colour word,
stop a hidden clock on its target, mental arithmetic, and hand signs that
win, lose or draw. Every run is rated with stars, a radar chart, a mental
age and points; stars buy background themes; a hub holds four more
puzzles. Planned reminders appear as desktop notifications.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KAVO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found by dpkg-shlibdeps: the libraries the game loads when it first needs them (sound, HTTP), the
# browser opener and the fonts the font folder links to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6.0), libcurl4 (>= 7.85.0), xdg-utils, \
fonts-motoya-l-maruberi, fonts-comfortaa, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging_out}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
