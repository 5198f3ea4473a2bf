# Helpers shared by every folder of the program and its tests.

# vel_autogen_follows(<target> <files...>)
# A file added to a globbed folder after the first build must rerun moc/uic, but the autogen step of
# a Ninja build only watches the files it saw the first time (a new form's ui_*.h would never be
# generated in an existing build folder). When the folder's file list changed since the last
# configure, drop the autogen stamp so the step runs again.
function(vel_autogen_follows target)
  set(_list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" _now "${ARGN}")
  set(_before "")
  if(EXISTS ${_list_file})
    file(READ ${_list_file} _before)
  endif()
  if(NOT _now STREQUAL _before)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${_list_file} "${_now}")
  endif()
endfunction()

# vel_add_library(<name> [RECURSE] [LIBS <targets...>])
# One library per source folder: every .cpp/.h/.ui/.qrc file of the calling folder is part of it.
# With RECURSE the files of its subfolders are part of it too, except those of a subfolder that has
# a CMakeLists.txt of its own (a target of its own, e.g. src/probe/connection/).
# The folder's parent (src/) is the include root, so code includes "foundation/messages/ReturnMessages.h".
function(vel_add_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "LIBS" ${ARGN})
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(_patterns ${_dir}/*.cpp ${_dir}/*.h ${_dir}/*.ui ${_dir}/*.qrc)
  if(ARG_RECURSE)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${_patterns})
    file(GLOB_RECURSE _own_targets CONFIGURE_DEPENDS ${_dir}/*/CMakeLists.txt)
    foreach(_cm ${_own_targets})
      get_filename_component(_sub ${_cm} DIRECTORY)
      set(_kept "")
      foreach(_s ${_sources})
        string(FIND "${_s}" "${_sub}/" _at)
        if(NOT _at EQUAL 0)
          list(APPEND _kept ${_s})
        endif()
      endforeach()
      set(_sources ${_kept})
    endforeach()
  else()
    file(GLOB _sources CONFIGURE_DEPENDS ${_patterns})
  endif()
  list(SORT _sources)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  set(_ui_dirs ${_dir})
  foreach(_s ${_sources})
    if(_s MATCHES "\\.ui$")
      get_filename_component(_ui_dir ${_s} DIRECTORY)
      list(APPEND _ui_dirs ${_ui_dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _ui_dirs)
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS "${_ui_dirs}")
  vel_autogen_follows(${name} ${_sources})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# The test library kills a test function after five minutes of its own (QTEST_FUNCTION_TIMEOUT, in
# milliseconds, widens that). A suite whose CTest time-out is longer gets a function time-out half a
# minute short of its CTest one: a function that a busy machine slows down runs on about as long as
# the suite may, and one that hangs is still named by the library before CTest kills the suite.
# Called at the end of the suite's folder, so a TIMEOUT set there after vel_add_test counts too.
function(_vel_widen_function_timeout name)
  get_test_property(${name} TIMEOUT _timeout)
  if(_timeout GREATER 300)
    math(EXPR _ms "(${_timeout} - 30) * 1000")
    if(_ms LESS 300000)
      set(_ms 300000)
    endif()
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION "QTEST_FUNCTION_TIMEOUT=set:${_ms}")
  endif()
endfunction()

# vel_add_test(<name> SOURCES <files...> LIBS <targets...> LABEL <subsystem> [TIMEOUT <s>])
# A QtTest suite registered with CTest. Each suite makes a fresh HOME/XDG_* folder of its own and
# takes the offscreen platform before main (tests/support/OwnTestHome.cpp, target vel_test_home),
# so saved settings never leak between tests nor touch the user's, however the suite is started.
# CTest runs it through tests/tools/run-test.sh, which also cleans up after a crash. A CTest
# time-out above five minutes widens the test library's own per-function one to match.
function(vel_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:vel_test_home>)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt5::Test)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
      VEL_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
      VEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/run-test.sh $<TARGET_FILE:${name}>)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT})
  # (a deferred call reads its arguments when it runs: the name goes in as text)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _vel_widen_function_timeout [[${name}]])")
  if(VEL_SANITIZE STREQUAL "thread")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/tools/tsan.supp ignore_noninstrumented_modules=1")
  elseif(VEL_SANITIZE STREQUAL "address")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/tools/lsan.supp")
  endif()
endfunction()

# vel_add_test_dir(<label> [TIMEOUT <s>] LIBS <targets...>)
# Every tst_*.cpp of the calling folder becomes one suite of that label.
function(vel_add_test_dir label)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    vel_add_test(${label}_${_n} SOURCES ${_t} LIBS ${ARG_LIBS} LABEL ${label} TIMEOUT "${ARG_TIMEOUT}")
  endforeach()
endfunction()

# The CTest time-out of the suites that run GHDL, Icarus or Verilator on generated sources. On a
# quiet machine the slowest takes about 90 s (the whole-core simulations), but their many tool runs
# slow down most where the machine is busy (one took 66 s quiet and 235 s with 2.5 times as many
# jobs as cores), and ./test.sh runs as many suites at once as there are cores. Forty minutes is
# reached by a hang only; each GHDL step has its own time-out besides (GhdlBench::StepTimeoutMs).
set(VEL_HDL_TOOL_TIMEOUT 2400)
