# Run by CPack on the package's tree after the install into it, before the .deb is made: what
# Debian asks of a game's package and not of an install anywhere else. The game goes to
# /usr/games (its data folder, found as <program's folder>/../share/plumpsel, is the same
# /usr/share/plumpsel); the man pages are compressed as man reads them; the copyright and the
# Debian changelog join the package's documentation.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(NOT EXISTS "${usr}/bin/plumpsel")
  message(FATAL_ERROR "deb-tree: no ${usr}/bin/plumpsel in the package's tree")
endif()
file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${usr}/bin/plumpsel" "${usr}/games/plumpsel")
file(GLOB_RECURSE pages "${usr}/share/man/*.[1-9]")
foreach(page IN LISTS pages)
  # -n: no name or time stamp in the archive, so the package is the same at every build.
  execute_process(COMMAND gzip -9n "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "deb-tree: gzip ${page} failed")
  endif()
endforeach()
file(COPY ${CPACK_PLUMPSEL_DOC_FILES} DESTINATION "${usr}/share/doc/plumpsel"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
