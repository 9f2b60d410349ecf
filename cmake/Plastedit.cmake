# Strict warnings for the project's own targets.
function(plastedit_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Werror=return-type)
endfunction()

# Adds a GoogleTest suite: plastedit_add_test(name SOURCES ... LIBS ... [QT])
# A QT suite gets the offscreen platform and its own main.
function(plastedit_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  plastedit_warnings(${name})
  find_package(GTest REQUIRED)
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest plastedit_qt_test_main)
    set(env "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    set(env "")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "${env}"
    DISCOVERY_TIMEOUT 30)
endfunction()
