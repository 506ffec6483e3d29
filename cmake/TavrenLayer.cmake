# The kind of library a layer is: static where the program ships; shared in the sanitizer build, where every test
# program would otherwise carry its own instrumented copy of each layer it reaches (tens of gigabytes in all).
if(CMAKE_BUILD_TYPE STREQUAL "Test")
  set(TAVREN_LAYER_KIND SHARED)
else()
  set(TAVREN_LAYER_KIND STATIC)
endif()

# tavren_layer(<target> [DEPENDS <targets...>])
# One library per layer, made of every source file under the current folder.
function(tavren_layer target)
  cmake_parse_arguments(L "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  if(NOT sources)
    # A layer with no code yet has no target; the layers above check for it.
    return()
  endif()
  add_library(${target} ${TAVREN_LAYER_KIND} ${sources})
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${L_DEPENDS})
endfunction()

# tavren_qt_layer(<target> [DEPENDS <targets...>])
# A layer of the desktop application: like tavren_layer, with Qt's meta-object compiler run on its headers.
function(tavren_qt_layer target)
  cmake_parse_arguments(L "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT sources)
    return()
  endif()
  add_library(${target} ${TAVREN_LAYER_KIND} ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON DEFINE_SYMBOL "")
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${L_DEPENDS} Qt6::Widgets)
endfunction()

# tavren_qt_tests(<folder under tests/> [DEPENDS <targets...>] [LABELS <labels...>] [BUS])
# One Qt Test program per source file (tests/<folder>/<name>.cpp becomes <name>_qttest), each one CTest case run on
# Qt's offscreen platform; with BUS, each on a private session bus of its own.
function(tavren_qt_tests folder)
  cmake_parse_arguments(T "BUS" "" "DEPENDS;LABELS" ${ARGN})
  set(runner)
  if(T_BUS)
    find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
    set(runner ${DBUS_RUN_SESSION} --)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    set(name ${stem}_qttest)
    add_executable(${name} ${src})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(${name} PRIVATE ${T_DEPENDS} Qt6::Widgets Qt6::Test)
    add_test(NAME ${folder}/${stem} COMMAND ${runner} $<TARGET_FILE:${name}>)
    # Qt, fontconfig and glib keep blocks for the life of a process: the leak checker passes over those libraries.
    set_tests_properties(${folder}/${stem} PROPERTIES
      LABELS "${T_LABELS}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVREN_RESOURCES=${CMAKE_SOURCE_DIR}/resources;TAVREN_SOURCE_DIR=${CMAKE_SOURCE_DIR};TAVREN_BINARY_DIR=${CMAKE_BINARY_DIR};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/qt-leaks.supp")
  endforeach()
endfunction()

# tavren_layer_tests(<name> <folder under tests/> [DEPENDS <targets...>])
# One GoogleTest program per layer, made of every test source under its folder; each test is one CTest case.
function(tavren_layer_tests name folder)
  cmake_parse_arguments(T "" "" "DEPENDS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${T_DEPENDS} tavren_test_support GTest::gtest GTest::gmock)
  # Laid-out text reads the compiled hyphenation dictionaries at run time: a test program built alone has them.
  if(TARGET hyphenation_dictionaries)
    add_dependencies(${name} hyphenation_dictionaries)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}"
               ENVIRONMENT "TAVREN_RESOURCES=${CMAKE_SOURCE_DIR}/resources;TAVREN_SOURCE_DIR=${CMAKE_SOURCE_DIR};TAVREN_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# tavren_benchmarks(<folder under bench/> [DEPENDS <targets...>])
# One Google Benchmark program per source file: bench/<folder>/<name>.cpp becomes <name>_bench.
function(tavren_benchmarks folder)
  cmake_parse_arguments(B "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/${folder}/*.cpp")
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${stem}_bench ${src})
    target_include_directories(${stem}_bench PRIVATE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${stem}_bench PRIVATE ${B_DEPENDS} benchmark::benchmark)
    set_target_properties(${stem}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  endforeach()
endfunction()
