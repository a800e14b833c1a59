# desktop.cmake -- what a desktop and a Debian system expect around the two
# executables: manual pages made from their --help, the desktop entry, the
# icons, the AppStream metainfo, the copyright file; and the package (cpack
# -G DEB, `make deb`). Included by CMakeLists.txt after the executables.

# --- Manual pages: help2man runs each program's --help and --version ---
find_program(HELP2MAN help2man REQUIRED)
set(MAN_PROGRAMS biorhythm-headless biorhythm-terminal)
set(MAN_NAME_biorhythm-headless "run the biorhythm program without a window")
set(MAN_NAME_biorhythm-terminal "run the biorhythm program in a terminal, as a picture or plain lines")
if(BIORHYTHM_WINDOW)
  list(APPEND MAN_PROGRAMS biorhythm)
  set(MAN_NAME_biorhythm "chart a month of biorhythms in a window")
endif()
set(MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(MAN_PAGES)
foreach(program ${MAN_PROGRAMS})
  set(include ${CMAKE_SOURCE_DIR}/data/man/${program}.h2m)
  # The page itself (man -l reads it) and, for installing, gzip -9n of it
  # (no name or time inside, so the package is the same each time).
  add_custom_command(
    OUTPUT ${MAN_DIR}/${program}.1 ${MAN_DIR}/${program}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MAN_DIR}
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section 1 --name ${MAN_NAME_${program}}
            --include ${include} --output ${MAN_DIR}/${program}.1 $<TARGET_FILE:${program}>
    COMMAND gzip -9n -c ${MAN_DIR}/${program}.1 > ${MAN_DIR}/${program}.1.gz
    DEPENDS ${program} ${include}
    COMMENT "Making the manual page ${program}(1) from its --help")
  list(APPEND MAN_PAGES ${MAN_DIR}/${program}.1.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${MAN_PAGES})
install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# --- The desktop's files ---
install(FILES data/biorhythm.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/org.biorhythm.biorhythm.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon in the sizes desktops ask for; the 256 one is also the window's.
foreach(size 32 48 64 128 256)
  set(icon data/icons/biorhythm-${size}.png)
  if(size EQUAL 256)
    set(icon data/biorhythm.png)
  endif()
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME biorhythm.png)
endforeach()
install(FILES data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- The Debian package: make deb, or cpack -G DEB in the build folder ---
# Packaging and installing take the build as it is (make deb builds first):
# cpack run by a test must not relink programs that other tests are running.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME biorhythm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Biorhythm developers <maintainers@biorhythm.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "charts of the biorhythms of a month, in a window or a script")
set(CPACK_PACKAGE_DESCRIPTION
"A biorhythm charting program in the style of the PC programs of the late
1980s: type a name, a date of birth and a month, and it draws the
physical, emotional and intellectual rhythms of every day of that month
on a 640 x 200, 16-colour screen kept in its 4:3 shape, and prints the
month as a table.

biorhythm is the program in a window (Wayland or X11); biorhythm-terminal
is the same program in a terminal (over SSH, in the Linux console, in tmux),
as a picture of characters or as plain lines for screen readers and braille
displays; biorhythm-headless is the same program without either, for
scripts: keys from standard input, pictures of the screen as PNG files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)       # biorhythm_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)        # Depends: as dpkg-shlibdeps finds them
# Client-side window decorations on Wayland compositors that draw none; and
# lp, through which the menu's entry (--desktop) prints on the default printer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo, cups-client | cups-bsd")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

# The package's changelog, as Debian's format has it (lintian asks for one):
# one entry, this version, dated by SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(data/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/changelog)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
