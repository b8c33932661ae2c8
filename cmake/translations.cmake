# Translations of --help, --version and the command-line errors (po/*.po, GNU gettext) and the
# manual pages in other languages (man/<lang>/man1). msgfmt (Debian: gettext) turns each po/LANG.po
# into LANG/LC_MESSAGES/course-design.mo under share/locale beside bin/ in the build tree, so that
# the programs find their catalogues before they are installed; without msgfmt they speak English.
# Include after the programs and GNUInstallDirs.
if(NOT TARGET circuits OR NOT TARGET lines OR NOT DEFINED CMAKE_INSTALL_LOCALEDIR)
  message(FATAL_ERROR "include(cmake/translations.cmake) after the programs and GNUInstallDirs")
endif()

set(MESSAGES_DOMAIN course-design)
set(TRANSLATIONS ru)

# The programs look for their catalogues relative to their own directory first.
file(RELATIVE_PATH locale_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LOCALEDIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/shell/io/src/messages.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  MESSAGES_DOMAIN="${MESSAGES_DOMAIN}" LOCALE_DIR="${CMAKE_INSTALL_FULL_LOCALEDIR}"
  LOCALE_DIR_FROM_BIN="${locale_from_bin}")

find_package(Gettext QUIET)
if(GETTEXT_MSGFMT_EXECUTABLE)
  message(STATUS "Translations: ${TRANSLATIONS}")
  set(mo_files)
  foreach(lang ${TRANSLATIONS})
    set(mo_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${locale_from_bin}/${lang}/LC_MESSAGES)
    set(mo ${mo_dir}/${MESSAGES_DOMAIN}.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${mo_dir}
      COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check -o ${mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
      DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po
      COMMENT "Translation ${lang}")
    install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
    list(APPEND mo_files ${mo})
  endforeach()
  add_custom_target(translations ALL DEPENDS ${mo_files})
  # starting a program from the build tree speaks the user's language too
  add_dependencies(circuits translations)
  add_dependencies(lines translations)
else()
  message(STATUS "Translations: not built (msgfmt not found: apt-get install gettext)")
endif()

# po/course-design.pot from the sources: `cmake --build build --target pot`, then
# `msgmerge --update po/ru.po po/course-design.pot`.
find_program(XGETTEXT_EXECUTABLE xgettext)
if(XGETTEXT_EXECUTABLE)
  file(GLOB_RECURSE message_sources RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/shell/*.cpp ${CMAKE_SOURCE_DIR}/shell/*.hpp)
  add_custom_target(pot
    COMMAND ${XGETTEXT_EXECUTABLE} --from-code=UTF-8 --language=C++ --keyword=tr --keyword=N_
      --package-name=${PROJECT_NAME} --package-version=${PROJECT_VERSION} --add-comments=TRANSLATORS:
      "--copyright-holder=The circuits and lines developers" --no-wrap
      --output=po/${MESSAGES_DOMAIN}.pot ${message_sources}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "po/${MESSAGES_DOMAIN}.pot")
endif()

foreach(lang ${TRANSLATIONS})
  install(FILES man/${lang}/man1/circuits.1 man/${lang}/man1/lines.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/${lang}/man1)
endforeach()
