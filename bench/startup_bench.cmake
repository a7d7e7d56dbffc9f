# The program's start-up, spawned to its first presented main window, against
# opening the project file alone.
if(TARGET ferlan_ui AND TARGET ferlan AND TARGET testing_support)
  ferlan_add_bench(startup_bench LIBS ferlan_ui testing_support)
  # The program with its data folder, as it ships.
  add_dependencies(startup_bench ferlan)
  foreach(_data ferlan_data ferlan_button_icons ferlan_theme_pictures)
    if(TARGET ${_data})
      add_dependencies(startup_bench ${_data})
    endif()
  endforeach()
  target_compile_definitions(startup_bench PRIVATE FERLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                   FERLAN_PROGRAM="$<TARGET_FILE:ferlan>")
endif()
