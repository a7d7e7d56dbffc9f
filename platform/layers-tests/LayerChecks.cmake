# What the include check (CheckLayerOrder.cmake) and the link check
# (CheckLayerLinks.cmake) share: the layer table read, the source root, the
# top folders to read and the test support that library code never reaches.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake)
ferlan_read_layer_table()

if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source root) is not set")
endif()

# The top folders that hold layers (platform, imaging, ...), with `extra` before them.
function(ferlan_layer_tops out)
  set(tops ${ARGN})
  foreach(folder ${FERLAN_LAYER_FOLDERS})
    string(REGEX REPLACE "/.*$" "" top "${folder}")
    list(APPEND tops ${top})
  endforeach()
  list(REMOVE_DUPLICATES tops)
  set(${out} ${tops} PARENT_SCOPE)
endfunction()

# True when `path` is test support: under testing/ or fuzz/, or under a
# `tests/` or `testing/` folder anywhere.
function(ferlan_is_test_support path out)
  if("${path}/" MATCHES "^(testing|fuzz)/" OR "${path}/" MATCHES "/(tests|testing)/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Ends the check: fails when nothing was checked or with the violations, one
# a line under `heading`; else says what was kept.
function(ferlan_layer_check_result checked violations heading kept)
  if(checked EQUAL 0)
    message(FATAL_ERROR "nothing to check found under ${ROOT}")
  endif()
  if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "${heading}:\n  ${text}")
  endif()
  message(STATUS "${kept}")
endfunction()
