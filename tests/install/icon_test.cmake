# Checks the icon files shipped with the source: every hicolor PNG has the size its folder names,
# and horoscope.ico holds those same images in the layout Windows readers need (256 as PNG, the
# rest as 32-bit bitmaps with an AND mask). Invoked by ctest with ICON_DIR and WORK_DIR set.

include("${CMAKE_CURRENT_LIST_DIR}/image_tools.cmake")

set(sizes 256 128 64 48 32 16)
foreach(size IN LISTS sizes)
  ExpectPng("${ICON_DIR}/hicolor/${size}x${size}/horoscope.png" ${size})
endforeach()

# icotool lists the directory, and reports a bitmap whose size is not that of its header, colour
# rows and AND mask, or that is compressed.
set(ico "${ICON_DIR}/horoscope.ico")
RunTool(listing icotool --list "${ico}")
set(want "")
set(index 0)
foreach(size IN LISTS sizes)
  math(EXPR index "${index} + 1")
  string(APPEND want
    "--icon --index=${index} --width=${size} --height=${size} --bit-depth=32 --palette-size=0\n")
endforeach()
if(NOT listing STREQUAL want)
  message(FATAL_ERROR "${ico} holds\n${listing}expected\n${want}")
endif()

# ImageMagick names a PNG image PNG and a bitmap ICO.
RunTool(formats identify -format "%m " "${ico}")
if(NOT formats STREQUAL "PNG ICO ICO ICO ICO ICO ")
  message(FATAL_ERROR "${ico} stores its images as ${formats}; expected the 256 pixel one as PNG, "
    "the rest as bitmaps (ICO)")
endif()

# The stored PNG must be the hicolor one, or the two would show different pictures.
set(stored "${WORK_DIR}/horoscope-256.png")
file(REMOVE "${stored}")
RunTool(ignored icotool --extract --index=1 "--output=${stored}" "${ico}")
file(SHA256 "${stored}" stored_hash)
file(SHA256 "${ICON_DIR}/hicolor/256x256/horoscope.png" hicolor_hash)
if(NOT stored_hash STREQUAL hicolor_hash)
  message(FATAL_ERROR "${ico}: the 256 pixel image differs from hicolor/256x256; run make-icon.sh")
endif()
