// Tests whose suite name ends in "CommaLocale" run under a comma-decimal,
// point-grouping system locale. Qt reads the system locale once, before the
// first test, so the locale is chosen at start-up from the test filter;
// ctest runs every test on its own with its exact name as the filter. Run
// in one process with other tests, these tests skip.
#pragma once

#include <QLocale>
#include <gtest/gtest.h>

#define KELVARA_REQUIRE_COMMA_LOCALE()                                                        \
    do {                                                                                      \
        if (QLocale::system().decimalPoint() != QStringLiteral(",") ||                       \
            QLocale::system().groupSeparator() != QStringLiteral(".")) {                     \
            GTEST_SKIP() << "needs the comma-decimal locale: run this test on its own";      \
        }                                                                                     \
    } while (false)
