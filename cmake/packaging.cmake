# Installing the program as a desktop application, and its Debian package:
#   cmake --install <build> [--prefix /usr]   bin/, the desktop entry, the icons,
#                                              the manual page, the copyright and
#                                              changelog, the AppStream metadata
#   cpack (or the "package" target)            trelvix_<version>_amd64.deb
include(GNUInstallDirs)

# The icon files are rendered from the program's own painted icon, so the
# menu and the window show the same picture.
find_package(Qt5Svg 5.15 QUIET)

add_executable(trelvix_render_icons
  ${CMAKE_CURRENT_SOURCE_DIR}/packaging/render_icons.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/app_icon.cpp)
target_include_directories(trelvix_render_icons PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(trelvix_render_icons PRIVATE Qt5::Gui)
if(Qt5Svg_FOUND)
  target_link_libraries(trelvix_render_icons PRIVATE Qt5::Svg)
  target_compile_definitions(trelvix_render_icons PRIVATE TRELVIX_ICONS_SVG)
else()
  message(STATUS "Qt SVG not found: no scalable icon (install libqt5svg5-dev)")
endif()

set(TRELVIX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(TRELVIX_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons/hicolor)
set(TRELVIX_ICON_FILES)
foreach(icon_size ${TRELVIX_ICON_SIZES})
  list(APPEND TRELVIX_ICON_FILES ${TRELVIX_ICON_DIR}/${icon_size}x${icon_size}/apps/trelvix.png)
endforeach()
if(Qt5Svg_FOUND)
  list(APPEND TRELVIX_ICON_FILES ${TRELVIX_ICON_DIR}/scalable/apps/trelvix.svg)
endif()

# The tool needs a QGuiApplication but no display; a sanitizer build's leak
# report about Qt's globals must not fail the build.
add_custom_command(
  OUTPUT ${TRELVIX_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:trelvix_render_icons> ${TRELVIX_ICON_DIR} ${TRELVIX_ICON_SIZES}
  DEPENDS trelvix_render_icons
  COMMENT "Rendering the program's icon"
  VERBATIM)
add_custom_target(trelvix_icons ALL DEPENDS ${TRELVIX_ICON_FILES})

# The changelog and the manual page are installed compressed as Debian has
# them: gzip's best compression, no name or time stamp in the header, so the
# same sources give the same bytes.
find_program(TRELVIX_GZIP gzip)
if(NOT TRELVIX_GZIP)
  message(FATAL_ERROR "gzip not found: it compresses the changelog and the manual page")
endif()
set(TRELVIX_DOC_DIR ${CMAKE_CURRENT_BINARY_DIR}/doc)
set(TRELVIX_DOC_FILES)
foreach(doc_name changelog trelvix.1 trelvix.ru.1)
  set(doc_source ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${doc_name})
  set(doc_output ${TRELVIX_DOC_DIR}/${doc_name}.gz)
  add_custom_command(
    OUTPUT ${doc_output}
    COMMAND ${CMAKE_COMMAND} -E copy ${doc_source} ${TRELVIX_DOC_DIR}/${doc_name}
    COMMAND ${TRELVIX_GZIP} -9nf ${TRELVIX_DOC_DIR}/${doc_name}
    DEPENDS ${doc_source}
    COMMENT "Compressing ${doc_name}"
    VERBATIM)
  list(APPEND TRELVIX_DOC_FILES ${doc_output})
endforeach()
add_custom_target(trelvix_docs ALL DEPENDS ${TRELVIX_DOC_FILES})

install(TARGETS trelvix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package) also drops what `strip` keeps but an
# installed program never needs: the compilers' .comment section and the .note
# section, as Debian's own packages do. The build id stays.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    set(trelvix_installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:trelvix>\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\${trelvix_installed}\"
                    RESULT_VARIABLE trelvix_strip_result)
    if(NOT trelvix_strip_result EQUAL 0)
      message(FATAL_ERROR \"strip of \${trelvix_installed} failed: \${trelvix_strip_result}\")
    endif()
  endif()")
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/trelvix.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${TRELVIX_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${TRELVIX_DOC_DIR}/trelvix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TRELVIX_DOC_DIR}/trelvix.ru.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1 RENAME trelvix.1.gz)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright ${TRELVIX_DOC_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/trelvix.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/trelvix.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME trelvix)

# The Debian package. Its dependencies come from the executable's shared
# libraries (dpkg-shlibdeps), so it pulls in runtime libraries only.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trelvix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Trelvix")
# The same name and address sign the changelog's entries.
set(CPACK_PACKAGE_CONTACT "Trelvix project <maintainers@trelvix.ru>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://trelvix.ru/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fleet accounting for a small road-haulage business (Трелвикс)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Single-user desktop program with a Russian interface: the register of vehicles
and drivers with their document deadlines, incomes, expenses, taxes and
infrastructure costs, maintenance and oil changes, and the profit and
profitability of the fleet for any period. One SQLite database per user.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
include(CPack)
