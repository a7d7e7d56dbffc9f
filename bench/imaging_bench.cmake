ferlan_add_bench(imaging_bench LIBS pixmora)
