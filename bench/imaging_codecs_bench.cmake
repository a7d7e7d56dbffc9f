# The own PNG decoder beside libpng on the same files, and the own inflate
# beside zlib on the same streams.
if(TARGET pixmora_codecs AND TARGET PkgConfig::CODECS_PNG)
  ferlan_add_bench(imaging_codecs_bench LIBS pixmora_codecs PkgConfig::CODECS_PNG)
endif()
