# Helpers shared by every folder of the tree.

set(MARROWDALE_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)

# One static library per folder. Sources are globbed so that adding a file
# needs no edit here; a folder without sources yet is an interface library.
function(md_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(_x IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/${_x})
  endforeach()
  set(_has_cpp FALSE)
  foreach(_s IN LISTS _srcs)
    if(_s MATCHES "\\.(cpp|c)$")
      set(_has_cpp TRUE)
    endif()
  endforeach()
  if(_has_cpp)
    add_library(${name} STATIC ${_srcs})
    target_compile_options(${name} PRIVATE ${MARROWDALE_WARNINGS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder. CTest runs the executable whole
# (SHARDS > 1 splits its cases over that many entries through GoogleTest's
# sharding) rather than one process per case: starting Qt and opening fresh
# files per case cost more than most cases. A failing case is named in the
# output CTest shows on failure. RECURSE takes the subfolders' tests too (a
# folder whose subfolders mirror those of its library); otherwise a subfolder
# has an executable of its own.
function(md_test_directory name dir)
  cmake_parse_arguments(ARG "RECURSE" "SHARDS" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  endif()
  if(NOT _srcs)
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  add_executable(${name} ${_srcs})
  target_compile_options(${name} PRIVATE ${MARROWDALE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} md_testsupport GTest::gtest GTest::gmock)
  set(_env "QT_QPA_PLATFORM=offscreen;MARROWDALE_SOURCE_DIR=${PROJECT_SOURCE_DIR};MARROWDALE_BINARY_DIR=${PROJECT_BINARY_DIR}")
  math(EXPR _last "${ARG_SHARDS} - 1")
  foreach(_i RANGE ${_last})
    if(ARG_SHARDS EQUAL 1)
      set(_test ${name})
      set(_shard_env "")
    else()
      set(_test ${name}_${_i})
      set(_shard_env ";GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${_i}")
    endif()
    add_test(NAME ${_test} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${_test} PROPERTIES ENVIRONMENT "${_env}${_shard_env}" TIMEOUT 900)
  endforeach()
endfunction()
