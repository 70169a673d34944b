# Run by `cmake --install` (and CPack) once the prefix is known: writes the launcher and the
# desktop entry with the installed paths in them, and puts the program beside every
# language library the build has made.
if(IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
  set(prefix "${CMAKE_INSTALL_PREFIX}")
else()
  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
endif()
string(ASCII 1 first_control)
string(ASCII 31 last_control)
if(prefix MATCHES "[${first_control}-${last_control}]")
  message(FATAL_ERROR "bacsim cannot be installed under a prefix with control characters: ${prefix}")
endif()
set(libdir "${prefix}/lib/bacsim")
set(launcher "${prefix}/bin/bacsim")

# Where the files land now: DESTDIR in front of the prefix, as file(INSTALL) does.
set(stage_root "$ENV{DESTDIR}${prefix}")

# The launcher: the library folder as one single-quoted shell word.
string(REPLACE "'" "'\\''" quoted "${libdir}")
set(BACSIM_LAUNCHER_LIBDIR "'${quoted}'")
string(REPLACE ";" " " BACSIM_LAUNCHER_LANGUAGES "${BACSIM_LANGUAGES}")
configure_file("${BACSIM_LAUNCHER_IN}" "${BACSIM_STAGE_DIR}/bacsim" @ONLY)
file(INSTALL DESTINATION "${prefix}/bin" TYPE PROGRAM FILES "${BACSIM_STAGE_DIR}/bacsim")

# The desktop entry's Exec: the launcher's path as one argument of the Desktop Entry
# rules, quoted when it holds a reserved character, then escaped as a key-file string.
set(exec "${launcher}")
if(exec MATCHES "[] \"'\\\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
set(BACSIM_DESKTOP_EXEC "${exec}")
configure_file("${BACSIM_DESKTOP_IN}" "${BACSIM_STAGE_DIR}/${BACSIM_APP_ID}.desktop" @ONLY)
file(INSTALL DESTINATION "${prefix}/${BACSIM_DATADIR}/applications" TYPE FILE
  FILES "${BACSIM_STAGE_DIR}/${BACSIM_APP_ID}.desktop")

# Each language's library with the program beside it: a hard link where the file system
# allows one, else a copy. The program finds its library through its own real path, so a
# symbolic link would not do.
# bacsim_link_beside(NAME LANG WHAT): the staged lib/bacsim/NAME put into LANG's folder so,
# and counted as installed.
function(bacsim_link_beside name lang what)
  set(copy "${stage_root}/lib/bacsim/${lang}/${name}")
  file(REMOVE "${copy}")
  file(CREATE_LINK "${stage_root}/lib/bacsim/${name}" "${copy}" RESULT linked COPY_ON_ERROR)
  if(NOT linked EQUAL 0)
    message(FATAL_ERROR "cannot put ${what} beside ${lang}/S0001.LIB: ${linked}")
  endif()
  message(STATUS "Installing: ${copy} (${what}, linked)")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${copy}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
foreach(lang IN LISTS BACSIM_LANGUAGES)
  set(library "${BACSIM_BUILD_DIR}/${lang}/S0001.LIB")
  if(NOT EXISTS "${library}")
    continue()
  endif()
  file(INSTALL DESTINATION "${libdir}/${lang}" TYPE FILE FILES "${library}")
  bacsim_link_beside(bacsim "${lang}" "the program")
  # Ctrl+P runs the report tool beside the program's real file, so it goes along.
  if(EXISTS "${stage_root}/lib/bacsim/bacsim-report")
    bacsim_link_beside(bacsim-report "${lang}" "the report tool")
  endif()
endforeach()
