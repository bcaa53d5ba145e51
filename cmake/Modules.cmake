# The engine's sources share one precompiled header of the standard headers
# and base types most of them include: parsing those was a third of each
# engine compile. A precompiled header is the compiler's own state after
# reading the same text, so the engine's code is the same with or without
# it (its objects' disassembly was compared function by function when this
# was introduced) as long as the header is compiled exactly as the sources
# that use it: its owner has the modules' settings and optimisation level,
# with the definitions the base module gives them (spdlog's), and is linked
# into nothing. The per-pass modules, compiled at another level, have an
# owner of their own (kelvara_per_pass_module).
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON checks that each source includes
# what it uses.
#   kelvara_engine_header()  (before the first kelvara_module)
set(KELVARA_ENGINE_HEADERS
  <algorithm> <array> <cmath> <functional> <memory> <mutex> <optional> <span>
  <string> <string_view> <tuple> <unordered_map> <variant> <vector>
  [["core/base/errors.h"]] [["core/base/value.h"]])
function(kelvara_engine_header_owner target level)
  set(src ${PROJECT_BINARY_DIR}/engine_precompiled_header.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Holds nothing: see kelvara_engine_header in cmake/Modules.cmake.\n")
  add_library(${target} OBJECT ${src})
  kelvara_engine_settings(${target})
  kelvara_optimisation(${target} "${level}")
  target_link_libraries(${target} PRIVATE kelvara_flags spdlog::spdlog)
  target_precompile_headers(${target} PRIVATE ${KELVARA_ENGINE_HEADERS})
endfunction()
function(kelvara_engine_header)
  kelvara_engine_header_owner(kelvara_engine_pch "")
endfunction()

#   kelvara_optimisation(<target> <level>)
# the one setting of a target's optimisation level in the optimised build
# types: 0 to 3, or empty for the build type's own (see cmake/BuildFlags.cmake).
function(kelvara_optimisation target level)
  set_target_properties(${target} PROPERTIES KELVARA_OPTIMISATION "${level}")
endfunction()

# The settings every engine object is compiled with.
function(kelvara_engine_settings target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Nothing interposes the engine's functions, so calls inside the library
  # may be bound and inlined as in a static build.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# Each folder of the engine is one module: its objects are compiled once,
# position-independent, and go both into the module's own static library
# (so that a module and its tests build without the rest of the tree) and
# into the one shared engine library, libkelvara_core.so (see
# kelvara_engine_library). Programs and run-time modules link only the shared
# library, so a process holds exactly one copy of the engine's process-wide
# state whatever loads it. Never link a module's static library and
# kelvara_core into the same program: that would make two copies.
#   kelvara_module(<name> [DEPS <targets>...])
# compiles every .cpp in the calling folder into kelvara_<name>.
function(kelvara_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(kelvara_${name}_objects OBJECT ${srcs})
  kelvara_engine_settings(kelvara_${name}_objects)
  target_link_libraries(kelvara_${name}_objects PUBLIC kelvara_flags ${ARG_DEPS})
  target_precompile_headers(kelvara_${name}_objects REUSE_FROM kelvara_engine_pch)
  add_library(kelvara_${name} STATIC $<TARGET_OBJECTS:kelvara_${name}_objects>)
  target_include_directories(kelvara_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kelvara_${name} PUBLIC kelvara_flags ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY KELVARA_MODULES kelvara_${name})
  foreach(dep ${ARG_DEPS})
    if(NOT dep MATCHES "^kelvara_")
      set_property(GLOBAL APPEND PROPERTY KELVARA_MODULE_LIBS ${dep})
    endif()
  endforeach()
endfunction()

#   kelvara_per_pass_module(<name>)  (after its kelvara_module)
# marks a module whose loops run at every pass of a solve: it is compiled
# at -O3, which vectorises the node loops that -O2 leaves scalar for want of
# an alias check. Each element is still the same IEEE operation on the same
# operands, and no sum or extremum is reordered (that needs
# -fassociative-math, which kelvara_flags forbids), so no value changes.
# Only these: elsewhere -O3 buys nothing and GCC 12 reports false string
# overflows there.
# Their precompiled header is one of their own, compiled at -O3 as they
# are: code compiled at one level against a header compiled at another is
# not the code either level gives alone.
function(kelvara_per_pass_module name)
  if(NOT TARGET kelvara_per_pass_pch)
    kelvara_engine_header_owner(kelvara_per_pass_pch 3)
  endif()
  kelvara_optimisation(kelvara_${name}_objects 3)
  set_target_properties(kelvara_${name}_objects PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM kelvara_per_pass_pch)
  add_dependencies(kelvara_${name}_objects kelvara_per_pass_pch)
endfunction()

#   kelvara_engine_library()
# builds kelvara_core, the shared library of every module declared so far.
function(kelvara_engine_library)
  get_property(modules GLOBAL PROPERTY KELVARA_MODULES)
  get_property(libs GLOBAL PROPERTY KELVARA_MODULE_LIBS)
  list(REMOVE_DUPLICATES libs)
  add_library(kelvara_core SHARED)
  foreach(m ${modules})
    target_sources(kelvara_core PRIVATE $<TARGET_OBJECTS:${m}_objects>)
  endforeach()
  target_include_directories(kelvara_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kelvara_core PUBLIC kelvara_flags ${libs} kelvara_lapack)
  target_link_options(kelvara_core PRIVATE ${KELVARA_SHARED_LINK_CHECK})
  set_target_properties(kelvara_core PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib
    INSTALL_RPATH "")
endfunction()

# Test sources are compiled without optimisation, which halves their compile
# time; the engine's own objects keep the build type's (Debug keeps its own,
# which the sanitizer build sets). This changes no value a test computes, nor
# any engine code inlined from headers into a test: on x86-64 each double
# operation is one SSE2 instruction rounded to double at every level,
# kelvara_flags forbids contraction and fast-math, and the one thing -O2 adds
# is evaluating libm calls whose arguments it has made constant, correctly
# rounded; glibc returns the same bits for every such call in the tests
# (checked when this was introduced).
# Split debug information keeps the test programs' links small.
# The tests share one precompiled header, made by kelvara_test_header with
# these same settings: a precompiled header is only used by sources compiled
# as it was. Configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check
# that each test source includes what it uses.
#   kelvara_test_settings(<target>)
function(kelvara_test_settings target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    KELVARA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    KELVARA_RESOURCES="${PROJECT_SOURCE_DIR}/resources"
    KELVARA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  kelvara_optimisation(${target} 0)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-gsplit-dwarf>)
endfunction()

#   kelvara_test_header()
# makes kelvara_test_pch, the owner of the tests' precompiled header: the
# headers most tests include, of which the base layer's change seldom. More
# headers made no test faster. Compiled like the tests, with the definitions
# the engine's libraries give them; linked into nothing.
function(kelvara_test_header)
  add_library(kelvara_test_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/support/precompiled_header.cpp)
  kelvara_test_settings(kelvara_test_pch)
  target_link_libraries(kelvara_test_pch PRIVATE kelvara_flags kelvara_base GTest::gtest GTest::gmock)
  target_precompile_headers(kelvara_test_pch PRIVATE
    <cmath> <gtest/gtest.h> [["core/base/errors.h"]] [["core/base/value.h"]])
endfunction()

#   kelvara_test(<name> [OWN_HEADER] DEPS <targets>... [OWN_ALLOCATOR <sources>...]
#                [THREADED <suites>...] [FIXTURES <fixture>])
# builds every .cpp in the calling folder into test_<name>, registered with
# CTest; with OWN_HEADER the caller gives the test its own precompiled header
# in place of the shared one. OWN_ALLOCATOR names the sources that replace
# the global operator new and delete: a ThreadSanitizer build leaves them
# out, because its runtime defines those operators too and the test program
# would not link. A program whose DEPS name kelvara_gui or kelvara_api runs
# whole under ThreadSanitizer (see kelvara_threaded_programs). Elsewhere
# THREADED names the test suites that drive threads: their tests carry the
# CTest label "threads", which scripts/tsan runs under ThreadSanitizer
# (tools/check_threaded_suites.py finds a suite that starts a thread and is
# not named here). A name no source defines stops the configuration.
# FIXTURES names the CTest fixture each of its tests needs set up first.
function(kelvara_test name)
  cmake_parse_arguments(ARG "OWN_HEADER" "FIXTURES" "DEPS;OWN_ALLOCATOR;THREADED" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(own ${ARG_OWN_ALLOCATOR})
    if(NOT ${CMAKE_CURRENT_SOURCE_DIR}/${own} IN_LIST srcs)
      message(FATAL_ERROR "test_${name}: OWN_ALLOCATOR names ${own}, which is not a source of the folder")
    endif()
    if(KELVARA_SANITIZE MATCHES "thread")
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${own})
    endif()
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  # Tests are compiled without optimisation, so a test batch's time goes
  # almost all to what its sources share: larger batches pay here.
  set_target_properties(test_${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  kelvara_test_settings(test_${name})
  target_link_libraries(test_${name} PRIVATE kelvara_flags kelvara_test_support ${ARG_DEPS}
    GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT ARG_OWN_HEADER)
    target_precompile_headers(test_${name} REUSE_FROM kelvara_test_pch)
  endif()
  # A program of the window or the live pipe runs whole under ThreadSanitizer
  # (see kelvara_threaded_programs): each test is labelled as it is
  # discovered, whatever its name holds.
  kelvara_tsan_left_out(test_${name} left_out suites_left_out)
  set(labels "")
  if(NOT left_out AND ("kelvara_gui" IN_LIST ARG_DEPS OR "kelvara_api" IN_LIST ARG_DEPS))
    set(labels LABELS threads)
    set_target_properties(test_${name} PROPERTIES KELVARA_TSAN_WHOLE ON)
  endif()
  if(ARG_FIXTURES)
    list(APPEND labels FIXTURES_REQUIRED ${ARG_FIXTURES})
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "KELVARA_TEST=1" ${labels}
    TEST_LIST test_${name}_TESTS)
  if(labels AND suites_left_out)
    kelvara_label_left_out(test_${name} ${suites_left_out})
  endif()
  if(ARG_THREADED)
    kelvara_label_threaded(test_${name} "${srcs}" ${ARG_THREADED})
  endif()
endfunction()

# Gives the tests of the suites named the label "threads", once CTest has
# read the tests discovered in the program (an include run after the
# discovery's own), and checks that the program's sources define each suite.
function(kelvara_label_threaded target srcs)
  set(suites ${ARGN})
  set(defined "")
  foreach(src ${srcs})
    file(STRINGS ${src} heads REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    foreach(head ${heads})
      string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+).*" "\\1" suite "${head}")
      list(APPEND defined ${suite})
    endforeach()
  endforeach()
  foreach(suite ${suites})
    if(NOT suite IN_LIST defined)
      message(FATAL_ERROR "${target}: THREADED names ${suite}, which no source of ${CMAKE_CURRENT_SOURCE_DIR} defines")
    endif()
  endforeach()
  list(JOIN suites "|" alternatives)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_threaded.cmake)
  file(WRITE ${script}
    "foreach(test IN LISTS ${target}_TESTS)\n"
    "  if(test MATCHES \"^([A-Za-z0-9_]+/)?(${alternatives})\\\\.\")\n"
    "    set_tests_properties(\"\${test}\" PROPERTIES LABELS threads)\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  set_property(GLOBAL APPEND PROPERTY KELVARA_THREADED_TEST_PROGRAMS ${target})
endfunction()

# The test programs of the window (each that links kelvara_gui) and of the
# scripting layer that holds the live pipe's client (each that links
# kelvara_api itself) run under ThreadSanitizer whole: the window's threads
# are started through its background worker, its pools and the pipe, far
# from what a test's body shows, so every test of such a program gets the
# label "threads" (kelvara_test), except in the programs, or suites of a
# program, tools/tsan_left_out.txt names, each with its reason. Elsewhere
# the suites named THREADED carry it.
#   kelvara_tsan_left_out(<target> <whole var> <suites var>)
# sets <whole var> to whether the list leaves the program out whole, and
# <suites var> to the suites of it the list leaves out.
function(kelvara_tsan_left_out target whole_var suites_var)
  set(list_file ${PROJECT_SOURCE_DIR}/tools/tsan_left_out.txt)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} entries REGEX "^[^# \t]")
  set(whole FALSE)
  set(suites "")
  # A line names a program alone (left out whole) or a program and suites
  # of it (the rest of the program runs), then a colon and the reason.
  foreach(entry ${entries})
    string(REGEX REPLACE ":.*" "" names "${entry}")
    separate_arguments(names UNIX_COMMAND "${names}")
    list(POP_FRONT names program)
    if(program STREQUAL target)
      if(names)
        list(APPEND suites ${names})
      else()
        set(whole TRUE)
      endif()
    endif()
  endforeach()
  set(${whole_var} ${whole} PARENT_SCOPE)
  set(${suites_var} ${suites} PARENT_SCOPE)
endfunction()

# Gives the tests of the suites named the label "tsan_left_out" beside
# "threads" (a label CTest adds to, never takes away), once CTest has read
# the tests discovered in the program; scripts/tsan leaves them out.
function(kelvara_label_left_out target)
  list(JOIN ARGN "|" alternatives)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_tsan_left_out.cmake)
  file(WRITE ${script}
    "foreach(test IN LISTS ${target}_TESTS)\n"
    "  if(test MATCHES \"^([A-Za-z0-9_]+/)?(${alternatives})\\\\.\")\n"
    "    set_tests_properties(\"\${test}\" PROPERTIES LABELS tsan_left_out)\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# The build's folders from `root` down, each before the folders it holds,
# in the order CMake added them.
#   kelvara_folders_below(<root> <out_var>)
function(kelvara_folders_below root out_var)
  set(found "")
  set(dirs ${root})
  while(dirs)
    list(POP_FRONT dirs dir)
    list(APPEND found ${dir})
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Writes <build>/threaded_test_programs.txt, the programs holding tests
# labelled "threads", one a line (what scripts/tsan builds), and
# <build>/test_programs.tsv: each test program (an executable under tests/
# named test_...), its folder, which of the two libraries it links (window,
# pipe or -), how it runs under ThreadSanitizer (whole, left out, suites or
# -), its file and the suites left out of a program run whole (or -),
# which tools/check_threaded_suites.py --build reads.
#   kelvara_threaded_programs()  (after every test is declared)
function(kelvara_threaded_programs)
  get_property(threaded GLOBAL PROPERTY KELVARA_THREADED_TEST_PROGRAMS)
  set(rows "")
  kelvara_folders_below(${PROJECT_SOURCE_DIR}/tests dirs)
  foreach(dir ${dirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "EXECUTABLE" OR NOT target MATCHES "^test_")
        continue()
      endif()
      get_target_property(libs ${target} LINK_LIBRARIES)
      set(reaches "-")
      if(kelvara_gui IN_LIST libs)
        set(reaches window)
      elseif(kelvara_api IN_LIST libs)
        set(reaches pipe)
      endif()
      kelvara_tsan_left_out(${target} left_out suites_left_out)
      get_target_property(whole ${target} KELVARA_TSAN_WHOLE)
      set(runs "-")
      set(but "-")
      if(whole)
        set(runs whole)
        list(APPEND threaded ${target})
        if(suites_left_out)
          list(JOIN suites_left_out "," but)
        endif()
      elseif(left_out AND NOT reaches STREQUAL "-")
        set(runs "left out")
      elseif(target IN_LIST threaded)
        set(runs suites)
      endif()
      file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
      list(APPEND rows "${target}\t${folder}\t${reaches}\t${runs}\t$<TARGET_FILE:${target}>\t${but}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES threaded)
  list(JOIN threaded "\n" lines)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/threaded_test_programs.txt CONTENT "${lines}\n")
  list(JOIN rows "\n" table)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/test_programs.tsv CONTENT "${table}\n")
endfunction()

# Adds every sub-folder of the calling folder that has a CMakeLists.txt.
function(kelvara_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A unity build compiles each folder's sources in batches of their own: a
# source shares a batch only with sources of its own folder (at most the
# target's UNITY_BUILD_BATCH_SIZE of them, the folder split evenly), so a
# source added or removed changes its folder's batches alone and the other
# batches stay as they were, for the compiler cache too; and file-local
# names need differ only between the sources of one folder. A folder of one
# source compiles it on its own. Sources that define helpers under the same
# names as their folder's neighbours are compiled on their own as well;
# cmake/unity_excluded.txt lists them, one path per line relative to the
# project. The batches are written to <build>/unity_batches.txt (a batch's
# name and a source on each line) also when the build compiles each source
# on its own, so that tools/check_unity_batches.py checks them in any build.
#   kelvara_unity_batches()  (after every target is declared)
function(kelvara_unity_batches)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unity_excluded.txt excluded REGEX "^[^#]")
  list(TRANSFORM excluded PREPEND ${PROJECT_SOURCE_DIR}/)
  # A change to the list changes the batches: the build configures again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/cmake/unity_excluded.txt)
  set_property(GLOBAL PROPERTY KELVARA_UNITY_BATCHES "")
  kelvara_folders_below(${PROJECT_SOURCE_DIR} dirs)
  foreach(dir ${dirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        kelvara_unity_by_folder(${target} "${excluded}")
      endif()
    endforeach()
  endforeach()
  get_property(batches GLOBAL PROPERTY KELVARA_UNITY_BATCHES)
  list(JOIN batches "\n" batches)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/unity_batches.txt CONTENT "${batches}\n")
endfunction()

# Puts the sources of one target into batches by folder (see above); the
# sources in `excluded` (absolute paths) get no batch.
function(kelvara_unity_by_folder target excluded)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT size OR size LESS 1)
    set(size 8)
  endif()
  set(folders "")
  foreach(src ${sources})
    if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(cpp|cxx|cc|c)$")
      continue()
    endif()
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${source_dir})
    if(src IN_LIST excluded)
      continue()
    endif()
    # CMake compiles a source with flags of its own on its own.
    set(own "")
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(value ${src} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(own ${property})
      endif()
    endforeach()
    if(own)
      continue()
    endif()
    get_filename_component(folder ${src} DIRECTORY)
    file(RELATIVE_PATH key ${PROJECT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${key}" key)
    if(NOT key IN_LIST folders)
      list(APPEND folders ${key})
      set(in_${key} "")
    endif()
    list(APPEND in_${key} ${src})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  foreach(key ${folders})
    list(LENGTH in_${key} count)
    if(count LESS 2)
      continue()
    endif()
    # ceil(count / size) batches, the sources dealt out in order and evenly.
    math(EXPR batches "(${count} + ${size} - 1) / ${size}")
    set(i 0)
    foreach(src ${in_${key}})
      math(EXPR batch "${i} * ${batches} / ${count}")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP ${key}_${batch})
      set_property(GLOBAL APPEND PROPERTY KELVARA_UNITY_BATCHES "${target}/${key}_${batch}\t${src}")
      math(EXPR i "${i} + 1")
    endforeach()
  endforeach()
endfunction()
