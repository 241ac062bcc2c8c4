# Installs the build (BUILD) into a fresh folder through DESTDIR with the prefix /usr, checks that
# every file a desktop and a shell need is there, and runs the validators that are installed.
#   cmake -DBUILD=dir -DDEST=dir -DAPP_ID=id -DGUI=ON|OFF -DMAN=ON|OFF -P install_check.cmake

file(REMOVE_RECURSE ${DEST})
set(ENV{DESTDIR} ${DEST})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

# Man pages and the change log compressed where gzip is there.
find_program(gzip gzip)
set(gz "")
if(gzip)
  set(gz .gz)
endif()
set(expected bin/vornik-cli share/bash-completion/completions/vornik-cli share/doc/vornik/copyright
    share/doc/vornik/changelog${gz})
if(MAN)
  list(APPEND expected share/man/man1/vornik-cli.1${gz})
endif()
if(GUI)
  list(APPEND expected bin/vornik share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
       share/mime/packages/${APP_ID}.xml share/icons/hicolor/scalable/apps/${APP_ID}.svg
       share/man/man1/vornik.1${gz})
  foreach(size 16 24 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  endforeach()
endif()
file(GLOB_RECURSE installed RELATIVE ${DEST}/usr ${DEST}/usr/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  list(JOIN installed "\n  " got)
  list(JOIN expected "\n  " want)
  message(FATAL_ERROR "installed:\n  ${got}\nexpected:\n  ${want}")
endif()

function(check what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  message(STATUS "${what}: passed")
endfunction()

if(GUI)
  find_program(desktop_file_validate desktop-file-validate)
  if(desktop_file_validate)
    check(desktop-file-validate ${desktop_file_validate} ${DEST}/usr/share/applications/${APP_ID}.desktop)
  endif()
  find_program(appstreamcli appstreamcli)
  if(appstreamcli)
    check("appstreamcli validate" ${appstreamcli} validate --no-net ${DEST}/usr/share/metainfo/${APP_ID}.metainfo.xml)
  endif()
  find_program(xmllint xmllint)
  if(xmllint)
    check("xmllint (MIME types)" ${xmllint} --noout ${DEST}/usr/share/mime/packages/${APP_ID}.xml)
  endif()
endif()

# The completion offers the options of the command being typed and the values of an option.
execute_process(COMMAND bash -c "source '${DEST}/usr/share/bash-completion/completions/vornik-cli'
  COMP_WORDS=(vornik-cli info --un); COMP_CWORD=2; _vornik_cli; echo \"\${COMPREPLY[*]}\"
  COMP_WORDS=(vornik-cli convert --unknown ''); COMP_CWORD=3; _vornik_cli; echo \"\${COMPREPLY[*]}\"
  COMP_WORDS=(vornik-cli ex); COMP_CWORD=1; _vornik_cli; echo \"\${COMPREPLY[*]}\""
  OUTPUT_VARIABLE completions RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT completions STREQUAL "--unknown\nkeep stop\nexport-dialogue export-strings\n")
  message(FATAL_ERROR "bash completion gave:\n${completions}")
endif()
