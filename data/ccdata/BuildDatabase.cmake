# cmake -DSHELL=<sqlcipher> -DSQL=<script> -DOUT=<database> -P BuildDatabase.cmake
# Runs the script into a fresh database beside OUT and renames it over OUT, so
# a failing script never leaves a half-built database behind.
get_filename_component(_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${_dir}")
set(_tmp "${OUT}.building")
file(REMOVE "${_tmp}")
execute_process(
  COMMAND "${SHELL}" -bail "${_tmp}"
  INPUT_FILE "${SQL}"
  RESULT_VARIABLE _rc
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0 OR _err)
  file(REMOVE "${_tmp}")
  message(FATAL_ERROR "Building ${OUT} from ${SQL} failed (${_rc}): ${_err}")
endif()
file(RENAME "${_tmp}" "${OUT}")
