# The plot screen's 8x8 font: generated at build time from a console font with a Unicode table
# (Debian: console-setup-linux). Include after add_library(shell ...).
if(NOT TARGET shell)
  message(FATAL_ERROR "include(cmake/font.cmake) after the shell library is defined")
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(SHELL_FONT_PSF "/usr/share/consolefonts/CyrSlav-VGA8.psf.gz"
    CACHE FILEPATH "8x8 PSF console font with a Unicode table, for the plot screen")
# The second font supplies what the first lacks (shades, half blocks, the root sign) and the two
# capitals the first draws wrongly: its Г is a copy of the box piece and its Ф a fragment of one
# (taken with their Greek twins Γ and Φ, which share those glyphs).
set(SHELL_FONT_FILL_PSF "/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz"
    CACHE FILEPATH "8x8 PSF console font that fills the plot font's gaps")
foreach(_font "${SHELL_FONT_PSF}" "${SHELL_FONT_FILL_PSF}")
  if(NOT EXISTS "${_font}")
    message(FATAL_ERROR "Plot font ${_font} not found: apt-get install console-setup-linux, "
                        "or set SHELL_FONT_PSF and SHELL_FONT_FILL_PSF to other 8x8 PSF fonts")
  endif()
endforeach()

set(_font_tool "${CMAKE_CURRENT_LIST_DIR}/../tools/psf2c.py")
set(_font_cpp "${CMAKE_CURRENT_BINARY_DIR}/generated/font8x8.cpp")
add_custom_command(
  OUTPUT "${_font_cpp}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND Python3::Interpreter "${_font_tool}" "${_font_cpp}" "${SHELL_FONT_PSF}"
          --fill "${SHELL_FONT_FILL_PSF}" --replace 0393,03A6,0413,0424
  DEPENDS "${_font_tool}" "${SHELL_FONT_PSF}" "${SHELL_FONT_FILL_PSF}"
  COMMENT "Generating the 8x8 plot font"
  VERBATIM)
target_sources(shell PRIVATE "${_font_cpp}")
set_source_files_properties("${_font_cpp}" PROPERTIES
  INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../shell/src")
