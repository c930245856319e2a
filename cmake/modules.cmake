# Helpers shared by every folder's CMakeLists.txt.

# m68k_module(NAME [DEPS lib...]): a static library of the *.cpp files of the
# current folder, main.cpp left out; an interface library while the folder has
# no sources yet.
function(m68k_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# m68k_program(NAME SOURCES file... [DEPS lib...]): an executable in bin/.
function(m68k_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# m68k_test(NAME SOURCES file... [DEPS lib...]): a GoogleTest executable whose
# cases ctest lists one by one. Tests find the tree and the programs through
# M68K_SOURCE_DIR and M68K_BIN_DIR.
function(m68k_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    M68K_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    M68K_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  # NO_PRETTY_VALUES: a case is listed by its name alone ("suite.test/name"); CMake would
  # otherwise append GoogleTest's print-out of the parameter, a byte dump with addresses.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES)
endfunction()

# m68k_fuzzer(NAME SOURCES file... [DEPS lib...]): a libFuzzer target in fuzz/bin/.
function(m68k_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/bin)
endfunction()

# m68k_subfolders(): add_subdirectory for every child folder that has a CMakeLists.txt,
# so each subsystem keeps its own tests, benchmarks and fuzzers in a folder of its own.
function(m68k_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
