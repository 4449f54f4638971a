tessolk_fuzz_target(load LIBS Tessolk)
