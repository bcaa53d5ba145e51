// Holds nothing: the target built from it makes the test programs' shared
// precompiled header (see kelvara_test_header in cmake/Modules.cmake).
