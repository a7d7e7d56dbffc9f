ferlan_add_bench(gdi_bench LIBS platform)
