# Build helpers: every folder with code is one target named after the folder.

# In a batch every .cpp is an included file, so GCC takes a type of a file's anonymous namespace
# (a test fixture, the base of its TEST_F classes) for one shared from a header.
add_compile_options($<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>)

# GCC 12 at -O2 and above takes libstdc++'s own string and vector inserts for copies out of bounds
# or overlapping (its known false positives, under four names: one silenced shows the next); the
# test programs make many, and get those headers through the precompiled one, where GCC 12 keeps
# no pragma: so the four are off in the test programs only.
set(QEL_TEST_WARNINGS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(QEL_TEST_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
endif()

# Adds one folder (a path below the source root), its sources batched when QEL_UNITY asks for it.
function(qel_add_subdirectory sub)
  set(CMAKE_UNITY_BUILD OFF)
  if(QEL_UNITY AND (QEL_UNITY_FOLDERS STREQUAL "" OR sub MATCHES "${QEL_UNITY_FOLDERS}"))
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QEL_UNITY_BATCH})
  endif()
  add_subdirectory(${CMAKE_SOURCE_DIR}/${sub} ${CMAKE_BINARY_DIR}/${sub})
endfunction()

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
      qel_add_subdirectory(${sub})
      list(APPEND added ${sub})
    endif()
  endforeach()
endfunction()

