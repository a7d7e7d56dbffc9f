# The program's start-up to the first painted main window against opening the project file alone.
if(TARGET ferlan_ui)
  ferlan_add_bench(startup_bench LIBS ferlan_ui)
  target_compile_definitions(startup_bench PRIVATE FERLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
