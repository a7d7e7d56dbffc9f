# The report preview opened over a project of 40 units (assembly and first
# paint) beside the assembly alone; 300 pages exported to the workbook model
# beside the same cells written to it directly.
if(TARGET ferlan_reports)
  ferlan_add_bench(preview_bench LIBS ferlan_reports platform_sheet)
  if(TARGET preview_bench)
    target_compile_definitions(preview_bench PRIVATE FERLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()
endif()
