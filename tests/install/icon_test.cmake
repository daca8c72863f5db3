# Checks the icon files shipped with the source: every hicolor PNG has the size its folder names,
# and horoscope.ico holds those same images in the layout Windows readers need (256 as PNG, the
# rest as 32-bit bitmaps with an AND mask). Invoked by ctest with ICON_DIR set.

include("${CMAKE_CURRENT_LIST_DIR}/image_size.cmake")

set(sizes 256 128 64 48 32 16)
foreach(size IN LISTS sizes)
  ExpectPng("${ICON_DIR}/hicolor/${size}x${size}/horoscope.png" ${size})
endforeach()

set(ico "${ICON_DIR}/horoscope.ico")
ReadNumber("${ico}" 0 2 reserved)
ReadNumber("${ico}" 2 2 type)
ReadNumber("${ico}" 4 2 count)
if(NOT reserved EQUAL 0 OR NOT type EQUAL 1 OR NOT count EQUAL 6)
  message(FATAL_ERROR "${ico}: header ${reserved} ${type} ${count}, expected an icon of 6 images")
endif()
file(SIZE "${ico}" ico_size)
set(index 0)
foreach(size IN LISTS sizes)
  math(EXPR entry "6 + 16 * ${index}")
  math(EXPR index "${index} + 1")
  ReadNumber("${ico}" ${entry} 1 width)
  math(EXPR at "${entry} + 1")
  ReadNumber("${ico}" ${at} 1 height)
  math(EXPR at "${entry} + 6")
  ReadNumber("${ico}" ${at} 2 bits)
  math(EXPR at "${entry} + 8")
  ReadNumber("${ico}" ${at} 4 bytes)
  math(EXPR at "${entry} + 12")
  ReadNumber("${ico}" ${at} 4 offset)
  math(EXPR stored "${size} % 256")  # 256 is written as 0
  if(NOT width EQUAL stored OR NOT height EQUAL stored OR NOT bits EQUAL 32)
    message(FATAL_ERROR "${ico}: image ${index} is ${width}x${height}x${bits}, "
      "expected ${size}x${size}x32 (256 written as 0)")
  endif()
  math(EXPR end "${offset} + ${bytes}")
  if(end GREATER ico_size)
    message(FATAL_ERROR "${ico}: image ${index} runs past the end of the file")
  endif()
  if(size EQUAL 256)
    # The stored PNG must be the hicolor one, or the two would show different pictures.
    file(READ "${ico}" stored_png OFFSET ${offset} LIMIT ${bytes} HEX)
    file(READ "${ICON_DIR}/hicolor/256x256/horoscope.png" png HEX)
    if(NOT stored_png STREQUAL png)
      message(FATAL_ERROR "${ico}: the 256 pixel image differs from hicolor/256x256; "
        "run make-icon.sh")
    endif()
  else()
    ReadNumber("${ico}" ${offset} 4 header)
    # BITMAPINFOHEADER, 4 bytes a pixel, then the 1-bit mask with rows padded to 4 bytes.
    math(EXPR want "40 + ${size} * ${size} * 4 + (${size} + 31) / 32 * 4 * ${size}")
    if(NOT header EQUAL 40 OR NOT bytes EQUAL want)
      message(FATAL_ERROR "${ico}: the ${size} pixel image is ${bytes} bytes with a header of "
        "${header}, expected an uncompressed bitmap of ${want} bytes")
    endif()
  endif()
endforeach()
