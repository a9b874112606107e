# The data folder a plain build writes beside the executable: our skins and the images they
# name. Run as: cmake -DDATA_DIR=... -P check_data_folder.cmake
if(NOT IS_DIRECTORY "${DATA_DIR}")
  message(FATAL_ERROR "no data folder at ${DATA_DIR}")
endif()
set(expected
  kvr_scr.brd default.brd default_dp.brd
  skin/back.bmp skin/back_dp.bmp skin/back_scr.bmp skin/lanes.bmp skin/lanes_classic.bmp
  skin/notes.bmp skin/beams.bmp skin/keys.bmp skin/bombs.bmp skin/judge.bmp skin/hud.bmp
  skin/frame.bmp)
foreach(name IN LISTS expected)
  set(file "${DATA_DIR}/${name}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "missing from the data folder: ${name}")
  endif()
  file(SIZE "${file}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "empty in the data folder: ${name}")
  endif()
  if(name MATCHES "\\.bmp$")
    file(READ "${file}" magic LIMIT 2 HEX)
    if(NOT magic STREQUAL "424d")
      message(FATAL_ERROR "not a BMP file: ${name}")
    endif()
  endif()
endforeach()
message(STATUS "data folder complete: ${DATA_DIR}")
