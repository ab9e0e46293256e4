# Shared build settings for every target of the project.

set(CHRONELL_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
set(CHRONELL_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

function(chronell_target_defaults target)
  target_compile_options(${target} PRIVATE ${CHRONELL_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  if(CHRONELL_SANITIZE)
    target_compile_options(${target} PRIVATE ${CHRONELL_SANITIZERS})
    target_link_options(${target} PRIVATE ${CHRONELL_SANITIZERS})
  endif()
endfunction()

# chronell_library(NAME <lib> DEPS <targets...>)
# One library per subsystem folder: src/<lib>/*.cpp, includes carry the layer ("util/Decimal.h").
function(chronell_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources MATCHES "\\.cpp")
    return() # a layer that has no code yet
  endif()
  add_library(chronell_${ARG_NAME} STATIC ${sources})
  target_include_directories(chronell_${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(chronell_${ARG_NAME} PUBLIC ${ARG_DEPS})
  chronell_target_defaults(chronell_${ARG_NAME})
endfunction()

# chronell_tests(DIR <folder under tests/> DEPS <targets...> [GUI | WIDGETS])
# Every *Test.cpp of the folder becomes one test program, so one broken file never hides the others.
# GUI: the programs run under a QGuiApplication (fonts, painting), on the offscreen platform.
# WIDGETS: under a QApplication, for tests of windows and their controls.
function(chronell_tests)
  cmake_parse_arguments(ARG "GUI;WIDGETS" "DIR" "DEPS" ${ARGN})
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep})
      return() # the layer under test has no code yet
    endif()
  endforeach()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*Test.cpp)
  file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  foreach(source ${test_sources})
    get_filename_component(stem ${source} NAME_WE)
    set(target ${ARG_DIR}_${stem})
    add_executable(${target} ${source} ${support_sources})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} Qt6::Core GTest::gtest GTest::gmock)
    # Fixtures are found from here, not from __FILE__, which the compiler cache may make relative.
    target_compile_definitions(${target} PRIVATE CHRONELL_TESTS_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    if(ARG_GUI)
      target_link_libraries(${target} PRIVATE Qt6::Gui)
      target_compile_definitions(${target} PRIVATE CHRONELL_TEST_GUI_APPLICATION)
    endif()
    if(ARG_WIDGETS)
      target_link_libraries(${target} PRIVATE Qt6::Widgets Qt6::Test)
      target_compile_definitions(${target} PRIVATE CHRONELL_TEST_WIDGETS_APPLICATION)
    endif()
    chronell_target_defaults(${target})
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${ARG_DIR}.")
  endforeach()
endfunction()
