# Build helpers: every folder with code is one target named after the folder.

# Adds every sub-folder below DIR that has a CMakeLists.txt of its own, in path order, so a new
# area needs no edit here. Folders nested in an added folder are the added folder's business.
function(qel_add_subdirectories dir)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT lists)
  set(added "")
  foreach(list_file IN LISTS lists)
    get_filename_component(sub ${list_file} DIRECTORY)
    set(nested FALSE)
    foreach(parent IN LISTS added)
      string(FIND "${sub}/" "${parent}/" at)
      if(at EQUAL 0)
        set(nested TRUE)
      endif()
    endforeach()
    if(NOT nested)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${sub} ${CMAKE_BINARY_DIR}/${sub})
      list(APPEND added ${sub})
    endif()
  endforeach()
endfunction()

# qel_library(NAME [DEPS targets...]): a static library of the *.cpp files in the current folder.
function(qel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# qel_test(NAME LIBS targets...): one GoogleTest program of the *.cpp files in the current folder;
# its main (tests/Support/TestMain.cpp) gives the program a documents folder of its own.
function(qel_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest TestSupport)
  # Parameterised cases are named by their generators or index, not by a dump of their bytes.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TRUE PROPERTIES TIMEOUT 120)
endfunction()

# Benchmarks and fuzz targets keep their saved files in a scratch folder of their own.
set(QEL_SCRATCH_HOME ${CMAKE_CURRENT_LIST_DIR}/../tests/Support/Scratch/ScratchHome.cpp)

# qel_bench(NAME LIBS targets...): one Google Benchmark program of the *.cpp files in the folder.
function(qel_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources} ${QEL_SCRATCH_HOME})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# qel_fuzz(NAME SOURCE LIBS targets...): one libFuzzer target.
function(qel_fuzz name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${source} ${QEL_SCRATCH_HOME})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
