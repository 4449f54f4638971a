// Fontconfig keeps its configuration and font caches for the life of the process
// and never frees all of them (and tearing them down at exit races with pango's
// font-loading threads), so sanitizer builds tell the leak checker about them.
// The checker's table of used suppressions is silenced with
// LSAN_OPTIONS=print_suppressions=0 (scripts/test.sh).

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
