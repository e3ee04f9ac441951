# Helpers shared by every folder of the tree.

set(MARROWDALE_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)

# The folders' stack, lowest first, as tools/checks/layering.sh holds it.
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/checks/layering.sh _md_stack_line REGEX "^STACK=")
string(REGEX REPLACE "^STACK=\"([^\"]*)\".*$" "\\1" _md_stack "${_md_stack_line}")
separate_arguments(MARROWDALE_STACK UNIX_COMMAND "${_md_stack}")
if(NOT MARROWDALE_STACK)
  message(FATAL_ERROR "No STACK line in tools/checks/layering.sh")
endif()

# The include check runs before any folder library compiles, so an include
# up the stack (in either form) fails the build, not only the check. It runs
# again whenever a source of the folders changes or appears.
file(GLOB_RECURSE _md_checked_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/res/*.h ${PROJECT_SOURCE_DIR}/res/*.cpp
     ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/platform/*.cpp
     ${PROJECT_SOURCE_DIR}/data/*.h ${PROJECT_SOURCE_DIR}/data/*.cpp
     ${PROJECT_SOURCE_DIR}/display/*.h ${PROJECT_SOURCE_DIR}/display/*.cpp
     ${PROJECT_SOURCE_DIR}/collection/*.h ${PROJECT_SOURCE_DIR}/collection/*.cpp
     ${PROJECT_SOURCE_DIR}/images/*.h ${PROJECT_SOURCE_DIR}/images/*.cpp
     ${PROJECT_SOURCE_DIR}/reports/*.h ${PROJECT_SOURCE_DIR}/reports/*.cpp
     ${PROJECT_SOURCE_DIR}/catalog/*.h ${PROJECT_SOURCE_DIR}/catalog/*.cpp
     ${PROJECT_SOURCE_DIR}/notes/*.h ${PROJECT_SOURCE_DIR}/notes/*.cpp
     ${PROJECT_SOURCE_DIR}/app/*.h ${PROJECT_SOURCE_DIR}/app/*.cpp
     ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp
     ${PROJECT_SOURCE_DIR}/tools/*.h ${PROJECT_SOURCE_DIR}/tools/*.cpp
     ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp)
set(_md_layering_stamp ${PROJECT_BINARY_DIR}/layering.checked)
add_custom_command(OUTPUT ${_md_layering_stamp}
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/checks/layering.sh
  COMMAND ${CMAKE_COMMAND} -E touch ${_md_layering_stamp}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/checks/layering.sh ${_md_checked_sources}
  COMMENT "Checking the includes against the stack of folders"
  VERBATIM)
add_custom_target(md_layering DEPENDS ${_md_layering_stamp})

# The include root of a folder: a directory of the build tree holding one
# link per folder of the stack, from the lowest up to the folder itself, each
# to its sources. A folder library compiles against its root alone, so an
# include of a folder above it ("notes/x.h" or <notes/x.h> in data/) is not
# found. Made at configure time; an existing link is only replaced.
function(md_include_root folder out)
  list(FIND MARROWDALE_STACK "${folder}" _rank)
  if(_rank EQUAL -1)
    message(FATAL_ERROR "${folder}/ holds a folder library but is not in STACK "
                        "(tools/checks/layering.sh)")
  endif()
  set(_root ${PROJECT_BINARY_DIR}/include-roots/${folder})
  file(MAKE_DIRECTORY ${_root})
  foreach(_i RANGE ${_rank})
    list(GET MARROWDALE_STACK ${_i} _below)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${_below} ${_root}/${_below} SYMBOLIC)
  endforeach()
  set(${out} ${_root} PARENT_SCOPE)
endfunction()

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
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*$" "" _folder "${_rel}")
  md_include_root(${_folder} _root)
  if(_has_cpp)
    add_library(${name} STATIC ${_srcs})
    target_compile_options(${name} PRIVATE ${MARROWDALE_WARNINGS})
    target_include_directories(${name} PUBLIC ${_root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${_root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  add_dependencies(${name} md_layering)
  set_property(GLOBAL APPEND PROPERTY MARROWDALE_FOLDER_LIBRARIES ${name})
endfunction()

# The folder of the tree a target is declared in ("data", "platform" ...).
function(_md_folder_of target out)
  get_target_property(_dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_dir})
  string(REGEX REPLACE "/.*$" "" _top "${_rel}")
  set(${out} "${_top}" PARENT_SCOPE)
endfunction()

# Fails the configuration when a folder library links a library of a folder
# above its own, or of tools/ or tests/. Read from the targets themselves
# once every folder is added, so a link added outside md_folder_library, or
# through a helper interface library of the same folder, counts too.
function(md_check_link_stack)
  get_property(_libs GLOBAL PROPERTY MARROWDALE_FOLDER_LIBRARIES)
  set(_bad "")
  foreach(_lib IN LISTS _libs)
    _md_folder_of(${_lib} _folder)
    list(FIND MARROWDALE_STACK "${_folder}" _rank)
    set(_todo ${_lib})
    set(_seen "")
    while(_todo)
      list(POP_FRONT _todo _t)
      get_target_property(_links ${_t} LINK_LIBRARIES)
      get_target_property(_ilinks ${_t} INTERFACE_LINK_LIBRARIES)
      foreach(_item IN LISTS _links _ilinks)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _item "${_item}")
        if(NOT TARGET "${_item}" OR "${_item}" IN_LIST _seen)
          continue()
        endif()
        list(APPEND _seen ${_item})
        get_target_property(_imported ${_item} IMPORTED)
        if(_imported)
          continue()
        endif()
        _md_folder_of(${_item} _dep_folder)
        list(FIND MARROWDALE_STACK "${_dep_folder}" _dep_rank)
        if(_dep_rank EQUAL -1 OR _dep_rank GREATER _rank)
          list(APPEND _bad "${_lib} (${_folder}/) links ${_item} (${_dep_folder}/)")
        elseif(_dep_folder STREQUAL _folder)
          # A helper library of the same folder: what it links counts too.
          list(APPEND _todo ${_item})
        endif()
      endforeach()
    endwhile()
  endforeach()
  if(_bad)
    list(JOIN _bad "\n  " _text)
    message(FATAL_ERROR "A library links up the stack of folders (see STACK in "
                        "tools/checks/layering.sh):\n  ${_text}")
  endif()
endfunction()

# Every static library declared under dir, its subfolders included.
function(_md_static_libraries dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(_libs "")
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "STATIC_LIBRARY")
      list(APPEND _libs ${_t})
    endif()
  endforeach()
  foreach(_d IN LISTS _subdirs)
    _md_static_libraries(${_d} _sub)
    list(APPEND _libs ${_sub})
  endforeach()
  set(${out} ${_libs} PARENT_SCOPE)
endfunction()

# A library that calls a function of a folder above it (declared by hand, not
# included) still links into the program, which holds every library. Once the
# libraries are built, tools/checks/upward-calls.sh reads their symbols and
# the build fails on such a call; CTest runs the same check. Every static
# library of the tree takes part, those of tools/, tests/ and bench/ as the
# highest.
function(md_check_call_stack)
  _md_static_libraries(${PROJECT_SOURCE_DIR} _libs)
  set(_args "")
  foreach(_lib IN LISTS _libs)
    _md_folder_of(${_lib} _folder)
    list(APPEND _args "${_folder}=$<TARGET_FILE:${_lib}>")
  endforeach()
  set(_script ${PROJECT_SOURCE_DIR}/tools/checks/upward-calls.sh)
  set(_stamp ${PROJECT_BINARY_DIR}/upward-calls.checked)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND bash ${_script} ${_args}
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS ${_script} ${PROJECT_SOURCE_DIR}/tools/checks/layering.sh ${_libs}
    COMMENT "Checking the libraries' calls against the stack of folders"
    VERBATIM)
  add_custom_target(md_upward_calls ALL DEPENDS ${_stamp})
  if(MARROWDALE_BUILD_TESTS)
    add_test(NAME check_upward_calls COMMAND bash ${_script} ${_args})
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
