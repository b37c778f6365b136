#pragma once

// The Windows test programs' harness (QtTest has no Windows build here): a
// test is a function of checks; each failed check says where and what, and
// the program ends with the plain "N passed, N failed" line and exit code 1
// when any test failed.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>

namespace check {
inline int &FailedChecks()
{
    static int failed = 0;
    return failed;
}

template <class T> std::string Show(const T &value)
{
    std::ostringstream out;
    if constexpr (requires { out << value; })
        out << value;
    else
        out << "<value>";
    return out.str();
}

template <class A, class B>
bool Equal(const A &actual, const B &expected, const char *what, const char *file, int line)
{
    if (actual == expected)
        return true;
    ++FailedChecks();
    std::printf("  FAIL %s:%d: %s\n    actual:   %s\n    expected: %s\n", file, line, what, Show(actual).c_str(),
                Show(expected).c_str());
    return false;
}

inline bool True(bool holds, const char *what, const char *file, int line)
{
    if (!holds) {
        ++FailedChecks();
        std::printf("  FAIL %s:%d: %s\n", file, line, what);
    }
    return holds;
}

struct Test {
    const char *name;
    std::function<void()> run;
};

// Runs the tests in order; returns the program's exit code.
inline int Run(std::initializer_list<Test> tests)
{
    int passed = 0, failed = 0;
    for (const Test &test : tests) {
        const int before = FailedChecks();
        test.run();
        const bool ok = FailedChecks() == before;
        std::printf("%s %s\n", ok ? "PASS" : "FAIL", test.name);
        std::fflush(stdout);
        (ok ? passed : failed) += 1;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
} // namespace check

#define CHECK(condition) check::True((condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected) check::Equal((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)
