# Helpers that keep every subsystem's build file to a few lines.

# tw_core_library(NAME SOURCES ... DEPS ...): a core library (no Qt) that joins
# tidewing_core. Headers are included as "subsystem/file.h" from src/.
function(tw_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TIDEWING_CORE_LIBRARIES ${name})
endfunction()

# tw_ui_library(NAME SOURCES ... DEPS ...): a library of Qt windows.
function(tw_ui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  set_property(GLOBAL APPEND PROPERTY TIDEWING_UI_LIBRARIES ${name})
endfunction()

# tw_test(NAME SOURCES ... LIBS ... [LABELS ...] [QT] [WRAPPER SCRIPT]): one
# GoogleTest program, registered with CTest as one test. QT tests run on the
# offscreen platform. A WRAPPER (a script of tests/peers) runs the program
# inside the environment it makes; its exit code 77 counts as skipped.
function(tw_test name)
  cmake_parse_arguments(ARG "QT" "WRAPPER" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_WRAPPER)
    add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(env "TIDEWING_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
