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

# vel_add_library(<name> [LIBS <targets...>])
# One library per source folder: every .cpp/.h/.ui/.qrc file of the calling folder is part of it.
# The folder's parent (src/) is the include root, so code includes "foundation/ReturnMessages.h".
function(vel_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  vel_autogen_follows(${name} ${_sources})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# vel_add_test(<name> SOURCES <files...> LIBS <targets...> LABEL <subsystem> [TIMEOUT <s>])
# A QtTest suite registered with CTest. It runs through tests/tools/run-test.sh, which gives it a
# fresh HOME/XDG_* folder and the offscreen platform, so saved settings never leak between tests.
function(vel_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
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
  if(VEL_SANITIZE STREQUAL "thread")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/tools/tsan.supp")
  endif()
endfunction()

# vel_add_test_dir(<label> LIBS <targets...>)
# Every tst_*.cpp of the calling folder becomes one suite of that label.
function(vel_add_test_dir label)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    vel_add_test(${label}_${_n} SOURCES ${_t} LIBS ${ARG_LIBS} LABEL ${label})
  endforeach()
endfunction()
