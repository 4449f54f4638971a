tessolk_fuzz_target(px_unpack LIBS Tessolk)
