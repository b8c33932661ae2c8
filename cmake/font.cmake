# The fonts, generated at build time from console fonts with a Unicode table (Debian:
# console-setup-linux): 8x8 for the plot screen, 8x16 for the text screen of the window and the
# pictures. calc_fonts(PLOT_TARGET TEXT_TARGET) adds them to the libraries that draw with them.
include_guard(GLOBAL)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(SHELL_PLOT_FONT "/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz"
    CACHE FILEPATH "8x8 PSF console font with a Unicode table, for the plot screen")
# The 512-glyph font has every Cyrillic letter and box piece of its own; the 256-glyph one, which
# stands in look-alikes for the letters it lacks (a box piece for Г, П and Ф), only fills gaps.
set(SHELL_PLOT_FONT_FILL "/usr/share/consolefonts/CyrSlav-VGA8.psf.gz"
    CACHE FILEPATH "8x8 PSF console font that fills the plot font's gaps")
# The same pair at 8x16: the 256-glyph one also draws every double box line as a single one and
# lacks the half blocks, so the 512-glyph one leads here too.
set(SHELL_TEXT_FONT "/usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz"
    CACHE FILEPATH "8x16 PSF console font with a Unicode table, for the text screen")
set(SHELL_TEXT_FONT_FILL "/usr/share/consolefonts/CyrSlav-VGA16.psf.gz"
    CACHE FILEPATH "8x16 PSF console font that fills the text font's gaps")
foreach(_font "${SHELL_PLOT_FONT}" "${SHELL_PLOT_FONT_FILL}" "${SHELL_TEXT_FONT}" "${SHELL_TEXT_FONT_FILL}")
  if(NOT EXISTS "${_font}")
    message(FATAL_ERROR "Font ${_font} not found: apt-get install console-setup-linux, or set "
                        "SHELL_PLOT_FONT(_FILL) to other 8x8 and SHELL_TEXT_FONT(_FILL) to other 8x16 PSF fonts")
  endif()
endforeach()

set(_font_tool "${CMAKE_CURRENT_LIST_DIR}/../tools/psf2c.py" CACHE INTERNAL "")
function(calc_fonts plot_target text_target)
set(_font_cpp "${CMAKE_CURRENT_BINARY_DIR}/generated/font8x8.cpp")
add_custom_command(
  OUTPUT "${_font_cpp}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND Python3::Interpreter "${_font_tool}" "${_font_cpp}" "${SHELL_PLOT_FONT}"
          --fill "${SHELL_PLOT_FONT_FILL}"
  DEPENDS "${_font_tool}" "${SHELL_PLOT_FONT}" "${SHELL_PLOT_FONT_FILL}"
  COMMENT "Generating the 8x8 plot font"
  VERBATIM)
set(_font16_cpp "${CMAKE_CURRENT_BINARY_DIR}/generated/font8x16.cpp")
add_custom_command(
  OUTPUT "${_font16_cpp}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND Python3::Interpreter "${_font_tool}" "${_font16_cpp}" "${SHELL_TEXT_FONT}"
          --fill "${SHELL_TEXT_FONT_FILL}" --height 16
  DEPENDS "${_font_tool}" "${SHELL_TEXT_FONT}" "${SHELL_TEXT_FONT_FILL}"
  COMMENT "Generating the 8x16 text font"
  VERBATIM)
target_sources(${plot_target} PRIVATE "${_font_cpp}")
target_sources(${text_target} PRIVATE "${_font16_cpp}")
endfunction()
