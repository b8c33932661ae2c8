# The window front-end (shell/window/src/window.cpp) needs SDL2 (Debian: libsdl2-dev). It goes only
# into circuits-window and lines-window; circuits and lines link no windowing library, and their
# --window starts NAME-window from their own directory (shell/window/src/launch.cpp). Without SDL2
# the programs are built all the same and --window says that it is not available.
# Include after the shell's layers are defined.

option(SHELL_WINDOW "Build the window front-end when SDL2 is installed" ON)
if(SHELL_WINDOW)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2>=2.0.18)
endif()
# object libraries: linked into an executable whole, whatever the order of the static libraries
set(_window ${CMAKE_SOURCE_DIR}/shell/window)
add_library(shell_window_launch OBJECT ${_window}/src/launch.cpp)
target_include_directories(shell_window_launch PUBLIC ${_window}/include)
target_link_libraries(shell_window_launch PUBLIC shell_io)
if(SHELL_WINDOW AND SDL2_FOUND)
  message(STATUS "Window front-end: SDL2 ${SDL2_VERSION}")
  add_library(shell_window OBJECT ${_window}/src/window.cpp)
  target_include_directories(shell_window PUBLIC ${_window}/include)
  target_link_libraries(shell_window PUBLIC shell_io PkgConfig::SDL2)
  target_compile_definitions(shell_window PRIVATE HAVE_SDL2=1)
elseif(SHELL_WINDOW)
  message(STATUS "Window front-end: not built (SDL2 2.0.18 or later not found: apt-get install libsdl2-dev)")
else()
  message(STATUS "Window front-end: not built (SHELL_WINDOW is OFF)")
endif()
