# Each folder of the engine is one static library, so that a module and its
# tests build without the rest of the tree.
#   kelvara_module(<name> [DEPS <targets>...])
# compiles every .cpp in the calling folder into kelvara_<name>.
function(kelvara_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(kelvara_${name} STATIC ${srcs})
  target_include_directories(kelvara_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(kelvara_${name} PRIVATE ${KELVARA_CXX_FLAGS})
  target_link_libraries(kelvara_${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY KELVARA_MODULES kelvara_${name})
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
  target_compile_options(test_${name} PRIVATE ${KELVARA_CXX_FLAGS})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    KELVARA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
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
