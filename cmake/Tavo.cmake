# Helpers shared by every folder's CMakeLists.txt.

# tavo_add_gtest(<name> SOURCES ... [LIBS ...])
# A GoogleTest program in the folder's tests/, each case its own CTest test.
function(tavo_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp PROPERTIES
    COMPILE_DEFINITIONS "TAVO_TEST_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\";TAVO_TEST_BUILD_DIR=\"${PROJECT_BINARY_DIR}\"")
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  # TAVO_SOURCE_DIR, TAVO_BUILD_DIR and QT_QPA_PLATFORM come from
  # TestEnvironment.cpp: gtest_discover_tests passes on one variable only.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    TEST_PREFIX "${name}."
    PROPERTIES TIMEOUT 300)
endfunction()

# tavo_add_qtest(<name> SOURCES ... [LIBS ...])
# A Qt Test program (widgets, event loop); one CTest test. Its bound is the
# test's TIMEOUT: Qt Test's own watchdog (five minutes) can miss the change
# from one short test function to the next on a busy machine and end a
# program that runs longer than that in all, so it is set past any TIMEOUT.
function(tavo_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/QtTestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TAVO_BUILD_DIR=${CMAKE_BINARY_DIR};QTEST_FUNCTION_TIMEOUT=3600000"
    TIMEOUT 300)
endfunction()

# tavo_suite_program(<target> <file name>)
# Puts a program into the install folder under the name the launcher knows.
function(tavo_suite_program target file_name)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${file_name}
    RUNTIME_OUTPUT_DIRECTORY ${TAVO_SUITE_DIR})
endfunction()

# tavo_suite_file(<source> [<name in the suite>])
# Copies a data file into the install folder at build time.
function(tavo_suite_file source)
  get_filename_component(src ${source} ABSOLUTE)
  if(ARGC GREATER 1)
    set(name ${ARGV1})
  else()
    get_filename_component(name ${source} NAME)
  endif()
  string(MAKE_C_IDENTIFIER "suite_${name}" tgt)
  add_custom_command(OUTPUT ${TAVO_SUITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${TAVO_SUITE_DIR}/${name}
    DEPENDS ${src})
  add_custom_target(${tgt} ALL DEPENDS ${TAVO_SUITE_DIR}/${name})
endfunction()

# tavo_add_fuzzer(<name> SOURCES ... [LIBS ...])
# A libFuzzer harness in a folder's fuzz/, built only with -DTAVO_FUZZ=ON
# (clang; everything then builds with AddressSanitizer and UBSan). Run it as
# build-fuzz/<folder>/fuzz/<name> [corpus folder] -max_total_time=600.
function(tavo_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
