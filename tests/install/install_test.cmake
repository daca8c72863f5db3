# Installs the build into a scratch prefix and checks that the menu entry's program and icon are
# where the desktop looks for them, and that the entry starts the program in the folder that holds
# the pictures. Invoked by ctest with BUILD_DIR, CONFIG, PREFIX, BINDIR, DATADIR, SAMPLES, FORM
# (the window's layout description), VERSION (the project's), DESKTOP_FILE_VALIDATE and
# APPSTREAMCLI (each empty when the tool is missing) set.

include("${CMAKE_CURRENT_LIST_DIR}/image_tools.cmake")

file(REMOVE_RECURSE "${PREFIX}")
# A DESTDIR left in the environment would send the files elsewhere.
unset(ENV{DESTDIR})
set(config_args "")
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  ${config_args} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with ${code}:\n${out}${err}")
endif()

set(desktop "${PREFIX}/${DATADIR}/applications/horoscope.desktop")
if(NOT EXISTS "${desktop}")
  message(FATAL_ERROR "${desktop} is missing")
endif()
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${desktop}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # It exits 0 after hints and warnings too; any message at all is a fault worth fixing.
  if(NOT code EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate ${desktop}:\n${out}${err}")
  endif()
endif()

# The names the entry uses must be the names installed.
file(STRINGS "${desktop}" exec REGEX "^Exec=")
file(STRINGS "${desktop}" icon REGEX "^Icon=")
list(LENGTH exec exec_count)
list(LENGTH icon icon_count)
if(NOT exec_count EQUAL 1 OR NOT icon_count EQUAL 1)
  message(FATAL_ERROR "${desktop} needs exactly one Exec= and one Icon= line")
endif()
string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" exec "${exec}")
string(REGEX REPLACE "^Icon=" "" icon "${icon}")
set(program "${PREFIX}/${BINDIR}/${exec}")
if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
  message(FATAL_ERROR "Exec=${exec}, but ${program} was not installed")
endif()
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${PREFIX}/${BINDIR}/*")
if(NOT programs STREQUAL program)
  message(FATAL_ERROR "expected only ${program} in ${PREFIX}/${BINDIR}, found: ${programs}")
endif()

# The entry starts the program in the installed prefix's picture folder, which holds the samples.
file(STRINGS "${desktop}" path REGEX "^Path=")
if(NOT path STREQUAL "Path=${PREFIX}/${DATADIR}/horoscope")
  message(FATAL_ERROR "${desktop}: \"${path}\" instead of Path=${PREFIX}/${DATADIR}/horoscope")
endif()
foreach(picture 1.jpg 2.jpg)
  set(installed "${PREFIX}/${DATADIR}/horoscope/${picture}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SAMPLES}/${picture}" "${installed}"
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${installed} is missing or differs from ${SAMPLES}/${picture}")
  endif()
endforeach()

# Each icon must be as large as its folder says: the theme trusts the folder name.
set(theme "${PREFIX}/${DATADIR}/icons/hicolor")
foreach(size 16 32 48 64 128 256)
  ExpectPng("${theme}/${size}x${size}/apps/${icon}.png" ${size})
endforeach()
set(svg "${theme}/scalable/apps/${icon}.svg")
if(NOT EXISTS "${svg}")
  message(FATAL_ERROR "${svg} is missing")
endif()
file(READ "${svg}" start LIMIT 200)
if(NOT start MATCHES "^<svg ")
  message(FATAL_ERROR "${svg} does not start with an <svg> element")
endif()

# The software centres' description: valid, and launching the menu entry installed above.
file(GLOB metainfo "${PREFIX}/${DATADIR}/metainfo/*.metainfo.xml")
list(LENGTH metainfo metainfo_count)
if(NOT metainfo_count EQUAL 1)
  message(FATAL_ERROR "expected one metainfo file in ${PREFIX}/${DATADIR}/metainfo: ${metainfo}")
endif()
file(READ "${metainfo}" metainfo_text)
if(NOT metainfo_text MATCHES "<launchable type=\"desktop-id\">horoscope.desktop</launchable>")
  message(FATAL_ERROR "${metainfo} does not launch horoscope.desktop")
endif()
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --pedantic "${metainfo}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # It passes a file with infos and pedantic notes too: any issue at all is worth fixing, but the
  # one info each validator gives for the developer's tag it does not want (the metainfo keeps
  # both for the readers of each AppStream version, as its comment says): "unknown-tag developer"
  # from AppStream 0.16 (Debian 12), "developer-name-tag-deprecated" from 1.0 on (Debian 13).
  string(REGEX REPLACE
    "(^|\n)I: [^ \n]+: (unknown-tag developer|developer-name-tag-deprecated)\n" "\\1"
    issues "${out}${err}")
  if(NOT code EQUAL 0 OR issues MATCHES "(^|\n)[EWIP]: ")
    message(FATAL_ERROR "appstreamcli validate ${metainfo}:\n${out}${err}")
  endif()
endif()

# What it says of the program must hold for what is installed: the command it provides is the
# one installed, the release is this version, and the screen it asks for holds the window.
string(REGEX MATCHALL "<binary>[^<]*</binary>" binaries "${metainfo_text}")
if(NOT binaries STREQUAL "<binary>${exec}</binary>")
  message(FATAL_ERROR "${metainfo} provides ${binaries}, not the installed <binary>${exec}</binary>")
endif()
if(NOT metainfo_text MATCHES "<release version=\"([^\"]*)\"" OR
    NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${metainfo}: the newest release is \"${CMAKE_MATCH_1}\", not ${VERSION}")
endif()
foreach(property ClientWidth ClientHeight)
  file(STRINGS "${FORM}" line REGEX "^  ${property} = [0-9]+$")
  string(REGEX REPLACE ".* = " "" form_${property} "${line}")
  if(NOT form_${property} MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${FORM} gives the window no ${property}")
  endif()
endforeach()
foreach(side "shortest;ClientHeight" "longest;ClientWidth")
  list(GET side 0 name)
  list(GET side 1 property)
  if(NOT metainfo_text MATCHES "<display_length side=\"${name}\" compare=\"ge\">([0-9]+)<" OR
      CMAKE_MATCH_1 LESS form_${property})
    message(FATAL_ERROR "${metainfo} asks for no ${name} display side of at least the window's "
      "${property} of ${form_${property}}")
  endif()
endforeach()
# Each paragraph in English has its Russian translation.
string(REGEX MATCHALL "<p>" english "${metainfo_text}")
string(REGEX MATCHALL "<p xml:lang=\"ru\">" russian "${metainfo_text}")
list(LENGTH english english_count)
list(LENGTH russian russian_count)
if(english_count EQUAL 0 OR NOT english_count EQUAL russian_count)
  message(FATAL_ERROR "${metainfo}: ${english_count} paragraphs in English, ${russian_count} in "
    "Russian")
endif()
