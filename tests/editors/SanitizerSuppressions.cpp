// fontconfig 2.14 loses a block while it parses its configuration files, once per process; the leak checker of the
// test build is told to pass over fontconfig's own allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
