# SPDX-License-Identifier: GPL-3.0-or-later
# The release's version (project()) and date (MARVOLIN_RELEASE_DATE,
# YYYY-MM-DD) are written in the top CMakeLists.txt alone. This checks the
# date and spells it as the Debian changelog has it,
# MARVOLIN_RELEASE_DEBIAN_DATE; the files that name the release are copied
# to the build with @PROJECT_VERSION@ and these filled in (src/).
if(NOT MARVOLIN_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([01][0-9])-([0-3][0-9])$")
    message(FATAL_ERROR "MARVOLIN_RELEASE_DATE is not YYYY-MM-DD: ${MARVOLIN_RELEASE_DATE}")
endif()
# Days since 1970-01-01 of that date (the proleptic Gregorian calendar, the
# year counted from March so that a leap day ends it).
math(EXPR _year "${CMAKE_MATCH_1}")
math(EXPR _month "${CMAKE_MATCH_2}")
math(EXPR _day "${CMAKE_MATCH_3}")
if(_month LESS_EQUAL 2)
    math(EXPR _year "${_year} - 1")
    math(EXPR _monthFromMarch "${_month} + 9")
else()
    math(EXPR _monthFromMarch "${_month} - 3")
endif()
math(EXPR _era "${_year} / 400")
math(EXPR _yearOfEra "${_year} - ${_era} * 400")
math(EXPR _dayOfYear "(153 * ${_monthFromMarch} + 2) / 5 + ${_day} - 1")
math(EXPR _dayOfEra "${_yearOfEra} * 365 + ${_yearOfEra} / 4 - ${_yearOfEra} / 100 + ${_dayOfYear}")
math(EXPR _days "${_era} * 146097 + ${_dayOfEra} - 719468")
# string(TIMESTAMP) tells the time of SOURCE_DATE_EPOCH where it is set:
# noon of that day, in the form Debian's changelog has.
set(_epochBefore "$ENV{SOURCE_DATE_EPOCH}")
math(EXPR _noon "${_days} * 86400 + 12 * 3600")
set(ENV{SOURCE_DATE_EPOCH} ${_noon})
string(TIMESTAMP MARVOLIN_RELEASE_DEBIAN_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP _check "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${_epochBefore}")
if(NOT _check STREQUAL MARVOLIN_RELEASE_DATE)
    message(FATAL_ERROR "MARVOLIN_RELEASE_DATE ${MARVOLIN_RELEASE_DATE} is no day of the calendar (read as ${_check})")
endif()

