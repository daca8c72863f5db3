# One set of warnings for every target of ours. They are errors only where we choose
# (HOROSCOPE_WERROR: on in our presets and CI), so that anyone may build with their own compiler
# and flags.
option(HOROSCOPE_WERROR "Treat compiler warnings as errors" OFF)
if(MSVC)
  add_compile_options(/W4)
  if(HOROSCOPE_WERROR)
    add_compile_options(/WX)
  endif()
else()
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wconversion)
  if(HOROSCOPE_WERROR)
    add_compile_options(-Werror)
  endif()
endif()