# qel_library(NAME [DEPS targets...]): a static library of the *.cpp files in the current folder.
# A library of the program (not of tests/) joins the shared test runtime.
function(qel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/tests/" in_tests)
  if(in_tests EQUAL 0)
    qel_runtime_links(deps ${ARG_DEPS})
  else()
    set(deps ${ARG_DEPS})
    qel_program_library(${name})
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
  if(in_tests EQUAL 0)
    qel_declare_links(${name} ${ARG_DEPS})
  endif()
endfunction()

# Records a library of the program for the shared test runtime.
function(qel_program_library name)
  set_property(GLOBAL APPEND PROPERTY QEL_PROGRAM_LIBRARIES ${name})
endfunction()

# qel_runtime(): with QEL_SHARED_RUNTIME, QelRuntime is every static library of the program in one
# shared library, carrying their include folders, definitions and outside libraries to its users.
function(qel_runtime)
  if(NOT QEL_SHARED_RUNTIME)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY QEL_PROGRAM_LIBRARIES)
  set(archives "")
  set(outside "")
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND archives $<TARGET_FILE:${library}>)
    endif()
    get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link AND NOT link IN_LIST libraries)
        list(APPEND outside ${link})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES outside)
  add_library(QelRuntime SHARED ${CMAKE_SOURCE_DIR}/cmake/QelRuntime.cpp)
  add_dependencies(QelRuntime ${libraries})
  target_link_libraries(QelRuntime PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive ${libraries})
  target_link_libraries(QelRuntime INTERFACE ${outside})
  foreach(library IN LISTS libraries)
    target_include_directories(QelRuntime INTERFACE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(QelRuntime INTERFACE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
  endforeach()
endfunction()

# qel_runtime_links(OUT targets...): the targets a test-side program or library links, with the
# program's libraries replaced by the shared runtime when there is one (a program must never hold
# a second copy of them, with second copies of their singletons).
function(qel_runtime_links out)
  if(NOT QEL_SHARED_RUNTIME)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY QEL_PROGRAM_LIBRARIES)
  set(links "")
  foreach(link IN LISTS ARGN)
    if(link IN_LIST libraries)
      list(APPEND links QelRuntime)
    else()
      list(APPEND links ${link})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# qel_declare_links(TARGET libraries...): what a test-side program or library links as the plain
# build links it, before qel_runtime_links puts the shared runtime in place of the program's
# libraries; a program declared so is linked that way once more in the test tree (qel_link_checks).
function(qel_declare_links target)
  set_property(TARGET ${target} PROPERTY QEL_DECLARED_LINKS ${ARGN})
  # The second link is made at the top, where a package found in this folder must be seen too.
  foreach(link IN LISTS ARGN)
    if(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      get_target_property(global ${link} IMPORTED_GLOBAL)
      get_target_property(found_in ${link} BINARY_DIR)
      if(imported AND NOT global AND found_in STREQUAL CMAKE_CURRENT_BINARY_DIR)
        set_target_properties(${link} PROPERTIES IMPORTED_GLOBAL TRUE)
      endif()
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_property(GLOBAL APPEND PROPERTY QEL_DECLARED_PROGRAMS ${target})
  endif()
endfunction()

# The declared links with every test-side library (its archive) followed by its own declared links.
function(qel_declared_links out)
  set(links "")
  foreach(link IN LISTS ARGN)
    set(declared "")
    if(TARGET ${link})
      get_target_property(declared ${link} QEL_DECLARED_LINKS)
    endif()
    if(declared)
      qel_declared_links(inner ${declared})
      list(APPEND links $<TARGET_FILE:${link}> ${inner})
    else()
      list(APPEND links ${link})
    endif()
  endforeach()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# qel_link_checks(): in a tree with the shared runtime, which holds every library of the program
# and so hides one that a test program uses but does not name, each declared program's objects are
# linked once more against what it names, as the plain Release build links them (the target
# link_checks, which ./run test builds after the tree). Only the verdict is kept: the output is
# emptied once linked. Gold without debug output links one in
# about a fifth of the time the default linker takes.
function(qel_link_checks)
  if(NOT QEL_SHARED_RUNTIME)
    return()
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold QEL_HAVE_GOLD)
  set(options -Wl,--strip-all)
  if(QEL_HAVE_GOLD)
    list(APPEND options -fuse-ld=gold)
  endif()
  get_property(programs GLOBAL PROPERTY QEL_DECLARED_PROGRAMS)
  add_custom_target(link_checks)
  foreach(program IN LISTS programs)
    get_target_property(declared ${program} QEL_DECLARED_LINKS)
    qel_declared_links(links ${declared})
    set(check ${program}-linked)
    add_executable(${check} EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${program}>)
    set_target_properties(${check} PROPERTIES LINKER_LANGUAGE CXX RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link-checks)
    target_link_libraries(${check} PRIVATE ${links})
    target_link_options(${check} PRIVATE ${options})
    foreach(link IN LISTS declared)
      if(TARGET ${link})
        add_dependencies(${check} ${link})
      endif()
    endforeach()
    add_custom_command(TARGET ${check} POST_BUILD COMMAND ${CMAKE_COMMAND} -E rm -f $<TARGET_FILE:${check}>
                       COMMAND ${CMAKE_COMMAND} -E touch $<TARGET_FILE:${check}>)
    add_dependencies(link_checks ${check})
  endforeach()
endfunction()

# qel_test(NAME LIBS targets... [SHARDS n] [PROPERTIES ctest properties...]): one GoogleTest
# program of the *.cpp files in the current folder; its main (tests/Support/TestMain.cpp) gives the
# program a documents folder of its own. ctest runs the program whole, every case in one process,
# or split into SHARDS processes by GoogleTest's own sharding (a process start under the sanitizers
# costs more than most cases).
function(qel_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  qel_runtime_links(libs ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest TestSupport)
  qel_declare_links(${name} ${ARG_LIBS} GTest::gtest TestSupport)
  target_compile_options(${name} PRIVATE ${QEL_TEST_WARNINGS})
  set_property(GLOBAL APPEND PROPERTY QEL_TEST_PROGRAMS ${name})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  # ctest entries NAME, or NAME/0 … NAME/n-1.
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(entry ${name})
    if(ARG_SHARDS GREATER 1)
      set(entry ${name}/${shard})
    endif()
    add_test(NAME ${entry} COMMAND ${name})
    set_tests_properties(${entry} PROPERTIES TIMEOUT 900
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};GTEST_COLOR=no"
      ${ARG_PROPERTIES})
  endforeach()
endfunction()

# qel_test_far_date(NAME): the test program's cases again with the machine's clock on a Sunday far
# from the tests' trading day (faketime, installed by ./run setup): the client's dates and
# qel-sim's must stand at the pinned trading moment all the same. Only the calendar clock is
# moved (the steady one times the sockets); the sanitizer runtime lets the preloaded clock go first.
find_program(QEL_FAKETIME faketime)
function(qel_test_far_date name)
  if(QEL_FAKETIME)
    add_test(NAME ${name}_far_date COMMAND ${QEL_FAKETIME} -f "@2028-01-02 12:00:00" $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_far_date PROPERTIES TIMEOUT 900
      ENVIRONMENT "TZ=UTC;DONT_FAKE_MONOTONIC=1;GTEST_COLOR=no;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0")
  endif()
endfunction()

# qel_test_headers(): every test program compiles with the precompiled test header of TestPch
# (tests/Support/Pch), once all are defined.
function(qel_test_headers)
  get_property(programs GLOBAL PROPERTY QEL_TEST_PROGRAMS)
  foreach(program IN LISTS programs)
    target_precompile_headers(${program} REUSE_FROM TestPch)
  endforeach()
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

# qel_fuzz(NAME SOURCE LIBS targets... [REPLAY n] [SEEDS folder] [DICT file]): one libFuzzer
# target. In the sanitized test tree the same source is built with a replay main
# (fuzz/Support/ReplayMain.cpp) and run by ctest over the seed inputs and a fixed series of others
# (n random ones, 200 by default), so a target that stops compiling, or trips on plain inputs, is
# seen in CI. Under QEL_FUZZ the seeds and the dictionary sit beside the binary as NAME.seeds and
# NAME.dict, where ./run fuzz finds them.
function(qel_fuzz name source)
  cmake_parse_arguments(ARG "" "REPLAY;SEEDS;DICT" "LIBS" ${ARGN})
  if(NOT ARG_REPLAY)
    set(ARG_REPLAY 200)
  endif()
  set(seeds)
  if(ARG_SEEDS)
    file(GLOB seeds CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS}/*)
    list(SORT seeds)
  endif()
  if(QEL_FUZZ)
    add_executable(${name} ${source} ${QEL_SCRATCH_HOME})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(ARG_SEEDS)
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS} ${CMAKE_CURRENT_BINARY_DIR}/${name}.seeds SYMBOLIC)
    endif()
    if(ARG_DICT)
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT} ${CMAKE_CURRENT_BINARY_DIR}/${name}.dict SYMBOLIC)
    endif()
  else()
    # The replay main asks whether the target defines the weak initializer; in one unit with the
    # target the compiler already knows, and warns.
    set_source_files_properties(${CMAKE_SOURCE_DIR}/fuzz/Support/ReplayMain.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    add_executable(${name} ${source} ${CMAKE_SOURCE_DIR}/fuzz/Support/ReplayMain.cpp ${QEL_SCRATCH_HOME})
    qel_runtime_links(libs ${ARG_LIBS})
    target_link_libraries(${name} PRIVATE ${libs})
    qel_declare_links(${name} ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name} ${seeds})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT QEL_REPLAY_INPUTS=${ARG_REPLAY})
  endif()
endfunction()
