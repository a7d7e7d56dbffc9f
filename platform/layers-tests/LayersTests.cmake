# One test executable, layers_tests (label "layers"), for the platform layers
# that are libraries of their own. Each layer adds its test sources and
# libraries with ferlan_layers_tests(SOURCES ... LIBS ...); the executable is
# made once, at the end of the top-level folder, from what was added.
function(ferlan_layers_tests)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  foreach(src ${L_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY FERLAN_LAYERS_TEST_SOURCES ${abs})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY FERLAN_LAYERS_TEST_LIBS ${L_LIBS})
  get_property(scheduled GLOBAL PROPERTY FERLAN_LAYERS_TESTS_SCHEDULED)
  if(NOT scheduled)
    set_property(GLOBAL PROPERTY FERLAN_LAYERS_TESTS_SCHEDULED TRUE)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _ferlan_layers_tests_make)
  endif()
endfunction()

function(_ferlan_layers_tests_make)
  get_property(sources GLOBAL PROPERTY FERLAN_LAYERS_TEST_SOURCES)
  get_property(libs GLOBAL PROPERTY FERLAN_LAYERS_TEST_LIBS)
  list(REMOVE_DUPLICATES libs)
  ferlan_add_tests(layers_tests LABEL layers SOURCES ${sources} LIBS ${libs})
endfunction()
