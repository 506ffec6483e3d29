// The spelling service loads its dictionary providers as plug-ins that bring thread-local storage of their own; the
// leak checker of the test build crashes walking that storage at exit, so dynamic thread-local storage is not
// tracked in this test program.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
// fontconfig 2.14 loses a block while it parses its configuration files, once per process (the layout library the
// tests start reads the installed fonts); the leak checker passes over fontconfig's own allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
