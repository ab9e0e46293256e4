# Shared build settings for every target of the project.

set(CHRONELL_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
set(CHRONELL_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
set(CHRONELL_THREAD_SANITIZER -fsanitize=thread -fno-omit-frame-pointer)

function(chronell_target_defaults target)
  target_compile_options(${target} PRIVATE ${CHRONELL_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  if(CHRONELL_SANITIZE)
    target_compile_options(${target} PRIVATE ${CHRONELL_SANITIZERS})
    target_link_options(${target} PRIVATE ${CHRONELL_SANITIZERS})
  elseif(CHRONELL_SANITIZE_THREADS)
    target_compile_options(${target} PRIVATE ${CHRONELL_THREAD_SANITIZER})
    target_link_options(${target} PRIVATE ${CHRONELL_THREAD_SANITIZER})
  endif()
endfunction()

# A layer's headers are reachable only through the layers it links: each library puts its own folder
# on the include path (as "<layer>/...", through a link in the build tree), never the whole of src/,
# and passes it on to the layers above. So a store file that includes a model header does not compile.
function(chronell_layer_headers target layer)
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# chronell_library(NAME <lib> DEPS <targets...> [EXCLUDE <files...>])
# One library per layer folder: src/<lib>/*.cpp, includes carry the layer ("util/Decimal.h"). A layer
# that has no code yet is a library of headers alone. src/CMakeLists.txt adds the layers from the
# bottom up, so a layer may link only layers that exist when it is added: a link upwards, and with
# it a cycle, stops the configuration.
function(chronell_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;EXCLUDE" ${ARGN})
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^chronell_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "Layer '${ARG_NAME}' links ${dep}, which is not a layer below it "
                          "(src/CMakeLists.txt adds the layers from the bottom up).")
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  set(target chronell_${ARG_NAME})
  if(NOT sources MATCHES "\\.cpp")
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    chronell_layer_headers(${target} ${ARG_NAME})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  chronell_layer_headers(${target} ${ARG_NAME})
  chronell_target_defaults(${target})
endfunction()

# chronell_tests(DIR <folder under tests/> DEPS <targets...> [GUI | WIDGETS] [ALONE <stems...>])
# Every *Test.cpp of the folder becomes one test program, so one broken file never hides the others;
# each links the shared objects of tests/support (tests/CMakeLists.txt).
# GUI: the programs run under a QGuiApplication (fonts, painting), on the offscreen platform.
# WIDGETS: under a QApplication, for tests of windows and their controls.
# ALONE: the programs (by file stem) whose tests measure how long the event loop waits, run while no
# other test runs, so that the machine's load does not count.
# A program named in CHRONELL_THREAD_TESTS (tests/CMakeLists.txt) gets the label "threads".
function(chronell_tests)
  cmake_parse_arguments(ARG "GUI;WIDGETS" "DIR" "DEPS;ALONE" ${ARGN})
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "The tests of tests/${ARG_DIR} need ${dep}, which the build does not define.")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CHRONELL_TEST_FOLDERS ${ARG_DIR})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*Test.cpp)
  foreach(source ${test_sources})
    get_filename_component(stem ${source} NAME_WE)
    set(target ${ARG_DIR}_${stem})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} chronell_test_support)
    if(ARG_GUI)
      target_link_libraries(${target} PRIVATE chronell_test_main_gui)
    elseif(ARG_WIDGETS)
      target_link_libraries(${target} PRIVATE chronell_test_main_widgets)
    else()
      target_link_libraries(${target} PRIVATE chronell_test_main)
    endif()
    chronell_target_defaults(${target})
    set(alone FALSE)
    if(stem IN_LIST ARG_ALONE)
      set(alone TRUE)
    endif()
    set(labels "")
    if(target IN_LIST CHRONELL_THREAD_TESTS)
      set(labels threads)
    endif()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${ARG_DIR}."
      PROPERTIES RUN_SERIAL ${alone} LABELS "${labels}")
  endforeach()
endfunction()

# chronell_headers_alone(<layer>): compiles every header of the layer in a file of its own against
# what the layer links and nothing else, so a header that needs more than its layer allows (a Qt
# module beyond those linked, another layer) fails the build. Qt's own include root reaches every
# module ("QtGui/QColor"), so that form is refused here by name.
function(chronell_headers_alone layer)
  file(GLOB_RECURSE headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  get_target_property(links chronell_${layer} INTERFACE_LINK_LIBRARIES)
  set(units)
  foreach(header ${headers})
    file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${header} qtIncludes REGEX "^#include[ \t]*<Qt[A-Za-z]+/")
    foreach(line ${qtIncludes})
      string(REGEX REPLACE "^#include[ \t]*<Qt([A-Za-z]+)/.*" "\\1" module "${line}")
      if(NOT "Qt6::${module}" IN_LIST links)
        message(FATAL_ERROR "src/${layer}/${header} includes Qt${module}, which layer '${layer}' does not link.")
      endif()
    endforeach()
    string(MAKE_C_IDENTIFIER ${header} stem)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/alone/${stem}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${layer}/${header}\"\n")
    list(APPEND units ${unit})
  endforeach()
  if(units)
    add_library(chronell_${layer}_headers_alone OBJECT ${units})
    target_link_libraries(chronell_${layer}_headers_alone PRIVATE chronell_${layer})
    chronell_target_defaults(chronell_${layer}_headers_alone)
  endif()
endfunction()

# No target may reach past the layers: one that put src/ or a layer's folder on its include path
# itself would see the headers of every layer.
function(chronell_check_include_paths directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(paths ${target} ${property})
      foreach(path ${paths})
        if(path AND IS_ABSOLUTE "${path}")
          set(sources ${PROJECT_SOURCE_DIR}/src)
          cmake_path(IS_PREFIX sources "${path}" NORMALIZE inSources)
          if(inSources)
            message(FATAL_ERROR "${target} puts ${path} on its include path; a layer's headers are "
                                "reached by linking the layer (chronell_library).")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    chronell_check_include_paths(${subdirectory})
  endforeach()
endfunction()

# chronell_check_not_linked(<program> <library>): stops the configuration when the program links the
# library, itself or through any library it links (the test doubles must never ship).
function(chronell_check_not_linked program library)
  set(pending ${program})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL library)
      message(FATAL_ERROR "${program} links ${library}, which only tests and tools may link.")
    endif()
    get_target_property(type ${current} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endif()
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
endfunction()
