// The spelling service loads its dictionary providers as plug-ins that bring thread-local storage of their own; the
// leak checker of the test build crashes walking that storage at exit, so dynamic thread-local storage is not
// tracked in this test program.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
