// The tests of the layers without windows (store, files, rules, the lists'
// document): one program, built for Linux and for Windows (run under Wine).
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>
