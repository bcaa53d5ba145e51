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
  set_target_properties(kelvara_${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Nothing interposes the engine's functions, so calls inside the library
  # may be bound and inlined as in a static build.
  target_compile_options(kelvara_${name}_objects PRIVATE -fno-semantic-interposition)
  target_include_directories(kelvara_${name}_objects PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kelvara_${name}_objects PUBLIC kelvara_flags ${ARG_DEPS})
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

#   kelvara_test(<name> DEPS <targets>...)
# builds every .cpp in the calling folder into test_<name>, registered with CTest.
function(kelvara_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE kelvara_flags kelvara_test_support ${ARG_DEPS}
    GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    KELVARA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    KELVARA_RESOURCES="${PROJECT_SOURCE_DIR}/resources"
    KELVARA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "KELVARA_TEST=1")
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
