# The C++ flags of each build type: CMake's own cache entries
# CMAKE_CXX_FLAGS_<TYPE>, so that what a configuration asks for on the
# command line (scripts/tsan's -O1, scripts/sanitize's compressed line
# tables, a fuzzing tree at -O1) is what is built. A tree configured without
# them gets the defaults below in place of CMake's stock flags, which would
# add -DNDEBUG (the program's checks stay on in every build) and another
# level. A tree configured before, which holds CMake's stock flags in its
# cache, is given the defaults too, so that its compiles stay as they were;
# flags given on the command line that are exactly CMake's stock ones are
# therefore taken for these defaults.
#
# Debug builds every target at its flags' level. The optimised build types
# take each C++ target's level from one place, its KELVARA_OPTIMISATION
# property (kelvara_optimisation in cmake/Modules.cmake), and the level of
# the flags where the target sets none: the flags' -O is moved onto each
# compile, so that a compile carries exactly one level. MinSizeRel keeps its
# level but for the targets set to 0 (the tests).
set(kelvara_default_cxx_flags_DEBUG "-O0 -g")
set(kelvara_default_cxx_flags_RELWITHDEBINFO "-O2 -g")
set(kelvara_default_cxx_flags_RELEASE "-O2")
set(kelvara_default_cxx_flags_MINSIZEREL "-Os")
foreach(type DEBUG RELWITHDEBINFO RELEASE MINSIZEREL)
  string(STRIP "${CMAKE_CXX_FLAGS_${type}_INIT}" stock)
  if("${CMAKE_CXX_FLAGS_${type}}" STREQUAL "${stock}")
    set(CMAKE_CXX_FLAGS_${type} "${kelvara_default_cxx_flags_${type}}" CACHE STRING
        "Flags used by the C++ compiler during ${type} builds." FORCE)
  endif()
endforeach()

set(kelvara_level "$<TARGET_PROPERTY:KELVARA_OPTIMISATION>")
foreach(config RelWithDebInfo Release MinSizeRel)
  string(TOUPPER "${config}" type)
  # The last -O of the flags is the one the compiler would take; -O alone
  # is -O1.
  set(flags " ${CMAKE_CXX_FLAGS_${type}} ")
  string(REGEX MATCHALL "[ \t]-O[^ \t]*" found "${flags}")
  set(level "")
  if(found)
    list(GET found -1 last)
    string(STRIP "${last}" last)
    string(SUBSTRING "${last}" 2 -1 level)
    if(level STREQUAL "")
      set(level 1)
    endif()
    # Again while one is left: a match takes the blank before the next.
    while(flags MATCHES "[ \t]-O[^ \t]*[ \t]")
      string(REGEX REPLACE "[ \t]-O[^ \t]*[ \t]" " " flags "${flags}")
    endwhile()
    string(STRIP "${flags}" flags)
    # Seen by this configuration's compiles only; the cache keeps the
    # flags as given.
    set(CMAKE_CXX_FLAGS_${type} "${flags}")
  endif()
  if(config STREQUAL "MinSizeRel")
    set(chosen "$<IF:$<STREQUAL:${kelvara_level},0>,0,${level}>")
  else()
    set(chosen "$<IF:$<STREQUAL:${kelvara_level},>,${level},${kelvara_level}>")
  endif()
  # No level where neither the flags nor the target name one: the
  # compiler's own.
  add_compile_options(
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:${config}>,$<NOT:$<STREQUAL:${chosen},>>>:-O${chosen}>")
endforeach()
