# The desktop entries with their icons, and the Debian package (./run package):
#   cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr
#   cmake --build build-package && (cd build-package && cpack -G DEB)
# The package holds whatever `cmake --install` installs. Include after the programs are defined and
# after include(GNUInstallDirs).

set(CPACK_PACKAGE_NAME "circuits-and-lines")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "The circuits and lines developers <developers@circuits-and-lines.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menu-driven calculators for circuit theory and transmission lines")
set(CPACK_PACKAGE_DESCRIPTION
    "Two full-screen, menu-driven programs for students doing course design:
Russian screens in 80x25 characters and plots on a 320x200 plot screen.
.
circuits: sixteen circuit-theory calculators (harmonics, linear systems,
filter orders, low-pass denormalisation, polynomials, complex numbers,
Fourier coefficients, complex matrices, differential equations, voltmeter
readings, power balance).
.
lines: sixteen calculators for transmission lines and HF components
(microstrip, coils, input impedance, coaxial and two-wire lines, stub
matching, reflection coefficient).
.
Both run in a terminal, from a pipe for scripted sessions, or in a window
of their own (circuits-window, lines-window).")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_GENERATOR DEB)
# man pages and the changelog compressed, as Debian wants them (cmake/package-layout.cmake)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/package-layout.cmake")

set(_doc "${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}")

# the copyright file: the licence as a machine-readable Debian copyright file
file(READ "${CMAKE_SOURCE_DIR}/LICENSE" _licence)
string(REGEX REPLACE "\n+$" "" _licence "${_licence}")
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" _licence "${_licence}")
string(REPLACE "\n\n" "\n.\n" _licence "${_licence}")
string(REPLACE "\n" "\n " LICENSE_TEXT " ${_licence}")
configure_file("${CMAKE_SOURCE_DIR}/packaging/copyright.in" "${CMAKE_BINARY_DIR}/packaging/copyright" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog.in" "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/copyright" "${CMAKE_BINARY_DIR}/packaging/changelog"
        DESTINATION "${_doc}")

# --- the window front-ends' desktop entries and the icons, drawn by make_icon on the plot screen
if(TARGET shell_window)
  add_executable(make_icon ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp)
  target_link_libraries(make_icon PRIVATE shell_testing shell_io)
  set(_icons)
  foreach(prog circuits lines)
    set(_png "${CMAKE_BINARY_DIR}/icons/${prog}.png")
    set(_svg "${CMAKE_BINARY_DIR}/icons/${prog}.svg")
    add_custom_command(
      OUTPUT "${_png}" "${_svg}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/icons"
      COMMAND make_icon ${prog} "${_png}" "${_svg}"
      DEPENDS make_icon
      COMMENT "Drawing the ${prog} icon"
      VERBATIM)
    list(APPEND _icons "${_png}" "${_svg}")
    install(FILES "${_png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps")
    install(FILES "${_svg}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
    install(FILES "${CMAKE_SOURCE_DIR}/packaging/${prog}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  endforeach()
  add_custom_target(icons ALL DEPENDS ${_icons})
endif()

include(CPack)
