# The three reports of a project of 40 units and 20,000 price rows assembled
# into one document, beside the same reads and cell writes done directly.
if(TARGET ferlan_reports)
  ferlan_add_bench(reports_bench LIBS ferlan_reports)
  if(TARGET reports_bench)
    target_compile_definitions(reports_bench PRIVATE FERLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()
endif()
