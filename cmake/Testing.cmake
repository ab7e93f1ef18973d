# GoogleTest from Debian's source package, built with our own compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# Every test program labelled "threads" (the reader, the applies, the settings lock):
# what the ThreadSanitizer build of scripts/test builds and runs.
add_custom_target(threaded_tests)

# tremo_add_gtest(name [SERIAL] [TIMEOUT s] [LOCK resource] SOURCES... LIBS... [LABELS...]):
# one test program; every case becomes a CTest test with a time limit of 120 s unless
# told. SERIAL: its cases run while no other test runs (they measure what the whole Wine
# prefix shares). LOCK: no two tests holding that resource run at once (they use named
# objects or window titles of the prefix).
function(tremo_add_gtest name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT;LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tremo_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  if(WIN32)
    target_link_options(${name} PRIVATE -static)
  endif()
  set(labels ${T_LABELS})
  if("threads" IN_LIST labels)
    add_dependencies(threaded_tests ${name})
  endif()
  if(WIN32)
    list(APPEND labels wine)
  else()
    list(APPEND labels native)
  endif()
  set(timeout 120)
  if(T_TIMEOUT)
    set(timeout ${T_TIMEOUT})
  endif()
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  set(lock "")
  if(T_LOCK)
    set(lock RESOURCE_LOCK ${T_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT ${timeout} RUN_SERIAL ${serial} ${lock})
endfunction()

# tremo_add_screen_test(NAME name COMMAND command... [TIMEOUT seconds] [LABELS ...]): a
# Windows test that takes screenshots, moves the pointer or types (xdotool). It runs in
# a Wine session of its own (scripts/lib/screen-session: a private Xvfb display and a
# fresh prefix), so no window of a test running beside it can show up in its pictures
# or take its input. The command finds DISPLAY and WINEPREFIX set; Windows programs are
# run with scripts/lib/wine-run. Tests that run through scripts/sim with a SIM_DIR of
# their own get a display of their own already.
function(tremo_add_screen_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "COMMAND;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  # The whole session, its display and prefix included, ends itself before CTest would
  # kill it, so nothing is left running.
  math(EXPR limit "${T_TIMEOUT} - 40")
  add_test(NAME ${T_NAME}
    COMMAND ${CMAKE_COMMAND} -E env SESSION_SECONDS=${limit}
      bash ${PROJECT_SOURCE_DIR}/scripts/lib/screen-session ${T_NAME} ${CMAKE_BINARY_DIR} ${T_COMMAND})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "wine;screen;${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()
