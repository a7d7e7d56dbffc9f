# JPEG encoding of the image library's own encoder beside libjpeg-turbo. The
# image formats join a build only through their own folder, so the benchmark
# is added where that target exists.
if(TARGET pixmora_formats)
  pkg_check_modules(BENCH_JPEG REQUIRED IMPORTED_TARGET libjpeg)
  ferlan_add_bench(imaging_formats_bench LIBS pixmora_formats PkgConfig::BENCH_JPEG)
endif()
