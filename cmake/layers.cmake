# The shell's layers, one library each, for every build of the tree (native, browser, fuzz).
# A layer is a folder with include/shell/*.hpp (what the layers above may use) and src/*.cpp; it links
# only the layers below it, so an include from a layer above does not compile:
#
#   shell_core      what a calculator sees: console, plot, formats, Real, menu, header box, lists, keys
#   shell_output    what is made of a machine: pictures, PNG, transcripts, scrollback, key decoding
#   shell_io        the command line, messages, write failures, the log, page pictures, pipe mode
#   shell_records   session files: --save and --open
#   shell_terminal_bytes  the terminal's bytes: frames, colours, images, detection (no curses)
#   shell_terminal  the ncursesw front-end
#   shell_report    --report, --results and --variants: the session as a report and tables
#   shell_main      the composition root: run_main, the same in every build; each build brings its
#                   FrontEnd (the native one: shell/main/native, an object library of CMakeLists.txt)
#   shell_testing   the scripted front-end of the tests, fuzz targets and tools
#
# The window front-end is cmake/window.cmake (SDL2, optional).
set(CALC_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CALC_SHELL_DIR ${CMAKE_CURRENT_LIST_DIR}/../shell)
cmake_path(NORMAL_PATH CALC_SHELL_DIR)

# calc_layer(NAME FOLDER [DEPS lib...] [PRIVATE lib...] [SOURCES file...])
function(calc_layer name folder)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CALC_SHELL_DIR}/${folder}/src/*.cpp)
  add_library(${name} STATIC ${sources} ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CALC_SHELL_DIR}/${folder}/include
                                     PRIVATE ${CALC_SHELL_DIR}/${folder}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE})
endfunction()

# The layers every build has (run_main included: the browser and node builds reuse it). CALC_PNG: the PNG library target (the browser's stands in for libpng).
macro(calc_portable_layers)
  calc_layer(shell_core core)
  calc_layer(shell_output output DEPS shell_core PRIVATE ${CALC_PNG})
  calc_layer(shell_io io DEPS shell_output)
  calc_layer(shell_records records DEPS shell_io)
  calc_layer(shell_report report DEPS shell_records)
  calc_layer(shell_main main DEPS shell_io shell_records shell_report)
  # --version of both programs
  set_property(SOURCE ${CALC_SHELL_DIR}/io/src/options.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS PROGRAM_VERSION="${PROJECT_VERSION}")
  include(${CALC_CMAKE_DIR}/font.cmake)
  calc_fonts(shell_core shell_output)
endmacro()

# calc_calculators(PROG KIND): PROG_calcs, every module of the program but its main.cpp (its
# calculators and their numerics), seeing the core layer only. KIND: OBJECT or STATIC.
function(calc_calculators prog kind)
  set(dir ${CALC_SHELL_DIR}/../${prog})
  cmake_path(NORMAL_PATH dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(REMOVE_ITEM sources ${dir}/main.cpp)
  add_library(${prog}_calcs ${kind} ${sources})
  target_include_directories(${prog}_calcs PUBLIC ${dir}/..)
  target_link_libraries(${prog}_calcs PUBLIC shell_core)
endfunction()
